/*
 * Keeps trees of menu items and mirrors them into Qt actions and menus. A menu's root item holds
 * the widget that shows its sub-items; any other item gets a sub-menu with its first sub-item and
 * loses it with the last. Insert and Remove change the item list and the widget together, so the
 * order in both stays the same. A click travels from the Qt action through Guarded to Click and
 * the handler.
 */
#include "platform/menus.h"

#include <algorithm>

#include "platform/column_menu.h"
#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/keys.h"
#include "platform/menubar_mode.h"

namespace platform {

QKeySequence ShortCutToKey(TShortCut ShortCut) {
  // The low byte is the key and the high bits are the modifiers: 0x4053 looks up key 0x53 and adds
  // Ctrl. An unknown key gives an empty sequence, whatever the modifiers.
  const int key = QtKeyOfVirtualKey(ShortCut & 0xFF);
  if (key == 0) return {};
  int mods = 0;
  if (ShortCut & scShift) mods |= Qt::SHIFT;
  if (ShortCut & scCtrl) mods |= Qt::CTRL;
  if (ShortCut & scAlt) mods |= Qt::ALT;
  return QKeySequence(key | mods);
}

// --- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TNonVisualComponent(AOwner), action_(new QAction(this)) {
  QObject::connect(action_, &QAction::triggered, this, [this] {
    action_->setChecked(checked_);  // Qt toggled it; Checked says what is shown
    Guarded(this, [this] { Click(); });
  });
}

// Each sub-item's own destructor takes it out of items_, which is what ends the loop below.
TMenuItem::~TMenuItem() {
  // Sub-items go with their item, whoever owns them.
  while (!items_.empty()) delete items_.back();
  // Needs action_ alive, since Remove takes it out of the parent's widget.
  if (parent_) parent_->Remove(this);
  if (menu_) {
    action_->setMenu(static_cast<QMenu*>(nullptr));
    delete menu_;
  }
}

void TMenuItem::UpdateAction() {
  action_->setSeparator(caption_ == u"-");
  action_->setText(caption_);
  // An unchecked item is not checkable, so a click on it makes Qt toggle nothing; the tick follows
  // checked_ alone.
  action_->setCheckable(checked_);
  action_->setChecked(checked_);
  QFont font = action_->font();
  font.setBold(default_);
  action_->setFont(font);
  if (menu_) menu_->setTitle(caption_);
}

void TMenuItem::SetCaption(const QString& v) {
  caption_ = v;
  UpdateAction();
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  UpdateAction();
  // The calls for the others pass false and so go no further. Unchecking a radio item checks no
  // other in its place.
  if (v && radioItem_ && parent_)
    for (TMenuItem* other : parent_->items_)
      if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_) other->SetChecked(false);
}

void TMenuItem::SetDefault(bool v) {
  default_ = v;
  UpdateAction();
}

void TMenuItem::SetBreak(TMenuBreak v) {
  break_ = v;
  PlaceColumnBreak();
}

void TMenuItem::SetVisible(bool v) {
  action_->setVisible(v);
  // A break left visible would still start a column for a hidden item.
  if (columnBreak_) columnBreak_->setVisible(v);
}

void TMenuItem::PlaceColumnBreak() {
  QWidget* container = parent_ ? parent_->container_.data() : nullptr;
  // Without a parent the container is null and the cast fails, so this branch also clears the
  // break of an item just removed.
  if (break_ == mbNone || !qobject_cast<TColumnMenu*>(container)) {
    delete columnBreak_;
    return;
  }
  if (!columnBreak_) columnBreak_ = TColumnMenu::NewColumnBreak(this);
  TColumnMenu::SetBarred(columnBreak_, break_ == mbBarBreak);
  columnBreak_->setVisible(action_->isVisible());
  // Qt moves an action the widget already has, so repeated calls do not duplicate the break. The
  // item's own action must be in the container by now.
  container->insertAction(action_, columnBreak_);
}

// Inserting before this, not before action_, keeps a new item from landing between a break and the
// item it belongs to.
QAction* TMenuItem::FirstAction() const { return columnBreak_ ? columnBreak_.data() : action_; }

