/*
 * Lays out, paints and navigates a grid whose fixed columns and rows stay at the left and top
 * while the others scroll, starting at leftCol_ and topRow_. Mouse and keyboard both end in
 * FocusCell, which asks SelectCell, moves the current cell, scrolls it into view and calls Click.
 * Paint takes each cell's place from CellRect and leaves the content to DrawCell. TDrawGrid passes
 * SelectCell and DrawCell on to event handlers. The fixed counts must stay below the column and
 * row counts, as the clamps throughout rely on it.
 */
#include "platform/grids.h"

#include <algorithm>

#include "platform/drawing.h"
#include "platform/exceptions.h"
#include "platform/keys.h"

namespace platform {

namespace {

// The dotted focus frame.
void FocusFrame(QPainter& p, const QRect& r) {
  // Every second pixel is set, on the rectangle's own outermost pixels, so the frame stays inside
  // the cell.
  QPolygon dots;
  for (int x = r.left(); x <= r.right(); x += 2) dots << QPoint(x, r.top()) << QPoint(x, r.bottom());
  for (int y = r.top(); y <= r.bottom(); y += 2) dots << QPoint(r.left(), y) << QPoint(r.right(), y);
  p.setPen(QPen(Qt::black, 1));
  p.drawPoints(dots);
}

}  // namespace

// The initial 320 by 120 is the bare cells, 5 * 64 by 5 * 24, without room for grid lines.
TCustomGrid::TCustomGrid(TComponent* AOwner, QWidget* AParent)
    : TCustomControl(AOwner, AParent), colWidths_(5, 64), rowHeights_(5, 24) {
  InitColor(clWindow, false);
  SetTabStop(true);
  // Click means the current cell moved, not a release of the button.
  SetClickOnMouseUp(false);
  resize(320, 120);
}

void TCustomGrid::SetColCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == ColCount()) return;
  colWidths_.resize(size_t(Value), defaultColWidth_);
  // At least one column stays scrollable: with 3 fixed columns, a count of 2 leaves 1 fixed.
  // Normalize's clamps need this, as their lower bound may not pass the upper.
  fixedCols_ = std::min(fixedCols_, Value - 1);
  Normalize();
}

void TCustomGrid::SetRowCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == RowCount()) return;
  rowHeights_.resize(size_t(Value), defaultRowHeight_);
  fixedRows_ = std::min(fixedRows_, Value - 1);
  Normalize();
}

void TCustomGrid::SetFixedCols(int Value) {
  // Checked before anything is stored, so a refused value leaves the grid as it was.
  if (Value < 0 || Value >= ColCount())
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixedCols_ = Value;
  Normalize();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0 || Value >= RowCount()) throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = Value;
  Normalize();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  defaultColWidth_ = Value;
  // Overwrites widths set for single columns too.
  std::fill(colWidths_.begin(), colWidths_.end(), Value);
  ColWidthsChanged();
  update();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  defaultRowHeight_ = Value;
  std::fill(rowHeights_.begin(), rowHeights_.end(), Value);
  RowHeightsChanged();
  update();
}

// Reading outside the range gives the default width, while SetColWidths throws there.
int TCustomGrid::ColWidths(int Index) const {
  return Index >= 0 && Index < ColCount() ? colWidths_[size_t(Index)] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= ColCount())
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range (%1)").arg(Index));
  if (colWidths_[size_t(Index)] == Value) return;
  colWidths_[size_t(Index)] = Value;
  ColWidthsChanged();
  update();
}

int TCustomGrid::RowHeights(int Index) const {
  return Index >= 0 && Index < RowCount() ? rowHeights_[size_t(Index)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= RowCount())
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range (%1)").arg(Index));
  if (rowHeights_[size_t(Index)] == Value) return;
  rowHeights_[size_t(Index)] = Value;
  RowHeightsChanged();
  update();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  // The line width is part of every cell's pitch, so changing it shifts the cells as well as the
  // lines.
  gridLineWidth_ = std::max(Value, 0);
  update();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  options_ = Value;
  update();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  fixedColor_ = Value;
  update();
}

void TCustomGrid::SetLeftCol(int Value) {
  // The current cell does not follow, so it can be scrolled out of view until it next moves.
  leftCol_ = std::clamp(Value, fixedCols_, ColCount() - 1);
  update();
}

void TCustomGrid::SetTopRow(int Value) {
  topRow_ = std::clamp(Value, fixedRows_, RowCount() - 1);
  update();
}

