// The messages a running component sends to its host record (5493..5501):
// each becomes what the user would do with the dialog, the image or the
// progress bar.
#include "filters/components/component_messages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/forms/view.h"
#include "app/services/progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "filters/components/component_values.h"
#include "filters/components/param_limits.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/module.h"
#include "platform/stdctrls.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

using platform::TControl;

// A caption longer than this is no caption.
constexpr std::size_t MaxCaption = 4096;

// The image's old pixels, which the component's Dst may still point to,
// live until its call returns.
std::vector<std::unique_ptr<rasteron::Buffer>>& Retired() {
  static std::vector<std::unique_ptr<rasteron::Buffer>> retired;
  return retired;
}

// A double the component points to; one that is not a finite number is
// refused like an address that cannot be read.
bool ForeignDouble(std::intptr_t address, double& value) {
  return platform::CopyForeignBytes(reinterpret_cast<const void*>(address), sizeof value, &value) &&
         std::isfinite(value);
}

// Sets the spin edit's value again within its limits, as shown and as read.
// A value the new limits moved is a change the component is told of, as a
// user's would be; one they keep fires nothing.
void KeepWithin(kit::TKitSpinEdit* spin) { spin->SetValue(spin->Value()); }

// The new pixels first: without them (or with a side of 0) the image stays
// and the answer is 0.
std::intptr_t NewImage(int width, int height) {
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (!image || width <= 0 || height <= 0) return 0;
  auto fresh = std::make_unique<rasteron::Buffer>();
  fresh->Alloc({width, height});
  if (!fresh->pixels) return 0;
  const std::uint32_t back = tools::Context().BackColor;
  fresh->Box({0, 0, width - 1, height - 1}, back);
  // Assignment moves the pixels: the old ones go to the retired list, the
  // image takes the new ones.
  auto old = std::make_unique<rasteron::Buffer>();
  *old = static_cast<rasteron::Buffer&>(*image);
  static_cast<rasteron::Buffer&>(*image) = *fresh;
  Retired().push_back(std::move(old));
  ShowImageAgain(image);
  tools::SetupClipView();
  return reinterpret_cast<std::intptr_t>(image->pixels);
}

// The controls a parameter's visible and enabled states take.
std::vector<TControl*> RowControls(const TCompSession& session, int i) {
  const PXCDSTR& entry = session.Entry();
  const TParamControls& s = entry.Controls[std::size_t(i)];
  std::vector<TControl*> row;
  for (TControl* c :
       std::initializer_list<TControl*>{s.Button, s.Check, s.Spin, s.List, s.Swatch, s.Slider, s.Thumb, s.SpinY,
                                        s.ValueText, s.WindowNumber, entry.CaptionLabels[std::size_t(i)]})
    if (c) row.push_back(c);
  return row;
}

void SetValue(TCompSession& session, int i, int type, std::intptr_t lParam) {
  TParamControls& s = session.Entry().Controls[std::size_t(i)];
  switch (type) {
    case PXCT_INT:
      if (s.Spin) s.Spin->SetValue(std::int32_t(lParam));
      break;
    case PXCT_FLOAT: {
      double v;
      if (s.Spin && ForeignDouble(lParam, v)) s.Spin->SetValue(v);
      break;
    }
    case PXCT_SLIDER:
      if (s.Slider) s.Slider->SetPosition(std::int32_t(lParam));
      // The position the slider took, which keeps within its range.
      if (s.ValueText && s.Slider) s.ValueText->SetCaption(QString::number(s.Slider->Position()));
      break;
    case PXCT_CHECK:
      if (s.Check) s.Check->SetChecked(lParam != 0);
      break;
    case PXCT_LIST:
      if (s.List) s.List->SetItemIndex(ListIndex(std::int32_t(lParam)));
      break;
    case PXCT_COLOR:
      if (s.Swatch) s.Swatch->Brush()->SetColor(platform::TColor(PixelToSwatch(std::uint32_t(lParam) & 0xFFFFFF)));
      break;
    case PXCT_POINT:
      if (s.Spin && s.SpinY && tools::Context().CurImage) {
        const pixmora::UDBuffer& image = *tools::Context().CurImage;
        const std::uint32_t point = PointFromMessage(std::uintptr_t(lParam));
        // Rounded, as the dialog shows a point: a component that sets the
        // point it was sent gets the same pixels, not one less each time.
        s.Spin->SetValue(WordToShownPixel(point & 0xFFFF, image.Width()));
        s.SpinY->SetValue(WordToShownPixel(point >> 16, image.Height()));
      }
      break;
    case PXCT_IMAGE:
      if (s.Thumb) {
        const int number = std::clamp(int(lParam), 1, std::max(1, tools::Host().ImageWindowCount()));
        s.Thumb->SetTag(number);
        // The window number shows the choice too.
        if (s.WindowNumber) s.WindowNumber->SetValue(number);
        ShowImageParamThumb(session, i);
        s.Thumb->Invalidate();
      }
      break;
    default: return;
  }
}

