/*
 * Holds the cursor table, the form list and the screen cursor in one shared object, and answers
 * questions about work areas, the foreground state, the pointer and the beep. A changed cursor
 * slot goes through CursorSlotChanged, which refreshes the override cursor and the controls using
 * that slot. The foreground, pointer and beep functions first ask a replaceable function kept in a
 * static inside its accessor, and turn to Qt when it is empty. The geometry functions change
 * nothing: they only compute rectangles and points for callers to apply.
 */
#include "platform/screen.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/drag.h"
#include "platform/exceptions.h"
#include "platform/forms.h"

namespace platform {

namespace {

TForegroundSource& ForegroundSource() {
  static TForegroundSource source;
  return source;
}

TCursorPosSource& CursorPosSource() {
  static TCursorPosSource source;
  return source;
}

TBeepHandler& BeepHandler() {
  static TBeepHandler handler;
  return handler;
}

}  // namespace

// An entry in the table wins over the built-in shape, which is how a standard number can be
// replaced.
QCursor TScreen::Cursors(TCursor Index) const {
  if (auto it = cursors_.find(Index); it != cursors_.end()) return it->second;
  return QCursor(CursorShapeOf(Index));
}

void TScreen::SetCursors(TCursor Index, const QCursor& Cursor) {
  cursors_[Index] = Cursor;
  CursorSlotChanged(Index);
}

void TScreen::CursorSlotChanged(TCursor Index) {
  // An override exists only while cursor_ is not crDefault, so there is nothing to swap otherwise.
  if (Index == cursor_ && cursor_ != crDefault && QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(Cursors(Index));
  // Slots can be filled before a QApplication exists; there are no widgets to visit then, and the
  // cast gives null.
  if (Index == crDefault || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Controls show the slot's cursor, not a copy of it.
  for (QWidget* w : QApplication::allWidgets())
    if (TControl* c = ControlOf(w); c && c->Widget() == w && c->Cursor() == Index) c->CursorChanged();
}

bool TScreen::IsDefaultCursor(TCursor Index) const {
  return Index == crDefault || (Index > 0 && cursors_.find(Index) == cursors_.end());
}

void TScreen::ClearCursors() {
  std::vector<TCursor> used;
  // The numbers are copied out first because the table must already be empty when
  // CursorSlotChanged looks the cursors up again; otherwise controls would be given the old ones.
  for (const auto& [index, cursor] : cursors_) used.push_back(index);
  cursors_.clear();
  for (TCursor index : used) CursorSlotChanged(index);
}

void TScreen::ClearCursor(TCursor Index) {
  if (cursors_.erase(Index)) CursorSlotChanged(Index);
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == cursor_) return;
  cursor_ = Value;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // Qt keeps override cursors on a stack. The loop above empties it, so one override at most is
  // left, and crDefault leaves none.
  if (Value != crDefault) QGuiApplication::setOverrideCursor(Cursors(Value));
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return forms_[size_t(Index)];
}

// The cast gives null both for no active window and for one that is not a form.
TCustomForm* TScreen::ActiveForm() const { return dynamic_cast<TCustomForm*>(QApplication::activeWindow()); }

TControl* TScreen::ActiveControl() const { return ControlOf(QApplication::focusWidget()); }

QRect TScreen::WorkAreaRect() const { return DesktopWorkArea(); }
int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::AddForm(TCustomForm* Form) { forms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), Form), forms_.end());
}

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

std::vector<QRect> WorkAreas() {
  // The primary area comes from DesktopWorkArea, so the loop below skips that screen to keep it
  // from being listed twice.
  std::vector<QRect> areas{DesktopWorkArea()};
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) areas.push_back(s->availableGeometry());
  return areas;
}

QPoint CentredOnWorkArea(QSize size) {
  const QRect area = DesktopWorkArea();
  const int left = area.left() + (area.width() - size.width()) / 2;
  const int top = area.top() + (area.height() - size.height()) / 2;
  // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a width of
  // 400 gives 760; a width of 2000 gives -40, then -80, and the outer max brings it to 0.
  return {std::max(area.left(), std::min(left, area.right() + 1 - size.width())),
          std::max(area.top(), std::min(top, area.bottom() + 1 - size.height()))};
}

QRect NearestWorkArea(const QRect& R) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return DesktopWorkArea();
  const QScreen* best = QGuiApplication::primaryScreen();
  // Starting at -1 lets the first screen win with an overlap of 0, and the strict comparison keeps
  // the earlier screen on a tie.
  qint64 bestArea = -1;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect i = s->geometry().intersected(R);
    const qint64 area = i.isEmpty() ? 0 : qint64(i.width()) * i.height();
    if (area > bestArea) {
      bestArea = area;
      best = s;
    }
  }
  return best ? best->availableGeometry() : DesktopWorkArea();
}

QRect MoveOntoWorkArea(const QRect& R, const std::vector<QRect>& Areas) {
  if (Areas.empty()) return R;
  // The squared distance between the rectangles is enough to compare them; an axis on which they
  // overlap adds 0.
  auto gap = [&](const QRect& a) {
    const qint64 dx = std::max({0, a.left() - R.right(), R.left() - a.right()});
    const qint64 dy = std::max({0, a.top() - R.bottom(), R.top() - a.bottom()});
    return dx * dx + dy * dy;
  };
  const QRect* nearest = nullptr;
  for (const QRect& a : Areas) {
    if (a.intersects(R)) return R;
    if (!nearest || gap(a) < gap(*nearest)) nearest = &a;
  }
  const QRect& a = *nearest;
  // In an area from 0 to 1919, a 400 wide rectangle at 2500 moves to 1520. The outer max comes
  // last, so one too wide for the area starts at its left edge.
  const int x = std::max(a.left(), std::min(R.left(), a.right() + 1 - R.width()));
  const int y = std::max(a.top(), std::min(R.top(), a.bottom() + 1 - R.height()));
  return QRect(QPoint(x, y), R.size());
}

bool IsForegroundApplication() {
  if (ForegroundSource()) return ForegroundSource()();
  // The state Qt tells with its change signal: it changes before Qt names
  // the new active window, and the hooks of that signal ask here.
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

TForegroundSource SetForegroundSource(TForegroundSource Source) {
  // The old source is moved out before the slot is overwritten, so the caller can hand it back
  // later to restore it.
  TForegroundSource old = std::move(ForegroundSource());
  ForegroundSource() = std::move(Source);
  return old;
}

QPoint GetCursorPos() { return CursorPosSource() ? CursorPosSource()() : QCursor::pos(); }

TCursorPosSource SetCursorPosSource(TCursorPosSource Source) {
  TCursorPosSource old = std::move(CursorPosSource());
  CursorPosSource() = std::move(Source);
  return old;
}

void MessageBeep(unsigned Type) {
  if (BeepHandler()) BeepHandler()(Type);
  else QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler Handler) {
  TBeepHandler old = std::move(BeepHandler());
  BeepHandler() = std::move(Handler);
  return old;
}

}  // namespace platform
