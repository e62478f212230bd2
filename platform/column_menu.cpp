#include "platform/column_menu.h"

#include <algorithm>

#include <QActionEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidgetAction>

namespace platform {

namespace {

// The spacer's widget: as tall as it is told, a pixel wide (an empty size
// would leave it out of the layout), painting nothing and taking no clicks.
class TColumnSpacer : public QWidget {
public:
  TColumnSpacer() { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QSize sizeHint() const override { return {1, height_}; }
  QSize minimumSizeHint() const override { return sizeHint(); }
  int height_ = 0;
};

const char* const BreakProperty = "columnBreak";
const char* const BarProperty = "columnBar";

TColumnSpacer* SpacerOf(QAction* action) {
  return static_cast<TColumnSpacer*>(static_cast<QWidgetAction*>(action)->defaultWidget());
}

}  // namespace

TColumnMenu::TColumnMenu(QWidget* parent) : QMenu(parent) {}

QWidgetAction* TColumnMenu::NewColumnBreak(QObject* owner) {
  auto* action = new QWidgetAction(owner);
  action->setDefaultWidget(new TColumnSpacer);
  action->setSeparator(true);
  action->setEnabled(false);
  action->setProperty(BreakProperty, true);
  return action;
}

bool TColumnMenu::IsColumnBreak(const QAction* action) { return action && action->property(BreakProperty).toBool(); }

void TColumnMenu::SetBarred(QWidgetAction* spacer, bool barred) { spacer->setProperty(BarProperty, barred); }

bool TColumnMenu::HasBreaks() const {
  // A menu that scrolls has one column.
  if (style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, this)) return false;
  const QList<QAction*> list = actions();
  return std::any_of(list.begin(), list.end(), [](QAction* a) { return IsColumnBreak(a) && a->isVisible(); });
}

QSize TColumnMenu::sizeHint() const {
  if (arranging_ || !HasBreaks()) return QMenu::sizeHint();
  auto* self = const_cast<TColumnMenu*>(this);
  const bool filled = filled_;
  if (!filled) self->FillColumns();
  QSize size = QMenu::sizeHint();
  // The spacers reach the foot of the screen; the menu ends below its
  // tallest column.
  int items = 0, all = 0;
  for (QAction* a : actions()) {
    const QRect r = actionGeometry(a);
    if (r.isNull()) continue;
    all = std::max(all, r.bottom());
    if (!IsColumnBreak(a)) items = std::max(items, r.bottom());
  }
  size.rheight() -= all - items;
  if (!filled) self->EmptyColumns();
  return size;
}

void TColumnMenu::SetBreakHeight(QWidgetAction* spacer, int height) {
  SpacerOf(spacer)->height_ = height;
  // The menu measures its items again after a change of one.
  QActionEvent changed(QEvent::ActionChanged, spacer);
  QCoreApplication::sendEvent(this, &changed);
}

int TColumnMenu::RestOfColumn(QWidgetAction* spacer, QRect before) {
  const QScreen* on = screen();
  if (!on) return 0;
  const auto fits = [&](int height) {
    SetBreakHeight(spacer, height);
    const QRect r = actionGeometry(spacer);
    return height == 0 || (!r.isNull() && r.left() == before.left() && r.top() == before.bottom() + 1);
  };
  // Qt ends a column at the foot of the screen less the menu's frame; the
  // layout has the last word.
  const QStyle* s = style();
  const int foot =
      on->availableGeometry().height() - 2 * s->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, this) -
      s->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this) - s->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
  const int guess = foot - (before.bottom() + 1);
  if (guess >= 0 && fits(guess) && !fits(guess + 1)) return guess;
  // A spacer as tall as the screen fits in no column below an item.
  int fitting = 0, over = on->geometry().height() + 1;
  while (over - fitting > 1) {
    const int mid = fitting + (over - fitting) / 2;
    (fits(mid) ? fitting : over) = mid;
  }
  return fitting;
}

