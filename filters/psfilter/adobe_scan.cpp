/*
 * Walks the plug-in folder and builds a menu of the filters found. ScanAdobePlugIns prepares the
 * cache, the menu flag and the scanner, which passes files to AdobeFileFound; that takes a file's
 * filters from the cache or, if it gives none, from the file. Both routes end in AddAdobeFilter,
 * which updates the cache and list and adds the menu item.
 */
#include "filters/psfilter/adobe_scan.h"

#include <QFile>

#include "app/forms/main_form.h"
#include "app/services/preference_values.h"
#include "components/docking/tree_scanner.h"
#include "filters/psfilter/adobe_command.h"
#include "filters/psfilter/adobe_enum.h"
#include "filters/psfilter/adobe_filters.h"
#include "imaging/base/configdir.h"
#include "platform/menus.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

// A QPointer turns null when its item is deleted, so tests of AdobeMenu hold without a reset by
// hand.
QPointer<platform::TMenuItem> AdobeMenu;
bool AdobeMenuNeeded = false;
std::unique_ptr<CacheFiles> AdobeCache;

namespace {

const QString Separator = QStringLiteral("-");
const QString DefaultCategory = QStringLiteral("&Default");

// Right after the Image menu's first separator, before the components.
void InsertAdobeMenu(platform::TMenuItem* image) {
  int at = 0;
  while (at < image->Count() && image->Items(at)->Caption() != Separator) ++at;
  // A separator at position 3 puts the menu at 4; with no separator it goes last.
  image->Insert(at < image->Count() ? at + 1 : image->Count(), AdobeMenu);
}

}  // namespace

std::string AdobeCachePath() { return rasteron::ConfigFolder() + "/" + AdobeCacheFileName; }

void RemoveAdobeMenuItem() { delete AdobeMenu.data(); }

void ScanAdobePlugIns() {
  using pixmora::MainForm;
  if (!pixmora::UseAdobe || !MainForm) return;
  // Callers take the old item away first; one left would stand beside the new.
  RemoveAdobeMenuItem();
  if (!AdobeFailedFiles) AdobeFailedFiles = std::make_unique<std::vector<std::string>>();
  // Cleared before the folder test, so a scan with no folder set also drops old failures.
  AdobeFailedFiles->clear();
  if (pixmora::AdobeLoc.empty()) return;

  docking::TTreeScanner* scanner = MainForm->TreeScanner;
  scanner->InitialDirectory = QFile::decodeName(QByteArray::fromStdString(pixmora::AdobeLoc));
  scanner->OnDirectoryFound = nullptr;
  scanner->OnFileFound = AdobeFileFound;
  scanner->FileMask = QStringLiteral("*.8bf");
  scanner->Recursive = true;

  AdobeCache = std::make_unique<CacheFiles>(AdobeCachePath());
  AdobeMenuNeeded = true;
  struct Done {  // the cache is written even when the walk fails
    ~Done() {
      AdobeMenuNeeded = false;
      // Destroying the cache is what writes it.
      AdobeCache.reset();
    }
  } done;
  scanner->ScanTree();
}

void AdobeFileFound(platform::TComponent* Sender) {
  auto* scanner = static_cast<docking::TTreeScanner*>(Sender);
  // Keys keep the path's case: the filter is later loaded from them.
  const std::string path = QFile::encodeName(scanner->FileFound()).toStdString();
  std::string key = path, category, name;
  bool cached = false;
  while (AdobeCache && AdobeCache->Find(key, category, name)) {
    AddAdobeFilter(key, category, name);
    cached = true;
    // Find has put the record's key here; left so, the next call would search for another file.
    key = path;
  }
  // A file that yields no filters leaves no record, so it is read again in each scan.
  if (!cached) EnumAdobeFilters(path, AddAdobeFilter);
}

// The result is 0 on each path, so the enumeration goes on to the file's next resource.
int AddAdobeFilter(const std::string& key, const std::string& category, const std::string& name) {
  using pixmora::MainForm;
  const QString caption = category.empty() ? DefaultCategory : QStringLiteral("&") + QString::fromStdString(category);
  auto* item = new platform::TMenuItem(nullptr);
  if (AdobeCache) AdobeCache->Add(key, category, name);
  // The menu is made with the first filter, so a scan that finds none adds no empty menu.
  if (AdobeMenuNeeded && MainForm) {
    AdobeMenu = new platform::TMenuItem(MainForm);
    AdobeMenu->SetCaption(QString::fromStdString(tools::Host().LangText("&Adobe")));
    AdobeMenu->SetTag(-1);
    InsertAdobeMenu(MainForm->Image1);
    AdobeMenuNeeded = false;
  }
  // The Tag must be the list index, as AdobeFilterClick finds the filter by it.
  item->SetTag(AppendAdobeFilter(key, name));
  item->SetCaption(QStringLiteral("&") + QString::fromStdString(name));
  item->OnClick = AdobeFilterClick;
  if (!AdobeMenu) {
    // The item has no parent yet, so nothing else would free it.
    delete item;
    return 0;
  }
  platform::TMenuItem* submenu = nullptr;
  for (int i = 0; i < AdobeMenu->Count() && !submenu; ++i)
    if (AdobeMenu->Items(i)->Caption() == caption) submenu = AdobeMenu->Items(i);
  if (!submenu) {
    submenu = new platform::TMenuItem(nullptr);
    submenu->SetCaption(caption);
    AdobeMenu->Add(submenu);
  }
  submenu->Add(item);
  return 0;
}

}  // namespace filters
