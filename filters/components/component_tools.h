// The two tool objects through which components run: component_tool runs
// the component chosen in the Image menu on the image, component_brush_tool
// is selected by every component glyph of the tool palette and paints with
// the component. Each activation makes the run's session (component_session.h);
// the tools carry out what its dialog asks (TComponentRunner).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/document/udbuffer.h"
#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/pxc_protocol.h"
#include "tools/core/tool.h"

namespace filters {

struct PXCDSTR;

class P_px_component : public tools::P_func {
public:
  using P_func::P_func;

  // A click into the image goes to the component, scaled.
  void Click() override;
  // Loads the component, keeps the unchanged image, sends PXC_INIT and
  // either runs it at once (no parameters) or opens its dialog.
  void Activate() override;
  // PXC_DONE, the dialog closed, the component unloaded; the image put back
  // unless the result was accepted.
  void Deactivate(P_icon* next) override;

  std::int32_t Index = 0;        // table index of the running component
  pixmora::UDBuffer SavedImage;  // the image as it was: the source of every run
  std::uint8_t Applied = 0;      // 1: the image keeps what the run did
  std::uint8_t HasParams = 0;    // 1: the component has parameters and its dialog is shown

  // The component while the tool is current.
  TComponentModule Module;
  // The accepted run's undo step was made: a refused step leaves none to
  // take back, and an older step of the user is not this run's.
  bool StepMade = false;
  // The run's session while the component is loaded: the activation's own,
  // or the effect browser's for a thumbnail; else null.
  TCompSession* Session = nullptr;

protected:
  // The session of ChosenComponent begun, the unchanged copy of the current
  // image and the component loaded, the entry's Module and Process set;
  // false (the last tool selected again) when either fails.
  bool Prepare();

private:
  friend bool LoadComponentForThumbnail(P_px_component& tool, PXCDSTR& entry, TCompSession& session);
  // The session runs.
  void BeginSession(TCompSession& session);
  // Ends the session: it runs no more, and the activation's own is freed.
  void EndSession();

  std::unique_ptr<TCompSession> ownSession_;
};

class P_px_component_brush : public P_px_component {
public:
  using P_px_component::P_px_component;
  // Every glyph names this tool; the glyph's variant tells the component.
  std::string VariantHint(int variant) const override;
  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
};

extern P_px_component component_tool;
extern P_px_component_brush component_brush_tool;

// What the effect browser passes to Deactivate after a thumbnail: the
// dialog and the image table stay, the values are not remembered.
extern tools::P_icon EffectBrowserMark;
// The effect browser's load of one component into tool, which then runs it
// in session as RunComponentCommand and SendCompValues expect, without the
// dialog and without a copy of the image; false when it does not load.
bool LoadComponentForThumbnail(P_px_component& tool, PXCDSTR& entry, TCompSession& session);

// The component tool whose component runs, or null.
P_px_component* RunningComponentTool();
// A run on the image is in progress and was not asked to stop (by the user,
// the component, or the program's end).
bool ComponentRunGoesOn();
// The user leaves during the run on the image (closed its dialog or the
// program), or the program is asked to end.
bool ComponentRunLeft();
// The component stops the run on the image it is in (its PXCM_PREVIEW).
void StopComponentRun();
// The user closed the dialog or the program during the run on the image: it
// stops, what the component queued goes, and once its call has returned the
// tool is left and then called. False when no run on the image is in progress.
bool EndComponentRun(std::function<void()> then);
// A call into the component has not returned yet (its messages come
// from inside it).
bool ComponentCallActive();

// What the component's call in progress works on, which decides what its
// messages may change (component_messages.cpp).
TCallScope ComponentCallScope();

// Completes the session's CompParams and sends PXC_INIT or PXC_PROCESS with
// the activity timer paused; a fault is shown and the run goes on.
void RunComponentCommand(std::int32_t command);
// PXC_SETPARAMS with a copy of the block, window numbers within the windows
// open; a fault raises EComponentFault.
void SendCompValues(const unsigned char* values);
// Runs the component on the image with progress (Preview, OK, a component
// without parameters); with Applied, the undo step first.
void RunComponent();
// One dab of the brush with its handle at (x, y).
void ApplyComponentUnderBrush(P_px_component& tool, int x, int y);

// to gets from's size and pixels, flag bits too (to stays empty without memory).
void CopyWholeImage(rasteron::Buffer& to, const rasteron::Buffer& from);
// The active window's view shows image again when it is that window's document
// (its pixels may have moved).
void ShowImageAgain(const pixmora::UDBuffer* image);
// Points p at the unchanged copy and the image, over r.
void AimParams(PXCPARAMS& p, const rasteron::Buffer& saved, pixmora::UDBuffer& image, const rasteron::Rect& r,
               bool selMask);

// The dialog's run side over the running tool.
class TComponentRunner : public TCompRunLink {
public:
  void SendCompValues(const unsigned char* values) override;
  void RunComponentCommand(std::int32_t command) override;
  platform::TFault SendCommand(std::int32_t command, void* data) override;
  void PreviewBtnClick() override;
  void OkBtnClick() override;
  void CancelBtnClick() override;
  void StopByKey() override;
  void EndRun() override;
  bool CallRunning() const override;
  const rasteron::Buffer* SavedImage() const override;
};

// The program's runner, which program start-up installs.
TComponentRunner& ComponentRunner();

}  // namespace filters
