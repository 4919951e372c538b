// The desktop's own file chooser through the XDG desktop portal
// (org.freedesktop.portal.FileChooser.OpenFile on the session bus).
#pragma once

#include <string>

namespace vantor::desktop {

enum class PortalAnswer { chosen, cancelled, unavailable };

// Asks the portal for one file to open and waits for the user's answer.
// unavailable when there is no session bus or no portal answers on it.
PortalAnswer choose_file_with_portal(const std::string& title, std::string& path);

// A file:// URI's path, %XX escapes decoded; empty for any other URI.
std::string path_of_file_uri(const std::string& uri);

}  // namespace vantor::desktop
