// The dialog's construction, its controls' places, the keys, help and the end.
#include "filters/saveoptim/save_optim_form.h"

#include "app/commands/format_list.h"
#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/docking/ds_progress.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "platform/winmsg.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

TSaveOptimForm* SaveOptimForm = nullptr;
// True whenever no trial runs: RunTrialSave clears it just before saving and sets it again
// afterwards.
bool SaveOptimStop = true;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int lastLeft = -1, lastTop = 0;

// The tab control spans 4 to 204, so the boxes at 212 leave a gap of 8.
constexpr int TabWidth = 200, BoxLeft = 212, BoxTop = 4, BoxGap = 4;

// The form is the owner whatever the parent is; HoldControls and ReleaseControls find the controls
// by walking the form's components.
TCheckBox* MakeCheck(TSaveOptimForm* form, QWidget* parent, const char* name, const char* caption, int top) {
  auto* c = new TCheckBox(form, parent);
  c->SetName(QString::fromLatin1(name));
  c->SetCaption(QString::fromLatin1(caption));
  c->SetBounds(12, top, 176, 17);
  return c;
}

TButton* MakeButton(TSaveOptimForm* form, const char* name, const char* caption, int left, int top, int width) {
  auto* b = new TButton(form, form);
  b->SetName(QString::fromLatin1(name));
  b->SetCaption(QString::fromLatin1(caption));
  b->SetBounds(left, top, width, 25);
  return b;
}

}  // namespace

// The order of the steps matters. Controls exist before they are translated, the format list is
// filled before default records need the JPEG index, and the records are set before PageChange
// shows the first one.
TSaveOptimForm::TSaveOptimForm(TComponent* AOwner) : TForm(AOwner) {
  SaveOptimForm = this;
  SetName(QStringLiteral("SaveOptimForm"));
  SetBorderStyle(bsDialog);
  // The form sees keys before the focused control does, which is why FormKeyDown has to ask where
  // the focus is.
  SetKeyPreview(true);
  SetHelpContext(HelpContextNumber);
  // Two columns of boxes with a gap between them and a margin of 4. The 34 added to the height
  // below is the strip for the bottom buttons and the progress panel: 6 above the panel, its 22,
  // and 6 below.
  SetClientWidth(BoxLeft + 2 * BoxWidth4 + BoxGap + 4);
  SetClientHeight(BoxTop + 2 * BoxHeight + BoxGap + 34);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Save Optimizer"));
  SetCaption(QStringLiteral(" "));
  BuildControls();
  BuildPreviews();
  BuildConfigControls();
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  // 1. Buffers and trial names; the texts; the caption's colours.
  for (auto& b : buffer_) b = std::make_unique<pixmora::UDBuffer>();
  trial_ = std::make_unique<TTrialFolder>();
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[SaveOptimForm]"));
  // Taken after the translation, so the kept texts are in the user's language when tabs 3 and 4
  // are shown again.
  tabText3_ = TabControl->TabText(2);
  tabText4_ = TabControl->TabText(3);
  // The two colours are filled by the call and are read only when it returns true.
  if (std::int32_t active, inactive; tools::Host().CaptionEndColours(active, inactive)) {
    Cap->SetActiveEndColor(ColorToRGB(active));
    Cap->SetInactiveEndColor(ColorToRGB(inactive));
  }
  ProgressBar->SetVisible(false);

  // 2. The place of the run, first centred on the work area.
  PlaceAtRememberedPlace(*this, lastLeft, lastTop);

  // 3. The writable formats as the save dialog lists them.
  std::string filter;
  pixmora::BuildFormatFilter(filter, true);
  QStringList types;
  const QStringList entries = QString::fromStdString(filter).split(QLatin1Char('|'));
  // The filter alternates descriptions and patterns, so every second entry is a name: "PNG
  // (*.png)|*.png" adds "PNG". The order must be kept, because item i is later looked up as
  // writable format i + 1.
  for (int i = 0; i + 1 < entries.size(); i += 2) {
    const QString text = entries[i].left(entries[i].indexOf(QStringLiteral(" (*")));
    // Without a JPEG entry the index stays 0, the first format.
    if (text == QLatin1String("JPEG")) jpegIndex_ = int(types.size());
    types << text;
  }
  Type->SetItems(types);

  // 4. The slots' buffers at the image's size, black; never-set records.
  bool haveMemory = tools::Context().CurImage && tools::Context().CurImage->pixels;
  // All slots get a buffer or none does: the first failed allocation ends the loop, and the
  // buffers made so far are freed below.
  for (int i = 0; haveMemory && i < SlotCount; ++i) {
    buffer_[size_t(i)]->Alloc({tools::Context().CurImage->Width(), tools::Context().CurImage->Height()});
    if (!buffer_[size_t(i)]->pixels) {
      haveMemory = false;
      break;
    }
    buffer_[size_t(i)]->Box(buffer_[size_t(i)]->clip, 0);
    PreviewBuf[size_t(i)]->SetBuffer(buffer_[size_t(i)].get());
  }
  // The records live outside the form, so settings from an earlier dialog are kept and only
  // records never set get defaults.
  for (int i = 0; i < SlotCount; ++i)
    if (SaveOptimSlot[size_t(i)].Format == NeverSet) SetSlotDefaults(SaveOptimSlot[size_t(i)], i, jpegIndex_);
  if (!haveMemory) {
    for (int i = 0; i < SlotCount; ++i) {
      // The view lets go of the buffer before its pixels are freed. This path is also taken
      // without an image, but then no message is shown.
      PreviewBuf[size_t(i)]->SetBuffer(nullptr);
      buffer_[size_t(i)]->Free();
    }
    if (tools::Context().CurImage) tools::Host().LangMessageBox("NoMem", "Err", MB_ICONEXCLAMATION);
    // The dialog closes as cancelled as soon as it runs.
    PostMessage(CancelBtn, BM_CLICK);
  }

  // 5. The open hand on the views; slot 1 shown.
  currentSlot_ = -1;
  // As currentSlot_ is -1, PageChange loads the first record and does not first store the still
  // unset controls over one.
  TabControl->SetTabIndex(0);
  PageChange(this);

  // 6. The stored configurations.
  ListConfigurations();

  // 7. The zoom that fits the image into a box.
  if (tools::Context().CurImage)
    zoom_ = InitialZoom(tools::Context().CurImage->Width(), tools::Context().CurImage->Height());
  lastZoom_ = zoom_;
  ApplyPreviewZoom();
}

