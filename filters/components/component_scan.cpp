/*
 * Walks the folder "Comps" with the main window's tree scanner and turns what it finds into menu
 * items and table entries. CompDirFound makes a submenu and points CompMenu at it; CompFileFound
 * loads a reported file, has its description parsed into the entry at CompCount and unloads it, so
 * a component lands in the menu of the folder reported last. The remaining functions work on the
 * finished menu and table: they start a component by its item's tag, set its help file or find its
 * item again.
 */
#include "filters/components/component_scan.h"

#include <QString>

#include "app/forms/main_form.h"
#include "app/services/preference_values.h"
#include "app/services/tool_link.h"
#include "app/startup.h"
#include "components/docking/tree_scanner.h"
#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

// The first folder a scan reports is "Comps" itself, which gets no submenu.
bool nextFolderIsComps = true;

std::string CompsFolder() {
  std::string dir = pixmora::ProgramDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "Comps";
}

// "/.../Blur/My.Effects/" gives "MY".
QString FolderName(QString path) {
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const int point = name.lastIndexOf(QLatin1Char('.'));
  if (point >= 0) name.truncate(point);
  return name.toUpper();
}

platform::TMenuItem* NewItem(platform::TComponent* owner, const QString& caption) {
  auto* item = new platform::TMenuItem(owner);
  item->SetCaption(caption);
  return item;
}

}  // namespace

void ScanComponents() {
  if (!pixmora::UsePXC || !pixmora::MainForm || !pixmora::MainForm->TreeScanner) return;
  // Set for every scan: a later scan starts at "Comps" again.
  nextFolderIsComps = true;
  CompCount = 0;
  CompFolderCount = 0;
  CompSkipped.clear();

  docking::TTreeScanner& scanner = *pixmora::MainForm->TreeScanner;
  // The scanner serves other scans after this one (the language files'),
  // which set only the events they use: ours must not fire for them.
  struct Restore {
    docking::TTreeScanner& scanner;
    // The braces fill only scanner; these initialisers then read the old handlers through it, so
    // scanner must stay the first member and the object must exist before the handlers are
    // replaced.
    platform::TNotifyEvent directory = scanner.OnDirectoryFound, file = scanner.OnFileFound,
                           done = scanner.OnDirectoryDone;
    ~Restore() {
      scanner.OnDirectoryFound = directory;
      scanner.OnFileFound = file;
      scanner.OnDirectoryDone = done;
      // Set even when the scan ends by an exception; later scans then add no palette glyphs, as
      // CompFileFound and ParseCompDescription both test it.
      CompScanDone = true;
    }
  } restore{scanner};
  scanner.InitialDirectory = QString::fromStdString(CompsFolder());
  scanner.OnDirectoryFound = CompDirFound;
  scanner.OnFileFound = CompFileFound;
  scanner.OnDirectoryDone = nullptr;
  scanner.FileMask = QStringLiteral("*.pxc");
  scanner.Recursive = true;

  // Files lying in "Comps" itself go straight into this menu, as the first folder event returns
  // before it touches CompMenu.
  CompMenu = pixmora::MainForm->Image1;
  CompGlyphColumns = 8;
  CompDirList.clear();
  scanner.ScanTree();
}

void CompDirFound(platform::TComponent* Sender) {
  if (nextFolderIsComps) {
    nextFolderIsComps = false;
    return;
  }
  auto* scanner = dynamic_cast<docking::TTreeScanner*>(Sender);
  if (!scanner || !pixmora::MainForm) return;
  const QString name = FolderName(scanner->FileFound());
  CompDirList.push_back(name.toStdString());

  // Back to the Image menu first, so a folder inside another folder gets its submenu here too, not
  // within its parent's.
  CompMenu = pixmora::MainForm->Image1;
  platform::TMenuItem* folder =
      AddCompMenuItem(QLatin1Char('&') + QString::fromStdString(TranslateCompName(name.toStdString())), false);
  folder->SetTag(CompFolderCount + 1);
  ++CompFolderCount;
  CompMenu = folder;

  platform::TMenuItem* browse = NewItem(folder->Owner(), QString::fromStdString(tools::Host().LangText("Browse")));
  browse->OnClick = [](platform::TComponent* s) {
    if (pixmora::MainForm) pixmora::MainForm->BrowseEffectsClick(s);
  };
  // The folder's first component gets this index.
  browse->SetTag(CompCount);
  // Browse and the separator must be items 0 and 1: BrowseComponentFolder looks for components
  // from item 2 on and takes item 0 as the browser's.
  folder->Add(browse);
  folder->Add(NewItem(folder->Owner(), QStringLiteral("-")));
}

