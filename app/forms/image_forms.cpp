#include "app/forms/image_forms.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "app/document/selection_outline.h"
#include "app/forms/cascade_place.h"
#include "app/forms/image_form.h"
#include "app/forms/main_form.h"
#include "app/forms/main_form_place.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/event_scroll_box.h"
#include "components/kit/timerlist.h"
#include "imaging/base/exception.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/screen.h"

namespace pixmora {

std::array<TImageForm*, MaxImageForms> ImgForms{};
int ImgFormCount = 0;
TImageForm* ImageForm = nullptr;
UDBuffer* CurImage = nullptr;
int UntitledCount = 1;
bool CloseCancelled = false;
platform::TColor CaptionActiveColor = platform::clGradientActiveCaption;
platform::TColor CaptionInactiveColor = platform::clGradientInactiveCaption;

int CascadeStep() {
  return platform::GetSystemMetrics(platform::SM_CYCAPTION) + platform::GetSystemMetrics(platform::SM_CYBORDER) + 4;
}

namespace {

[[noreturn]] void NoMemory() {
  LangMessageBox("NoMem", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  throw rasteron::EOutOfMemory("NoMem");
}

// The Window menu's item of each window: "[ n] name", checked for the active one.
void WindowMenuCaptions() {
  if (!MainForm) return;
  for (int n = 0; n < ImgFormCount && n < MainForm->Window1->Count(); ++n) {
    platform::TMenuItem* item = MainForm->Window1->Items(n);
    item->SetCaption(QStringLiteral("[%1] ").arg(n + 1, 2) + QString::fromStdString(DisplayName(ImgForms[n]->Doc)));
    item->SetChecked(&ImgForms[n]->Doc == CurImage);
    item->SetTag(n);
  }
}

// The count behind TImageForm::ActivatedAt.
std::uint64_t activations = 0;

}  // namespace

namespace {
// A window made unshown that is to show maximised, as its neighbours are.
QPointer<TImageForm> unshownMaximized;
}  // namespace

TImageForm* NewImageForm(QSize size, const std::string& name, bool show) {
  QPoint place;
  if (ImgFormCount == 0 || !ImageForm || (ImageForm->Doc.Untouched && ImageForm->Doc.Modified == 0)) {
    const QRect main = MainForm ? MainForm->WindowRect() : QRect();
    place = QPoint(std::max(0, main.left()), main.top() + main.height() - 1);
  } else {
    place = ImageForm->NormalBounds().topLeft() + QPoint(CascadeStep(), CascadeStep());
  }
  if (ImgFormCount >= MaxImageForms) NoMemory();
  if (ImgFormCount > 0 && ImageForm) ImageForm->SetBrushLetter({});

  auto* window = new TImageForm(platform::Application());
  window->SetBounds(place.x(), place.y(), 200, 100);
  // Inside the work area and not under the main window, wherever the main
  // window or the active one is.
  if (MainForm) {
    place = NewImageWindowPlace(place, window->LeastOuterSize(), MainForm->WindowRect(), platform::DesktopWorkArea());
    window->SetBounds(place.x(), place.y(), 200, 100);
  }
  UDBuffer* previous = CurImage;
  CurImage = &window->Doc;
  try {
    window->Doc.Alloc({size.width(), size.height()});
  } catch (const std::exception&) {
  }
  if (!window->Doc.pixels) {
    delete window;
    CurImage = previous;
    NoMemory();
  }
  UDBuffer& doc = window->Doc;
  const std::uint32_t back = MainForm ? platform::ColorToRGB(MainForm->BackColor()) : 0xFFFFFF;
  doc.Box(rasteron::Rect(0, 0, size.width() - 1, size.height() - 1), BSwap(back) >> 8);
  doc.Modified = 0;
  doc.NeedsSaveAs = 1;
  if (name.empty()) doc.UntitledNumber = UntitledCount++;

  window->ShowBuf->SetBuffer(&doc);
  const bool maximize = ImgFormCount > 0 && ImageForm && ImageForm->IsZoomed();
  ImgForms[ImgFormCount] = window;
  window->WindowIndex = ImgFormCount;
  window->ActivatedAt = ++activations;
  ImageForm = window;
  Progress().SetView(window);
  if ((maximize || MaxPX) && show) window->ShowWindow(platform::SW_MAXIMIZE);
  if ((maximize || MaxPX) && !show) unshownMaximized = window;
  if (MaxPX && MainForm) {
    MainForm->Toolbar->SetDockedTo(window->LeftDock);
    MainForm->Palettebar->SetDockedTo(window->RightDock);
  }
  if (MainForm) MainForm->SetZoomPosition(window->ZoomPos);
  FitImageForm(window);
  window->ShowBuf->SetCursor(Tools().CurrentToolCursor());
  window->SetBrushLetter(Tools().BrushModeLetter());
  Tools().ActiveViewChanged();
  Tools().SetupClipView();
  window->ApplyLevel(Level);

  if (MainForm) {
    auto* item = new platform::TMenuItem(MainForm);
    item->OnClick = [](platform::TComponent* Sender) { MainForm->N1Click(Sender); };
    MainForm->Window1->Insert(ImgFormCount, item);
  }
  ++ImgFormCount;
  WindowMenuCaptions();
  if (AlwaysDock) window->DockToolbars(true);
  ColorImageCaptions();
  if (show) ShowNewImageForm(window);
  return window;
}

void ShowNewImageForm(TImageForm* window) {
  // Untouched blanks give way to the window now seen; a load that failed
  // leaves them.
  if (MainForm) platform::PostMessage(MainForm, UM_CLOSEUNTOUCHED);
  if (unshownMaximized == window) {
    unshownMaximized = nullptr;
    window->ShowWindow(platform::SW_MAXIMIZE);
  }
  window->Show();
  FocusImageForm();
}

TFitResult FitLayout(const TFitRequest& r) {
  TFitResult out;
  QSize room;
  if (r.maximized) {
    room = r.maxRoom;
  } else {
    // The least window (192 x 96) is of room for the view: counted with the
    // frame, caption and status bar it would leave a small image too little
    // height to be shown any larger.
    auto outer = [](int image, double zoom, int overhead, int least, int most) {
      return std::max(least + overhead, std::min(int(std::trunc(image * zoom + 0.5 + overhead)), most));
    };
    // The docks that will take the bars come out of the screen's width, so
    // a wide picture's window still ends before the screen's edge.
    const int docks = 60 * r.emptyDocks;
    out.outer =
        QSize(outer(r.image.width(), r.zoom, r.overhead.width(), 192, r.roomEnd.width() - r.topLeft.x() - 1 - docks),
              outer(r.image.height(), r.zoom, r.overhead.height(), 96, r.roomEnd.height() - r.topLeft.y() - 1));
    room = out.outer - r.overhead;
  }
  const double fit = std::min(double(room.width()) / std::max(1, r.image.width()),
                              double(room.height()) / std::max(1, r.image.height()));
  out.position = ZoomPositionOf(fit);
  if (!r.maximized) {
    out.outer.rwidth() += 60 * r.emptyDocks;
    // Higher than the image needs where the docked bars need it, and as far
    // as the screen lets it be.
    const int most = std::max(out.outer.height(), r.roomEnd.height() - r.topLeft.y() - 1);
    out.outer.setHeight(std::max(out.outer.height(), std::min(r.leastHeight, most)));
  }
  return out;
}

void FitImageForm(TImageForm* window) {
  const bool maximized = window->IsZoomed();
  // The overhead with the box's bars hidden: the box's outer size is its
  // client size then.
  const QSize overhead(window->Width() - window->MaxSize->Width(), window->Height() - window->MaxSize->Height());
  TFitRequest request;
  request.image = QSize(window->Doc.Width(), window->Doc.Height());
  request.overhead = overhead;
  request.topLeft = window->NormalBounds().topLeft();
  // Within the work area: a window manager moves a window that reaches
  // under its taskbar up, under the main window.
  const QRect area = platform::DesktopWorkArea();
  request.roomEnd = QSize(area.left() + area.width(), area.top() + area.height());
  // A window above the main window ends before it.
  if (MainForm) {
    const QRect main = MainForm->OwnRect();
    if (request.topLeft.y() < main.top() && request.topLeft.x() <= main.right())
      request.roomEnd.setHeight(std::min(request.roomEnd.height(), main.top() + 1));
  }
  request.zoom = ZoomFactor();
  request.maximized = maximized;
  request.maxRoom = window->MaxSize->size();
  request.leastHeight = window->LeastHeight();
  if (AlwaysDock && MainForm) {
    if (window->LeftDock->ToolbarCount() == 0 && MainForm->Toolbar->Visible()) ++request.emptyDocks;
    if (window->RightDock->ToolbarCount() == 0 && MainForm->Palettebar->Visible()) ++request.emptyDocks;
  }
  const TFitResult fit = FitLayout(request);
  if (MainForm) MainForm->SetZoomPosition(fit.position);
  if (CurImage && CurImage->Outline) ZoomSelectionOutline(*CurImage);
  ToolContext().ViewMouse.setX(-1);
  if (!maximized) window->SetBounds(request.topLeft.x(), request.topLeft.y(), fit.outer.width(), fit.outer.height());
  ApplyZoom();
}

void FocusImageForm() {
  if (!ImageForm || !ImageForm->isVisible() || ImageForm->isMinimized() || ImageForm->isActiveWindow()) return;
  ImageForm->raise();
  ImageForm->activateWindow();
}

void ColorImageCaptions() {
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    const bool active = w == ImageForm;
    const platform::TColor start = active ? platform::clActiveCaption : platform::clInactiveCaption;
    const platform::TColor stop = active ? CaptionActiveColor : CaptionInactiveColor;
    w->SetGradientStartColor(start);
    w->SetGradientStopColor(stop);
    w->SetGradientInactiveStartColor(start);
    w->SetGradientInactiveStopColor(stop);
  }
}

bool AskSave(TImageForm* window) {
  CloseCancelled = false;
  UDBuffer& doc = window->Doc;
  if (doc.Modified == 0) return false;
  const QString text = QString::fromStdString(DisplayName(doc)) +
                       QStringLiteral(" [%1] ").arg(window->WindowIndex + 1) +
                       QString::fromStdString(LangText("Changed"));
  // Over the window it asks about: at the end, the questions of several
  // windows come one after the other.
  const int answer =
      platform::Application()->MessageBox(text, QString::fromStdString(LangText("Warn")),
                                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, window->Widget());
  if (answer == platform::IDCANCEL) {
    CloseCancelled = true;
  } else if (answer == platform::IDYES) {
    TImageForm* oldForm = ImageForm;
    UDBuffer* oldImage = CurImage;
    ImageForm = window;
    CurImage = &doc;
    // The save and its panels (the save optimiser) work on this window's
    // picture through the tools' context too.
    Tools().ActiveViewChanged();
    if (MainForm) MainForm->SavePicture();
    ImageForm = oldForm;
    CurImage = oldImage;
    Tools().ActiveViewChanged();
    // A save that failed or was not made must not lose the image.
    if (doc.Modified != 0) CloseCancelled = true;
  } else {
    doc.Modified = 0;
  }
  return CloseCancelled;
}

void ActivateImageForm(int n) {
  if (n < 0 || n >= ImgFormCount) return;
  TImageForm* window = ImgForms[n];
  if (window == ImageForm || window->Dismissed()) return;
  // Not while an operation with progress works on the current image: a
  // component's run pumps messages inside its call, and the switch would
  // take its tool away under it.
  if (Progress().Running()) return;
  if (MainForm) MainForm->ActivityTimer->SetEnabled(false);
  Tools().SuspendTool();
  ToolContext().ImageCursor = QPoint(OutsideImage, OutsideImage);
  ToolContext().FeedbackOutside = true;
  const bool wasMaximized = ImageForm && ImageForm->IsZoomed();
  if (AlwaysDock) window->DockToolbars(true);
  if (ImageForm) ImageForm->SetBrushLetter({});
  ImageForm = window;
  window->ActivatedAt = ++activations;
  Progress().SetView(window);
  window->SetBrushLetter(Tools().BrushModeLetter());
  if (MainForm) MainForm->SetZoomPosition(window->ZoomPos);
  CurImage = &window->Doc;
  Tools().ActiveViewChanged();
  Tools().SetupClipView();
  ApplyZoom();
  if (wasMaximized) {
    window->ShowWindow(platform::SW_MAXIMIZE);
    window->DockToolbars(true);
  } else if (window->IsIconic()) {
    window->ShowWindow(platform::SW_RESTORE);
  }
  // Only a window the system has not activated yet is brought forward: the
  // system's activation arrives later, and asking again for a window it is
  // activating would let two queued activations hand the focus to and fro.
  if (window->isVisible() && !window->isActiveWindow()) {
    window->raise();
    window->activateWindow();
  }
  Tools().ResumeTool();
  if (CurImage->Outline) ZoomSelectionOutline(*CurImage);
  if (MainForm) MainForm->ActivityTimer->SetEnabled(true);
  ColorImageCaptions();
  WindowMenuCaptions();
}

int NextActiveWindow(const std::vector<TWindowSight>& windows, int preferred) {
  const int count = int(windows.size());
  if (preferred >= 0 && preferred < count && windows[std::size_t(preferred)].shown) return preferred;
  int front = -1;
  for (int i = 0; i < count; ++i)
    if (windows[std::size_t(i)].shown &&
        (front < 0 || windows[std::size_t(i)].activated > windows[std::size_t(front)].activated))
      front = i;
  return front;
}

std::vector<TWindowSight> ImageFormSights(const TImageForm* leaving) {
  auto sights = std::vector<TWindowSight>(std::size_t(ImgFormCount));
  for (int i = 0; i < ImgFormCount; ++i) {
    const TImageForm* w = ImgForms[std::size_t(i)];
    sights[std::size_t(i)] = {w != leaving && w->isVisible() && !w->IsIconic() && !w->Dismissed(), w->ActivatedAt};
  }
  return sights;
}

void DeactivateImageForm() {
  if (!ImageForm || Progress().Running()) return;
  if (MainForm) MainForm->ActivityTimer->SetEnabled(false);
  Tools().SuspendTool();
  ImageForm->SetBrushLetter({});
  ImageForm = nullptr;
  CurImage = nullptr;
  Progress().SetView(nullptr);
  Tools().ActiveViewChanged();
  if (MainForm) MainForm->ActivityTimer->SetEnabled(true);
  ColorImageCaptions();
  WindowMenuCaptions();
}

bool HandOverFromHidden(TImageForm* window) {
  if (window != ImageForm) return false;
  const int next = NextActiveWindow(ImageFormSights(window), -1);
  if (next < 0) {
    DeactivateImageForm();
    return false;
  }
  ActivateImageForm(next);
  return ImageForm == ImgForms[next];
}

void CascadeImageForms() {
  if (!MainForm || ImgFormCount == 0) return;
  TCascade cascade(CascadeStart(MainForm->WindowRect(), platform::DesktopWorkArea()), CascadeStep(),
                   platform::DesktopWorkArea());
  // Activated first: the bars it takes may make it need more height.
  const auto cascadeOne = [&cascade](TImageForm* w) {
    const QRect r = cascade.Place(w->WindowSize(), w->LeastOuterSize());
    w->SetBounds(r.x(), r.y(), r.width(), r.height());
  };
  TImageForm* active = ImageForm;
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    if (w == active || w->IsIconic()) continue;
    ActivateImageForm(i);
    cascadeOne(w);
  }
  if (!active) return;
  ActivateImageForm(active->WindowIndex);
  cascadeOne(active);
  // The system has not yet seen the activations asked for above and still
  // takes this window for the active one; without asking again the last of
  // them would arrive after and win.
  if (active->isVisible()) {
    active->raise();
    active->activateWindow();
  }
}

}  // namespace pixmora
