// The class library's tab control: a row of tabs over one page area that the
// owner fills itself. Unlike a page control it holds no pages: its controls
// are children of the whole control and stay put when the tab changes; the
// owner reacts to OnChange. Tabs are added and deleted by index.
#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/comctrls.h"
#include "platform/controls.h"

class QTabBar;

namespace platform {

class TTabControl : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(QStringList Tabs READ Tabs WRITE SetTabs)
  Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
public:
  explicit TTabControl(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TTabControl() override;

  int TabCount() const;
  QStringList Tabs() const;
  // Replaces every tab; the first becomes the selected one.
  void SetTabs(const QStringList& v);
  QString TabText(int Index) const;
  void SetTabText(int Index, const QString& Text);
  // Index out of range: appended. Raises no change events.
  void InsertTab(int Index, const QString& Text);
  void AddTab(const QString& Text) { InsertTab(TabCount(), Text); }
  // Deleting the selected tab selects its neighbour, as the system's control
  // does; no change events. An index out of range raises EListError.
  void DeleteTab(int Index);

  // -1 only without tabs. Setting it raises no change events; an index
  // out of range leaves the selection as it is.
  int TabIndex() const;
  void SetTabIndex(int v);

  // The page area below the tabs, inside its frame, in control coordinates.
  QRect DisplayRect() const;

  // A click on another tab asks OnChanging first; OnChange follows the change.
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  QTabBar* TabBar() const { return bar_; }

protected:
  virtual bool CanChange();
  virtual void Change();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void LayoutBar();

  QTabBar* bar_;
  int quiet_ = 0;  // > 0 while the program changes the tabs
};

}  // namespace platform
