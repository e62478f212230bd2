// The slot controls: switching slots, a format's depths and options, the
// trial save behind the slot button and the progress hooks it installs.
#include <sys/stat.h>

#include "app/commands/format_list.h"
#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "app/services/progress.h"
#include "components/docking/caption_painter.h"
#include "components/docking/ds_progress.h"
#include "components/kit/spin_edit.h"
#include "filters/saveoptim/save_optim_form.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "platform/ticks.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// Looks the text up in the host's current language. The depth list is filled with these texts and
// DepthCodeOf compares against them, so both must come from here.
QString Msg(const char* key) { return QString::fromStdString(tools::Host().LangText(key)); }

// The k-th writable format (0-based, as the format list shows them).
rasteron::GFXFile* FormatAt(int index) { return pixmora::WritableFormat(index + 1); }

}  // namespace

// Format and depth are stored as list indexes, and the depth index is meaningful only together
// with the format. The slot is a parameter and not currentSlot_, so that recall can fill slots
// that are not on show.
void TSaveOptimForm::StoreControls(int slot) {
  TSaveOptimSlot& s = SaveOptimSlot[size_t(slot)];
  s.Format = Type->ItemIndex();
  s.Depth = CDepth->ItemIndex();
  s.LimitOn = LimitCB->Checked();
  s.Limit = int(LimitED->GetValue());
  s.Dither = DitherCB->Checked();
  s.Transparent = TranspCB->Checked();
  s.Interlaced = InterlCB->Checked();
  s.Quality = QScbar->Position();
}

// Stores the controls into the slot being left, then loads the one being entered. With the tab
// unchanged only the storing happens, and FormClose and Add4BtnClick call it for just that.
void TSaveOptimForm::PageChange(TComponent*) {
  if (currentSlot_ >= 0) StoreControls(currentSlot_);
  const int selected = TabControl->TabIndex();
  if (selected == currentSlot_ || selected < 0) return;
  currentSlot_ = selected;
  // Filling the controls below can fire their handlers, and ParamChange would then turn a finished
  // preview into one to be made again. The state is kept here and put back at the end.
  const std::int32_t state = slotState_[size_t(selected)];
  const TSaveOptimSlot s = SaveOptimSlot[size_t(selected)];
  Type->SetItemIndex(s.Format);
  // Before the other controls: it refills the depth list, and it sets the options to those of the
  // image, which the record then overrides.
  TypeComboChange(this);
  CDepth->SetItemIndex(s.Depth);
  SetDitherAndLimitCols(this);
  LimitCB->SetChecked(s.LimitOn);
  LimitED->SetValue(s.Limit);
  DitherCB->SetChecked(s.Dither);
  TranspCB->SetChecked(s.Transparent);
  InterlCB->SetChecked(s.Interlaced);
  QScbar->SetPosition(s.Quality);
  QValue->SetCaption(QString::number(QScbar->Position()));
  slotState_[size_t(selected)] = state;
  ShowSlotButton();
}

// The slot button and the size label as the current slot's state says; only
// the slot whose trial runs may press its button meanwhile.
void TSaveOptimForm::ShowSlotButton() {
  if (currentSlot_ < 0) return;
  switch (slotState_[size_t(currentSlot_)]) {
    case ssPreviewed:
      PrevBtn->SetCaption(Msg("SOAccept"));
      SizeValue->SetCaption(Msg("SOSize") + QStringLiteral(": ") + QString::number(slotSize_[size_t(currentSlot_)]));
      break;
    case ssSaving:
      PrevBtn->SetCaption(Msg("SOCancel"));
      SizeValue->SetCaption(QString());
      break;
    default:
      PrevBtn->SetCaption(Msg("SOPreview"));
      SizeValue->SetCaption(QString());
      break;
  }
  PrevBtn->SetEnabled(trialSlot_ < 0 || trialSlot_ == currentSlot_);
}

// During a trial all these controls are disabled, so the wish goes into the tag, where
// HoldControls keeps its notes, and ReleaseControls carries it out. A switch to a lossy slot
// meanwhile thus gives the quality bar a tag of 1, and it is enabled when the trial ends.
void TSaveOptimForm::SetSlotControlEnabled(TControl* control, bool enabled) {
  if (trialSlot_ >= 0) control->SetTag(enabled);
  else control->SetEnabled(enabled);
}

// Refills the depth list for the chosen format, picks its first entry and resets the options to
// the image's own save parameters. Callers that want other values must set them afterwards.
void TSaveOptimForm::TypeComboChange(TComponent*) {
  rasteron::GFXFile* format = FormatAt(Type->ItemIndex());
  if (!format) return;
  QStringList depths;
  for (const TDepthChoice& c : DepthChoicesOf(*format)) depths << Msg(c.Key);
  CDepth->SetItems(depths);
  CDepth->SetItemIndex(0);
  SetSlotControlEnabled(InterlCB, format->interlace);
  const bool lossy = format->lossy > 0;
  for (TControl* c : std::initializer_list<TControl*>{QLabel, QScbar, QValue}) SetSlotControlEnabled(c, lossy);
  const rasteron::GFXSaveParams wanted =
      tools::Context().CurImage ? tools::Context().CurImage->SaveParams : rasteron::GFXSaveParams{};
  // Zero colours means no limit; the number field then keeps its last value.
  if (wanted.colors != 0) {
    LimitCB->SetChecked(true);
    LimitED->SetValue(wanted.colors);
  } else {
    LimitCB->SetChecked(false);
  }
  // Called directly as well, so the enabling follows the new depth list even when the limit box
  // did not change.
  SetDitherAndLimitCols(this);
  TranspCB->SetChecked(wanted.transparent);
  InterlCB->SetChecked(wanted.interlaced);
}

