/*
 * Answers the tool core's requests that concern the shell by forwarding them to the main window,
 * the application object and the list of image windows. Strings are converted to Qt's type where
 * the shell needs it. Where a window or the application may be absent, the call does nothing or
 * returns a neutral value such as 0, null, false or the colour passed in.
 */
#include "program/shell_tool_host.h"

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/lang.h"
#include "app/services/preference_values.h"
#include "components/docking/event_scroll_box.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/messages.h"

namespace pixmora {

void ShellToolHost::SetToolbarsFloating(bool onMainWindowOnly) {
  if (MainForm) MainForm->SetToolbarsFloatingMode(onMainWindowOnly);
}

void ShellToolHost::EnableMainWindow(bool enable) {
  if (MainForm) MainForm->SetEnabled(enable);
}

void ShellToolHost::ActivateMainWindow() {
  if (MainForm) MainForm->activateWindow();
}

std::intptr_t ShellToolHost::SendToMainWindow(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // The message's result also starts at 0, so a caller cannot tell a missing main window from a
  // result of 0.
  if (!MainForm) return 0;
  platform::TMessage message{};
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.Result = 0;
  MainForm->Dispatch(message);
  return message.Result;
}

std::uint32_t ShellToolHost::PickColour(std::uint32_t pixel, const std::string& captionKey) {
  platform::TShape* swatch = MainForm ? MainForm->AdobeCol : nullptr;
  if (!swatch) return pixel;
  // The colour dialog's caption reads the key through the swatch's Tag.
  static QString caption;
  // The swatch keeps this string's address in its Tag after the call returns, so the string has to
  // be static.
  caption = QString::fromStdString(captionKey);
  swatch->SetTag(reinterpret_cast<qintptr>(&caption));
  // Swaps the red and blue bytes: 0x112233 is reversed to 0x33221100, and the shift leaves
  // 0x332211.
  swatch->Brush()->SetColor(platform::TColor(BSwap(pixel & 0xFFFFFF) >> 8));
  Colours().EditColor(swatch);
  // The same swap leads back, and the shift drops whatever the colour held in its top byte.
  return BSwap(static_cast<std::uint32_t>(swatch->Brush()->Color())) >> 8;
}

void* ShellToolHost::MainWindowHandle() { return MainForm; }

std::string ShellToolHost::LangText(const std::string& key) { return pixmora::LangText(key); }

int ShellToolHost::LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) {
  return pixmora::LangMessageBox(key, captionKey, flags);
}

int ShellToolHost::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  platform::TApplication* app = platform::Application();
  return app ? app->MessageBox(QString::fromStdString(text), QString::fromStdString(caption), flags) : 0;
}

int ShellToolHost::ImageWindowCount() { return ImgFormCount; }

// Window numbers start at 1, so that 0 can mean no active window.
int ShellToolHost::ActiveWindowNumber() { return ImageForm ? ImageForm->WindowIndex + 1 : 0; }

UDBuffer* ShellToolHost::WindowDocument(int number) {
  if (number < 1 || number > ImgFormCount) return nullptr;
  // Number 1 is ImgForms[0]. The pointer leads into the window's own document and is valid only as
  // long as that window.
  return &ImgForms[std::size_t(number - 1)]->Doc;
}

bool ShellToolHost::ActiveScrollArea(tools::ScreenRect& area) {
  if (!ImageForm || !ImageForm->MaxSize) return false;
  docking::TEventScrollBox* box = ImageForm->MaxSize;
  const QPoint at = box->ClientToScreen(QPoint(0, 0));
  // Screen position first, then width and height rather than a right and bottom edge. On a false
  // return the area is left untouched.
  area = {at.x(), at.y(), box->Width(), box->Height()};
  return true;
}

void ShellToolHost::ShowDocumentAgain() {
  if (ImageForm && ImageForm->ShowBuf) ImageForm->ShowBuf->SetBuffer(&ImageForm->Doc);
}

void ShellToolHost::InvalidateWholeView() {
  if (ImageForm && ImageForm->ShowBuf) ImageForm->ShowBuf->Invalidate();
}

// Without the qualifier the member would call itself.
void ShellToolHost::ApplyZoom() { pixmora::ApplyZoom(); }

void ShellToolHost::HandKeyToImageWindow(std::uint16_t& key, unsigned shift) {
  if (ImgFormCount > 0 && ImageForm) ImageForm->HotKeys(nullptr, key, platform::TShiftState::fromInt(int(shift)));
}

bool ShellToolHost::CaptionEndColours(std::int32_t& active, std::int32_t& inactive) {
  active = CaptionActiveColor;
  inactive = CaptionInactiveColor;
  return true;
}

}  // namespace pixmora
