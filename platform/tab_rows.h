// Multi-line tabs: a page control whose tabs do not fit one row wraps them
// into rows, each stretched to the full width, and keeps the row of the
// selected tab next to the page, as the system's tab control does.
#pragma once

#include <vector>

#include <QRect>
#include <QTabBar>

namespace platform {

// The rows of tabs of the given widths (hidden tabs have width -1) in a bar
// `available` pixels wide, each row rowHeight high. The result holds one
// rectangle per tab (empty for hidden ones); the row of `current` is the
// bottom one, the other rows keep their order cyclically above it. Rows are
// stretched to the width only when there are several.
struct TTabRows {
  std::vector<QRect> rects;
  int rowCount = 0;
  int height = 0;
};
TTabRows LayoutTabRows(const std::vector<int>& widths, int available, int rowHeight, int current);

// The tab bar of a page control: one row as Qt lays it out, or, once
// multi-line, the rows of LayoutTabRows over the whole width of its page
// control.
class TMultiLineTabBar : public QTabBar {
  Q_OBJECT
public:
  explicit TMultiLineTabBar(QWidget* parent = nullptr);

  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  // The tab under a point of the bar; -1 for none.
  int TabAtPoint(QPoint p) const;
  // A tab's rectangle as shown.
  QRect TabRectShown(int index) const;
  // How many rows the tabs take now.
  int RowCount() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabLayoutChange() override;
  // Rows hold the tabs at their text's width and a small margin, as the
  // system's control does, rather than the style's roomier single row.
  QSize tabSizeHint(int index) const override;

private:
  TTabRows Rows() const;
  int AvailableWidth() const;

  bool multiLine_ = false;
};

}  // namespace platform