// Dithering is offered when the colours are reduced, either by a palette or grey depth or by the
// limit: a true colour depth with a limit of 64 has it, without the limit it does not.
void TSaveOptimForm::SetDitherAndLimitCols(TComponent*) {
  SetSlotControlEnabled(LimitED, LimitCB->Checked());
  const int code = DepthCodeOf(CDepth->Text());
  const bool palette = code == dcMono || code == dc16 || code == dc256 || code == dcGrey || code == dcAdaptive;
  SetSlotControlEnabled(DitherCB, palette || LimitCB->Checked());
  ParamChange(this);
}

// Only a finished preview goes out of date; a running trial keeps its state. While recall fills
// the slots there is no current slot, and nothing happens.
void TSaveOptimForm::ParamChange(TComponent*) {
  if (currentSlot_ < 0 || slotState_[size_t(currentSlot_)] != ssPreviewed) return;
  slotState_[size_t(currentSlot_)] = ssNotPreviewed;
  PrevBtn->SetCaption(Msg("SOPreview"));
}

void TSaveOptimForm::QualityChange(TComponent* Sender) {
  QValue->SetCaption(QString::number(QScbar->Position()));
  ParamChange(Sender);
}

// Compares texts, as the list differs from format to format and its indexes say nothing alone. The
// last entry is left out of the loop, and a text that is not found gives dcAdaptive.
int TSaveOptimForm::DepthCodeOf(const QString& depthText) const {
  for (size_t i = 0; i + 1 < DepthChoices.size(); ++i)
    if (depthText == Msg(DepthChoices[i].Key)) return DepthChoices[i].Code;
  return dcAdaptive;
}

int TSaveOptimForm::DepthIndexOf(int code) const {
  // A code that is none of the fixed depths stands for the adaptive entry.
  const char* key = "SOAD";
  for (size_t i = 0; i + 1 < DepthChoices.size(); ++i)
    if (DepthChoices[i].Code == code) key = DepthChoices[i].Key;
  // Gives -1 when the current list lacks the depth, so the list must already be that of the wanted
  // format.
  return int(CDepth->Items().indexOf(Msg(key)));
}

// One button with three meanings by the slot's state: accept, stop or start. The check on
// trialSlot_ keeps a second trial from starting inside the first, which is possible because clicks
// are handled while a trial runs.
void TSaveOptimForm::PreviewBtnClick(TComponent*) {
  if (currentSlot_ < 0) return;
  switch (slotState_[size_t(currentSlot_)]) {
    case ssPreviewed:
      acceptedSlot_ = currentSlot_;
      SetModalResult(mrOk);
      break;
    // Sets only the flag; the running save learns of it at its next progress step.
    case ssSaving: SaveOptimStop = true; break;
    default:
      if (trialSlot_ < 0) RunTrialSave(currentSlot_);
      break;
  }
}

// Notes in each control's tag whether it was enabled, then disables it. ReleaseControls must
// follow and has to pass over the same controls, or a tag would be read that was never set here.
void TSaveOptimForm::HoldControls() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(Components(i));
    if (!c || c == PrevBtn || c == TabControl || dynamic_cast<docking::TCaptionPainterSystemButton*>(c)) continue;
    // The views keep their slot tags; they are enabled again in any case.
    if (dynamic_cast<pixmora::TBuffer*>(c) == nullptr) c->SetTag(c->Enabled());
    c->SetEnabled(false);
  }
}

void TSaveOptimForm::ReleaseControls() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(Components(i));
    if (!c || c == PrevBtn || c == TabControl || dynamic_cast<docking::TCaptionPainterSystemButton*>(c)) continue;
    // A tag of 0 marks a control that was disabled before, or was meant to be since, and it stays
    // so.
    if (dynamic_cast<pixmora::TBuffer*>(c) != nullptr || c->Tag() != 0) c->SetEnabled(true);
  }
}

