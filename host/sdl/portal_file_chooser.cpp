#include "host/sdl/portal_file_chooser.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace vantor::desktop {
namespace {

constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* FILE_CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST = "org.freedesktop.portal.Request";
// How long the portal may take to take the request (not to answer it).
constexpr int CALL_TIMEOUT_MILLISECONDS = 5000;

// Appends the dictionary entry {key: <string>} to an a{sv} being built.
void append_string_option(DBusMessageIter& dictionary, const char* key, const char* value) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dictionary, &entry);
}

// The request's object path the portal will use: the caller's unique name
// without ':' and with '.' as '_', then the token.
std::string request_path(DBusConnection* bus, const std::string& token) {
  std::string sender = dbus_bus_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(PORTAL_PATH) + "/request/" + sender + "/" + token;
}

// The first URI of the results' "uris" entry (a{sv}, uris: as).
std::string first_uri(DBusMessageIter& results) {
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) return {};
  DBusMessageIter entries;
  dbus_message_iter_recurse(&results, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry)) continue;
    DBusMessageIter variant;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return {};
    DBusMessageIter uris;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return {};
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return uri;
  }
  return {};
}

// A session bus to talk to, without asking libdbus to start one (on X it
// would launch a bus daemon of its own, which outlives the program).
bool session_bus_exists() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == 0) return false;
  struct stat socket_file {};
  return stat((std::string(runtime) + "/bus").c_str(), &socket_file) == 0 &&
         S_ISSOCK(socket_file.st_mode);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string path_of_file_uri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.compare(0, scheme.size(), scheme) != 0) return {};
  std::string rest = uri.substr(scheme.size());
  if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
  if (rest.empty() || rest[0] != '/') return {};  // another host's file
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      const char decoded = static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      if (decoded == 0) return {};
      path += decoded;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

PortalAnswer choose_file_with_portal(const std::string& title, std::string& path) {
  path.clear();
  if (!session_bus_exists()) return PortalAnswer::unavailable;
  DBusError error;
  dbus_error_init(&error);
  // A private connection, closed here: nothing of it outlives the choice.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) {
    dbus_error_free(&error);
    return PortalAnswer::unavailable;
  }
  dbus_connection_set_exit_on_disconnect(bus, false);
  const std::string token = "vantor" + std::to_string(getpid());
  const std::string expected_path = request_path(bus, token);
  // Listen before asking, so the answer cannot come first.
  const std::string rule = std::string("type='signal',interface='") + REQUEST +
                           "',member='Response',path='" + expected_path + "'";
  dbus_bus_add_match(bus, rule.c_str(), &error);
  PortalAnswer answer = PortalAnswer::unavailable;
  DBusMessage* call =
      dbus_message_new_method_call(PORTAL, PORTAL_PATH, FILE_CHOOSER, "OpenFile");
  if (!dbus_error_is_set(&error) && call != nullptr) {
    DBusMessageIter arguments;
    dbus_message_iter_init_append(call, &arguments);
    const char* parent = "";
    const char* title_text = title.c_str();
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title_text);
    DBusMessageIter options;
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    append_string_option(options, "handle_token", token.c_str());
    dbus_message_iter_close_container(&arguments, &options);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus, call, CALL_TIMEOUT_MILLISECONDS, &error);
    if (reply != nullptr) {
      // The portal names the request's path; an older one may not use the
      // token, and its answer then comes on that path instead.
      const char* handle = nullptr;
      std::string handle_path = expected_path;
      if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle,
                                DBUS_TYPE_INVALID) &&
          handle != nullptr && expected_path != handle) {
        handle_path = handle;
        const std::string handle_rule = std::string("type='signal',interface='") + REQUEST +
                                        "',member='Response',path='" + handle_path + "'";
        dbus_bus_add_match(bus, handle_rule.c_str(), nullptr);
      }
      dbus_message_unref(reply);
      // The answer comes when the user has chosen; the chooser is modal.
      // It may already have come with the reply, so what is queued is
      // looked at before waiting for more.
      bool connected = true;
      while (answer == PortalAnswer::unavailable && connected) {
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
          const char* message_path = dbus_message_get_path(message);
          if (dbus_message_is_signal(message, REQUEST, "Response") && message_path != nullptr &&
              (expected_path == message_path || handle_path == message_path)) {
            DBusMessageIter results;
            dbus_uint32_t response = 2;
            if (dbus_message_iter_init(message, &results) &&
                dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_UINT32) {
              dbus_message_iter_get_basic(&results, &response);
              dbus_message_iter_next(&results);
            }
            path = response == 0 ? path_of_file_uri(first_uri(results)) : std::string();
            answer = path.empty() ? PortalAnswer::cancelled : PortalAnswer::chosen;
          }
          dbus_message_unref(message);
          if (answer != PortalAnswer::unavailable) break;
        }
        if (answer == PortalAnswer::unavailable) connected = dbus_connection_read_write(bus, -1);
      }
    }
  }
  if (call != nullptr) dbus_message_unref(call);
  dbus_error_free(&error);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return answer;
}

}  // namespace vantor::desktop
