// The desktop's side of the file-type associations (freedesktop): the MIME
// type of each extension the program reads, the program's desktop entry
// "pixmora.desktop" and MIME package "pixmora.xml" in the user's data folder,
// and its entries among the default applications of the user's
// mimeapps.list. Only the program's own entries are ever changed.
#pragma once

#include <string>

#include <QString>

namespace pixmora {

constexpr const char* DesktopEntryName = "pixmora.desktop";

// The MIME type files of the extension (".png", lower case) are known by;
// empty for an extension the program does not read.
std::string MimeTypeOfExtension(const std::string& ext);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under $HOME.
QString UserDataFolder();
QString UserConfigFolder();

// mimeapps.list's text with desktopId first among the default applications
// of mime, or without it; every other line as it was.
std::string AddDefaultApplication(const std::string& text, const std::string& mime, const std::string& desktopId);
std::string RemoveDefaultApplication(const std::string& text, const std::string& mime, const std::string& desktopId);

// After the store took the extension over (true) or gave it back (false):
// the program becomes the default application of its MIME type, or stops
// being it once no other extension of that type is still associated. Writes
// the desktop entry, and the MIME package for the extensions the shared
// database does not know (refreshing the user's database). Failures are
// silent, as the store's are.
void MirrorAssociation(const std::string& ext, bool associated);

}  // namespace pixmora
