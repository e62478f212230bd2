/*
 * Puts a track bar, a page control with its sheets and a progress bar on top of Qt's widgets. The
 * page control keeps its own list of sheets in step with the tabs, so one index serves both, and a
 * sheet points back at its page control. Inserting, moving, removing or activating a page by code
 * raises a counter that keeps currentChanged from reaching OnChange. A click passes an event
 * filter first, which may refuse it.
 */
#include "platform/comctrls.h"

#include <algorithm>

#include <QMouseEvent>
#include <QShowEvent>
#include <QTabBar>

#include "platform/exceptions.h"
#include "platform/tab_rows.h"

namespace platform {

// --- TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner, QWidget* AParent) : QSlider(Qt::Horizontal, AParent), TControl(this, AOwner) {
  resize(150, 45);
  SetClickOnMouseUp(false);
  setRange(0, 10);
  setSingleStep(1);
  setPageStep(2);
  ApplyTicks();
  connect(this, &QSlider::valueChanged, this, [this] { Guarded(this, [this] { Changed(); }); });
}

void TTrackBar::SetFrequency(int v) {
  frequency_ = v;
  ApplyTicks();
}

TTrackBarOrientation TTrackBar::Orientation() const {
  return orientation() == Qt::Horizontal ? trHorizontal : trVertical;
}

void TTrackBar::SetOrientation(TTrackBarOrientation v) {
  if (v == Orientation()) return;
  setOrientation(v == trHorizontal ? Qt::Horizontal : Qt::Vertical);
  // Swaps the sides at the same top left corner: 150 by 45 becomes 45 by 150. Without the early
  // return a repeated call would swap them back.
  SetBounds(Left(), Top(), Height(), Width());
  ApplyTicks();
}

void TTrackBar::SetTickMarks(TTickMark v) {
  tickMarks_ = v;
  ApplyTicks();
}

void TTrackBar::SetTickStyle(TTickStyle v) {
  tickStyle_ = v;
  ApplyTicks();
}

void TTrackBar::ApplyTicks() {
  if (tickStyle_ == tsNone) {
    setTickPosition(QSlider::NoTicks);
    return;
  }
  setTickPosition(tickMarks_ == tmBoth          ? QSlider::TicksBothSides
                  : tickMarks_ == tmBottomRight ? QSlider::TicksBelow
                                                : QSlider::TicksAbove);
  // An interval of 0 leaves the spacing to Qt, which takes it from the steps; under tsAuto a
  // frequency below 1 therefore counts as 1.
  setTickInterval(tickStyle_ == tsAuto ? std::max(frequency_, 1) : 0);
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

// --- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : QWidget(nullptr), TControl(this, AOwner) { InitColor(clBtnFace, true); }

TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->RemovePage(this, false);
}

void TTabSheet::SetPageControl(TPageControl* v) {
  if (v == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this, true);
  if (v) v->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int v) {
  if (!pageControl_) return;
  auto& pages = pageControl_->pages_;
  const int from = PageIndex();
  v = std::clamp(v, 0, int(pages.size()) - 1);
  if (v == from) return;
  TPageControl* pc = pageControl_;
  // Taking the tab out can make Qt select another page for a moment, which must not raise
  // OnChange.
  ++pc->changing_;
  TTabSheet* active = pc->ActivePage();
  // The target counts places after the removal: moving A to 2 in A B C leaves B C, then gives B C
  // A.
  pages.erase(pages.begin() + from);
  pages.insert(pages.begin() + v, this);
  pc->removeTab(from);
  pc->insertTab(v, this, caption_);
  pc->setTabVisible(v, tabVisible_);
  pc->SetActivePage(active);
  --pc->changing_;
}

void TTabSheet::SetTabVisible(bool v) {
  tabVisible_ = v;
  if (pageControl_) pageControl_->UpdateTab(this);
}

void TTabSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, as when a minimized window is restored, and
  // raise no OnShow.
  if (OnShow && !event->spontaneous()) Guarded(this, [this] { OnShow(this); });
}

void TTabSheet::SetTextBuf(const QString& v) {
  caption_ = v;
  if (pageControl_) pageControl_->UpdateTab(this);
}

// --- TPageControl

TPageControl::TPageControl(TComponent* AOwner, QWidget* AParent) : QTabWidget(AParent), TControl(this, AOwner) {
  resize(289, 193);
  // Replaced before any tab exists, and before the filter goes on, so that the filter watches the
  // new bar. The casts of tabBar() rely on this type.
  setTabBar(new TMultiLineTabBar(this));
  tabBar()->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this, [this] {
    if (changing_ == 0) Guarded(this, [this] { Change(); });
  });
}