void TMenuItem::SetShortCut(int v) {
  shortCut_ = v;
  action_->setShortcut(ShortCutToKey(TShortCut(v)));
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(QStringLiteral("Menu index out of range"));
  return items_[size_t(Index)];
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // These checks come before any change, so a throw leaves both items as they were.
  if (Item->parent_ || Item->rootOf_) throw EMenuError(QStringLiteral("Menu inserted twice"));
  if (Index < 0 || Index > Count()) throw EMenuError(QStringLiteral("Menu index out of range"));
  if (!container_) {
    menu_ = new TColumnMenu;
    menu_->setTitle(caption_);
    action_->setMenu(menu_.data());
    container_ = menu_.data();
  }
  // Found before the list grows, while Index still names the item to be pushed back. At the end it
  // is null, and Qt then appends.
  QAction* before = Index < Count() ? items_[size_t(Index)]->FirstAction() : nullptr;
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  container_->insertAction(before, Item->action_);
  Item->PlaceColumnBreak();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const auto it = std::find(items_.begin(), items_.end(), Item);
  if (it == items_.end()) return;
  items_.erase(it);
  // Cleared before PlaceColumnBreak, which drops the break because it finds no parent.
  Item->parent_ = nullptr;
  if (container_) container_->removeAction(Item->action_);
  Item->PlaceColumnBreak();
  // An item without sub-items is a plain item again.
  if (items_.empty() && menu_ && !rootOf_) {
    action_->setMenu(static_cast<QMenu*>(nullptr));
    delete menu_;
    container_ = nullptr;
  }
}

void TMenuItem::Delete(int Index) { delete Items(Index); }

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const QString& ACaption) const {
  const QString wanted = StripAccelChars(ACaption);
  for (TMenuItem* item : items_)
    if (StripAccelChars(item->caption_).compare(wanted, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

void TMenuItem::SetMenuIndex(int v) {
  TMenuItem* parent = parent_;
  if (!parent) return;
  // With four items, 9 becomes 3, the end of the list once this item is out. A sole item returns
  // below, so Remove never empties the parent here and its sub-menu survives the move.
  v = std::clamp(v, 0, parent->Count() - 1);
  if (v == MenuIndex()) return;
  parent->Remove(this);
  parent->Insert(v, this);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->rootOf_;
}

void TMenuItem::Click() {
  // The state changes first, so OnClick sees the new Checked.
  if (autoCheck_) SetChecked(!checked_);
  if (OnClick) OnClick(this);
}

// --- TMenu

TMenu::TMenu(TComponent* AOwner, QWidget* container) : TNonVisualComponent(AOwner), items_(new TMenuItem(this)) {
  // Marks the root: Insert refuses it as a sub-item, and Remove keeps its widget when the last
  // item goes.
  items_->rootOf_ = this;
  items_->container_ = container;
}

QWidget* TMenu::Container() const { return items_->container_; }

// --- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner, new TColumnMenu) {
  menu_ = static_cast<QMenu*>(Container());
}

// The root's container_ is a QPointer and turns null here, so items freed later skip the widget.
TPopupMenu::~TPopupMenu() { delete menu_; }

void TPopupMenu::Popup(int X, int Y) {
  // Runs before the visibility check, so the handler may still add, show or hide items.
  if (OnPopup) OnPopup(this);
  bool any = false;
  for (int i = 0; i < Items()->Count(); ++i)
    if (const TMenuItem* item = Items()->Items(i); item->Visible() && item->Caption() != u"-") any = true;
  if (!any || !menu_) return;
  QPoint at(X, Y);
  const int width = menu_->sizeHint().width();
  // X is the right edge or the centre: with X 500 and width 200 the menu starts at 300 or 400.
  if (alignment_ == paRight) at.rx() -= width;
  else if (alignment_ == paCenter) at.rx() -= width / 2;
  menu_->exec(at);
}

// --- TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner, new QMenuBar) {
  bar_ = static_cast<QMenuBar*>(Container());
  // The bar is its parent and frees it.
  new TMenuBarMode(bar_);
}

TMainMenu::~TMainMenu() { delete bar_; }

}  // namespace platform

#include "moc_menus.cpp"