// The buffers are members and go before the base class destroys the child controls, so the views
// must drop them here or they would point at freed buffers for a while.
TSaveOptimForm::~TSaveOptimForm() {
  for (pixmora::TBuffer* view : PreviewBuf)
    if (view) view->SetBuffer(nullptr);
  // A form created later may have taken the global over; only its own entry is cleared.
  if (SaveOptimForm == this) SaveOptimForm = nullptr;
}

// One set of controls serves all four slots: PageChange stores them into the slot being left and
// fills them from the one being entered. Every option's handler leads to ParamChange, directly or
// through another handler, so a change makes a finished preview out of date.
void TSaveOptimForm::BuildControls() {
  TabControl = new TTabControl(this, this);
  TabControl->SetName(QStringLiteral("TabControl"));
  TabControl->SetBounds(4, 4, TabWidth, 292);
  TabControl->SetTabs({QStringLiteral("&1"), QStringLiteral("&2"), QStringLiteral("&3"), QStringLiteral("&4")});
  TabControl->OnChange = [this](TComponent* s) { PageChange(s); };
  QWidget* tc = TabControl;

  Type = new TComboBox(this, tc);
  Type->SetName(QStringLiteral("Type"));
  Type->SetStyle(csDropDownList);
  Type->SetBounds(12, 34, 176, 21);
  Type->OnChange = [this](TComponent* s) { TypeComboChange(s); };
  CDepth = new TComboBox(this, tc);
  CDepth->SetName(QStringLiteral("CDepth"));
  CDepth->SetStyle(csDropDownList);
  CDepth->SetBounds(12, 62, 176, 21);
  CDepth->OnChange = [this](TComponent* s) { SetDitherAndLimitCols(s); };

  LimitCB = MakeCheck(this, tc, "LimitCB", "&Limit to", 94);
  // Narrower than the other boxes: it ends at 112 and leaves room for the number field at 128.
  LimitCB->SetWidth(100);
  LimitCB->OnClick = [this](TComponent* s) { SetDitherAndLimitCols(s); };
  LimitED = new kit::TKitSpinEdit(this, tc);
  LimitED->SetName(QStringLiteral("LimitED"));
  LimitED->SetBounds(128, 92, 60, 21);
  // With the range 2 to 256 the value never collides with 0, which stands for no limit in the save
  // parameters.
  LimitED->SetMinValue(2);
  LimitED->SetMaxValue(256);
  LimitED->SetValue(DefaultColourLimit);
  LimitED->OnChange = [this](TComponent* s) { ParamChange(s); };
  DitherCB = MakeCheck(this, tc, "DitherCB", "&Dither", 120);
  DitherCB->OnClick = [this](TComponent* s) { ParamChange(s); };
  TranspCB = MakeCheck(this, tc, "TranspCB", "&Transparent", 142);
  TranspCB->OnClick = [this](TComponent* s) { ParamChange(s); };
  InterlCB = MakeCheck(this, tc, "InterlCB", "&Interlaced/Progressive", 164);
  InterlCB->OnClick = [this](TComponent* s) { ParamChange(s); };

  QLabel = new TLabel(this, tc);
  QLabel->SetName(QStringLiteral("QLabel"));
  QLabel->SetCaption(QStringLiteral("Quality"));
  QLabel->SetBounds(12, 190, 100, 13);
  QValue = new TLabel(this, tc);
  QValue->SetName(QStringLiteral("QValue"));
  QValue->SetAlignment(taRightJustify);
  QValue->SetAutoSize(false);
  QValue->SetBounds(148, 190, 40, 13);
  QScbar = new TScrollBar(this, tc);
  QScbar->SetName(QStringLiteral("QScbar"));
  QScbar->SetKind(sbHorizontal);
  QScbar->SetBounds(12, 208, 176, 17);
  // Starts at 75 in a range of 1 to 100, which also fits the 8-bit quality of the save parameters.
  QScbar->SetParams(75, 1, 100);
  QScbar->SetLargeChange(10);
  QScbar->OnChange = [this](TComponent* s) { QualityChange(s); };

  SizeValue = new TLabel(this, tc);
  SizeValue->SetName(QStringLiteral("SizeValue"));
  SizeValue->SetAutoSize(false);
  SizeValue->SetBounds(12, 234, 176, 13);
  PrevBtn = new TButton(this, tc);
  PrevBtn->SetName(QStringLiteral("PrevBtn"));
  PrevBtn->SetCaption(QStringLiteral("Preview"));
  PrevBtn->SetBounds(12, 256, 176, 25);
  // Enter presses this button, so it first makes the preview and, pressed again on a finished one,
  // accepts it.
  PrevBtn->SetDefault(true);
  PrevBtn->OnClick = [this](TComponent* s) { PreviewBtnClick(s); };
}

