/*
 * Wraps the tabs of a QTabBar into rows. LayoutTabRows turns plain widths into rectangles and
 * knows no widget; Rows feeds it the current size hints and selection. Painting, hit testing and
 * the size hints each call Rows afresh, so they agree with each other and there is no stored
 * layout to invalidate. The tabs and the selection stay in QTabBar, and with multiLine_ off the
 * overrides fall back to its own behaviour.
 */
#include "platform/tab_rows.h"

#include <algorithm>

#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace platform {

namespace {
// Space left and right of a tab's text in the rows.
constexpr int TabTextMargin = 6;
}  // namespace

// Works in two passes: the first assigns tabs to rows, the second places the rows, which needs
// their number and the selected one. Positions in the result match the tab indexes, hidden tabs
// included.
TTabRows LayoutTabRows(const std::vector<int>& widths, int available, int rowHeight, int current) {
  TTabRows out;
  out.rects.assign(widths.size(), QRect());
  available = std::max(available, 1);
  // Greedy rows in tab order; a tab wider than the bar takes a row alone.
  std::vector<std::vector<int>> rows;
  int used = 0;
  for (int i = 0; i < int(widths.size()); ++i) {
    if (widths[size_t(i)] < 0) continue;
    const int w = std::min(widths[size_t(i)], available);
    // With widths 50, 60 and 40 in 100 pixels, the second tab would reach 110 and opens a new row;
    // the third brings that row to exactly 100 and still fits.
    if (rows.empty() || (used + w > available && !rows.back().empty())) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += w;
  }
  const int n = int(rows.size());
  out.rowCount = n;
  out.height = n * rowHeight;
  if (n == 0) return out;
  // Stays 0 when current is -1 or a hidden tab, which puts the first row at the bottom.
  int selectedRow = 0;
  for (int r = 0; r < n; ++r)
    if (std::find(rows[size_t(r)].begin(), rows[size_t(r)].end(), current) != rows[size_t(r)].end()) selectedRow = r;
  for (int r = 0; r < n; ++r) {
    const std::vector<int>& row = rows[size_t(r)];
    int sum = 0;
    for (int i : row) sum += std::min(widths[size_t(i)], available);
    // Several rows fill the width, the spare pixels spread from the left.
    const int spare = n > 1 ? std::max(0, available - sum) : 0;
    const int k = int(row.size());
    // The selected row sits at the bottom, next to the page.
    const int fromBottom = (r - selectedRow + n) % n;
    const int y = (n - 1 - fromBottom) * rowHeight;
    int x = 0;
    for (int j = 0; j < k; ++j) {
      const int i = row[size_t(j)];
      // Each tab gets an equal share and the first spare % k tabs one pixel more: 8 spare pixels
      // over three tabs give 3, 3 and 2, so the row ends exactly at the right edge.
      const int w = std::min(widths[size_t(i)], available) + spare / k + (j < spare % k ? 1 : 0);
      out.rects[size_t(i)] = QRect(x, y, w, rowHeight);
      x += w;
    }
  }
  return out;
}

TMultiLineTabBar::TMultiLineTabBar(QWidget* parent) : QTabBar(parent) {
  connect(this, &QTabBar::currentChanged, this, [this] {
    // A new selection can bring another row to the bottom and so move every tab, hence the whole
    // bar is repainted.
    if (multiLine_) update();
  });
}

void TMultiLineTabBar::SetMultiLine(bool v) {
  if (multiLine_ == v) return;
  multiLine_ = v;
  setUsesScrollButtons(!v);
  // The size hints depend on the mode, so the surrounding layout has to ask for them again.
  updateGeometry();
  update();
}

// Takes the parent's width where there is one, because sizeHint hands this value out: the bar's
// own width would feed the hint back into itself.
int TMultiLineTabBar::AvailableWidth() const { return parentWidget() ? parentWidget()->width() : width(); }

TTabRows TMultiLineTabBar::Rows() const {
  // Tabs left at -1 are the hidden ones, which LayoutTabRows skips while keeping their place in
  // the result.
  std::vector<int> widths(size_t(count()), -1);
  int rowHeight = 0;
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    const QSize s = tabSizeHint(i);
    widths[size_t(i)] = s.width();
    rowHeight = std::max(rowHeight, s.height());
  }
  return LayoutTabRows(widths, AvailableWidth(), rowHeight, currentIndex());
}

int TMultiLineTabBar::TabAtPoint(QPoint p) const {
  if (!multiLine_) return tabAt(p);
  const TTabRows rows = Rows();
  // Hidden tabs have a null rectangle, which contains no point, so they need no check here.
  for (int i = 0; i < int(rows.rects.size()); ++i)
    if (rows.rects[size_t(i)].contains(p)) return i;
  return -1;
}

