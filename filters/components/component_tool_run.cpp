// The component tool: activation with the unchanged copy of the image, the
// commands through which every PXC_INIT and PXC_PROCESS goes, the value
// sender, the run on the image and the dialog's Preview, OK and Cancel.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/services/colour_link.h"
#include "app/services/help_file.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "app/shell.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_messages.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "filters/components/component_values.h"
#include "filters/components/host_record.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/core/trig_tables.h"

namespace filters {

namespace {

constexpr int PaletteSize = 256;

P_px_component* running = nullptr;
std::array<std::uint32_t, PaletteSize> paletteColours{};
// Calls into the component in progress, nested through its messages.
int callDepth = 0;
// The run on the image was asked to stop. The progress state stays running
// until the component's call returns, so that the shell keeps refusing to
// close the image or the dialog under it.
bool stopAsked = false;

// One call into the component: the pixels a PXCM_NEWIMAGE replaced live
// until the outermost call has returned, since the component may still
// write through its Dst.
class TComponentCall {
public:
  TComponentCall() { ++callDepth; }
  ~TComponentCall() {
    if (--callDepth == 0) ReleaseRetiredPixels();
  }
  TComponentCall(const TComponentCall&) = delete;
  TComponentCall& operator=(const TComponentCall&) = delete;
};

// The image the tools draw into: the active window's document.
pixmora::UDBuffer* CurrentImage() { return tools::Context().CurImage; }

bool HasSelection(const pixmora::UDBuffer* image) { return image && bool(image->Outline); }

bool HasOption(const PXCDSTR& entry, char option) { return entry.Options.find(option) != std::string::npos; }

void RebuildSelection(pixmora::UDBuffer& image) {
  pixmora::UpdateSelectionBox(image);
  pixmora::TraceSelection(image, false);
  pixmora::ZoomSelectionOutline(image);
}

// The image gets the saved copy's size and pixels back, flag bits too.
void PutBack(pixmora::UDBuffer& image, const pixmora::UDBuffer& saved) {
  CopyWholeImage(image, saved);
  if (!image.pixels) return;
  tools::SetupClipView();
  ShowImageAgain(&image);
}

void BusyCursor(bool busy) {
  if (platform::TScreen* screen = platform::Screen())
    screen->SetCursor(busy ? platform::crAppStart : platform::crDefault);
}

PXCDSTR& EntryOf(const P_px_component& tool) {
  return CompTable[std::size_t(std::clamp(tool.Index, 0, MaxComponents - 1))];
}

}  // namespace

void CopyWholeImage(rasteron::Buffer& to, const rasteron::Buffer& from) {
  if (to.Width() != from.Width() || to.Height() != from.Height() || !to.pixels) to.Alloc({from.Width(), from.Height()});
  if (to.pixels) to.Copy(from, {0, 0}, tools::NoKey);
}

void ShowImageAgain(const pixmora::UDBuffer* image) {
  tools::ToolHost& host = tools::Host();
  if (image && image == host.WindowDocument(host.ActiveWindowNumber())) host.ShowDocumentAgain();
}

void AimParams(PXCPARAMS& p, const rasteron::Buffer& saved, pixmora::UDBuffer& image, const rasteron::Rect& r,
               bool selMask) {
  p.Src = saved.pixels;
  p.Dst = image.pixels;
  p.Width = image.Width();
  p.Height = image.Height();
  p.X1 = r.left;
  p.Y1 = r.top;
  p.X2 = r.right;
  p.Y2 = r.bottom;
  p.SelMask = selMask ? 1 : 0;
  p.Preview = 0;
}

tools::P_icon EffectBrowserMark;

P_px_component* RunningComponentTool() { return running; }

bool LoadComponentForThumbnail(P_px_component& tool, PXCDSTR& entry, TCompSession& session) {
  entry.Process = nullptr;
  if (!tool.Module.Load(entry.Path)) return false;
  running = &tool;
  tool.BeginSession(session);
  entry.Module = &tool.Module;
  entry.Process = tool.Module.Process();
  return true;
}

bool ComponentRunGoesOn() { return pixmora::Progress().Running() && !stopAsked; }

bool ComponentCallActive() { return callDepth > 0; }

bool P_px_component::Prepare() {
  EndSession();
  Index = ChosenComponent;
  ownSession_ = std::make_unique<TCompSession>(ComponentRunner(), Index);
  BeginSession(*ownSession_);
  TCompSession& session = *Session;
  PXCDSTR& entry = session.Entry();
  entry.Process = nullptr;
  Applied = 0;
  HasParams = 0;
  StepMade = false;
  pixmora::UDBuffer* image = CurrentImage();
  if (!image || !image->pixels) {
    tools::ReselectLastTool(false);
    return false;
  }
  bool memory = true;
  try {
    session.CompImages.assign(std::size_t(tools::Host().ImageWindowCount()), PXCIMAGE{});
  } catch (const std::bad_alloc&) {
    memory = false;
  }
  if (memory) SavedImage.Alloc({image->Width(), image->Height()});
  if (!memory || !SavedImage.pixels) {
    tools::Host().LangMessageBox("NoMem", "Err", platform::MB_ICONEXCLAMATION | platform::MB_OK);
    tools::ReselectLastTool(false);
    return false;
  }
  SavedImage.Copy(*image, {0, 0}, tools::NoKey);
  pixmora::CopyDocState(SavedImage, *image);
  session.CompAutoPreview = 1;
  IconName = TranslateCompName(entry.Name);
  // A file that went, or is no component: the last tool again, no word.
  if (!Module.Load(entry.Path)) {
    SavedImage.Free();
    tools::ReselectLastTool(false);
    return false;
  }
  running = this;
  entry.Module = &Module;
  entry.Process = Module.Process();
  return true;
}

void P_px_component::BeginSession(TCompSession& session) {
  Session = &session;
  previousSession_ = SetRunningCompSession(&session);
}

void P_px_component::EndSession() {
  if (Session && RunningCompSession() == Session) SetRunningCompSession(previousSession_);
  previousSession_ = nullptr;
  Session = nullptr;
  // A dialog still waiting to be freed no longer reaches the session.
  if (ownSession_ && ownSession_->CompForm) ownSession_->CompForm->LeaveSession();
  ownSession_.reset();
}

void P_px_component::Activate() {
  if (!Prepare()) return;
  TCompSession& session = *Session;
  PXCDSTR& entry = session.Entry();
  pixmora::UDBuffer* image = CurrentImage();
  const bool selection = HasSelection(image);
  AimParams(session.CompParams, SavedImage, *image,
            selection ? rasteron::Rect(image->SelLeft, image->SelTop, image->SelRight, image->SelBottom)
                      : rasteron::Rect(0, 0, image->Width() - 1, image->Height() - 1),
            selection);
  RunComponentCommand(PXC_INIT);
  HasParams = entry.ParLines[0].size() >= 3 ? 1 : 0;
  session.MarkStale();
  if (HasParams) {
    auto* form = new TCompForm(session, platform::Application());
    session.CompForm = form;
    BuildCompForm(session, form, true);
    form->ParamsChanged(nullptr);
    form->Show();
    StatusHint = entry.Name;
    return;
  }
  std::memcpy(session.CompValues.data(), entry.Values.Bytes, PXC_VALUES_SIZE);
  filters::SendCompValues(session.CompValues.data());
  Applied = 1;
  RunComponent();
  // The component may have stopped its own run (PXCM_PREVIEW): the image
  // goes back with the tool, and so does the step.
  if (pixmora::UDBuffer* now = CurrentImage()) {
    if (Applied) ++now->Modified;
    else if (StepMade) pixmora::DropUndo(now);
  }
  tools::ReselectLastTool(true);
  tools::HideToolFeedback();
}

void P_px_component::Deactivate(P_icon* next) {
  PXCDSTR& entry = EntryOf(*this);
  const bool toBrowser = next == &EffectBrowserMark;
  // An activation that failed leaves nothing to keep or put back.
  const bool ran = Module.IsLoaded();
  // A fault in PXC_DONE ends this event with the error box; the tool is
  // left all the same.
  if (Module.IsLoaded()) {
    try {
      TComponentCall call;
      Module.Send(PXC_DONE, nullptr);
    } catch (...) {
      platform::HandleCurrentException(nullptr);
    }
  }
  if (HasParams && Session) {
    FreeParamControls(*Session);
    if (TCompForm* form = Session->CompForm; form && !toBrowser) {
      Session->CompForm = nullptr;
      form->LeaveSession();
      // The name goes with it, so that a dialog opened before this one is
      // gone (a tool suspended and resumed in one event) can take it.
      form->SetName(QString());
      form->ToolLeaves();
    }
    Session->PreviewSource.Free();
    Session->PreviewResult.Free();
  }
  if (!toBrowser && Session) Session->CompImages.clear();
  Module.Unload();
  entry.Process = nullptr;
  entry.Module = nullptr;
  pixmora::UDBuffer* image = CurrentImage();
  if (ran && SavedImage.pixels && !Applied) {
    if (image) {
      PutBack(*image, SavedImage);
      if (HasOption(entry, 'S')) RebuildSelection(*image);
      tools::Host().ApplyZoom();
    }
  } else if (ran && !toBrowser && Session) {
    std::memcpy(entry.Values.Bytes, Session->CompValues.data(), PXC_VALUES_SIZE);
  }
  SavedImage.Free();
  HasParams = 0;
  if (running == this) running = nullptr;
  EndSession();
  pixmora::SetMainHelpFile();
}

void P_px_component::Click() {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer* image = CurrentImage();
  // A click while a run pumps would reach the component inside its own call.
  if (image && Module.IsLoaded() && callDepth == 0) {
    const int w = image->Width(), h = image->Height();
    PXCCLICK click{ClickScale(c.ImageCursor.x(), w),
                   ClickScale(c.ImageCursor.y(), h),
                   w,
                   h,
                   (c.MouseShift & tools::RightButton) ? 1 : 0,
                   0};
    TComponentCall call;
    if (Module.Send(PXC_CLICK, &click)) ShowComponentFault(Index);
  }
  c.ClickStage = tools::csNone;
}

void RunComponentCommand(std::int32_t command) {
  P_px_component* tool = running;
  if (!tool || !tool->Session || !tool->Module.IsLoaded()) return;
  TCompSession& session = *tool->Session;
  // Windows opened since the activation get their entries too.
  std::vector<PXCIMAGE>& images = session.CompImages;
  const int windows = tools::Host().ImageWindowCount();
  images.resize(std::size_t(windows));
  for (int i = 0; i < windows; ++i) {
    pixmora::UDBuffer& doc = *tools::Host().WindowDocument(i + 1);
    const bool current = &doc == CurrentImage() && tool->SavedImage.pixels;
    images[std::size_t(i)] =
        current ? PXCIMAGE{tool->SavedImage.pixels, tool->SavedImage.Width(), tool->SavedImage.Height()}
                : PXCIMAGE{doc.pixels, doc.Width(), doc.Height()};
  }
  PXCPARAMS& p = session.CompParams;
  p.CompIndex = tool->Index;
  p.DrawColor = tools::Context().DrawColor;
  p.BackColor = tools::Context().BackColor;
  p.CosTable = tools::CosTable;
  p.SinTable = tools::SinTable;
  p.TanTable = tools::TanTable;
  p.Images = images.data();
  p.hWnd = MainWindowRecord();
  p.Palette = pixmora::Palette;
  for (int i = 0; i < PaletteSize; ++i) paletteColours[std::size_t(i)] = pixmora::Colours().PaletteColor(i);
  p.PaletteColors = paletteColours.data();
  p.ActiveImage = tools::Host().ActiveWindowNumber();
  pixmora::Shell().SetActivityTimer(false);
  platform::TFault fault;
  {
    TComponentCall call;
    fault = tool->Module.Send(command, &p);
  }
  if (fault) ShowComponentFault(p.CompIndex);
  pixmora::Shell().SetActivityTimer(true);
}

void SendCompValues(const unsigned char* values) {
  P_px_component* tool = running;
  if (!tool || !tool->Module.IsLoaded()) return;
  std::array<unsigned char, PXC_HOST_VALUES_SIZE> copy;
  std::memcpy(copy.data(), values, copy.size());
  const PXCDSTR& entry = EntryOf(*tool);
  int at = 0;
  for (int i = 0; i < MaxParams; ++i) {
    const int type = entry.ParTypes[std::size_t(i)];
    if (type == PXCT_IMAGE) {
      std::int32_t number;
      std::memcpy(&number, copy.data() + at, 4);
      if (const int windows = tools::Host().ImageWindowCount(); number > windows) number = windows;
      std::memcpy(copy.data() + at, &number, 4);
    }
    at += ValueSize(type);
  }
  TComponentCall call;
  tool->Module.Send(PXC_SETPARAMS, copy.data());
}

void RunComponent() {
  P_px_component* tool = running;
  pixmora::UDBuffer* image = CurrentImage();
  if (!tool || !tool->Session || !image || !tool->SavedImage.pixels) return;
  TCompSession& session = *tool->Session;
  const PXCDSTR& entry = EntryOf(*tool);
  const bool selection = HasSelection(image);
  if (tool->Applied) {
    tool->StepMade = pixmora::PushUndo(&tool->SavedImage, tool->IconName, image, -1, 0, 0, 0);
    if (tool->StepMade && selection && !HasOption(entry, 'U'))
      pixmora::TrimUndo(image, image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
  }
  // The image shows this result already.
  if (session.CompValues == session.CompLastValues) return;
  PutBack(*image, tool->SavedImage);
  if (!image->pixels) return;

  const pixmora::UDBuffer* clip = tools::Context().ClipView;
  const rasteron::Rect view =
      clip && clip->pixels ? clip->clip : rasteron::Rect(0, 0, image->Width() - 1, image->Height() - 1);
  PXCPARAMS& p = session.CompParams;
  AimParams(p, tool->SavedImage, *image,
            selection ? rasteron::Rect(image->SelLeft, image->SelTop, image->SelRight, image->SelBottom) : view,
            selection);
  p.Final = 1;

  pixmora::TProgress& progress = pixmora::Progress();
  // The run pumps the loop at each step of the component's own.
  const platform::TOwnLoopRun ownLoop;
  progress.SetProgressText("Procin");
  progress.BeginProgress(p.Y2 - p.Y1 + 1);
  TCompForm* form = tool->HasParams ? session.CompForm : nullptr;
  if (form) form->EnableControls(false);
  BusyCursor(true);
  progress.ClearStop();
  stopAsked = false;
  RunComponentCommand(PXC_PROCESS);
  if (HasOption(entry, 'S')) RebuildSelection(*image);
  tools::Host().ApplyZoom();
  tools::Host().InvalidateWholeView();
  // The run pumped the queue: a tool ended meanwhile took its session along.
  const bool sameRun = running == tool && tool->Session == &session;
  if (sameRun && ComponentRunGoesOn()) session.CompLastValues = session.CompValues;
  BusyCursor(false);
  if (form && sameRun && session.CompForm == form) form->EnableControls(true);
  progress.EndProgress();
  stopAsked = false;
}

void TComponentRunner::SendCompValues(const unsigned char* values) { filters::SendCompValues(values); }

void TComponentRunner::RunComponentCommand(std::int32_t command) { filters::RunComponentCommand(command); }

platform::TFault TComponentRunner::SendCommand(std::int32_t command, void* data) {
  P_px_component* tool = running;
  if (!tool || !tool->Module.IsLoaded()) return {};
  TComponentCall call;
  return tool->Module.Send(command, data);
}

void TComponentRunner::PreviewBtnClick() {
  P_px_component* tool = running;
  if (!tool) return;
  if (!pixmora::Progress().Running()) {
    RunComponent();
    return;
  }
  // Stop: an OK run in progress is taken back when it returns.
  stopAsked = true;
  tool->Applied = 0;
}

void TComponentRunner::OkBtnClick() {
  P_px_component* tool = running;
  // During a run only Stop acts.
  if (!tool || pixmora::Progress().Running()) return;
  // Asked from inside a call (a B button's, a click's): ending the tool
  // would unload the component under it, so OK waits for the call's end.
  if (callDepth > 0) {
    QTimer::singleShot(0, [this] { OkBtnClick(); });
    return;
  }
  tool->Applied = 1;
  tool->StepMade = false;
  PreviewBtnClick();
  if (running != tool) return;
  pixmora::UDBuffer* image = CurrentImage();
  if (tool->Applied) {
    if (image) ++image->Modified;
    tools::ReselectLastTool(true);
    return;
  }
  // Stopped: the image as it was, the dialog stays. Without a step of its
  // own (refused), an older step of the user is not the one to undo.
  if (!image) return;
  // A new image the component asked for has another size than the step.
  const bool sameSize = image->Width() == tool->SavedImage.Width() && image->Height() == tool->SavedImage.Height();
  if (tool->StepMade && sameSize) {
    pixmora::UndoStep(image, false);
  } else {
    if (tool->StepMade) pixmora::DropUndo(image);
    PutBack(*image, tool->SavedImage);
  }
  tool->StepMade = false;
  if (HasOption(EntryOf(*tool), 'S')) RebuildSelection(*image);
  tools::Host().ApplyZoom();
  if (tool->Session) tool->Session->MarkStale();
}

void TComponentRunner::CancelBtnClick() {
  if (!running || pixmora::Progress().Running()) return;
  if (callDepth > 0) {
    QTimer::singleShot(0, [this] { CancelBtnClick(); });
    return;
  }
  tools::ReselectLastTool(true);
}

const rasteron::Buffer* TComponentRunner::SavedImage() const { return running ? &running->SavedImage : nullptr; }

}  // namespace filters
