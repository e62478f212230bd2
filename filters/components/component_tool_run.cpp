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
#include "platform/termination.h"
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

// What a call of tool with this command and data works on.
TCallScope ScopeOf(const P_px_component& tool, std::int32_t command, const void* data) {
  if (command == PXC_DONE) return TCallScope::Leaving;
  if (&tool == &component_brush_tool) return TCallScope::Brush;
  if (tool.Session && tool.Session->Thumbnails) return TCallScope::OwnPicture;
  if (command == PXC_PROCESS && data)
    return static_cast<const PXCPARAMS*>(data)->Preview ? TCallScope::OwnPicture : TCallScope::Run;
  if (command == PXC_CLICK && data && static_cast<const PXCCLICK*>(data)->Preview) return TCallScope::OwnPicture;
  return TCallScope::Image;
}

// A call of any component runs: nothing calls into one now.
bool InAnyCall() { return TCompGate::Calling() != nullptr; }

// The tool's command to its component, through its session's gate.
TCallResult CallTool(P_px_component& tool, std::int32_t command, void* data) {
  if (!tool.Session) return {};
  return tool.Session->Gate.Call(tool.Module, command, data, ScopeOf(tool, command, data));
}

// The gate of the running tool's session, or null.
TCompGate* RunningGate() { return running && running->Session ? &running->Session->Gate : nullptr; }

// The component holds what its dialog shows before it is asked anything.
void SendPending(TCompSession& session) {
  if (session.CompForm) session.CompForm->SendPendingChanges();
  else session.Gate.TakeValues();
}

// The runs on the image are the component tool's: the browser's thumbnails
// and the brush have none.
bool RunsOnTheImage(const P_px_component* tool) {
  return tool && tool->Session && !tool->Session->Thumbnails && tool != &component_brush_tool;
}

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

// The progress state stays running until the component's call returns, so
// that the shell keeps refusing to close the image or the dialog under it;
// the stop is the gate's.
bool ComponentRunGoesOn() {
  const TCompGate* gate = RunningGate();
  return pixmora::Progress().Running() && !platform::TerminationRequested() && !(gate && gate->RunStopped());
}

bool ComponentRunLeft() {
  const TCompGate* gate = RunningGate();
  return platform::TerminationRequested() || (gate && gate->Leaving());
}

bool ComponentCallActive() { return InAnyCall(); }

TCallScope ComponentCallScope() {
  const TCompGate* gate = TCompGate::Calling();
  return gate ? gate->Scope() : TCallScope::None;
}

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

void P_px_component::BeginSession(TCompSession& session) { Session = &session; }

