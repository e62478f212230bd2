// The backup of a file about to be replaced by a save: kept under a name
// beside it while the file itself stays in place.
#pragma once

#include <string>

namespace pixmora {

// The backup name: the folder, the base name, "._" and the first two
// characters of the old extension ("pic.png" -> "pic._pn", "pic" -> "pic._").
std::string BackupName(const std::string& name);
// With "BackupFiles" on and the file there, keeps the old file under its
// backup name (replacing an older backup) while leaving it in place: a hard
// link, a copy where links fail. False when no backup could be made.
bool BackupFile(const std::string& name);

}  // namespace pixmora
