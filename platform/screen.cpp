#include "platform/screen.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/colors.h"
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

QCursor TScreen::Cursors(TCursor Index) const {
  if (auto it = cursors_.find(Index); it != cursors_.end()) return it->second;
  return QCursor(CursorShapeOf(Index));
}

void TScreen::SetCursors(TCursor Index, const QCursor& Cursor) {
  cursors_[Index] = Cursor;
  if (Index == cursor_ && cursor_ != crDefault && QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(Cursor);
}

bool TScreen::IsDefaultCursor(TCursor Index) const {
  return Index == crDefault || (Index > 0 && cursors_.find(Index) == cursors_.end());
}

void TScreen::ClearCursor(TCursor Index) { cursors_.erase(Index); }

void TScreen::SetCursor(TCursor Value) {
  if (Value == cursor_) return;
  cursor_ = Value;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (Value != crDefault) QGuiApplication::setOverrideCursor(Cursors(Value));
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return forms_[size_t(Index)];
}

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

bool IsForegroundApplication() {
  if (ForegroundSource()) return ForegroundSource()();
  return QApplication::activeWindow() != nullptr;
}

TForegroundSource SetForegroundSource(TForegroundSource Source) {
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