// Brings the positions back into range after the counts change. The clamps come first because
// ScrollToCurrent measures from these indexes. The current cell may move here without SelectCell
// or Click being called.
void TCustomGrid::Normalize() {
  col_ = std::clamp(col_, fixedCols_, ColCount() - 1);
  row_ = std::clamp(row_, fixedRows_, RowCount() - 1);
  leftCol_ = std::clamp(leftCol_, fixedCols_, ColCount() - 1);
  topRow_ = std::clamp(topRow_, fixedRows_, RowCount() - 1);
  ScrollToCurrent();
  update();
}

// Pixels taken by first to last inclusive, each with its line. A last below first gives 0, which
// is how a grid without fixed cells (last = -1) works.
int TCustomGrid::Extent(const std::vector<int>& sizes, int first, int last) const {
  int total = 0;
  for (int i = first; i <= last && i < int(sizes.size()); ++i) total += sizes[size_t(i)] + gridLineWidth_;
  return total;
}

// Counts a column cut off at the right edge too. With no fixed columns, pitch 65 and 320 pixels,
// columns start at 0, 65, 130, 195 and 260, which makes 5.
int TCustomGrid::VisibleColCount() const {
  int x = Extent(colWidths_, 0, fixedCols_ - 1), n = 0;
  for (int c = leftCol_; c < ColCount() && x < ClientWidth(); ++c, ++n) x += colWidths_[size_t(c)] + gridLineWidth_;
  return n;
}

int TCustomGrid::VisibleRowCount() const {
  int y = Extent(rowHeights_, 0, fixedRows_ - 1), n = 0;
  for (int r = topRow_; r < RowCount() && y < ClientHeight(); ++r, ++n) y += rowHeights_[size_t(r)] + gridLineWidth_;
  return n;
}

void TCustomGrid::ScrollToCurrent() {
  if (col_ < leftCol_) leftCol_ = col_;
  if (row_ < topRow_) topRow_ = row_;
  // Move the first shown column (row) on until the current one fits whole.
  auto fits = [&](const std::vector<int>& sizes, int fixed, int first, int current, int room) {
    // The current cell's trailing line must fit too: five columns of pitch 65 need 325 pixels, so
    // in 320 reaching the fifth scrolls by one. A cell larger than the room ends up first, as the
    // loops stop at it.
    return Extent(sizes, 0, fixed - 1) + Extent(sizes, first, current) <= room;
  };
  while (leftCol_ < col_ && !fits(colWidths_, fixedCols_, leftCol_, col_, ClientWidth())) ++leftCol_;
  while (topRow_ < row_ && !fits(rowHeights_, fixedRows_, topRow_, row_, ClientHeight())) ++topRow_;
}

// Empty for a cell that is out of range, scrolled away or beyond the client area; a partly visible
// one gets its full size. The grid line is not included.
QRect TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return {};
  if ((ACol >= fixedCols_ && ACol < leftCol_) || (ARow >= fixedRows_ && ARow < topRow_)) return {};
  // With one fixed column, leftCol_ 3 and pitch 65, column 4 lies at 65 + 65 = 130.
  const int x = ACol < fixedCols_ ? Extent(colWidths_, 0, ACol - 1)
                                  : Extent(colWidths_, 0, fixedCols_ - 1) + Extent(colWidths_, leftCol_, ACol - 1);
  const int y = ARow < fixedRows_ ? Extent(rowHeights_, 0, ARow - 1)
                                  : Extent(rowHeights_, 0, fixedRows_ - 1) + Extent(rowHeights_, topRow_, ARow - 1);
  if (x >= ClientWidth() || y >= ClientHeight()) return {};
  return QRect(x, y, colWidths_[size_t(ACol)], rowHeights_[size_t(ARow)]);
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  auto find = [&](const std::vector<int>& sizes, int fixed, int first, int p) {
    int pos = 0;
    for (int i = 0; i < int(sizes.size()); ++i) {
      // Columns or rows scrolled away take no space. With one fixed, first 3 and pitch 65,
      // position 70 falls in 3. A point on a grid line counts for the cell before it.
      if (i >= fixed && i < first) continue;
      const int next = pos + sizes[size_t(i)] + gridLineWidth_;
      if (p >= pos && p < next) return i;
      pos = next;
    }
    return -1;
  };
  ACol = X < 0 || X >= ClientWidth() ? -1 : find(colWidths_, fixedCols_, leftCol_, X);
  ARow = Y < 0 || Y >= ClientHeight() ? -1 : find(rowHeights_, fixedRows_, topRow_, Y);
}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::DrawCell(int, int, const QRect&, TGridDrawState) {}

