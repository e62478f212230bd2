// The dock: rows of tool windows along one edge of its parent.
#include <algorithm>
#include <climits>

#include <QMoveEvent>
#include <QResizeEvent>

#include "components/docking/dockcmn.h"
#include "components/docking/dockcnst.h"
#include "components/docking/dockwin.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"
#include "platform/frame_geometry.h"

using namespace platform;

namespace docking {

TDockType GetDockTypeOf(const TDockEx* Control) {
  if (!Control) return dtNotDocked;
  return (Control->Position() == dpLeft || Control->Position() == dpRight) ? dtLeftRight : dtTopBottom;
}

TDockEx::TDockEx(TComponent* AOwner, QWidget* AParent) : TNonClientControl(AOwner, nullptr) {
  InitColor(clBtnFace, false);
  SetAlign(alTop);
  if (AParent) SetParentControl(AParent);
}

TDockEx::~TDockEx() {
  // The bars outlive the dock: docked ones are taken out of it before Qt
  // would delete them with it; all forget it.
  ++arrangeLevel_;
  // Both loops run over copies, since Notification erases bars from the lists meanwhile. With
  // arrangeLevel_ raised, an ArrangeToolbars call made by a leaving bar is only noted, not carried
  // out.
  for (TCustomToolWindowEx* bar : std::vector<TCustomToolWindowEx*>(memberBars_)) {
    if (bar->ParentComponent() == this) bar->DetachFromDock();
    bar->Notification(this, opRemove);
  }
  for (TCustomToolWindowEx* bar : std::vector<TCustomToolWindowEx*>(shownBars_))
    if (bar->ParentComponent() == this) bar->DetachFromDock();
}

// The walk starts at the new parent itself, so a dock at any depth inside a tool window or another
// dock is refused; the exception leaves the old parent in place.
void TDockEx::SetParentControl(QWidget* AParent) {
  for (TControl* c = ControlOf(AParent); c; c = c->Parent())
    if (dynamic_cast<TCustomToolWindowEx*>(c) || dynamic_cast<TDockEx*>(c))
      throw EInvalidOperation(docking::LoadStr(docking::STDockParentNotAllowed));
  SetParent(AParent);
}

void TDockEx::SetPosition(TDockPosition Value) {
  if (Value == position_) return;
  if (ControlCount() > 0) throw EInvalidOperation(docking::LoadStr(docking::STDockCannotChangePosition));
  position_ = Value;
  // Indexed by the position's value, so the order here must stay that of TDockPosition.
  static const TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
  SetAlign(aligns[Value]);
}

void TDockEx::SetAllowDrag(bool Value) {
  if (Value == allowDrag_) return;
  allowDrag_ = Value;
  for (TCustomToolWindowEx* bar : shownBars_) bar->RecalcFrame();
  ArrangeToolbars(false);
}

void TDockEx::SetBoundLines(TDockBoundLines Value) {
  if (Value == boundLines_) return;
  boundLines_ = Value;
  // Pixels the lines take from the width and the height: top, bottom and left give X 1 and Y 2.
  // They must match the insets made for WM_NCCALCSIZE.
  boundLineCountX_ = ((Value & blLeft) ? 1 : 0) + ((Value & blRight) ? 1 : 0);
  boundLineCountY_ = ((Value & blTop) ? 1 : 0) + ((Value & blBottom) ? 1 : 0);
  RecalcFrame();
}

void TDockEx::SetFixAlign(bool Value) {
  if (Value == fixAlign_) return;
  fixAlign_ = Value;
  ArrangeToolbars(false);
}

void TDockEx::SetBackground(const QImage& Value) {
  background_ = Value;
  BackgroundChanged();
}

void TDockEx::SetBackgroundOnToolbars(bool Value) {
  if (Value == backgroundOnToolbars_) return;
  backgroundOnToolbars_ = Value;
  InvalidateBackgrounds();
}

void TDockEx::BeginUpdate() { ++arrangeLevel_; }

// Calls nest; the one that brings the level back to zero arranges once for all requests, and
// commits positions if any of them asked for it.
void TDockEx::EndUpdate() {
  --arrangeLevel_;
  if (arrangeLevel_ == 0 && arrangeRequested_) ArrangeToolbars(arrangeCommitsPositions_);
}

bool TDockEx::ToolbarVisibleOnDock(const TCustomToolWindowEx* Bar) const {
  return Bar->ParentComponent() == this && Bar->Visible();
}

bool TDockEx::HasVisibleToolbars() const {
  return std::any_of(memberBars_.begin(), memberBars_.end(),
                     [this](const TCustomToolWindowEx* b) { return ToolbarVisibleOnDock(b); });
}

// Hidden bars count too; an empty dock gives -1, so loops up to the highest row do nothing.
int TDockEx::GetHighestRow() const {
  int r = -1;
  for (const TCustomToolWindowEx* b : memberBars_) r = std::max(r, b->DockRow());
  return r;
}

int TDockEx::GetNumberOfToolbarsOnRow(int Row, const TCustomToolWindowEx* NotThis) const {
  return int(std::count_if(memberBars_.begin(), memberBars_.end(),
                           [&](const TCustomToolWindowEx* b) { return b != NotThis && b->DockRow() == Row; }));
}

// With Row 1, bars on rows 0, 1 and 2 go to 0, 2 and 3, which leaves row 1 free.
void TDockEx::InsertRowBefore(int Row) {
  for (TCustomToolWindowEx* b : memberBars_)
    if (b->DockRow() >= Row) b->dockRow_ = b->dockRow_ + 1;
}

void TDockEx::RemoveBlankRows() {
  // Of two adjacent blank rows the scan removes one; the next arrangement
  // the other.
  int highest = GetHighestRow();
  for (int i = 0; i <= highest; ++i) {
    // A row with only hidden bars does not count as blank. With bars on rows 0 and 2, the second
    // moves to row 1.
    if (GetNumberOfToolbarsOnRow(i, nullptr) > 0) continue;
    for (TCustomToolWindowEx* b : memberBars_)
      if (b->DockRow() > i) b->dockRow_ = b->dockRow_ - 1;
    --highest;
  }
}

// A row is as thick as its thickest visible bar, but at least 8, and 0 if it shows none. The 4
// pixels of spacing are left out; ArrangeToolbars and GetRowOf each add them and must agree.
void TDockEx::BuildRowInfo() {
  rowThicknesses_.clear();
  const TDockType type = GetDockTypeOf(this);
  const int highest = GetHighestRow();
  for (int r = 0; r <= highest; ++r) {
    int size = 0;
    bool any = false;
    for (TCustomToolWindowEx* b : memberBars_)
      if (b->DockRow() == r && ToolbarVisibleOnDock(b)) {
        int s = 0;
        b->GetBarSize(s, type);
        size = std::max(size, s);
        any = true;
      }
    if (any && size < 8) size = 8;
    rowThicknesses_.push_back(any ? size : 0);
  }
}

int TDockEx::GetRowSize(int Row, TCustomToolWindowEx* DefaultBar) {
  int r = (Row >= 0 && Row < int(rowThicknesses_.size())) ? rowThicknesses_[std::size_t(Row)] : 0;
  if (r == 0 && DefaultBar) DefaultBar->GetBarSize(r, GetDockTypeOf(this));
  return r;
}

// Maps a coordinate across the dock to a row, with a zone around each boundary that asks for a new
// row. Two rows of 22 take 26 each: below 5 is before row 0, 5 to 20 is row 0, 21 to 30 before row
// 1, 31 to 46 row 1, 47 to 56 before row 2, and from 57 on row 2 itself.
int TDockEx::GetRowOf(int Coord, bool& InsertBefore) const {
  InsertBefore = false;
  const int highest = int(rowThicknesses_.size()) - 1;
  int start = 0;
  for (int r = 0; r <= highest + 1; ++r) {
    int end;
    if (r <= highest) {
      const int t = rowThicknesses_[std::size_t(r)];
      if (t == 0) continue;
      end = start + t + 4;
    } else {
      end = INT_MAX;
    }
    if (Coord < start + 5) {
      InsertBefore = true;
      return r;
    }
    if (end == INT_MAX || Coord < end - 5) return r;
    start = end;
  }
  return highest + 1;
}

// The edge that lies against the parent has to stay put, so bottom and right docks move as they
// grow: top 100 and height 30 become top 74 at height 56.
void TDockEx::ChangeWidthHeight(int NewWidth, int NewHeight) {
  int l = Left(), t = Top();
  switch (Align()) {
    case alTop:
    case alLeft: break;
    case alBottom: t = t + Height() - NewHeight; break;
    case alRight: l = l + Width() - NewWidth; break;
    default: return;
  }
  SetBounds(l, t, NewWidth, NewHeight);
}

void TDockEx::ChangeDockList(bool Add, TCustomToolWindowEx* Bar) {
  auto it = std::find(memberBars_.begin(), memberBars_.end(), Bar);
  if (Add) {
    if (it == memberBars_.end()) {
      memberBars_.push_back(Bar);
      // Has the dock told when the bar is destroyed, so that Notification can drop the pointer.
      FreeNotification(Bar);
    }
  } else if (it != memberBars_.end()) {
    memberBars_.erase(it);
  }
  ToolbarVisibilityChanged(Bar, false);
}

// The early return makes OnInsertRemoveBar fire on real changes only. Leaving counts the bar as
// gone even while this dock is still its parent.
void TDockEx::ToolbarVisibilityChanged(TCustomToolWindowEx* Bar, bool Leaving) {
  const bool shown = !Leaving && ToolbarVisibleOnDock(Bar);
  auto it = std::find(shownBars_.begin(), shownBars_.end(), Bar);
  const bool listed = it != shownBars_.end();
  if (shown == listed) return;
  if (shown) shownBars_.push_back(Bar);
  else shownBars_.erase(it);
  ArrangeToolbars(false);
  if (OnInsertRemoveBar) OnInsertRemoveBar(this, shown, Bar);
}

// Stable, so bars with equal row and position do not change places from one arrangement to the
// next.
void TDockEx::SortBars() {
  auto less = [](const TCustomToolWindowEx* a, const TCustomToolWindowEx* b) {
    return a->DockRow() != b->DockRow() ? a->DockRow() < b->DockRow() : a->DockPos() < b->DockPos();
  };
  std::stable_sort(memberBars_.begin(), memberBars_.end(), less);
  std::stable_sort(shownBars_.begin(), shownBars_.end(), less);
}

void TDockEx::ArrangeToolbars(bool CommitPositions) {
  if (CommitPositions) arrangeCommitsPositions_ = true;
  if (arrangeLevel_ > 0 || Loading()) {
    arrangeRequested_ = true;
    return;
  }
  ++arrangeLevel_;
  // Lowers the level on every way out, the early return and exceptions included. While it is
  // raised, the dock's own SetBounds and Resize do not start another arrangement; requests made
  // meanwhile are dropped here.
  struct End {
    TDockEx* d;
    ~End() {
      --d->arrangeLevel_;
      d->arrangeRequested_ = false;
      d->arrangeCommitsPositions_ = false;
    }
  } end{this};

  raise();
  const bool leftRight = GetDockTypeOf(this) == dtLeftRight;
  if (!HasVisibleToolbars()) {
    const int across = fixAlign_ ? 1 : 0;
    if (leftRight) ChangeWidthHeight(across, Height());
    else ChangeWidthHeight(Width(), across);
    return;
  }
  const int innerW = std::max(0, Width() - boundLineCountX_);
  const int innerH = std::max(0, Height() - boundLineCountY_);
  const int inner = leftRight ? innerH : innerW;
  if (limitToOneRow_)
    for (TCustomToolWindowEx* b : memberBars_) b->dockRow_ = 0;
  RemoveBlankRows();
  SortBars();

  // A full-size bar gets a row of its own.
  for (int r = 0; r <= GetHighestRow(); ++r)
    for (TCustomToolWindowEx* b : memberBars_) {
      // With A and a full-size F on row 0 and B on row 1, F keeps 0, A gets 1 and B gets 2. The
      // list may then no longer be sorted by row; the passes below pick one row at a time and rely
      // only on the order within it.
      if (b->DockRow() != r || !b->FullSize()) continue;
      if (GetNumberOfToolbarsOnRow(r, b) > 0)
        for (TCustomToolWindowEx* o : memberBars_)
          if (o != b && o->DockRow() >= r) o->dockRow_ = o->dockRow_ + 1;
    }
  BuildRowInfo();

  auto length = [leftRight](const TCustomToolWindowEx* b) { return leftRight ? b->Height() : b->Width(); };
  const int highest = GetHighestRow();
  // Overlaps are corrected in the bars themselves.
  for (int r = 0; r <= highest; ++r) {
    // A bar that starts before the end of the previous one is pushed on: lengths 100 and 80 at 0
    // and 60 end up at 0 and 100. This is stored even when no commit was asked for.
    int e = 0;
    for (TCustomToolWindowEx* b : memberBars_) {
      if (b->DockRow() != r || !ToolbarVisibleOnDock(b)) continue;
      if (b->FullSize()) {
        b->dockPos_ = 0;
        continue;
      }
      b->dockPos_ = std::max(b->DockPos(), e);
      e = b->DockPos() + length(b);
    }
  }
  // The next two passes work on a copy, so fitting the bars into a short dock does not overwrite
  // the positions they go back to when it grows.
  std::vector<int> pos;
  for (TCustomToolWindowEx* b : memberBars_) pos.push_back(b->DockPos());
  const std::size_t n = memberBars_.size();
  for (int r = 0; r <= highest; ++r) {
    auto fits = [&](std::size_t i) {
      TCustomToolWindowEx* b = memberBars_[i];
      return b->DockRow() == r && ToolbarVisibleOnDock(b) && !b->FullSize();
    };
    // From the far end, bars that stick out are pulled back: with inner 200 and lengths 100 and 80
    // at 50 and 150, the second goes to 120 and the first to 20.
    int e = inner;
    for (std::size_t i = n; i-- > 0;) {
      if (!fits(i)) continue;
      e -= length(memberBars_[i]);
      if (e < pos[i]) pos[i] = e;
      e = pos[i];
    }
    // Needed when the bars are too long together: with inner 150 the pass above gives -30 and 70,
    // and this one makes them 0 and 100, so the row's end runs past the edge instead.
    e = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!fits(i)) continue;
      if (e >= pos[i]) pos[i] = e;
      else e = pos[i];
      e = pos[i] + length(memberBars_[i]);
    }
  }
  if (arrangeCommitsPositions_)
    for (std::size_t i = 0; i < n; ++i) memberBars_[i]->dockPos_ = pos[i];
  if (ArrangeFaultForTest) ArrangeFaultForTest();

  // Sum of the rows before, each 4 thicker than its entry unless that is 0: entries 22, 0 and 30
  // give offsets 0, 26 and 26 and a total of 60.
  int offset = 0;
  for (int r = 0; r <= highest; ++r) {
    int t = rowThicknesses_[std::size_t(r)];
    if (t != 0) t += 4;
    for (std::size_t i = 0; i < n; ++i) {
      TCustomToolWindowEx* b = memberBars_[i];
      if (b->DockRow() != r || !ToolbarVisibleOnDock(b)) continue;
      // Held for this one SetBounds; the catch gives it back before passing the exception on, so a
      // failure does not leave the bar locked.
      ++b->ArrangeLock;
      try {
        if (leftRight) b->SetBounds(offset, pos[i], t, b->FullSize() ? innerH : b->Height());
        else b->SetBounds(pos[i], offset, b->FullSize() ? innerW : b->Width(), t);
      } catch (...) {
        --b->ArrangeLock;
        throw;
      }
      --b->ArrangeLock;
    }
    offset += t;
  }
  if (leftRight) ChangeWidthHeight(offset + boundLineCountX_, Height());
  else ChangeWidthHeight(Width(), offset + boundLineCountY_);
}

