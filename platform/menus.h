// Menus: TMenuItem trees over QAction and QMenu. An item's place in a menu
// (Parent) is independent of its owner, as in the class library; freeing an
// item frees its sub-items.
#pragma once

#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidgetAction>

#include "platform/component.h"

namespace platform {

class TMenu;

// Shortcuts: a virtual-key code with these bits for the shift keys.
using TShortCut = std::uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
QKeySequence ShortCutToKey(TShortCut ShortCut);

class TMenuItem : public TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE SetAutoCheck)
  Q_PROPERTY(platform::TMenuBreak Break READ Break WRITE SetBreak)
  Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
  Q_PROPERTY(bool Default READ Default WRITE SetDefault)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
  Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
  Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // "-" makes a separator.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& v);
  // A click toggles Checked.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v) { autoCheck_ = v; }
  // In a sub-menu or popup menu, an item with a break starts a new column
  // (both kinds draw alike); in the menu bar it is only kept.
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak v);
  // Checking a RadioItem unchecks the radio items of its group in its menu.
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Enabled() const { return action_->isEnabled(); }
  void SetEnabled(bool v) { action_->setEnabled(v); }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; }
  QString Hint() const { return action_->statusTip(); }
  void SetHint(const QString& v) { action_->setStatusTip(v); }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v) { radioItem_ = v; }
  int ShortCut() const { return shortCut_; }
  void SetShortCut(int v);
  bool Visible() const { return action_->isVisible(); }
  void SetVisible(bool v);

  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int Index) const;
  // EMenuError for an item that has a parent already or an index out of range.
  void Insert(int Index, TMenuItem* Item);
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  // Takes the item out of this menu without freeing it.
  void Remove(TMenuItem* Item);
  // Frees the item at the index.
  void Delete(int Index);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item whose caption equals ACaption ignoring case and accelerators.
  TMenuItem* Find(const QString& ACaption) const;

  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
  void SetMenuIndex(int v);
  // The menu (popup or main) whose tree holds the item; null when none.
  TMenu* GetParentMenu() const;

  // AutoCheck, then OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

  QAction* Action() const { return action_; }
  // The sub-menu; null while the item has no sub-items.
  QMenu* SubMenu() const { return menu_; }

private:
  friend class TMenu;
  void UpdateAction();
  // The column break's spacer before the action, in a menu that has columns.
  void PlaceColumnBreak();
  // The first of the item's actions in its parent's container.
  QAction* FirstAction() const;

  QString caption_;
  QAction* action_;
  QPointer<QWidgetAction> columnBreak_;
  QPointer<QMenu> menu_;
  QPointer<QWidget> container_;  // where the sub-items' actions go
  TMenuItem* parent_ = nullptr;
  TMenu* rootOf_ = nullptr;  // for the root item of a menu
  std::vector<TMenuItem*> items_;
  int groupIndex_ = 0;
  int helpContext_ = 0;
  int shortCut_ = 0;
  TMenuBreak break_ = mbNone;
  bool checked_ = false;
  bool autoCheck_ = false;
  bool radioItem_ = false;
  bool default_ = false;
};

class TMenu : public TNonVisualComponent {
  Q_OBJECT
public:
  // The root item that holds the menu's items.
  TMenuItem* Items() const { return items_; }

protected:
  TMenu(TComponent* AOwner, QWidget* container);
  QWidget* Container() const;

private:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
  Q_OBJECT
  Q_PROPERTY(platform::TPopupAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment v) { alignment_ = v; }
  // Whether a right click on a control pops the menu up by itself.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }

  // Runs OnPopup, then shows the menu at a screen point until it closes; a
  // menu without visible items shows nothing.
  virtual void Popup(int X, int Y);
  QMenu* Menu() const { return menu_; }

  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;

private:
  QPointer<QMenu> menu_;
  TPopupAlignment alignment_ = paLeft;
  bool autoPopup_ = true;
};

class TMainMenu : public TMenu {
  Q_OBJECT
public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // The bar a form shows.
  QMenuBar* MenuBar() const { return bar_; }

private:
  QPointer<QMenuBar> bar_;
};

}  // namespace platform
