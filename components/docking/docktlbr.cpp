/*
 * Lays out a toolbar's controls in one line when docked or in wrapped rows when floating, and
 * draws the separators between them. An event filter on the client widget keeps controlOrder_ in
 * step with the children, and changes of children, order or width lead to ArrangeControls.
 * OrderControls splits that order into groups ending at separators and either measures them or,
 * with Apply, places them. Interactive sizing runs ResizeBegin, ResizeTrack and ResizeEnd, which
 * pick among sizes measured beforehand and keep the choice in floatingWidth_, where 0 means a
 * single row.
 */
#include "components/docking/docktlbr.h"

#include <algorithm>
#include <climits>

#include <QChildEvent>
#include <QMouseEvent>

#include "components/docking/dockcmn.h"
#include "components/docking/dockcnst.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"

using namespace platform;

namespace docking {

namespace {

bool IsSep(QWidget* w) { return dynamic_cast<TToolbarSepEx*>(w) != nullptr; }

// For a plain widget isHidden tells whether the widget itself is hidden, so a child of a toolbar
// that is not on screen still counts as wanted; isVisible would drop it from the layout.
bool WantedVisible(QWidget* w) {
  if (TControl* c = ControlOf(w)) return c->Visible();
  return !w->isHidden();
}

void PlaceControl(QWidget* w, int l, int t, int wd, int h) {
  if (TControl* c = ControlOf(w)) c->SetBounds(l, t, wd, h);
  else w->setGeometry(l, t, wd, h);
}

}  // namespace

// --- separator

TToolbarSepEx::TToolbarSepEx(TComponent* AOwner) : TCustomControl(AOwner) {}

// Null while the separator has no parent or its parent does not belong to a toolbar, so callers
// test the result first.
TCustomToolbarEx* TToolbarSepEx::Toolbar() const {
  QWidget* p = parentWidget();
  return p ? dynamic_cast<TCustomToolbarEx*>(ControlOf(p)) : nullptr;
}

void TToolbarSepEx::SetParentToolbar(TCustomToolbarEx* Toolbar) {
  if (!Toolbar) throw EInvalidOperation(docking::LoadStr(docking::STToolbarSepParentNotAllowed));
  SetParent(Toolbar);
}

void TToolbarSepEx::SetBlank(bool Value) {
  blank_ = Value;
  Invalidate();
}

// Values below 1 are ignored. This length counts along a horizontal or floating bar; OrderControls
// reads it instead of the widget's width.
void TToolbarSepEx::SetSizeHorz(int Value) {
  if (Value < 1 || Value == sizeHorz_) return;
  sizeHorz_ = Value;
  if (TCustomToolbarEx* t = Toolbar()) t->ArrangeControls();
}

// The counterpart of SetSizeHorz for a bar docked left or right, where the controls run downwards.
void TToolbarSepEx::SetSizeVert(int Value) {
  if (Value < 1 || Value == sizeVert_) return;
  sizeVert_ = Value;
  if (TCustomToolbarEx* t = Toolbar()) t->ArrangeControls();
}

void TToolbarSepEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // In the coordinates the toolbar's own mouse handlers get (its window's).
  if (TCustomToolbarEx* t = Toolbar()) {
    // Without the mapping the toolbar would take a point near the separator's corner for one near
    // its own.
    const QPoint p = mapTo(t, QPoint(X, Y));
    t->MouseDown(Button, Shift, p.x(), p.y());
  }
}

void TToolbarSepEx::mousePressEvent(QMouseEvent* event) {
  // Handed on above; Qt must not hand it on a second time.
  event->accept();
}