// Saves synchronously, but the progress steps handle messages, so the user can change tabs
// meanwhile. The settings are therefore read from the controls before the save starts, and
// everything after it goes by slot and not by currentSlot_.
void TSaveOptimForm::RunTrialSave(int slot) {
  if (!tools::Context().CurImage || !trial_ || !trial_->Valid()) return;
  rasteron::GFXFile* format = FormatAt(Type->ItemIndex());
  if (!format) return;
  // 1. A new trial file in place of the last one.
  const bool lossy = QScbar->Enabled();
  std::string& name = trialName_[size_t(slot)];
  // The old file goes under its old name first, as another format can give the new one another
  // extension.
  trial_->Remove(name);
  name = trial_->FileName(slot, *format);
  trial_->Remove(name);

  // 2. The parameters; the format comes from the name's extension.
  rasteron::GFXSaveParams params;
  const int code = DepthCodeOf(CDepth->Text());
  ApplyDepthCode(code, params);
  params.quality = std::uint8_t(QScbar->Position());
  params.interlaced = InterlCB->Checked();
  // Zero stands for no limit; the field's 2 to 256 fit the 16-bit value.
  params.colors = std::int16_t(LimitCB->Checked() ? int(LimitED->GetValue()) : 0);
  params.dither = DitherCB->Checked();
  params.transparent = TranspCB->Checked();

  // 3. and 4. Only the slot button and the tabs stay usable.
  HoldControls();
  trialSlot_ = slot;
  slotState_[size_t(slot)] = ssSaving;
  PrevBtn->SetCaption(Msg("SOCancel"));
  SizeValue->SetCaption(QString());
  // Must be cleared before the save, since the flag rests at true and the first progress step
  // would stop it.
  SaveOptimStop = false;
  rasteron::GFXFile::SetProgFunc(SaveOptimProgressStart, SaveOptimProgressStep, SaveOptimProgressEnd);

  // 5. and 6. Save, then read back what a reader would see.
  pixmora::UDBuffer& target = *buffer_[size_t(slot)];
  // Nothing is saved unless the name could be reserved; a result of 0 means success.
  bool ok = trial_->Reserve(name) && SaveOptimFiles().Save(name, *tools::Context().CurImage, params) == 0;
  if (ok && !SaveOptimStop) {
    // Fewer colours or a lossy format can change the pixels, so the file is read back. Otherwise
    // the image is copied, which spares the loading. The lossy flag was taken from the quality bar
    // before HoldControls disabled it.
    if (code < dcTrueColor || lossy) {
      ok = SaveOptimFiles().Load(target, name) == 0 && target.pixels;
    } else {
      target.Alloc({tools::Context().CurImage->Width(), tools::Context().CurImage->Height()});
      ok = target.pixels != nullptr;
      if (ok) target.Copy(*tools::Context().CurImage, {0, 0}, 0xFFFFFFFF);
    }
    // A load that left no pixels detaches the view, so it does not draw from an empty buffer.
    PreviewBuf[size_t(slot)]->SetBuffer(target.pixels ? &target : nullptr);
    PreviewBuf[size_t(slot)]->Invalidate();
  } else {
    // A stopped trial counts as failed even if the save itself returned 0.
    ok = false;
  }
  struct stat st {};
  // Without a size to report the slot falls back to not previewed.
  if (ok && stat(name.c_str(), &st) != 0) ok = false;
  slotState_[size_t(slot)] = ok ? ssPreviewed : ssNotPreviewed;
  slotSize_[size_t(slot)] = ok ? std::int32_t(st.st_size) : 0;
  SaveOptimStop = true;

  // 7. The standard hooks again; the controls as they were.
  pixmora::InstallProgressHooks();
  // Before ShowSlotButton, which would otherwise keep the button disabled if the user has moved to
  // another tab.
  trialSlot_ = -1;
  ReleaseControls();
  ShowSlotButton();
}

// The hooks are static and reach the dialog through the global, so they must cope with its
// absence.
void TSaveOptimForm::SaveOptimProgressStart() {
  TSaveOptimForm* f = SaveOptimForm;
  if (!f) return;
  f->ProgressBar->SetMax(100);
  f->ProgressBar->SetPosition(0);
  // Leaves 6 before the zoom label and never goes below 10: a label at 300 and a bar at 4 give
  // 290.
  f->ProgressBar->SetWidth(std::max(10, f->ZoomLab->Left() - 6 - f->ProgressBar->Left()));
  f->ProgressBar->SetVisible(true);
  f->stepTicks_ = GetTickCount();
}

bool TSaveOptimForm::SaveOptimProgressStep(int percent) {
  TSaveOptimForm* f = SaveOptimForm;
  if (!f) return !SaveOptimStop;
  // Moves the bar at most once in StepInterval. The unsigned difference stays right when the tick
  // count wraps around to 0.
  if (GetTickCount() - f->stepTicks_ >= StepInterval) {
    f->stepTicks_ = GetTickCount();
    f->ProgressBar->SetPosition(percent);
  }
  // Runs at every step, not only when the bar moves. This is where a press on the stop button, a
  // change of tab or Escape gets through during a save, and the flag they may set is read just
  // below.
  Application()->ProcessMessages();
  // A dialog that is ending stops its trial too.
  if (f->ModalResult() != mrNone) SaveOptimStop = true;
  // False asks the running save to stop.
  return !SaveOptimStop;
}

void TSaveOptimForm::SaveOptimProgressEnd() {
  if (SaveOptimForm) SaveOptimForm->ProgressBar->SetVisible(false);
}

}  // namespace filters
