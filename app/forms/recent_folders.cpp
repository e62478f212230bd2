#include "app/forms/recent_folders.h"

#include "platform/registry.h"
#include "platform/stdctrls.h"

namespace pixmora {

void AddRecentFolder(platform::TComboBox& list, const QString& path) {
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (folder.isEmpty()) return;
  for (int i = list.count() - 1; i >= 0; --i)
    if (list.itemText(i) == folder) list.removeItem(i);
  if (list.count() >= RecentFolderCount) list.removeItem(list.count() - 1);
  // Inserting moves no selection to it: the list shows what it showed.
  const int selected = list.currentIndex();
  list.insertItem(0, folder);
  list.setCurrentIndex(selected < 0 ? -1 : selected + 1);
}

void ReadRecentFolders(platform::TComboBox& list, const QString& key) {
  try {
    platform::TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    for (int n = 0; n < RecentFolderCount; ++n) {
      const QString name = QStringLiteral("F%1").arg(n);
      if (reg.ValueExists(name)) list.addItem(reg.ReadString(name));
    }
  } catch (const std::exception&) {
    // A store that does not read leaves the list as it is.
  }
  list.setCurrentIndex(-1);
}

void WriteRecentFolders(const platform::TComboBox& list, const QString& key) {
  try {
    platform::TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    for (int n = 0; n < list.count(); ++n) reg.WriteString(QStringLiteral("F%1").arg(n), list.itemText(n));
    reg.CloseKey();
  } catch (const std::exception&) {
    // The folders are a convenience: losing them is no reason to stop.
  }
}

}  // namespace pixmora