void TSaveOptimForm::BuildPreviews() {
  for (int i = 0; i < SlotCount; ++i) {
    auto* box = new TScrollBox(this, this);
    box->SetName(QStringLiteral("SBox%1").arg(i + 1));
    box->SetAutoScroll(false);
    // No scroll bars: the arrow keys move the views through PanPreviews, which acts on all of
    // them.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->SetColor(clBtnShadow);
    // Boxes 1 and 2 are the left column, 3 and 4 the right one.
    const int column = i / 2, row = i % 2;
    // For i = 2 the column is 1 and the row 0: left is 212 + BoxWidth4 + 4 and top is 4.
    box->SetBounds(BoxLeft + column * (BoxWidth4 + BoxGap), BoxTop + row * (BoxHeight + BoxGap), BoxWidth4, BoxHeight);
    SBox[size_t(i)] = box;
    auto* view = new pixmora::TBuffer(this, box);
    view->SetName(QStringLiteral("PreviewBuf%1").arg(i + 1));
    // The tag divided by ViewTagStep, less one, is the slot: 350 / 100 - 1 = 2. HoldControls
    // therefore must not use the tags of the views for its own notes.
    view->SetTag((i + 1) * ViewTagStep + ViewTagStep / 2);
    view->SetCursor(tools::crOpenHand);
    view->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      PreviewBufMouseDown(s, b, sh, x, y);
    };
    view->OnMouseMove = [this](TComponent* s, TShiftState sh, int x, int y) { PreviewBufMouseMove(s, sh, x, y); };
    view->OnMouseUp = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      PreviewBufMouseUp(s, b, sh, x, y);
    };
    PreviewBuf[size_t(i)] = view;
  }
  const int top = BoxTop + 2 * BoxHeight + BoxGap + 6;
  ProgPanel = new TPanel(this, this);
  ProgPanel->SetName(QStringLiteral("ProgPanel"));
  ProgPanel->SetBevelOuter(bvLowered);
  ProgPanel->SetCaption(QString());
  ProgPanel->SetBounds(BoxLeft, top, 2 * BoxWidth4 + BoxGap, 22);
  ProgressBar = new docking::TDSProgress(this, ProgPanel);
  ProgressBar->SetName(QStringLiteral("ProgressBar"));
  // The width is only a start; SaveOptimProgressStart fits the bar to the space left of ZoomLab.
  ProgressBar->SetBounds(4, 3, 200, 16);
  ZoomLab = new TLabel(this, ProgPanel);
  ZoomLab->SetName(QStringLiteral("ZoomLab"));
  ZoomLab->SetTop(4);
}