bool SetCaption(const TCompSession& session, int i, int type, std::intptr_t lParam) {
  std::string text;
  if (!platform::CopyForeignText(reinterpret_cast<const char*>(lParam), MaxCaption, text)) return false;
  const QString caption = QString::fromStdString(text);
  const PXCDSTR& entry = session.Entry();
  const TParamControls& s = entry.Controls[std::size_t(i)];
  if (type == PXCT_BUTTON && s.Button) s.Button->SetCaption(caption);
  else if (type == PXCT_CHECK && s.Check) s.Check->SetCaption(caption);
  else if (platform::TLabel* label = entry.CaptionLabels[std::size_t(i)]) label->SetCaption(caption);
  else return false;
  return true;
}

// Minimum (2), maximum (3) and step (4). A limit set across the other takes
// it along (param_limits.h); the value is kept within the new limits, so that
// what is shown is what is sent.
void SetLimit(TCompSession& session, int i, int type, int attribute, std::intptr_t lParam) {
  TParamControls& s = session.Entry().Controls[std::size_t(i)];
  const TLimitSet which = attribute == PXCA_MIN ? TLimitSet::Min : TLimitSet::Max;
  if (type == PXCT_INT && s.Spin) {
    const std::int32_t v = std::int32_t(lParam);
    if (attribute == PXCA_STEP) {
      s.Spin->SetIncrement(v);
      return;
    }
    std::int64_t min = std::int64_t(s.Spin->MinValue()), max = std::int64_t(s.Spin->MaxValue());
    SetOneLimit(min, max, which, v);
    const TIntLimits limits = IntSpinLimits(min, max);
    s.Spin->SetMinValue(limits.Min);
    s.Spin->SetMaxValue(limits.Max);
    KeepWithin(s.Spin);
  } else if (type == PXCT_FLOAT && s.Spin) {
    double v;
    if (!ForeignDouble(lParam, v)) return;
    if (attribute == PXCA_STEP) {
      s.Spin->SetIncrement(v);
      return;
    }
    double min = double(s.Spin->MinValue()), max = double(s.Spin->MaxValue());
    SetOneLimit(min, max, which, v);
    const TFloatLimits limits = FloatSpinLimits(min, max);
    s.Spin->SetMinValue(limits.Min);
    s.Spin->SetMaxValue(limits.Max);
    KeepWithin(s.Spin);
  } else if (type == PXCT_SLIDER && s.Slider) {
    platform::TScrollBar* bar = s.Slider;
    const platform::TNotifyEvent change = bar->OnChange;
    bar->OnChange = nullptr;
    std::int64_t min = bar->Min(), max = bar->Max();
    if (attribute == PXCA_STEP) {
      SetSliderLimits(bar, min, max, lParam & 0xFFFF, TSliderKeep::Both);
    } else {
      SetOneLimit(min, max, which, std::int32_t(lParam));
      SetSliderLimits(bar, min, max, bar->LargeChange(), which == TLimitSet::Min ? TSliderKeep::Min : TSliderKeep::Max);
    }
    bar->OnChange = change;
    if (s.ValueText) s.ValueText->SetCaption(QString::number(bar->Position()));
  }
}