void TToolbarSepEx::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void TToolbarSepEx::Paint() {
  TCustomToolbarEx* t = Toolbar();
  if (!t) return;
  QPainter& p = *Canvas();
  if (t->UsingDockBackground()) t->PaintDockBackground(p, this);
  else FillRect(p, rect(), t->Color());
  if (blank_) return;
  const QColor shadow = ColorToQColor(clBtnShadow), light = ColorToQColor(clBtnHighlight);
  // On a left or right dock the bar runs downwards, so the line lies across it. At height 6 the
  // shadow falls on row 2 and the highlight on row 3.
  if (GetDockTypeOf(t->DockedTo()) == dtLeftRight) {
    p.fillRect(QRect(0, height() / 2 - 1, width(), 1), shadow);
    p.fillRect(QRect(0, height() / 2, width(), 1), light);
  } else {
    p.fillRect(QRect(width() / 2 - 1, 0, 1, height()), shadow);
    p.fillRect(QRect(width() / 2, 0, 1, height()), light);
  }
}

// --- toolbar

TCustomToolbarEx::TCustomToolbarEx(TComponent* AOwner) : TCustomToolWindowEx(AOwner) {
  // The base constructor could only reach its own GetParams.
  RefreshParams();
  GetToolbarParams(toolbarParams_);
  // Children enter controlOrder_ through this filter, so it must be in place before controls are
  // put on the toolbar.
  ClientWidget()->installEventFilter(this);
}

void TCustomToolbarEx::GetParams(TToolWindowParams& Params) {
  // The base fills in its values first; called last, it could overwrite the three settings below.
  TCustomToolWindowEx::GetParams(Params);
  Params.CallInheritedAlign = false;
  Params.EightWaySizing = false;
  Params.ConfineCursorWhileSizing = false;
}

void TCustomToolbarEx::GetToolbarParams(TToolbarParams& Params) {
  Params.SortOnLoad = true;
  Params.SortInDesigner = true;
}

// Rebuilds the order from the controls' present positions, by top on a left or right dock and by
// left otherwise. The sort is not stable, so controls at equal positions may change places.
void TCustomToolbarEx::InitializeOrdering() {
  if (!toolbarParams_.SortOnLoad) return;
  const bool byTop = GetDockTypeOf(DockedTo()) == dtLeftRight;
  std::vector<void*> list(controlOrder_.begin(), controlOrder_.end());
  docking::ListSortEx(
      list,
      [byTop](void* a, void* b, void*) {
        auto* x = static_cast<QWidget*>(a);
        auto* y = static_cast<QWidget*>(b);
        return byTop ? x->y() - y->y() : x->x() - y->x();
      },
      nullptr);
  for (std::size_t i = 0; i < list.size(); ++i) controlOrder_[i] = static_cast<QWidget*>(list[i]);
}

bool TCustomToolbarEx::ChildControlTransparent(QWidget* Control) const { return IsSep(Control); }

TCustomToolbarEx::~TCustomToolbarEx() { ClientWidget()->removeEventFilter(this); }

bool TCustomToolbarEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ClientWidget()) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
      // A child being destroyed is only a QObject by now: it is compared by
      // address, never cast.
      QObject* child = static_cast<QChildEvent*>(event)->child();
      auto same = [child](QWidget* w) { return static_cast<QObject*>(w) == child; };
      // Erasing before adding keeps a child that is announced twice from being listed twice, and
      // also serves the removal case.
      controlOrder_.erase(std::remove_if(controlOrder_.begin(), controlOrder_.end(), same), controlOrder_.end());
      if (event->type() == QEvent::ChildAdded && child->isWidgetType()) {
        auto* w = static_cast<QWidget*>(child);
        controlOrder_.push_back(w);
        w->installEventFilter(this);
      }
      if (event->type() == QEvent::ChildRemoved)
        for (auto& pair : slavePairs_) {
          // Just the departed half is cleared. The pair stays, so its partner is still shown or
          // hidden according to the dock side.
          if (pair.first && same(pair.first)) pair.first = nullptr;
          if (pair.second && same(pair.second)) pair.second = nullptr;
        }
      ArrangeControls();
    }
  } else if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && !ordering_) {
    // Showing or hiding slave controls inside OrderControls raises these same events; ordering_
    // keeps them from starting another arrangement in the middle of the running one.
    ArrangeControls();
  }
  return TCustomToolWindowEx::eventFilter(watched, event);
}

void TCustomToolbarEx::SetFloatingWidth(int Value) {
  if (Value == floatingWidth_) return;
  floatingWidth_ = Value;
  ArrangeControls();
}

