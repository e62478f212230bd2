// The eight folders images were last opened from or saved to, as the open
// and save panels list them (newest first) and keep them in the store.
#pragma once

#include <QString>

namespace platform {
class TComboBox;
}

namespace pixmora {

constexpr int RecentFolderCount = 8;

// Puts the folder of path (ending in "/", its case kept: Linux names are
// case-sensitive) at the head of the list, without a duplicate.
void AddRecentFolder(platform::TComboBox& list, const QString& path);
// Values "F0" to "F7" of the key below HKEY_CURRENT_USER; failures ignored.
void ReadRecentFolders(platform::TComboBox& list, const QString& key);
void WriteRecentFolders(const platform::TComboBox& list, const QString& key);

}  // namespace pixmora
