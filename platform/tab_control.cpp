/*
 * Puts a QTabBar along the top of a plain widget and paints the page frame under it. The bar
 * itself holds the tab texts and the selection, so there is no second copy to keep in step. A
 * click passes eventFilter, which can refuse it, and then reaches Change through currentChanged.
 * Calls that add, remove or select tabs raise quiet_ around the work on the bar so that this
 * signal stays silent, and changes of the bar's content end in LayoutBar.
 */
#include "platform/tab_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "platform/exceptions.h"

namespace platform {

TTabControl::TTabControl(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  resize(289, 193);
  InitColor(clBtnFace, true);
  bar_ = new QTabBar(this);
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  bar_->setFocusPolicy(Qt::TabFocus);
  // The filter sees a mouse press before the bar acts on it, which is the moment when a change can
  // still be refused.
  bar_->installEventFilter(this);
  connect(bar_, &QTabBar::currentChanged, this, [this] {
    if (quiet_ == 0) Guarded(this, [this] { Change(); });
  });
  LayoutBar();
}

// The bar is a child that the QWidget base deletes later, when this class's part is already gone,
// so it must stop calling the filter now.
TTabControl::~TTabControl() { bar_->removeEventFilter(this); }

int TTabControl::TabCount() const { return bar_->count(); }

QStringList TTabControl::Tabs() const {
  QStringList list;
  for (int i = 0; i < bar_->count(); ++i) list << bar_->tabText(i);
  return list;
}

void TTabControl::SetTabs(const QStringList& v) {
  // A counter rather than a flag, so that quiet sections can nest. It must be back at its old
  // value on leaving, or OnChange would stay silent.
  ++quiet_;
  while (bar_->count() > 0) bar_->removeTab(bar_->count() - 1);
  for (const QString& text : v) bar_->addTab(text);
  --quiet_;
  LayoutBar();
}

QString TTabControl::TabText(int Index) const { return bar_->tabText(Index); }

void TTabControl::SetTabText(int Index, const QString& Text) {
  bar_->setTabText(Index, Text);
  LayoutBar();
}

void TTabControl::InsertTab(int Index, const QString& Text) {
  ++quiet_;
  bar_->insertTab(Index < 0 || Index > bar_->count() ? bar_->count() : Index, Text);
  --quiet_;
  LayoutBar();
}

void TTabControl::DeleteTab(int Index) {
  // Thrown before quiet_ is raised, so the counter stays balanced.
  if (Index < 0 || Index >= bar_->count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  ++quiet_;
  bar_->removeTab(Index);
  --quiet_;
  LayoutBar();
}

int TTabControl::TabIndex() const { return bar_->currentIndex(); }

void TTabControl::SetTabIndex(int v) {
  if (v < 0 || v >= bar_->count()) return;
  ++quiet_;
  bar_->setCurrentIndex(v);
  --quiet_;
}

QRect TTabControl::DisplayRect() const {
  // Without tabs the page starts at the top edge. In a control of 289 x 193 with a bar 24 high,
  // top is 24 and the result is 281 x 161 at (4, 28). paintEvent computes the same top, and the
  // two must agree.
  const int top = bar_->count() > 0 ? bar_->y() + bar_->height() : 0;
  return QRect(0, top, width(), height() - top).adjusted(4, 4, -4, -4);
}

bool TTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TTabControl::Change() {
  if (OnChange) OnChange(this);
}

bool TTabControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::MouseButtonPress) {
    const int tab = bar_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A press on the selected tab or beside the tabs changes nothing, so nobody is asked.
    if (tab >= 0 && tab != bar_->currentIndex()) {
      bool allow = true;
      Guarded(this, [&] { allow = CanChange(); });
      if (!allow) return true;  // the click is swallowed: the tab stays
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTabControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  const int top = bar_->count() > 0 ? bar_->y() + bar_->height() : 0;
  frame.rect = QRect(0, top, width(), height() - top);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->size();
  frame.tabBarRect = bar_->geometry();
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

void TTabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBar();
}

void TTabControl::LayoutBar() {
  const QSize hint = bar_->sizeHint();
  // Leaves 2 pixels free on each side: at width 289 the bar gets at most 285. The inner max keeps
  // the width from going negative in a control narrower than 4 pixels.
  bar_->setGeometry(2, 0, std::min(hint.width(), std::max(0, width() - 4)), hint.height());
  bar_->raise();
  update();
}

}  // namespace platform

#include "moc_tab_control.cpp"