int TCustomToolbarEx::OrderIndex(QWidget* Control) const {
  auto it = std::find(controlOrder_.begin(), controlOrder_.end(), Control);
  if (it == controlOrder_.end())
    throw EInvalidOperation(
        docking::LoadStr(docking::STToolbarControlNotChildOfToolbar)
            .replace(QLatin1String("%s"), ControlOf(Control) ? ControlOf(Control)->Name() : QString()));
  return int(it - controlOrder_.begin());
}

void TCustomToolbarEx::SetOrderIndex(QWidget* Control, int Value) {
  // Throws for a control that is not listed, so past this line the list has at least one entry and
  // the clamp range is valid.
  const int old = OrderIndex(Control);
  const int n = int(controlOrder_.size());
  Value = std::clamp(Value, 0, n - 1);
  if (Value == old) return;
  controlOrder_.erase(controlOrder_.begin() + old);
  // Value is the final index, because the control has already been taken out: moving A to 2 in A B
  // C D leaves B C D and then gives B C A D.
  controlOrder_.insert(controlOrder_.begin() + Value, Control);
  ArrangeControls();
}

// The first control shows when the bar is horizontal or floating, the second when it is docked
// left or right. Either may be null, which leaves that orientation without a substitute.
void TCustomToolbarEx::SetSlaveControl(QWidget* TopBottom, QWidget* LeftRight) {
  slavePairs_.emplace_back(TopBottom, LeftRight);
  ArrangeControls();
}

// Answers for an orientation the bar may not have yet, without touching any widget, so sizes can
// be measured ahead. The first pair containing the control decides; an unpaired control keeps its
// own visibility.
bool TCustomToolbarEx::ShouldControlBeVisible(QWidget* Control, bool LeftRight) const {
  for (const auto& pair : slavePairs_) {
    if (pair.first == Control) return !LeftRight;
    if (pair.second == Control) return LeftRight;
  }
  return WantedVisible(Control);
}

void TCustomToolbarEx::SetControlVisible(QWidget* Control, bool LeftRight) {
  for (const auto& pair : slavePairs_)
    if (pair.first == Control || pair.second == Control) {
      for (QWidget* w : {pair.first, pair.second}) {
        if (!w) continue;
        // True for the second control on a left or right dock and for the first one elsewhere, so
        // exactly one half of a complete pair shows.
        const bool v = (w == pair.second) == LeftRight;
        if (TControl* c = ControlOf(w)) c->SetVisible(v);
        else w->setVisible(v);
      }
      return;
    }
}

void TCustomToolbarEx::GetBarSize(int& Size, TDockType DockType) {
  // The thickness of a row is that of its thickest control, with 8 as the least, so an empty bar
  // keeps some size. Separators are left out because they stretch to the row.
  Size = 8;
  for (QWidget* w : controlOrder_)
    if (!IsSep(w) && ShouldControlBeVisible(w, DockType == dtLeftRight))
      Size = std::max(Size, DockType == dtLeftRight ? w->width() : w->height());
}

void TCustomToolbarEx::BuildGroupInfo(std::vector<Group>& List, bool Predict, TDockType NewDockType) const {
  List.clear();
  bool open = false;
  for (QWidget* w : controlOrder_) {
    // When measuring, visibility is predicted for the new orientation; when applying,
    // OrderControls has already set it on the controls, so their actual state is read.
    const bool include = Predict ? ShouldControlBeVisible(w, NewDockType == dtLeftRight) : WantedVisible(w);
    if (!include) continue;
    if (!open) {
      List.emplace_back();
      open = true;
    }
    Group& g = List.back();
    g.Members.push_back(w);
    // A separator is the last member of its group but adds nothing to the group's size: A, B,
    // separator, C gives a group of A, B and the separator, then a group of C.
    if (IsSep(w)) {
      open = false;
    } else {
      g.Width += w->width();
      g.Height += w->height();
    }
  }
}