// A change of the controls that may move values: made without a word to
// the component, then, when the block it gives differs from the one before,
// one change, as a user's would be. So a component hears only of a value
// that changed, and only once, whatever the controls fire.
template <class Change>
void ChangeValues(TCompSession& session, Change change) {
  ReadParamControls(session);
  const auto before = session.CompValues;
  const std::uint8_t autoPreview = session.CompAutoPreview;
  session.CompAutoPreview = 0;
  change();
  session.CompAutoPreview = autoPreview;
  // The block holds the value even while the automatic preview is off.
  if (!session.CompForm) return;
  ReadParamControls(session);
  if (!std::equal(before.begin(), before.begin() + PXC_VALUES_SIZE, session.CompValues.begin()))
    session.CompForm->ParamsChanged(nullptr);
}

// False when the message changes nothing: no such parameter or attribute,
// or a value while the component is not heard.
bool SetParam(TCompSession& session, int n, int attribute, std::intptr_t lParam) {
  if (n < 1 || n > MaxParams || !session.CompForm) return false;
  const int i = n - 1;
  const int type = session.Row(i).Type;
  if (type == PXCT_NONE || RowControls(session, i).empty()) return false;
  TParamControls& controls = session.Entry().Controls[std::size_t(i)];
  switch (attribute) {
    case PXCA_VALUE:
    case PXCA_MIN:
    case PXCA_MAX:
    case PXCA_STEP:
    case PXCA_DECIMALS:
      // A component that keeps answering its values with new ones is not
      // heard any more in the last round allowed (MaxOwnRounds).
      if (session.Gate.Deaf()) return false;
      ChangeValues(session, [&] {
        if (attribute == PXCA_VALUE) SetValue(session, i, type, lParam);
        else if (attribute == PXCA_DECIMALS) {
          if (type == PXCT_FLOAT && controls.Spin) controls.Spin->SetDecimal(FloatDecimals(std::int32_t(lParam)));
        } else {
          SetLimit(session, i, type, attribute, lParam);
        }
      });
      return true;
    case PXCA_CAPTION: return SetCaption(session, i, type, lParam);
    case PXCA_VISIBLE:
    case PXCA_ENABLED:
      for (TControl* c : RowControls(session, i))
        if (attribute == PXCA_VISIBLE) c->SetVisible(lParam != 0);
        else c->SetEnabled(lParam != 0);
      return true;
    default: return false;
  }
}

// Whether a message may act in the scope of the call it comes from (a
// message from outside the running session's calls never acts). What
// reaches the user's picture, its size, its undo and changed mark, the
// window or the tool acts only from the component tool's own calls on the
// image; the pictures of a preview or a thumbnail are the call's own, and a
// brush or a leaving component has no say over them. A new image comes only
// from the run on the image: outside it the next run would put the old
// picture back at once.
bool MayAct(unsigned msg, TCallScope scope) {
  const bool image = scope == TCallScope::Image, run = scope == TCallScope::Run;
  switch (msg) {
    // During a run: the request to stop.
    case PXCM_PREVIEW: return image || run;
    // During a run they would end the tool under the component's call.
    case PXCM_OK:
    case PXCM_CANCEL: return image;
    case PXCM_NEWIMAGE: return run;
    // The dialog's controls; a leaving component's are being freed.
    case PXCM_SETPARAM: return scope != TCallScope::Leaving;
    // The window's progress bar belongs to the run on the image.
    case PXCM_PROGRESSMAX: return run;
    // Progress answers whether to go on; the automatic preview is the
    // session's, but not a leaving component's.
    case PXCM_PROGRESS: return true;
    default: return scope != TCallScope::Leaving;
  }
}

}  // namespace

