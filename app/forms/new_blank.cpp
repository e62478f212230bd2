/*
 * Opens a blank image window of the main window's stored size, fills its document with the
 * background colour, then zooms and fits it. NewSuspendedBlankImage stores the wanted size first
 * and turns a failed opening into false after resuming the tool.
 */
#include "app/forms/new_blank.h"

#include <exception>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "platform/colors.h"
#include "platform/frameform.h"

namespace pixmora {

void NewBlankImage() {
  // Read first, because the new window takes over ImageForm.
  const bool wasMaximized = ImageForm && ImageForm->IsZoomed();
  const QSize size = MainForm ? QSize(MainForm->NewImageWidth, MainForm->NewImageHeight) : QSize(384, 288);
  TImageForm* window = NewImageForm(size, {});
  const std::uint32_t back = MainForm ? platform::ColorToRGB(MainForm->BackColor()) : 0xFFFFFF;
  // The byte swap and shift turn 0x00BBGGRR into 0x00RRGGBB: 0x000080FF becomes 0xFF800000, then
  // 0x00FF8000.
  window->Doc.Box(rasteron::Rect(0, 0, size.width() - 1, size.height() - 1), BSwap(back) >> 8);
  ApplyZoom();
  if (wasMaximized) {
    if (!window->IsZoomed()) window->ShowWindow(platform::SW_MAXIMIZE);
    window->DockToolbars(true);
  }
  window->UpdateCaption(2);
  window->Show();
  FitImageForm(window);
}

bool NewSuspendedBlankImage(int width, int height) {
  if (MainForm) {
    MainForm->NewImageWidth = width;
    MainForm->NewImageHeight = height;
  }
  try {
    NewBlankImage();
  } catch (const std::exception&) {
    Tools().ResumeTool();
    return false;
  }
  FitImageForm(ImageForm);
  return true;
}

}  // namespace pixmora
