// The recent-file list: a non-visual component that keeps recently used paths,
// shows them as numbered entries of a menu, reports a click on one, and keeps
// the list from run to run in the settings store (or an INI file).
#pragma once

#include <functional>
#include <memory>

#include "components/docking/docking_enums.h"
#include "platform/menus.h"
#include "platform/regstore.h"
#include "platform/stringlist.h"

namespace docking {

// Every menu item the list makes (separator and submenu too) is one of these:
// that is how the list finds its own items again.
class TMRUMenuItem : public platform::TMenuItem {
  Q_OBJECT
public:
  explicit TMRUMenuItem(platform::TComponent* AOwner);

  // The caption before shortening, and the entry's number from 1 (0 for
  // the separator and the submenu).
  QString FullCaption;
  int ItemNumber = 0;
};

// (Sender: the clicked menu item, AFilename: its path).
using TMRUClick = std::function<void(platform::TComponent* Sender, const QString& AFilename)>;

class TMRUFileList : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(int Maximum READ Maximum WRITE SetMaximum)
  Q_PROPERTY(bool RemoveOnClick MEMBER RemoveOnClick)
  Q_PROPERTY(bool UseSubmenu READ UseSubmenu WRITE SetUseSubmenu)
  Q_PROPERTY(bool InsertSeparator READ InsertSeparator WRITE SetInsertSeparator)
  Q_PROPERTY(QString SubmenuName READ SubmenuName WRITE SetSubmenuName)
  Q_PROPERTY(platform::TMenuItem* FileMenu READ FileMenu WRITE SetFileMenu)
  Q_PROPERTY(bool AutoSave MEMBER AutoSave)
  Q_PROPERTY(QString AutoSaveName MEMBER AutoSaveName)
  Q_PROPERTY(QString AutoSaveKey MEMBER AutoSaveKey)
  Q_PROPERTY(docking::TRootKey AutoSaveRootKey READ AutoSaveRootKey WRITE SetAutoSaveRootKey)
  Q_PROPERTY(int MaxCaptionWidth READ MaxCaptionWidth WRITE SetMaxCaptionWidth)
  Q_PROPERTY(bool UseRegistry MEMBER UseRegistry)
public:
  explicit TMRUFileList(platform::TComponent* AOwner);
  // Saves when AutoSave is set; a failure is reported through the
  // application's HandleException and goes no further.
  ~TMRUFileList() override;

  // The paths, most recent first. Changes made here directly show in the
  // menu at its next rebuild.
  platform::TStringList* Items() const { return list_.get(); }

  static constexpr int MaxMaximum = 255;
  // The longest list, 0 to 255 (a byte); a smaller one drops entries from
  // the end.
  int Maximum() const { return maximum_; }
  void SetMaximum(int Value);
  // A clicked entry leaves the list.
  bool RemoveOnClick = true;
  bool UseSubmenu() const { return useSubmenu_; }
  void SetUseSubmenu(bool Value);
  // A separator precedes the entries.
  bool InsertSeparator() const { return insertSeparator_; }
  void SetInsertSeparator(bool Value);
  QString SubmenuName() const { return submenuName_; }
  void SetSubmenuName(const QString& Value);
  // The entries go at the end of this menu; when it has no items, into its
  // parent in front of it (an empty item as a placeholder).
  platform::TMenuItem* FileMenu() const { return fileMenu_; }
  void SetFileMenu(platform::TMenuItem* Value);
  // Load when loaded with the form, save when freed.
  bool AutoSave = true;
  // A key path under the root key (a leading "\" is ignored) or an INI file.
  QString AutoSaveName = QStringLiteral("\\Software\\My Application");
  // The subkey or INI section.
  QString AutoSaveKey = QStringLiteral("MRU Items");
  TRootKey AutoSaveRootKey() const;
  void SetAutoSaveRootKey(TRootKey Value);
  platform::HKEY RootKey() const { return rootKey_; }
  // Pixels, in the menu font, that a path is shortened to; 0 shows it whole.
  int MaxCaptionWidth() const { return maxCaptionWidth_; }
  void SetMaxCaptionWidth(int Value);
  // The settings store (true) or an INI file.
  bool UseRegistry = true;

  TMRUClick OnMRUItemClick;

  // A listed path (compared exactly: letter case tells files apart) moves
  // to Index; a new one is inserted there, and entries are dropped from the
  // end while the list is longer than Maximum.
  void InsertItem(int Index, const QString& Path);
  // The new path takes the old one's place when the old one is listed.
  void ReplaceItem(const QString& OldPath, const QString& NewPath);
  // A new path is appended and entries are dropped from the front; a listed
  // one moves to the front.
  void AddItem(const QString& Path);
  // AddItem for each line, then one rebuild.
  void AddStrings(const platform::TStrings& Strings);
  void AddStringList(const platform::TStringList& List) { AddStrings(List); }
  void ClearItem(const QString& Path);
  // Removes the entries from the menu and empties the list.
  void ClearAllItems();

  // Storage, both only when AutoSaveName and AutoSaveKey are set. Save
  // replaces the stored list with values F0, F1, ... (most recent first);
  // Load appends the stored values in the order the store keeps them,
  // skipping empty ones, whatever Maximum says. Failures of the store raise.
  void Load();
  void Save();

  // Rebuilds the menu entries from the list.
  virtual void PopulateMenu();

protected:
  void Loaded() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

private:
  void Rebuild();
  void RemoveEntries();
  void ItemClicked(TMRUMenuItem* Item);
  TMRUMenuItem* NewItem(platform::TMenuItem* Parent, int Index, const QString& Caption);
  QString ShownPath(const QString& Path) const;

  std::unique_ptr<platform::TStringList> list_;
  platform::TMenuItem* fileMenu_ = nullptr;
  platform::HKEY rootKey_ = platform::HKEY_CURRENT_USER;
  QString submenuName_ = QStringLiteral("Reopen");
  int maximum_ = 5;
  int maxCaptionWidth_ = 200;
  int clicking_ = 0;  // inside an entry's click: its item must outlive the click
  bool useSubmenu_ = false;
  bool insertSeparator_ = true;
  bool addingInBulk_ = false;
};

}  // namespace docking
