// The kit's window and application helpers: centring, merging a form into a
// control, switching between windows, the foreground test, removing a posted
// message, delays, beeps and message boxes, system errors, the system's
// version, the work area, screen inversion and the wait cursor.
#pragma once

#include <cstdint>

#include <QPoint>
#include <QRect>
#include <QString>

#include "imaging/base/exception.h"
#include "platform/exceptions.h"
#include "platform/forms.h"

namespace kit {

// The class library's error of a system call, with its code.
class EWin32Error : public platform::Exception {
public:
  EWin32Error(int code, const QString& message) : platform::Exception(message.toStdString()), ErrorCode(code) {}
  const char* ClassName() const noexcept override { return "EWin32Error"; }
  int ErrorCode;
};

// The cursor StartWait shows (crHourGlass at start).
extern platform::TCursor WaitCursor;
// Nested: the first call saves the screen cursor and shows WaitCursor, the
// last StopWait puts it back.
void StartWait();
void StopWait();
// The nesting count (for tests).
int WaitCount();

QRect ScreenWorkArea();

// A form centred on the screen; another control in its parent's client
// area; never above or left of 0. The size stays.
void CenterControl(platform::TControl* Control);
// Centred on the primary screen, then moved back onto it where it sticks out.
void CenterWindow(QWidget* Wnd);
// Makes the form a borderless child of the container: hidden, no border or
// border icons; aligned by Align, or kept at its position less the
// container's client origin; then shown as Show says.
void MergeForm(platform::TControl* Container, platform::TCustomForm* Form, platform::TAlign Align, bool Show);

// The window's class name (its class library name), at most 255 characters.
QString WindowClassName(QWidget* Wnd);
// Shows a window; the system's animation switch has no counterpart here.
void ShowWinNoAnimate(QWidget* Wnd, bool Show);
void SwitchToWindow(QWidget* Wnd, bool Restore);
void ActivateWindow(QWidget* Wnd);
// A top-level window of this process with that class name and title (either
// may be empty, not both); other processes' windows are not seen.
QWidget* FindPrevInstance(const QString& MainFormClass, const QString& ATitle);
bool ActivatePrevInstance(const QString& MainFormClass, const QString& ATitle);
bool IsForegroundTask();

// Removes one posted message Msg of the target; a removed WM_QUIT is posted again.
void KillMessage(platform::TComponent* Wnd, unsigned Msg);
using platform::WM_QUIT;

// Processes messages until MSecs milliseconds passed.
void Delay(int MSecs);
void Beep();
int MsgBox(const QString& Caption, const QString& Text, unsigned Flags);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
// The message dialog: Buttons is a set of TMsgDlgBtn; returns a modal result.
int MsgDlg(const QString& Msg, TMsgDlgType Type, unsigned Buttons, int HelpCtx);
// "Function not yet implemented", then ends the operation silently.
[[noreturn]] void NotImplemented();

// EWin32Error "Win32 Error.  Code: %d.\n%s" for a non-zero code (errno's).
void RaiseWin32Error(int Code);
// Raises errno's error when OK is false.
void CheckWin32(bool OK);
// The running system: "Linux" and its release.
QString GetWindowsVersion();

// The screen cannot be inverted here: these show the rectangle on a short-
// lived overlay window instead; calling again with the same rectangle
// takes it away, as inverting twice would.
void PaintInverseRect(QPoint TopLeft, QPoint BottomRight);
void DrawInvertFrame(const QRect& ScreenRect, int Width);

}  // namespace kit