// The orientation comes from TargetDock, not from the unnamed dock type; a null dock means
// floating. Without Apply no control is moved, shown or hidden, which lets BuildPotentialSizesList
// call this repeatedly. The result is the size needed, margins included.
QPoint TCustomToolbarEx::OrderControls(bool Apply, TDockType, TDockEx* TargetDock) {
  const TDockType L = GetDockTypeOf(TargetDock);
  const bool lr = L == dtLeftRight;
  const int D = TargetDock ? 1 : 0;
  // With this limit no row ever wraps, which is how a floating width of 0 yields a single row.
  int ww = INT_MAX;
  if (L == dtNotDocked && floatingWidth_ != 0) {
    ww = floatingWidth_;
    for (QWidget* w : controlOrder_)
      if (!IsSep(w)) ww = std::max(ww, w->width() + 8);
  }
  ordering_ = true;
  struct Done {
    bool& f;
    // Clears the flag on every way out, exceptions included; left set, it would make eventFilter
    // ignore later show and hide events.
    ~Done() { f = false; }
  } done{ordering_};
  if (Apply && !slavePairs_.empty())
    for (QWidget* w : controlOrder_)
      if (!IsSep(w)) SetControlVisible(w, lr);
  int B = 0;
  GetBarSize(B, L);
  int rowSize = B;
  // In its present dock the bar may share a row with thicker ones. Controls are centred in rowSize
  // and separators stretched to it, while the returned size still uses the bar's own B.
  if (TargetDock && TargetDock == DockedTo()) GetDockRowSize(rowSize);
  std::vector<Group> groups;
  BuildGroupInfo(groups, !Apply, L);
  if (Apply) rowBreaks_.clear();

  int rowPos = dkTopMargin[D];
  int extent = dkLeftMargin[D];
  if (groups.empty()) {
    extent += 8;
  } else {
    int pos = dkLeftMargin[D];
    bool newRow = false;
    TToolbarSepEx* lastSep = nullptr;
    int extentBeforeLast = 0;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
      const Group& g = groups[gi];
      const int s = lr ? g.Height : g.Width;
      // A group moves to a new row as a whole when it does not fit in the rest of this one, or
      // when the group before it was itself broken over rows. For the first group this just resets
      // pos.
      if (!D && (newRow || pos + s + dkRightMargin[D] > ww)) {
        newRow = false;
        pos = dkLeftMargin[D];
        if (gi != 0) {
          // The 6 extra pixels leave room for the line that Paint draws between the rows; with B
          // 22 the next row starts 28 lower.
          rowPos += B + 6;
          if (lastSep) {
            // Takes back the width of the separator that ended the row, since it collapses to 0
            // below.
            extent = extentBeforeLast;
            if (Apply) {
              lastSep->SetBounds(lastSep->Left(), lastSep->Top(), 0, lastSep->Height());
              // Low 16 bits hold the new row's top, bit 16 the blank flag: top 30 after a blank
              // separator is stored as 65566.
              rowBreaks_.push_back(std::uint32_t(rowPos & 0xFFFF) | (std::uint32_t(lastSep->Blank() ? 1 : 0) << 16));
            }
          }
        }
      }
      extent = std::max(extent, pos);
      for (QWidget* c : g.Members) {
        auto* sep = dynamic_cast<TToolbarSepEx*>(c);
        // A separator's length comes from its size fields, as its actual width may be 0 from an
        // earlier row break.
        const int len = sep ? (lr ? sep->SizeVert() : sep->SizeHorz()) : (lr ? c->height() : c->width());
        // A group too long for one row breaks between its controls, without the gap. A separator
        // does not start a row itself.
        if (!D && !sep && pos + len + dkRightMargin[D] > ww) {
          pos = dkLeftMargin[D];
          rowPos += B;
          newRow = true;
        }
        if (Apply) {
          if (lr) {
            if (sep) PlaceControl(c, rowPos, pos, rowSize, sep->SizeVert());
            else PlaceControl(c, rowPos + (rowSize - c->width()) / 2, pos, c->width(), c->height());
          } else {
            if (sep) PlaceControl(c, pos, rowPos, sep->SizeHorz(), rowSize);
            else PlaceControl(c, pos, rowPos + (rowSize - c->height()) / 2, c->width(), c->height());
          }
        }
        pos += len;
        extentBeforeLast = extent;
        extent = std::max(extent, pos);
        lastSep = sep;
      }
    }
  }
  extent += dkRightMargin[D];
  const int across = rowPos + B + dkBottomMargin[D];
  if (Apply) Invalidate();
  return lr ? QPoint(across, extent) : QPoint(extent, across);
}

