/* Drops a file on a window as a file manager does, through the X drag and
 * drop protocol (XDND, version 5), for the desktop tests.
 *
 *   drop_file WINDOW-ID FILE-URI
 *
 * Exit status 0 once the window has said it is finished with the drop. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Set once in main and then used by send and wait_for. source owns the selection and receives the
   replies; target is the window being dropped on. */
static Display* display;
static Window source;
static Window target;

/* Sends one XDND client message to the target. The first data word is the source window in each
   message, which tells the target where to reply; the other four depend on the type. */
static void send(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* Waits up to five seconds for a client message of this type, answering
 * requests for the selection's data meanwhile. */
static int wait_for(Atom type, const char* uri_list, Atom uri_type) {
  /* The clock counts whole seconds, so a wait begun at 100.9 ends at 105, after about 4.1 seconds. */
  const time_t until = time(NULL) + 5;
  while (time(NULL) < until) {
    /* XPending does not block, so the deadline is still checked when nothing arrives. Events that
       are neither the awaited message nor a selection request are discarded. */
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == type) return 1;
      if (event.type == SelectionRequest) {
        XSelectionRequestEvent* request = &event.xselectionrequest;
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request->requestor;
        reply.xselection.selection = request->selection;
        reply.xselection.target = request->target;
        reply.xselection.time = request->time;
        /* A property of None tells the requestor that the conversion was refused; it stays so for
           any target other than the URI list. */
        reply.xselection.property = None;
        if (request->target == uri_type) {
          /* The data must be in the requestor's property before the notification goes out, because
             that event tells it to read. */
          XChangeProperty(display, request->requestor, request->property, uri_type, 8,
                          PropModeReplace, (const unsigned char*)uri_list, (int)strlen(uri_list));
          reply.xselection.property = request->property;
        }
        XSendEvent(display, request->requestor, False, NoEventMask, &reply);
        XFlush(display);
      }
    }
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: drop_file WINDOW-ID FILE-URI\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "drop_file: no X display\n");
    return 1;
  }
  /* Base 0 accepts the window id in decimal or, with a 0x prefix, in hexadecimal. */
  target = (Window)strtoul(argv[1], NULL, 0);
  /* This window is never mapped; it exists to own the selection and receive messages. */
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom enter = XInternAtom(display, "XdndEnter", False);
  const Atom position = XInternAtom(display, "XdndPosition", False);
  const Atom status = XInternAtom(display, "XdndStatus", False);
  const Atom drop = XInternAtom(display, "XdndDrop", False);
  const Atom finished = XInternAtom(display, "XdndFinished", False);
  const Atom selection = XInternAtom(display, "XdndSelection", False);
  const Atom copy = XInternAtom(display, "XdndActionCopy", False);
  const Atom uri_type = XInternAtom(display, "text/uri-list", False);
  char uri_list[4096];
  /* The text/uri-list format ends each line with a carriage return and a line feed. */
  snprintf(uri_list, sizeof uri_list, "%s\r\n", argv[2]);

  /* Ownership comes before the first message, since the target may ask for the data as soon as it
     learns of the drag. */
  XSetSelectionOwner(display, selection, source, CurrentTime);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int x = 0;
  int y = 0;
  Window child;
  /* The position message needs root window coordinates, so the centre of the target is translated. */
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);
  /* The top byte holds the protocol version, 5. The low bit is clear, meaning that the types
     offered are all in this message: one, then two empty places. */
  send(enter, 5L << 24, (long)uri_type, 0, 0);
  /* x goes in the upper 16 bits and y in the lower: 300 and 200 give 0x012C00C8. */
  send(position, 0, ((long)x << 16) | y, CurrentTime, (long)copy);
  if (!wait_for(status, uri_list, uri_type)) {
    fprintf(stderr, "drop_file: the window gave no XdndStatus\n");
    return 1;
  }
  send(drop, 0, CurrentTime, 0, 0);
  /* The target can fetch the URI after the drop, so the program must stay connected and answer
     requests until the finished message arrives. */
  if (!wait_for(finished, uri_list, uri_type)) {
    fprintf(stderr, "drop_file: the window did not finish the drop\n");
    return 1;
  }
  XCloseDisplay(display);
  return 0;
}
