#include "components/docking/mru_list.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QFontMetrics>

#include "platform/exceptions.h"
#include "platform/filectrl.h"
#include "platform/inifiles.h"
#include "platform/registry.h"

using namespace platform;

namespace docking {

namespace {

// In the order of TRootKey.
constexpr HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE,
                           HKEY_USERS,        HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};

// An update bracket that ends even when the work inside throws.
class Bulk {
public:
  explicit Bulk(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~Bulk() { flag_ = old_; }
  Bulk(const Bulk&) = delete;
  Bulk& operator=(const Bulk&) = delete;

private:
  bool& flag_;
  bool old_;
};

}  // namespace

TMRUMenuItem::TMRUMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}

TMRUFileList::TMRUFileList(TComponent* AOwner) : TNonVisualComponent(AOwner), list_(std::make_unique<TStringList>()) {
  // Paths here name files on a file system that tells letter case apart.
  list_->SetCaseSensitive(true);
}

TMRUFileList::~TMRUFileList() {
  if (AutoSave) {
    try {
      Save();
    } catch (...) {
      HandleCurrentException(this);
    }
  }
  // The entries go with the list; the menu keeps none.
  RemoveEntries();
  if (fileMenu_) fileMenu_->RemoveFreeNotification(this);
}

void TMRUFileList::Loaded() {
  TNonVisualComponent::Loaded();
  if (AutoSave) Load();
}

void TMRUFileList::Notification(TComponent* AComponent, TOperation Operation) {
  TNonVisualComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fileMenu_) fileMenu_ = nullptr;
}

void TMRUFileList::Rebuild() {
  if (!addingInBulk_) PopulateMenu();
}

// ---- properties

void TMRUFileList::SetMaximum(int Value) {
  Value = std::clamp(Value, 0, MaxMaximum);
  if (Value == maximum_) return;
  if (Value < maximum_ && list_->Count() > Value) {
    list_->BeginUpdate();
    while (list_->Count() > Value) list_->Delete(list_->Count() - 1);
    list_->EndUpdate();
    Rebuild();
  }
  maximum_ = Value;
}

void TMRUFileList::SetUseSubmenu(bool Value) {
  useSubmenu_ = Value;
  Rebuild();
}

void TMRUFileList::SetInsertSeparator(bool Value) {
  insertSeparator_ = Value;
  Rebuild();
}

void TMRUFileList::SetSubmenuName(const QString& Value) {
  submenuName_ = Value;
  if (useSubmenu_) Rebuild();
}

void TMRUFileList::SetFileMenu(TMenuItem* Value) {
  RemoveEntries();
  if (fileMenu_) fileMenu_->RemoveFreeNotification(this);
  fileMenu_ = Value;
  if (fileMenu_) fileMenu_->FreeNotification(this);
  Rebuild();
}

void TMRUFileList::SetMaxCaptionWidth(int Value) {
  maxCaptionWidth_ = Value;
  Rebuild();
}

TRootKey TMRUFileList::AutoSaveRootKey() const {
  for (int i = 0; i < int(std::size(kRoots)); ++i)
    if (kRoots[i] == rootKey_) return TRootKey(i);
  return rkCurrentUser;
}

void TMRUFileList::SetAutoSaveRootKey(TRootKey Value) {
  if (Value >= rkClassesRoot && Value <= rkDynData) rootKey_ = kRoots[Value];
}

// ---- the list

void TMRUFileList::InsertItem(int Index, const QString& Path) {
  const int listed = list_->IndexOf(Path);
  if (listed >= 0) {
    list_->Move(listed, Index);
  } else {
    list_->Insert(Index, Path);
    while (list_->Count() > maximum_) list_->Delete(list_->Count() - 1);
  }
  Rebuild();
}

void TMRUFileList::ReplaceItem(const QString& OldPath, const QString& NewPath) {
  const int listed = list_->IndexOf(OldPath);
  if (listed < 0) return;
  list_->Put(listed, NewPath);
  Rebuild();
}

void TMRUFileList::AddItem(const QString& Path) {
  const int listed = list_->IndexOf(Path);
  if (listed >= 0) {
    list_->Move(listed, 0);
  } else {
    list_->Add(Path);
    while (list_->Count() > maximum_) list_->Delete(0);
  }
  Rebuild();
}

void TMRUFileList::AddStrings(const TStrings& Strings) {
  {
    Bulk bulk(addingInBulk_);
    // Copied first: Strings may be the list itself.
    const QStringList lines = Strings.ToStringList();
    for (const QString& line : lines) AddItem(line);
  }
  Rebuild();
}

void TMRUFileList::ClearItem(const QString& Path) {
  const int listed = list_->IndexOf(Path);
  if (listed < 0) return;
  list_->Delete(listed);
  Rebuild();
}

void TMRUFileList::ClearAllItems() {
  RemoveEntries();
  list_->Clear();
}

// ---- the menu