void ReleaseRetiredPixels() { Retired().clear(); }

void ComponentMessage(platform::TMessage& Message) {
  // Refused until acted on; a new image refused has no pixels.
  Message.Result = Message.Msg == PXCM_NEWIMAGE ? 0 : PXCR_REFUSED;
  const tools::P_icon* current = tools::Context().CurrentTool;
  if (!RunningComponentTool() || (current != &component_tool && current != &component_brush_tool)) return;
  // The messages come through the main window: only one sent from inside a
  // call of the running session's component reaches its run.
  TCompSession* session = RunningCompSession();
  TCompGate* gate = TCompGate::Calling();
  if (!session || gate != &session->Gate) return;
  const TCallScope scope = gate->Scope();
  if (!MayAct(Message.Msg, scope)) return;
  const int n = int(Message.WParam & 0xFFFF), attribute = int((Message.WParam >> 16) & 0xFFFF);
  pixmora::TProgress& progress = pixmora::Progress();
  platform::TApplication* app = platform::Application();
  const bool run = scope == TCallScope::Run;
  // What the program handles meanwhile may end the session.
  const std::weak_ptr<TCompGate*> life = gate->Guard();
  // A run asked to stop: every message of it lets the program handle what
  // waits, so that the user can always leave whatever the component does
  // with the stop. Once the user leaves and the component was told to stop,
  // the next message it sends is its last: its call is left (host_record.cpp).
  if (run && !ComponentRunGoesOn()) {
    if (ComponentRunLeft() && gate->WasToldToStop()) {
      gate->LeaveCall();
      if (Message.Msg == PXCM_PROGRESS) Message.Result = 1;
      return;
    }
    if (app && Message.Msg != PXCM_PROGRESS) app->ProcessMessages();
    if (!TCompGate::Alive(life)) return;
  }
  bool done = true;
  switch (Message.Msg) {
    case PXCM_PREVIEW:
      // Its own run it may stop, unless the user stopped it first: an OK
      // run the user let keep its result is not taken back.
      if (run) {
        if (gate->Stopped()) done = false;
        else StopComponentRun();
      } else {
        done = gate->Ask(TGateItem::Preview);
      }
      break;
    // Carried out once the call has returned, within the component's rounds.
    case PXCM_OK: done = gate->Ask(TGateItem::Ok); break;
    case PXCM_CANCEL: done = gate->Ask(TGateItem::Cancel); break;
    case PXCM_NEWIMAGE: Message.Result = NewImage(n, int(Message.LParam)); break;
    case PXCM_SETPARAM: done = SetParam(*session, n, attribute, Message.LParam); break;
    case PXCM_PROGRESS: {
      // Only a run on the image can be stopped and lets the queue run, also
      // once it was asked to stop; an instant preview, a thumbnail or a dab
      // is told to stop.
      if (run) {
        if (ComponentRunGoesOn()) progress.StepProgress(n);
        if (app) app->ProcessMessages();
      }
      Message.Result = run && ComponentRunGoesOn() ? 0 : 1;
      if (!TCompGate::Alive(life)) return;
      break;
    }
    case PXCM_PROGRESSMAX: progress.SetProgressMax(n); break;
    case PXCM_AUTOPREVIEW_ON: session->CompAutoPreview = 1; break;
    case PXCM_AUTOPREVIEW_OFF: session->CompAutoPreview = 0; break;
    default: done = false; break;
  }
  if (Message.Msg != PXCM_NEWIMAGE && Message.Msg != PXCM_PROGRESS && done) Message.Result = PXCR_DONE;
  // The answer the component gets while the user leaves is a stop (or a
  // refusal): it has been told.
  if (run && !ComponentRunGoesOn() && ComponentRunLeft()) gate->StopTold();
}

}  // namespace filters
