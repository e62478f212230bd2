#include "platform/screen.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/forms.h"

namespace platform {

namespace {

Qt::CursorShape ShapeOf(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragMoveCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

TForegroundSource& ForegroundSource() {
  static TForegroundSource source;
  return source;
}

TBeepHandler& BeepHandler() {
  static TBeepHandler handler;
  return handler;
}

}  // namespace

QCursor TScreen::Cursors(TCursor Index) const {
  if (auto it = cursors_.find(Index); it != cursors_.end()) return it->second;
  return QCursor(ShapeOf(Index));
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
