/* A stand-in for the desktop portal's file chooser, for the desktop tests:
 * it takes the name org.freedesktop.portal.Desktop on the session bus and
 * answers every FileChooser.OpenFile at once with the one file it was
 * given, as a user choosing it would.
 *
 *   fake_portal FILE_URI
 *
 * It prints "ready" once it owns the name, and ends after one answer. */
#include <dbus/dbus.h>
#include <stdio.h>
#include <string.h>

/* Plays one file-choosing exchange over D-Bus. Once main owns the portal's name it reads messages
   until an OpenFile call arrives, replies with an object path built from the caller's name and the
   token found by handle_token, then emits a Response signal on that same path, its results filled
   by append_uris with the URI from the command line. The reply goes out before the signal, and the
   connection is flushed before the process ends. Bad usage exits with 2; a missing bus, an
   unavailable name or a lost connection exits with 1. */
static void append_uris(DBusMessageIter* results, const char* uri) {
  DBusMessageIter dictionary, entry, variant, uris;
  const char* key = "uris";
  dbus_message_iter_open_container(results, DBUS_TYPE_ARRAY, "{sv}", &dictionary);
  dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, NULL, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
  dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
  /* The containers close innermost first, because libdbus allows no appending to a parent while
     its child is open. */
  dbus_message_iter_close_container(&variant, &uris);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dictionary, &entry);
  dbus_message_iter_close_container(results, &dictionary);
}

/* The handle_token option of OpenFile's a{sv}, or "t". */
static const char* handle_token(DBusMessage* call) {
  DBusMessageIter arguments, entries, entry, variant;
  const char* token = "t";
  if (!dbus_message_iter_init(call, &arguments)) return token;
  /* OpenFile carries the parent window and the title before its options, so two steps reach the
     a{sv}. */
  dbus_message_iter_next(&arguments);
  dbus_message_iter_next(&arguments);
  if (dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY) return token;
  dbus_message_iter_recurse(&arguments, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    const char* key;
    dbus_message_iter_recurse(&entries, &entry);
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    if (strcmp(key, "handle_token") == 0 &&
        dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
      /* The string still belongs to the message, so the result is good only until the call is
         unreferenced; main copies it into path before that. */
      dbus_message_iter_get_basic(&variant, &token);
    }
  }
  return token;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fake_portal FILE_URI\n");
    return 2;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == NULL) {
    fprintf(stderr, "fake_portal: no session bus: %s\n", error.message);
    return 1;
  }
  /* Without queueing, a name that already has an owner fails at once instead of leaving the
     program waiting for it. */
  if (dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    fprintf(stderr, "fake_portal: cannot own the portal's name\n");
    return 1;
  }
  printf("ready\n");
  /* Stdout into a pipe is block-buffered, so a waiting parent would not see the line without this
     flush. */
  fflush(stdout);
  while (dbus_connection_read_write(bus, -1)) {
    DBusMessage* call;
    while ((call = dbus_connection_pop_message(bus)) != NULL) {
      if (!dbus_message_is_method_call(call, "org.freedesktop.portal.FileChooser", "OpenFile")) {
        dbus_message_unref(call);
        continue;
      }
      /* The request's path: the caller's unique name without ':' and with
       * '.' as '_', then the token. */
      char path[512];
      char sender[256];
      /* The + 1 skips the leading ':'. A sender ":1.42" with the token "t" ends up as
         ".../request/1_42/t". */
      snprintf(sender, sizeof sender, "%s", dbus_message_get_sender(call) + 1);
      for (char* c = sender; *c; ++c) {
        if (*c == '.') *c = '_';
      }
      snprintf(path, sizeof path, "/org/freedesktop/portal/desktop/request/%s/%s", sender,
               handle_token(call));
      const char* handle = path;
      DBusMessage* reply = dbus_message_new_method_return(call);
      dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
      dbus_connection_send(bus, reply, NULL);
      dbus_message_unref(reply);
      DBusMessage* response =
          dbus_message_new_signal(path, "org.freedesktop.portal.Request", "Response");
      DBusMessageIter results;
      /* Zero is the portal's code for a completed request, as opposed to a cancelled one. */
      dbus_uint32_t chosen = 0;
      dbus_message_iter_init_append(response, &results);
      dbus_message_iter_append_basic(&results, DBUS_TYPE_UINT32, &chosen);
      append_uris(&results, argv[1]);
      dbus_connection_send(bus, response, NULL);
      /* Sending merely queues a message, and the process exits just below. */
      dbus_connection_flush(bus);
      dbus_message_unref(response);
      dbus_message_unref(call);
      return 0;
    }
  }
  return 1;
}