// DrawRect's top left corner sets the phase of the pattern and may lie outside the visible part;
// Clip limits what is painted.
void TDockEx::DrawBackground(QPainter& p, const QRect& Clip, const QRect& DrawRect) const {
  if (!UsingBackground()) return;
  const QImage& tile = TiledBackground();
  p.save();
  p.setClipRect(Clip);
  for (int x = DrawRect.left(); x <= DrawRect.right(); x += tile.width())
    for (int y = DrawRect.top(); y <= DrawRect.bottom(); y += tile.height()) p.drawImage(QPoint(x, y), tile);
  p.restore();
}

void TDockEx::InvalidateBackgrounds() {
  Invalidate();
  for (TCustomToolWindowEx* b : shownBars_) {
    b->InvalidateDockedNCArea();
    b->Invalidate();
  }
}

void TDockEx::Paint() {
  TNonClientControl::Paint();
  if (!UsingBackground()) return;
  // The pattern starts at the parent's client origin, so neighbouring docks
  // and their bars show one continuous pattern.
  QWidget* base = parentWidget() ? parentWidget() : this;
  // The parent's origin as seen from the client area: bound lines aside, a dock at 0, 30 gets 0,
  // -30, and tiling begins above it.
  const QPoint origin = ClientWidget()->mapFrom(base, QPoint(0, 0));
  DrawBackground(*Canvas(), ClientWidget()->rect(), QRect(origin, ClientWidget()->rect().bottomRight()));
}

