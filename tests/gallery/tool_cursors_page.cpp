// The "tool_cursors" page: the sixteen tool cursors as the screen's cursor
// table holds them, four times enlarged on a light and on a dark ground, each
// with its hot spot marked in red and its resource name below.
#include <QPainter>
#include <QWidget>

#include "platform/application.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "program/qt_tool_host.h"
#include "tests/gallery/pages.h"
#include "tools/core/tool_context.h"

namespace tool_cursors_page {

using namespace platform;

namespace {

constexpr int kScale = 4, kCell = 32 * kScale + 16, kColumns = 8;

class CursorSheet : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    for (int i = 0; i < tools::ToolCursorCount; ++i) {
      const QCursor cursor = Screen()->Cursors(tools::FirstToolCursor + i);
      const QRect cell((i % kColumns) * kCell, (i / kColumns) * (kCell + 18), kCell, kCell);
      // Left half light, right half dark: the white halo and the black ink both show.
      p.fillRect(cell.adjusted(4, 4, -cell.width() / 2, -4), QColor(0xF0, 0xF0, 0xE8));
      p.fillRect(cell.adjusted(cell.width() / 2, 4, -4, -4), QColor(0x30, 0x40, 0x60));
      const QPoint origin = cell.topLeft() + QPoint(8, 8);
      p.drawPixmap(QRect(origin, QSize(32 * kScale, 32 * kScale)), cursor.pixmap());
      p.fillRect(QRect(origin + cursor.hotSpot() * kScale, QSize(kScale, kScale)), Qt::red);
      p.setPen(Qt::black);
      p.drawText(QRect(cell.left(), cell.bottom(), cell.width(), 18), Qt::AlignCenter,
                 QString::fromLatin1(tools::ToolCursorNames[i]));
    }
  }
};

TCustomForm* ToolCursorsPage() {
  pixmora::LoadToolCursors();
  auto* form = new TForm(Application());
  form->SetCaption("Tool cursors");
  form->SetBounds(40, 40, kColumns * kCell + 24, 2 * (kCell + 18) + 60);
  auto* sheet = new CursorSheet(form->ClientWidget());
  sheet->setGeometry(8, 8, kColumns * kCell, 2 * (kCell + 18));
  return form;
}

const gallery::PageRegistrar registered("tool_cursors", ToolCursorsPage);

}  // namespace

}  // namespace tool_cursors_page
