// The class library's grid: columns and rows of cells with their own widths
// and heights, fixed rows and columns along the top and left that do not
// scroll, grid lines, and a current cell moved by mouse and arrow keys and
// allowed by SelectCell. Subclasses draw the cells (DrawCell): the
// calendars, TDrawGrid. There are no scroll bars: the first non-fixed row
// and column shown (TopRow, LeftCol) follow the current cell.
#pragma once

#include <functional>
#include <vector>

#include "platform/customctrl.h"

namespace platform {

class TCustomGrid : public TCustomControl {
  Q_OBJECT
  PLATFORM_TABSTOP_PROPERTY
  Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
  Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
  Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
  Q_PROPERTY(platform::TColor FixedColor READ FixedColor WRITE SetFixedColor)
  Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
  Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
  Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
  Q_PROPERTY(platform::TGridOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
public:
  explicit TCustomGrid(TComponent* AOwner, QWidget* AParent = nullptr);

  int ColCount() const { return int(colWidths_.size()); }
  void SetColCount(int Value);
  int RowCount() const { return int(rowHeights_.size()); }
  void SetRowCount(int Value);
  // Fixed columns and rows: fewer than the counts; EInvalidGridOperation
  // "Fixed column count must be less than column count" otherwise.
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int Value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int Value);
  // Setting a default sets every column's width (row's height).
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor Value);

  // The current cell. Setting it asks SelectCell first; a refused cell or
  // one in the fixed part leaves it where it was.
  int Col() const { return col_; }
  void SetCol(int Value) { FocusCell(Value, row_); }
  int Row() const { return row_; }
  void SetRow(int Value) { FocusCell(col_, Value); }
  // The first non-fixed column and row shown.
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int Value);
  int TopRow() const { return topRow_; }
  void SetTopRow(int Value);
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // A cell's rectangle in client coordinates; empty when it is not shown.
  QRect CellRect(int ACol, int ARow) const;
  // The cell at a client point; -1 for a point on no cell.
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

protected:
  // Whether the cell may become the current one; the base allows every cell.
  virtual bool SelectCell(int ACol, int ARow);
  // Paints one cell on Canvas within ARect (its background is filled); the
  // base draws nothing more.
  virtual void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState);
  // The current cell moved.
  void Click() override;
  // A column's width or a row's height changed.
  virtual void ColWidthsChanged() {}
  virtual void RowHeightsChanged() {}

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(std::uint16_t& Key, TShiftState Shift) override;

  // Moves the current cell there when SelectCell allows; true when it moved.
  bool FocusCell(int ACol, int ARow);

private:
  // Keeps the current cell within the counts and the shown part around it.
  void Normalize();
  void ScrollToCurrent();
  int Extent(const std::vector<int>& sizes, int first, int last) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int gridLineWidth_ = 1;
  TGridOptions options_ = TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
  TColor fixedColor_ = clBtnFace;
  int col_ = 1, row_ = 1;
  int leftCol_ = 1, topRow_ = 1;
};

using TDrawCellEvent =
    std::function<void(TComponent* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TComponent* Sender, int ACol, int ARow, bool& CanSelect)>;

// A grid whose owner draws the cells and decides which may be selected.
class TDrawGrid : public TCustomGrid {
  Q_OBJECT
public:
  using TCustomGrid::TCustomGrid;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;

protected:
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
};

}  // namespace platform