// Lists the distinct client sizes a floating bar can take, starting with the single row. It tries
// narrower limits in floatingWidth_, which the guard restores afterwards.
std::vector<QPoint> TCustomToolbarEx::BuildPotentialSizesList() {
  std::vector<QPoint> list;
  int B = 0;
  GetBarSize(B, dtNotDocked);
  const int minWidth = B + 8;
  const int saved = floatingWidth_;
  struct Restore {
    int& v;
    int s;
    ~Restore() { v = s; }
  } restore{floatingWidth_, saved};
  floatingWidth_ = 0;
  QPoint s = OrderControls(false, dtNotDocked, nullptr);
  list.push_back(s);
  int lastHeight = s.y();
  int w = s.x() - 1;
  while (w >= minWidth) {
    floatingWidth_ = w;
    s = OrderControls(false, dtNotDocked, nullptr);
    // The layout no longer gets as narrow as asked, so smaller limits are not tried.
    if (w < s.x()) break;
    if (w == s.x()) {
      // Of several widths with the same height the narrowest is kept, except that the single-row
      // entry at the front stays.
      if (s.y() == lastHeight && list.size() > 1) list.pop_back();
      if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
      lastHeight = s.y();
    }
    --w;
    // Skips widths that would give the same layout: if limit 199 yields width 150, the next limit
    // tried is 150.
    if (w > s.x()) w = s.x();
  }
  return list;
}

void TCustomToolbarEx::ResizeBegin(TToolWindowSizeHandle Handle) {
  resizing_ = true;
  resizeHandle_ = Handle;
  resizeFloatingWidth_ = floatingWidth_;
  resizeChanged_ = resizeShrinking_ = false;
  resizeSizes_ = BuildPotentialSizesList();
  // The list holds client sizes, but tracking compares them with the whole window's width and
  // height.
  for (QPoint& s : resizeSizes_) AddFloatingNCAreaToSize(s);
  const bool byHeight = Handle == twshTop || Handle == twshBottom;
  std::stable_sort(resizeSizes_.begin(), resizeSizes_.end(),
                   [byHeight](QPoint a, QPoint b) { return byHeight ? a.y() > b.y() : a.x() > b.x(); });
  deadZone_ = 12;
  const bool dzHeight = Handle > twshRight;
  const QPoint cur(width(), height());
  for (std::size_t i = 0; i < resizeSizes_.size(); ++i) {
    if (resizeSizes_[i] != cur) continue;
    auto dim = [dzHeight](QPoint p) { return dzHeight ? p.y() : p.x(); };
    // Keeps the dead zone smaller than the step to either neighbour: at width 100 between 120 and
    // 95 it becomes the least of 12, 19 and 4, so 4.
    if (i > 0) deadZone_ = std::min(deadZone_, std::abs(dim(resizeSizes_[i - 1]) - dim(cur)) - 1);
    if (i + 1 < resizeSizes_.size()) deadZone_ = std::min(deadZone_, std::abs(dim(cur) - dim(resizeSizes_[i + 1])) - 1);
    break;
  }
  if (deadZone_ < 0) deadZone_ = 0;
}