void TColumnMenu::FillColumns() {
  arranging_ = true;
  QRect before;
  for (QAction* a : actions()) {
    if (IsColumnBreak(a)) {
      auto* spacer = static_cast<QWidgetAction*>(a);
      // A break before the first item starts no column.
      SetBreakHeight(spacer, a->isVisible() && !before.isNull() ? RestOfColumn(spacer, before) : 0);
    }
    if (const QRect r = actionGeometry(a); !r.isNull()) before = r;
  }
  arranging_ = false;
}

void TColumnMenu::EmptyColumns() {
  arranging_ = true;
  const QList<QAction*> list = actions();
  for (QAction* a : list)
    if (IsColumnBreak(a) && SpacerOf(a)->height_ != 0) SetBreakHeight(static_cast<QWidgetAction*>(a), 0);
  // Laid out now, so that what Qt reads of the layout next is one column.
  if (!list.isEmpty()) actionGeometry(list.first());
  arranging_ = false;
}

bool TColumnMenu::InOneColumn() const {
  const QList<QAction*> list = actions();
  return std::all_of(list.begin(), list.end(), [this, left = -1](QAction* a) mutable {
    const QRect r = actionGeometry(a);
    if (r.isNull()) return true;
    if (left < 0) left = r.left();
    return r.left() == left;
  });
}

void TColumnMenu::PlaceBesideOpener() {
  const QScreen* on = screen();
  if (!on) return;
  for (QObject* o : menuAction()->associatedObjects()) {
    int top = -1;
    if (auto* bar = qobject_cast<QMenuBar*>(o); bar && bar->isVisible()) {
      const QRect r = bar->actionGeometry(menuAction());
      if (!r.isNull()) top = bar->mapToGlobal(QPoint(0, r.bottom() + 1)).y();
    } else if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->isVisible()) {
      const QRect r = menu->actionGeometry(menuAction());
      if (!r.isNull()) top = menu->mapToGlobal(r.topLeft()).y();
    }
    if (top < 0) continue;
    const QRect screen = on->availableGeometry();
    move(x(), std::max(screen.top(), std::min(top, screen.bottom() + 1 - height())));
    return;
  }
}

void TColumnMenu::actionEvent(QActionEvent* event) {
  QMenu::actionEvent(event);
  // An item added, hidden or retitled while the menu is open moves the
  // columns.
  if (!arranging_ && filled_ && isVisible()) {
    FillColumns();
    resize(sizeHint());
  }
}

void TColumnMenu::showEvent(QShowEvent* event) {
  // Qt has placed the menu by its one-column layout and the size it was
  // told; now the columns.
  if (HasBreaks()) {
    const bool ranOff = !InOneColumn();
    FillColumns();
    filled_ = true;
    resize(sizeHint());
    if (ranOff) PlaceBesideOpener();
  }
  QMenu::showEvent(event);
}

void TColumnMenu::hideEvent(QHideEvent* event) {
  QMenu::hideEvent(event);
  if (filled_) {
    filled_ = false;
    EmptyColumns();
  }
}

void TColumnMenu::paintEvent(QPaintEvent* event) {
  QMenu::paintEvent(event);
  if (!filled_) return;
  const QStyle* s = style();
  const int bottom = height() - 1 - s->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this) -
                     s->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  const QList<QAction*> list = actions();
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (!IsColumnBreak(list[i]) || !list[i]->property(BarProperty).toBool() || !list[i]->isVisible()) continue;
    // The item that heads the column, when the break made one.
    const QRect spacer = actionGeometry(list[i]);
    for (qsizetype j = i + 1; j < list.size(); ++j) {
      const QRect r = actionGeometry(list[j]);
      if (r.isNull()) continue;
      if (!spacer.isNull() && r.left() > spacer.left()) painter.drawLine(r.left() - 1, r.top(), r.left() - 1, bottom);
      break;
    }
  }
}

}  // namespace platform

#include "moc_column_menu.cpp"