void TMRUFileList::RemoveEntries() {
  if (!fileMenu_) return;
  TMenuItem* place = fileMenu_->Count() > 0 ? fileMenu_ : fileMenu_->Parent();
  if (!place) return;
  for (int i = place->Count() - 1; i >= 0; --i) {
    auto* item = qobject_cast<TMRUMenuItem*>(place->Items(i));
    // Only this list's own: another list may share the menu.
    if (!item || item->Owner() != this) continue;
    place->Remove(item);
    // An entry being clicked is still running its click; it goes once the
    // event loop turns (a submenu with it, so its open menu stays too).
    if (clicking_) item->deleteLater();
    else delete item;
  }
}

TMRUMenuItem* TMRUFileList::NewItem(TMenuItem* Parent, int Index, const QString& Caption) {
  auto* item = new TMRUMenuItem(this);
  item->SetCaption(Caption);
  item->FullCaption = Caption;
  Parent->Insert(Index, item);
  return item;
}

QString TMRUFileList::ShownPath(const QString& Path) const {
  if (maxCaptionWidth_ == 0) return Path;
  const QFontMetrics metrics(QApplication::font("QMenu"));
  return MinimizeName(
      Path, [&](const QString& s) { return metrics.horizontalAdvance(s); }, maxCaptionWidth_);
}

void TMRUFileList::PopulateMenu() {
  if (!fileMenu_) return;
  RemoveEntries();
  if (list_->Count() == 0) return;
  TMenuItem* parent = fileMenu_;
  int index = fileMenu_->Count();
  if (index == 0) {
    parent = fileMenu_->Parent();
    if (!parent) return;
    index = fileMenu_->MenuIndex();
  }
  if (insertSeparator_) NewItem(parent, index++, QStringLiteral("-"));
  if (useSubmenu_) {
    parent = NewItem(parent, index, submenuName_);
    index = 0;
  }
  const auto escape = [](QString s) { return s.replace(u'&', QLatin1String("&&")); };
  for (int i = 0; i < list_->Count(); ++i) {
    // A digit of its own for each of the first ten: 1 to 9, then 0.
    const QString number = i < 9    ? QStringLiteral("&%1 ").arg(i + 1)
                           : i == 9 ? QStringLiteral("1&0 ")
                                    : QStringLiteral("%1 ").arg(i + 1);
    const QString path = list_->Get(i);
    TMRUMenuItem* item = NewItem(parent, index++, number + escape(ShownPath(path)));
    item->FullCaption = number + escape(path);
    item->ItemNumber = i + 1;
    item->OnClick = [this](TComponent* sender) { ItemClicked(static_cast<TMRUMenuItem*>(sender)); };
  }
}

void TMRUFileList::ItemClicked(TMRUMenuItem* Item) {
  const int at = Item->ItemNumber - 1;
  // The list may have been changed directly since the menu was built.
  if (at < 0 || at >= list_->Count()) return;
  const QString path = list_->Get(at);
  struct Clicking {
    int& n;
    explicit Clicking(int& c) : n(c) { ++n; }
    ~Clicking() { --n; }
  } clicking(clicking_);
  if (RemoveOnClick) {
    list_->Delete(at);
    PopulateMenu();
  }
  if (OnMRUItemClick) OnMRUItemClick(Item, path);
}

// ---- storage

void TMRUFileList::Save() {
  if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty()) return;
  if (UseRegistry) {
    TRegIniFile ini;
    ini.SetRootKey(rootKey_);
    // A root that cannot be opened or a name that is no key path is a
    // wrong setting: say so rather than write elsewhere.
    if (!ini.OpenKey(AutoSaveName, true))
      throw ERegistryException(QStringLiteral("Failed to create key %1").arg(AutoSaveName));
    ini.EraseSection(AutoSaveKey);
    for (int i = 0; i < list_->Count(); ++i) ini.WriteString(AutoSaveKey, QStringLiteral("F%1").arg(i), list_->Get(i));
    ini.CloseKey();
  } else {
    TIniFile ini(AutoSaveName);
    ini.EraseSection(AutoSaveKey);
    for (int i = 0; i < list_->Count(); ++i) ini.WriteString(AutoSaveKey, QStringLiteral("F%1").arg(i), list_->Get(i));
  }
}

void TMRUFileList::Load() {
  if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty()) return;
  // name=value lines: a name met again replaces its line, an empty value
  // adds none.
  TStringList values;
  const auto read = [&](TCustomIniFile& ini) {
    for (const QString& name : ini.ReadSection(AutoSaveKey))
      values.SetValues(name, ini.ReadString(AutoSaveKey, name, QString()));
  };
  if (UseRegistry) {
    TRegIniFile ini;
    ini.SetRootKey(rootKey_);
    if (ini.OpenKeyReadOnly(AutoSaveName)) read(ini);
  } else {
    TIniFile ini(AutoSaveName);
    read(ini);
  }
  list_->BeginUpdate();
  // No list is ever longer than the largest Maximum; a store holding more
  // was not written by a list.
  for (int i = 0; i < values.Count() && list_->Count() < MaxMaximum; ++i) list_->Add(values.ValueFromIndex(i));
  list_->EndUpdate();
  PopulateMenu();
}

}  // namespace docking

#include "moc_mru_list.cpp"