void TCustomToolbarEx::ResizeTrack(QRect& NewRect, const QRect& StartRect, QPoint Cursor) {
  int x = Cursor.x(), y = Cursor.y();
  // For the left and top handles the opposite edge stays put, so the wanted size is the distance
  // from there to the cursor.
  if (resizeHandle_ == twshLeft) x = width() - x;
  if (resizeHandle_ == twshTop) y = height() - y;
  const bool tb = resizeHandle_ == twshTop || resizeHandle_ == twshBottom;
  int e = tb ? y : x;
  const int cur = tb ? height() : width();
  const bool shrinking = e < cur;
  if (!resizeChanged_ || shrinking != resizeShrinking_) {
    resizeChanged_ = false;
    resizeShrinking_ = shrinking;
    // Small movements keep the current size until a change has been made in this direction: at
    // width 150 with a dead zone of 12, cursor sizes 138 to 161 count as 150.
    if (cur - deadZone_ <= e && e < cur + deadZone_) e = cur;
  }
  NewRect = StartRect;
  const bool growing = e > cur;
  const int n = int(resizeSizes_.size());
  // Sizes run from large to small, so the single row is last when sorted by height and first when
  // sorted by width.
  const int oneRow = tb ? n - 1 : 0;
  auto apply = [&](int i) {
    const QPoint s = resizeSizes_[std::size_t(i)];
    resizeFloatingWidth_ = i == oneRow ? 0 : s.x() - 2 * FloatingBorderSize();
    if (tb) {
      if (resizeHandle_ == twshBottom) NewRect.setBottom(NewRect.top() + s.y() - 1);
      else NewRect.setTop(NewRect.bottom() - s.y() + 1);
      NewRect.setRight(NewRect.left() + s.x() - 1);
    } else {
      if (resizeHandle_ == twshRight) NewRect.setRight(NewRect.left() + s.x() - 1);
      else NewRect.setLeft(NewRect.right() - s.x() + 1);
      NewRect.setBottom(NewRect.top() + s.y() - 1);
    }
  };
  auto size = [&](int i) { return tb ? resizeSizes_[std::size_t(i)].y() : resizeSizes_[std::size_t(i)].x(); };
  if (growing) {
    // Growing ends at the smallest size above the cursor's, shrinking at the largest not above it.
    // With 300, 200 and 150, a cursor at 180 gives 200 when growing and 150 when shrinking; beyond
    // the ends the outermost size is used.
    for (int i = 0; i < n; ++i)
      if (i == 0 || e < size(i)) apply(i);
  } else {
    for (int i = n - 1; i >= 0; --i)
      if (i == n - 1 || e >= size(i)) apply(i);
  }
  resizeChanged_ = NewRect != StartRect;
}

void TCustomToolbarEx::ResizeEnd(bool Applied) {
  // Without Applied the width chosen while tracking is dropped and floatingWidth_ stays as it was.
  if (Applied) SetFloatingWidth(resizeFloatingWidth_);
  resizing_ = false;
  resizeSizes_.clear();
}

void TCustomToolbarEx::Paint() {
  TCustomToolWindowEx::Paint();
  QPainter& p = *Canvas();
  if (Docked()) return;
  const int w = ClientWidget()->width();
  for (std::uint32_t b : rowBreaks_) {
    if ((b >> 16) & 0xFF) continue;
    const int top = int(b & 0xFFFF);
    // The two lines take the middle of the 6 pixel gap above the row: for a top of 30 the gap is
    // 24 to 29 and the lines are at 26 and 27.
    p.fillRect(QRect(1, top - 4, w - 2, 1), ColorToQColor(clBtnShadow));
    p.fillRect(QRect(1, top - 3, w - 2, 1), ColorToQColor(clBtnHighlight));
  }
}

void TCustomToolbarEx::ReadPositionData(TPositionReadIntProc ReadInt, TPositionReadStringProc, void* ExtraData) {
  // Straight into the field: the loader arranges once at the end.
  floatingWidth_ = ReadInt(Name(), QStringLiteral("FloatRightX"), 0, ExtraData);
}

void TCustomToolbarEx::WritePositionData(TPositionWriteIntProc WriteInt, TPositionWriteStringProc, void* ExtraData) {
  // The value name must match the one in ReadPositionData, whose default of 0 restores a single
  // row.
  WriteInt(Name(), QStringLiteral("FloatRightX"), floatingWidth_, ExtraData);
}

}  // namespace docking

#include "moc_docktlbr.cpp"