void CompFileFound(platform::TComponent* Sender) {
  auto* scanner = dynamic_cast<docking::TTreeScanner*>(Sender);
  if (!scanner) return;
  const std::string path = scanner->FileFound().toStdString();
  // Tested before loading, because GetCompDescription writes to the entry at CompCount without a
  // check of its own.
  if (CompCount >= MaxComponents) {
    CompSkipped.push_back({path, "the table is full"});
    return;
  }
  TComponentModule module;
  if (!GetCompDescription(path, module)) {
    CompSkipped.push_back({path, module.Reason()});
    return;
  }
  // The glyph is read from the file's resources, which outlive the module.
  platform::HINSTANCE resources = 0;
  // DescValue reads CompDescText, which GetCompDescription has just filled. After the first scan,
  // or without an "Icon", resources stays 0 and no glyph is made.
  if (!CompScanDone && !DescValue("Icon").empty()) {
    std::string reason;
    resources = platform::AddResourceFile(path, reason);
  }
  if (!ParseCompDescription(resources)) CompSkipped.push_back({path, "no \"Ver=\" of 2 or more"});
  module.Unload();
}

bool GetCompDescription(const std::string& path, TComponentModule& module) {
  if (!module.Load(path)) return false;
  CompDescText = module.Desc();
  CompTable[std::size_t(CompCount)].Path = path;
  return true;
}

void CompMenuClick(platform::TComponent* Sender) {
  auto* item = dynamic_cast<platform::TMenuItem*>(Sender);
  if (!item) return;
  // Stored before the tool is selected, since its activation takes the component to run from here.
  ChosenComponent = std::int32_t(item->Tag());
  pixmora::Tools().SelectTool(&component_tool, true, -1);
}

void SetCompHelpFile(int index) {
  platform::TApplication* app = platform::Application();
  if (!app || index < 0 || index >= CompCount) return;
  std::string dir = pixmora::ProgramDir;
  app->SetHelpFile(QString::fromStdString(dir + CompTable[std::size_t(index)].HelpFile));
}

bool ItemInImageMenu(int index) {
  platform::TMenuItem* menu = pixmora::MainForm ? pixmora::MainForm->Image1 : nullptr;
  if (!menu) return false;
  for (int i = 0; i < menu->Count(); ++i) {
    platform::TMenuItem* item = menu->Items(i);
    // A folder's tag counts folders from 1, so the third folder and component 3 share the tag 3;
    // skipping items with children keeps them apart.
    if (item->Tag() == -1 || item->Count() > 0 || item->Caption() == QStringLiteral("-")) continue;
    if (item->Tag() == index) return true;
  }
  return false;
}

void BrowseComponentFolder(int index) {
  platform::TMenuItem* menu = pixmora::MainForm ? pixmora::MainForm->Image1 : nullptr;
  if (!menu) return;
  for (int i = 0; i < menu->Count(); ++i) {
    platform::TMenuItem* folder = menu->Items(i);
    if (folder->Tag() == -1) continue;
    // "Browse" and the separator come first, then the folder's components.
    for (int k = 2; k < folder->Count(); ++k)
      if (folder->Items(k)->Tag() == index) {
        // The receiver reads a component from lParam.
        platform::TComponent* browse = folder->Items(0);
        // Browse carries the index of the folder's first component as its tag. With components 5,
        // 6 and 7 in a folder, index 6 is met at k = 3 and the item sent has tag 5.
        platform::PostMessage(pixmora::MainForm, pixmora::UM_EFFECTBROWSER, 0, reinterpret_cast<std::intptr_t>(browse));
        return;
      }
  }
  // A component in no folder has no browser to open.
}

}  // namespace filters