void TDockEx::DrawNCArea(QPainter& p) {
  // Shrinks by one pixel for each line drawn. Without a visible bar no line is drawn, yet
  // WM_NCCALCSIZE still takes those pixels off the client, so the fill below covers them.
  QRect inner = rect();
  if (boundLines_ != 0 && HasVisibleToolbars()) {
    const QColor shadow = ColorToQColor(clBtnShadow), light = ColorToQColor(clBtnHighlight);
    if (boundLines_ & blTop) {
      p.fillRect(QRect(0, 0, width(), 1), shadow);
      inner.setTop(inner.top() + 1);
    }
    if (boundLines_ & blLeft) {
      p.fillRect(QRect(0, 0, 1, height()), shadow);
      inner.setLeft(inner.left() + 1);
    }
    if (boundLines_ & blBottom) {
      p.fillRect(QRect(0, height() - 1, width(), 1), light);
      inner.setBottom(inner.bottom() - 1);
    }
    if (boundLines_ & blRight) {
      p.fillRect(QRect(width() - 1, 0, 1, height()), light);
      inner.setRight(inner.right() - 1);
    }
  }
  if (WindowClientRect() != inner) FillRect(p, inner, Color());
}

void TDockEx::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<QRect*>(Message.LParam);
      if (boundLines_ & blTop) r->setTop(r->top() + 1);
      if (boundLines_ & blBottom) r->setBottom(r->bottom() - 1);
      if (boundLines_ & blLeft) r->setLeft(r->left() + 1);
      if (boundLines_ & blRight) r->setRight(r->right() - 1);
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT:
      if (NCCanvas()) DrawNCArea(*NCCanvas());
      return;
    case WM_PRINT: docking::HandleWMPrint(this, Message, PrintNCArea, nullptr); return;
    case WM_PRINTCLIENT: docking::HandleWMPrintClient(this, Message); return;
    case WM_SYSCOLORCHANGE:
      TNonClientControl::Dispatch(Message);
      if (UsingBackground()) BackgroundChanged();
      return;
    default: TNonClientControl::Dispatch(Message);
  }
}

void TDockEx::Notification(TComponent* AComponent, TOperation Operation) {
  TNonClientControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (auto* bar = dynamic_cast<TCustomToolWindowEx*>(AComponent)) {
    memberBars_.erase(std::remove(memberBars_.begin(), memberBars_.end(), bar), memberBars_.end());
    shownBars_.erase(std::remove(shownBars_.begin(), shownBars_.end(), bar), shownBars_.end());
  }
}

void TDockEx::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the base class takes the new size, or no change would be found.
  const bool resized = AWidth != Width() || AHeight != Height();
  TNonClientControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (resized && arrangeLevel_ == 0) ArrangeToolbars(false);
}

void TDockEx::Resize() {
  if (arrangeLevel_ == 0) ArrangeToolbars(false);
  TNonClientControl::Resize();
}

void TDockEx::moveEvent(QMoveEvent* event) {
  TNonClientControl::moveEvent(event);
  // The pattern is fixed to the parent, so a move shifts it within the dock.
  if (UsingBackground()) InvalidateBackgrounds();
}

}  // namespace docking

#include "moc_dockwin.cpp"