void P_px_component::EndSession() {
  Session = nullptr;
  // What its gate queued goes with it; a dialog still waiting to be freed
  // finds it gone.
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
      CallTool(*this, PXC_DONE, nullptr);
    } catch (...) {
      platform::HandleCurrentException(nullptr);
    }
  }
  // Nothing more goes to a component that has left.
  if (Session) Session->Gate.Drop();
  if (HasParams && Session) {
    FreeParamControls(*Session);
    if (TCompForm* form = Session->CompForm; form && !toBrowser) {
      Session->CompForm = nullptr;
      // Its preview's pictures go now.
      form->InstPreviewBuf->SetBuffer(nullptr);
      // The name goes with it, so that a dialog opened before this one is
      // gone (a tool suspended and resumed in one event) can take it.
      form->SetName(QString());
      form->ToolLeaves();
      // Freed later, out of sight now: a modal panel that suspended the tool
      // (the preview) runs before the free, and its rows are gone already.
      form->SetVisible(false);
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
  } else if (ran && !toBrowser && Session && !Session->ValuesFaulted) {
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
  if (image && Module.IsLoaded() && !InAnyCall() && Session) {
    Session->Gate.UserActs();
    SendPending(*Session);
  }
  image = CurrentImage();
  if (image && Module.IsLoaded() && !InAnyCall() && running == this) {
    const int w = image->Width(), h = image->Height();
    PXCCLICK click{ClickScale(c.ImageCursor.x(), w),
                   ClickScale(c.ImageCursor.y(), h),
                   w,
                   h,
                   (c.MouseShift & tools::RightButton) ? 1 : 0,
                   0};
    if (CallTool(*this, PXC_CLICK, &click).Faulted()) ShowComponentFault(Index);
  }
  c.ClickStage = tools::csNone;
}

void RunComponentCommand(std::int32_t command) {
  P_px_component* tool = running;
  // Never into the component while one of its calls runs.
  if (!tool || !tool->Session || !tool->Module.IsLoaded() || InAnyCall()) return;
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
  // A call left because its component ignored the user's leaving is no
  // fault: the user knows why it ended.
  if (CallTool(*tool, command, &p).Faulted()) ShowComponentFault(p.CompIndex);
  pixmora::Shell().SetActivityTimer(true);
}

void SendCompValues(const unsigned char* values) {
  P_px_component* tool = running;
  if (!tool || !tool->Module.IsLoaded() || !tool->Session) return;
  // Asked from inside one of its calls: the dialog's block goes after it.
  if (InAnyCall()) {
    tool->Session->Gate.QueueValues();
    return;
  }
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
  TCompSession& session = *tool->Session;
  std::memcpy(session.Told.data(), values, PXC_VALUES_SIZE);
  try {
    CallTool(*tool, PXC_SETPARAMS, copy.data());
    session.ValuesFaulted = false;
  } catch (const EComponentFault&) {
    // Values it cannot take are not remembered for its next start, and
    // those this run of the program remembered go too.
    session.ValuesFaulted = true;
    PXCDSTR& faulted = EntryOf(*tool);
    faulted.Values = faulted.Defaults;
    throw;
  }
}

void RunComponent() {
  P_px_component* tool = running;
  if (!RunsOnTheImage(tool) || !tool->SavedImage.pixels || InAnyCall()) return;
  TCompSession& session = *tool->Session;
  SendPending(session);
  pixmora::UDBuffer* image = CurrentImage();
  if (running != tool || tool->Session != &session || !image || !tool->SavedImage.pixels) return;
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
  // A value the component changes during its run is not what it ran with.
  const auto ranWith = session.CompValues;
  RunComponentCommand(PXC_PROCESS);
  if (HasOption(entry, 'S')) RebuildSelection(*image);
  tools::Host().ApplyZoom();
  tools::Host().InvalidateWholeView();
  // The run pumped the queue: a tool ended meanwhile took its session along.
  const bool sameRun = running == tool && tool->Session == &session;
  if (sameRun && ComponentRunGoesOn()) session.CompLastValues = ranWith;
  BusyCursor(false);
  if (form && sameRun && session.CompForm == form) form->EnableControls(true);
  progress.EndProgress();
}

void TComponentRunner::SendCompValues(const unsigned char* values) { filters::SendCompValues(values); }

void TComponentRunner::RunComponentCommand(std::int32_t command) { filters::RunComponentCommand(command); }

platform::TFault TComponentRunner::SendCommand(std::int32_t command, void* data) {
  P_px_component* tool = running;
  if (!tool || !tool->Module.IsLoaded() || !tool->Session) return {};
  TCompGate& gate = tool->Session->Gate;
  gate.UserActs();
  if (InAnyCall()) {
    // A B button pressed while a run lets the queue work is pressed for the
    // component once its call has returned; nothing else waits.
    if (command == PXC_BUTTON && data) gate.QueueButton(*static_cast<const std::int32_t*>(data));
    return {};
  }
  SendPending(*tool->Session);
  if (running != tool || !tool->Module.IsLoaded() || InAnyCall()) return {};
  return CallTool(*tool, command, data).Fault;
}

namespace {

// Preview: a run on the image, or during one the request to stop it (an OK
// run in progress is taken back when it returns).
void Preview(P_px_component& tool) {
  if (!pixmora::Progress().Running()) {
    RunComponent();
    return;
  }
  if (tool.Session) tool.Session->Gate.StopRun();
  tool.Applied = 0;
}

// OK: the accepted run; stopped, the image as it was and the dialog stays.
void Accept(P_px_component& tool) {
  tool.Applied = 1;
  tool.StepMade = false;
  Preview(tool);
  if (running != &tool) return;
  pixmora::UDBuffer* image = CurrentImage();
  if (tool.Applied) {
    if (image) ++image->Modified;
    tools::ReselectLastTool(true);
    return;
  }
  // Without a step of its own (refused), an older step of the user is not
  // the one to undo.
  if (!image) return;
  // A new image the component asked for has another size than the step.
  const bool sameSize = image->Width() == tool.SavedImage.Width() && image->Height() == tool.SavedImage.Height();
  if (tool.StepMade && sameSize) {
    pixmora::UndoStep(image, false);
  } else {
    if (tool.StepMade) pixmora::DropUndo(image);
    PutBack(*image, tool.SavedImage);
  }
  tool.StepMade = false;
  if (HasOption(EntryOf(tool), 'S')) RebuildSelection(*image);
  tools::Host().ApplyZoom();
  if (tool.Session) tool.Session->MarkStale();
}

// The tool ends; its Deactivate puts the image back.
void Abandon() { tools::ReselectLastTool(true); }

}  // namespace

void DrainGate(TCompSession& session) {
  const TSessionRef alive(session);
  try {
    for (;;) {
      P_px_component* tool = running;
      // Only the running tool's session while it lives, and never inside a
      // call: the call's end comes back here.
      if (!alive.get() || !tool || tool->Session != &session || !tool->Module.IsLoaded() || InAnyCall()) return;
      TCompGate& gate = session.Gate;
      std::int32_t parameter = 0;
      const TGateItem item = gate.Take(parameter);
      const bool onImage = RunsOnTheImage(tool) && !pixmora::Progress().Running();
      switch (item) {
        case TGateItem::None: return;
        case TGateItem::Values: SendPending(session); break;
        case TGateItem::Button: CallTool(*tool, PXC_BUTTON, &parameter); break;
        case TGateItem::Leave: {
          // What was closed goes on closing once the tool has gone, outside
          // this drain.
          std::function<void()> then = gate.TakeLeaving();
          Abandon();
          if (then) QTimer::singleShot(0, std::move(then));
          return;
        }
        case TGateItem::Preview:
        case TGateItem::Ok:
        case TGateItem::Cancel:
          if (!onImage) break;
          gate.OwnRound();
          if (item == TGateItem::Preview) Preview(*tool);
          else if (item == TGateItem::Ok) Accept(*tool);
          else Abandon();
          break;
      }
    }
  } catch (...) {
    platform::HandleCurrentException(nullptr);
  }
}

void StopComponentRun() {
  if (RunsOnTheImage(running) && pixmora::Progress().Running()) Preview(*running);
}

bool EndComponentRun(std::function<void()> then) {
  P_px_component* tool = running;
  if (!RunsOnTheImage(tool) || !pixmora::Progress().Running()) return false;
  tool->Session->Gate.Leave(std::move(then));
  // Stopped as the user's Stop stops it: its result is taken back.
  Preview(*tool);
  return true;
}

void TComponentRunner::PreviewBtnClick() {
  P_px_component* tool = running;
  if (!RunsOnTheImage(tool)) return;
  TCompGate& gate = tool->Session->Gate;
  gate.UserActs();
  if (pixmora::Progress().Running()) {
    // The user's Stop: what the component queued goes with the run.
    gate.Drop();
    Preview(*tool);
    return;
  }
  if (!InAnyCall()) Preview(*tool);
}

void TComponentRunner::StopByKey() {
  P_px_component* tool = running;
  if (!RunsOnTheImage(tool) || !pixmora::Progress().Running()) return;
  TCompGate& gate = tool->Session->Gate;
  gate.UserActs();
  // What the component queued goes with the run; Applied stays, so that an
  // OK run keeps what it made so far and ends the tool once it returns.
  gate.Drop();
  gate.StopRun();
}

void TComponentRunner::OkBtnClick() {
  P_px_component* tool = running;
  // During a run only Stop acts.
  if (!RunsOnTheImage(tool) || pixmora::Progress().Running() || InAnyCall()) return;
  tool->Session->Gate.UserActs();
  Accept(*tool);
}

void TComponentRunner::CancelBtnClick() {
  if (!RunsOnTheImage(running) || pixmora::Progress().Running() || InAnyCall()) return;
  Abandon();
}

void TComponentRunner::EndRun() { EndComponentRun(nullptr); }

bool TComponentRunner::CallRunning() const { return InAnyCall(); }

const rasteron::Buffer* TComponentRunner::SavedImage() const { return running ? &running->SavedImage : nullptr; }

}  // namespace filters