void TCustomGrid::Click() { TCustomControl::Click(); }

bool TCustomGrid::FocusCell(int ACol, int ARow) {
  // Also turns away the -1 that MouseToCell gives outside the cells, and clicks on fixed cells.
  if (ACol < fixedCols_ || ACol >= ColCount() || ARow < fixedRows_ || ARow >= RowCount()) return false;
  if (ACol == col_ && ARow == row_) return false;
  // Asked while col_ and row_ still hold the old cell; Click runs once they hold the new one.
  if (!SelectCell(ACol, ARow)) return false;
  col_ = ACol;
  row_ = ARow;
  ScrollToCurrent();
  update();
  Click();
  return true;
}

void TCustomGrid::Paint() {
  QPainter& p = *Canvas();
  FillRect(p, rect(), Color());
  const TColor line = clBtnShadow;
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColCount(); ++c) {
      const QRect cell = CellRect(c, r);
      if (cell.isEmpty()) continue;
      const bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state;
      if (fixed) state |= gdFixed;
      if (!fixed && c == col_ && r == row_) {
        state |= gdSelected;
        if (hasFocus()) state |= gdFocused;
      }
      // Without goDrawFocusSelected, a focused grid shows its current cell on the plain background
      // with the dotted frame; without focus the cell is highlighted.
      const bool drawSelected =
          state.testFlag(gdSelected) && (!state.testFlag(gdFocused) || options_.testFlag(goDrawFocusSelected));
      FillRect(p, cell, fixed ? fixedColor_ : drawSelected ? clHighlight : Color());
      if (fixed) {
        QRect edge = cell;
        DrawEdge(p, edge, BDR_RAISEDINNER, BF_RECT);
      }
      // Keeps DrawCell's clipping and painter settings away from the frame and lines drawn next.
      p.save();
      p.setClipRect(cell);
      DrawCell(c, r, cell, state);
      p.restore();
      if (state.testFlag(gdFocused) && !drawSelected) FocusFrame(p, cell);
      if (gridLineWidth_ > 0) {
        // Lines lie in the gap right of and below the cell, lengthened by their width to fill the
        // corner. A line switched off leaves the gap in the grid's colour.
        const bool vert = options_.testFlag(fixed ? goFixedVertLine : goVertLine);
        const bool horz = options_.testFlag(fixed ? goFixedHorzLine : goHorzLine);
        if (vert)
          FillRect(p, QRect(cell.right() + 1, cell.top(), gridLineWidth_, cell.height() + gridLineWidth_), line);
        if (horz)
          FillRect(p, QRect(cell.left(), cell.bottom() + 1, cell.width() + gridLineWidth_, gridLineWidth_), line);
      }
    }
  }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    int c, r;
    MouseToCell(X, Y, c, r);
    if (c >= 0 && r >= 0) FocusCell(c, r);
  }
  // Runs last, so the inherited handling already finds the clicked cell current.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  // The inherited handling may change Key, and the switch acts on what it leaves.
  TCustomControl::KeyDown(Key, Shift);
  int c = col_, r = row_;
  // One row less than is visible, so a page keeps a row of overlap: 5 visible rows move by 4.
  const int page = std::max(1, VisibleRowCount() - 1);
  switch (Key) {
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_PRIOR: r -= page; break;
    case VK_NEXT: r += page; break;
    case VK_HOME: Shift.testFlag(ssCtrl) ? void(r = fixedRows_) : void(c = fixedCols_); break;
    case VK_END: Shift.testFlag(ssCtrl) ? void(r = RowCount() - 1) : void(c = ColCount() - 1); break;
    default: return;
  }
  // Clamping turns a page past the end into a move to the last row. The key is consumed even when
  // the cell stays put.
  FocusCell(std::clamp(c, fixedCols_, ColCount() - 1), std::clamp(r, fixedRows_, RowCount() - 1));
  Key = 0;
}

bool TDrawGrid::SelectCell(int ACol, int ARow) {
  // Without a handler, or when it leaves the flag alone, the move is allowed.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

void TDrawGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

}  // namespace platform

#include "moc_grids.cpp"