void TSaveOptimForm::BuildConfigControls() {
  Config4Combo = new TComboBox(this, this);
  Config4Combo->SetName(QStringLiteral("Config4Combo"));
  Config4Combo->SetStyle(csDropDown);
  Config4Combo->SetSorted(true);
  Config4Combo->SetBounds(4, 304, TabWidth, 21);
  Config4Combo->OnChange = [this](TComponent* s) { Config4ComboChange(s); };
  // Three buttons of 64 with gaps of 4 end at 204, in line with the field above.
  Ret4Btn = MakeButton(this, "Ret4Btn", "&Recall", 4, 330, 64);
  Ret4Btn->OnClick = [this](TComponent* s) { Ret4BtnClick(s); };
  Add4Btn = MakeButton(this, "Add4Btn", "&Store", 72, 330, 64);
  Add4Btn->OnClick = [this](TComponent* s) { Add4BtnClick(s); };
  Del4Btn = MakeButton(this, "Del4Btn", "D&elete", 140, 330, 64);
  Del4Btn->OnClick = [this](TComponent* s) { Del4BtnClick(s); };
  const int bottom = BoxTop + 2 * BoxHeight + BoxGap + 3;
  CancelBtn = MakeButton(this, "CancelBtn", "&Cancel", 4, bottom, 80);
  CancelBtn->SetCancel(true);
  // A click alone ends the dialog as cancelled; the constructor relies on this when it posts a
  // click for want of an image or memory.
  CancelBtn->SetModalResult(mrCancel);
  ExpandBtn = MakeButton(this, "ExpandBtn", "<<", 88, bottom, 32);
  ExpandBtn->OnClick = [this](TComponent* s) { ExpandBtnClick(s); };
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", 124, bottom, 80);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
}

// A handled key is set to 0 so that no control acts on it as well. The early returns leave the key
// as it is for the focused control.
void TSaveOptimForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  const bool inLimit = LimitED->Focused();
  switch (Key) {
    case VK_ESCAPE:
      if (inLimit) {
        // Escape in the number field only leaves the field; the next Escape cancels the dialog.
        PrevBtn->SetFocus();
      } else {
        SaveOptimStop = true;  // a running trial ends first
        SetModalResult(mrCancel);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // In the two edit fields the arrows keep their usual meaning of moving the caret or changing
      // the value.
      if (inLimit || Config4Combo->Focused()) return;
      if (Key == VK_LEFT) PanPreviews(ArrowPan, 0);
      else if (Key == VK_RIGHT) PanPreviews(-ArrowPan, 0);
      else if (Key == VK_UP) PanPreviews(0, ArrowPan);
      else PanPreviews(0, -ArrowPan);
      break;
    case VK_ADD:
      // At either end of the zoom range the key is left unhandled and the zoom stays as it is.
      if (zoom_ >= MaxZoom) return;
      zoom_ = ZoomStep(zoom_, true);
      ApplyPreviewZoom();
      break;
    case VK_SUBTRACT:
      if (zoom_ <= MinZoom) return;
      zoom_ = ZoomStep(zoom_, false);
      ApplyPreviewZoom();
      break;
    default: return;
  }
  Key = 0;
}

void TSaveOptimForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

// Works once only; closed_ turns a second call into nothing, so the place and the result are not
// written again.
void TSaveOptimForm::FormClose(TComponent*, TCloseAction& Action) {
  if (closed_) return;
  closed_ = true;
  lastLeft = Left();
  lastTop = Top();
  // The trial files go with their folder.
  for (int i = 0; i < SlotCount; ++i) {
    trial_->Remove(trialName_[size_t(i)]);
    trialName_[size_t(i)].clear();
  }
  // From here on RunTrialSave returns at once, as it asks for this folder first.
  trial_.reset();
  if (ModalResult() == mrOk && acceptedSlot_ >= 0) {
    // Stores the controls into the current slot's record before it is read. Accepting made that
    // slot the accepted one, so the controls, CDepth among them, show the settings to hand over.
    PageChange(this);
    const TSaveOptimSlot& s = SaveOptimSlot[size_t(acceptedSlot_)];
    SaveOptimResult.Type = s.Format;
    // The record has only an index into the depth list of its format, so the code is taken from
    // the text on show.
    SaveOptimResult.Depth = DepthCodeOf(CDepth->Text());
    SaveOptimResult.Limit = s.LimitOn != 0;
    SaveOptimResult.Colors = s.Limit;
    SaveOptimResult.Dither = s.Dither != 0;
    SaveOptimResult.Transparent = s.Transparent != 0;
    SaveOptimResult.MultiPass = s.Interlaced != 0;
    SaveOptimResult.Quality = s.Quality;
  }
  Action = caFree;
}

// FormClose runs here after the modal loop, however that ended. The action it sets is dropped, so
// the form is not freed and the caller can go on to read SaveOptimResult.
int TSaveOptimForm::Execute() {
  const TModalResult result = ShowModal();
  TCloseAction action = caFree;
  FormClose(this, action);
  return result;
}

void TSaveOptimForm::ForgetPlace() { lastLeft = -1, lastTop = 0; }

}  // namespace filters

#include "moc_save_optim_form.cpp"