QRect TMultiLineTabBar::TabRectShown(int index) const {
  if (!multiLine_) return tabRect(index);
  const TTabRows rows = Rows();
  return index >= 0 && index < int(rows.rects.size()) ? rows.rects[size_t(index)] : QRect();
}

int TMultiLineTabBar::RowCount() const {
  if (multiLine_) return Rows().rowCount;
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i)) return 1;
  return 0;
}

QSize TMultiLineTabBar::sizeHint() const {
  if (!multiLine_) return QTabBar::sizeHint();
  return QSize(AvailableWidth(), Rows().height);
}

QSize TMultiLineTabBar::minimumSizeHint() const {
  if (!multiLine_) return QTabBar::minimumSizeHint();
  return sizeHint();
}

QSize TMultiLineTabBar::tabSizeHint(int index) const {
  const QSize base = QTabBar::tabSizeHint(index);
  if (!multiLine_) return base;
  QString text = tabText(index);
  // Drops each & that has no other & after it, to measure the text as drawn: "&File" counts as
  // "File" and "A&&B" as "A&B".
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return QSize(fontMetrics().horizontalAdvance(text) + 2 * TabTextMargin, base.height());
}

void TMultiLineTabBar::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  // Added, removed or renamed tabs can change the number of rows, and with it the height in
  // sizeHint.
  if (multiLine_) updateGeometry();
}

void TMultiLineTabBar::paintEvent(QPaintEvent* event) {
  if (!multiLine_) {
    QTabBar::paintEvent(event);
    return;
  }
  const TTabRows rows = Rows();
  QStylePainter painter(this);
  const int current = currentIndex();
  // The other tabs first, so that the selected one is drawn over its neighbours.
  auto drawTab = [&](int i) {
    QStyleOptionTab opt;
    // This describes the tab as it lies in QTabBar's single row, so the rectangle and the position
    // are replaced below.
    initStyleOption(&opt, i);
    const QRect r = rows.rects[size_t(i)];
    opt.rect = r;
    // Its place within its own row.
    int inRow = 0, before = 0;
    // Tabs of one row share their top edge. inRow counts them, this tab included, and before
    // counts those to its left: in a row of three, before is 0, 1 and 2 for Beginning, Middle and
    // End.
    for (int j = 0; j < count(); ++j)
      if (isTabVisible(j) && rows.rects[size_t(j)].top() == r.top())
        ++inRow, before += rows.rects[size_t(j)].left() < r.left();
    opt.position = inRow == 1            ? QStyleOptionTab::OnlyOneTab
                   : before == 0         ? QStyleOptionTab::Beginning
                   : before == inRow - 1 ? QStyleOptionTab::End
                                         : QStyleOptionTab::Middle;
    // The style's shape, and the text ourselves: the style's label keeps a
    // wider margin than the rows give.
    painter.drawControl(QStyle::CE_TabBarTabShape, opt);
    QRect text = r;
    if (i != current)
      text.translate(style()->pixelMetric(QStyle::PM_TabBarTabShiftHorizontal, &opt, this),
                     style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical, &opt, this));
    style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isTabEnabled(i), opt.text,
                          QPalette::WindowText);
    if (i == current && hasFocus()) {
      QStyleOptionFocusRect focus;
      // Copies only the common base part, such as state and palette; opt is of another option
      // type.
      focus.QStyleOption::operator=(opt);
      focus.rect = text.adjusted(3, 3, -3, -3);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  };
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i) && i != current) drawTab(i);
  // The index is -1 without a selection, and rows.rects must not be read with that.
  if (current >= 0 && isTabVisible(current)) drawTab(current);
}

void TMultiLineTabBar::mousePressEvent(QMouseEvent* event) {
  if (!multiLine_) {
    QTabBar::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const int tab = TabAtPoint(event->position().toPoint());
  // setCurrentIndex emits currentChanged, and the handler connected in the constructor then
  // repaints the rows.
  if (tab >= 0 && isTabEnabled(tab)) setCurrentIndex(tab);
  event->accept();
}

// QTabBar handles moves and releases by its single-row geometry, which does not match the rows, so
// multi-line mode keeps both from it.
void TMultiLineTabBar::mouseMoveEvent(QMouseEvent* event) {
  if (!multiLine_) QTabBar::mouseMoveEvent(event);
}

void TMultiLineTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!multiLine_) QTabBar::mouseReleaseEvent(event);
}

}  // namespace platform

#include "moc_tab_rows.cpp"