TPageControl::~TPageControl() {
  // Qt deletes the remaining sheets later, in the base class; with the link cleared their
  // destructors do not call back into this object.
  for (TTabSheet* sheet : pages_) sheet->pageControl_ = nullptr;
  tabBar()->removeEventFilter(this);
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return pages_[size_t(Index)];
}

TTabSheet* TPageControl::ActivePage() const {
  const int i = currentIndex();
  return i >= 0 && i < PageCount() ? pages_[size_t(i)] : nullptr;
}

// The check throws before the counter rises, so the counter stays balanced. A change made here
// neither asks OnChanging nor raises OnChange.
void TPageControl::SetActivePage(TTabSheet* v) {
  if (v && v->pageControl_ != this) throw EInvalidOperation(QStringLiteral("Tab sheet is not on this page control"));
  ++changing_;
  setCurrentIndex(v ? v->PageIndex() : -1);
  --changing_;
}

int TPageControl::ActivePageIndex() const { return ActivePage() ? currentIndex() : -1; }

void TPageControl::SetActivePageIndex(int v) { SetActivePage(v >= 0 && v < PageCount() ? pages_[size_t(v)] : nullptr); }

void TPageControl::SetMultiLine(bool v) {
  multiLine_ = v;
  static_cast<TMultiLineTabBar*>(tabBar())->SetMultiLine(v);
}

void TPageControl::SetTabPosition(TTabPosition v) {
  tabPosition_ = v;
  setTabPosition(v == tpBottom  ? QTabWidget::South
                 : v == tpLeft  ? QTabWidget::West
                 : v == tpRight ? QTabWidget::East
                                : QTabWidget::North);
}

void TPageControl::InsertPage(TTabSheet* sheet) {
  ++changing_;
  // List and back link come before addTab: Qt makes a first tab current at once, and a sheet shown
  // by that may ask for its index.
  pages_.push_back(sheet);
  sheet->pageControl_ = this;
  const int i = addTab(sheet, sheet->caption_);
  setTabVisible(i, sheet->tabVisible_);
  --changing_;
}

void TPageControl::RemovePage(TTabSheet* sheet, bool detach) {
  const auto it = std::find(pages_.begin(), pages_.end(), sheet);
  if (it == pages_.end()) return;
  ++changing_;
  // Qt neither deletes a removed page nor takes away its parent, hence the detach for a sheet that
  // lives on. A sheet being destroyed needs none.
  removeTab(int(it - pages_.begin()));
  pages_.erase(it);
  sheet->pageControl_ = nullptr;
  if (detach) sheet->setParent(nullptr);
  --changing_;
}

void TPageControl::UpdateTab(TTabSheet* sheet) {
  const int i = sheet->PageIndex();
  if (i < 0) return;
  setTabText(i, sheet->caption_);
  setTabVisible(i, sheet->tabVisible_);
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  // The bar can switch pages on the press itself, so the question is put before the bar sees it.
  if (watched == tabBar() && event->type() == QEvent::MouseButtonPress) {
    const int tab =
        static_cast<TMultiLineTabBar*>(tabBar())->TabAtPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (tab >= 0 && tab != currentIndex()) {
      bool allow = true;
      Guarded(this, [&] { allow = CanChange(); });
      if (!allow) return true;  // the click is swallowed: the page stays
    }
  }
  return QTabWidget::eventFilter(watched, event);
}

// --- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner, QWidget* AParent) : QProgressBar(AParent), TControl(this, AOwner) {
  resize(150, 16);
  setRange(0, 100);
  // A new QProgressBar holds -1 until a value is set.
  setValue(0);
  setTextVisible(false);
}

// QProgressBar ignores a value outside its range, so without the clamp the bar would stay where it
// was.
void TProgressBar::SetPosition(int v) { setValue(std::clamp(v, minimum(), maximum())); }

void TProgressBar::StepIt() {
  const int next = Position() + step_;
  // With 0 to 100 and a step of 10, 90 goes to 100 without wrapping, while 95 gives 105 and wraps
  // to 5. The lower bound of 1 avoids a division by zero when Min equals Max.
  SetPosition(next > Max() ? Min() + (next - Max()) % std::max(1, Max() - Min()) : next);
}

void TProgressBar::StepBy(int Delta) { SetPosition(Position() + Delta); }

}  // namespace platform

#include "moc_comctrls.cpp"
