/*
 * A modal dialog that edits the colour of one swatch through three RGB bars, three number edits, a
 * hue bar and a saturation/value field. The RGB bars hold the colour: whichever control the user
 * moves, the change ends at them, and RGBChange writes the swatch at once and brings the other
 * controls into line. ColorChangeSource says who began a change (0 nobody, 1 the hue bar, 2 the
 * field, 3 the RGB bars) and stops the controls from driving each other in circles. EditColor
 * frames the edit: it saves the opening colour and finally writes the saved one, which OK
 * replaces.
 */
#include "tools/colour/color_sel.h"

#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "components/docking/caption_painter.h"
#include "imaging/buffer.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"

using namespace platform;

namespace tools {

rasteron::Buffer* HSVField = nullptr;
THSVFieldCursor HSVFieldCursor;
int ColorChangeSource = 0;
TColorSel* ColorSel = nullptr;

namespace {

constexpr int FieldSize = 128;
// The centres of the three channel bars, which the labels sit under.
constexpr int BarCentre[3] = {149, 183, 217};

}  // namespace

// Saturation runs along x and value down y, both in steps of 2. The falling channels are kept in
// 16.16 fixed point and lowered column by column, which saves a division per pixel. The field
// needs allocated pixels, at least 128 x 128.
void DrawHSVField(rasteron::Buffer& field, int hue) {
  hue %= 360;
  // The remainder keeps the sign, so -30 becomes 330: sector 5, frac 30.
  if (hue < 0) hue += 360;
  const int sector = hue / 60, frac = hue % 60;
  for (int y = 0; y < FieldSize; ++y) {
    const int v = 2 * y;
    // The fall of the lowest channel per column, so that p is v * (255 - 2x) / 255. At y = 127, v
    // is 254 and step 130557, and x = 64 gives p = 126.
    const int step = (2 * v << 16) / 255;
    // With frac 30, q and t fall half as fast as p: hue 90 at that same pixel gives (190, 254,
    // 126).
    const int qstep = step * frac / 60;
    const int tstep = step * (60 - frac) / 60;
    int p = v << 16, q = p, t = p;
    unsigned* row = field.PixelAt(0, y);
    for (int x = 0; x < FieldSize; ++x) {
      const int pi = p >> 16, qi = q >> 16, ti = t >> 16;
      switch (sector) {
        case 0: row[x] = Pixel(v, ti, pi); break;
        case 1: row[x] = Pixel(qi, v, pi); break;
        case 2: row[x] = Pixel(pi, v, ti); break;
        case 3: row[x] = Pixel(pi, qi, v); break;
        case 4: row[x] = Pixel(ti, pi, v); break;
        default: row[x] = Pixel(v, pi, qi); break;
      }
      p -= step;
      q -= qstep;
      t -= tstep;
    }
  }
}

// Gives 0 to 255, or -1 for text that is no such number: "FF" is 255 in hex and refused in
// decimal, "256" is refused in both.
int ParseChannel(const QString& text, bool hex) {
  if (text.isEmpty()) return -1;
  int value = 0;
  for (const QChar c : text) {
    const int digit = c.isDigit() ? c.digitValue() : -1;
    int d = digit;
    if (hex && d < 0) {
      const QChar l = c.toLower();
      if (l >= QLatin1Char('a') && l <= QLatin1Char('f')) d = 10 + (l.unicode() - 'a');
    }
    // isDigit also accepts the digits of other scripts, which the test for codes above 127 turns
    // away.
    if (d < 0 || d >= (hex ? 16 : 10) || c.unicode() > 127) return -1;
    value = value * (hex ? 16 : 10) + d;
    if (value > 255) return -1;
  }
  return value;
}

TColorSel::TColorSel(TComponent* AOwner) : TForm(AOwner) {
  SetName("ColorSel");
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(biSystemMenu);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetHelpContext(1000);
  SetCaption(" ");
  SetClientWidth(324);
  SetClientHeight(186);

  HSVBuf = new pixmora::TBuffer(this, this);
  HSVBuf->SetName("HSVBuf");
  HSVBuf->SetBounds(8, 8, FieldSize, FieldSize);
  HSVBuf->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    HSVBufMouseDown(s, b, sh, x, y);
  };
  HSVBuf->OnMouseMove = [this](TComponent* s, TShiftState sh, int x, int y) { HSVBufMouseMove(s, sh, x, y); };
  HSVBuf->OnMouseUp = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    HSVBufMouseUp(s, b, sh, x, y);
  };

  HVal = new TScrollBar(this, this);
  HVal->SetName("HVal");
  HVal->SetKind(sbHorizontal);
  HVal->SetBounds(8, 142, FieldSize, 17);
  HVal->SetParams(0, 0, 359);
  HVal->SetLargeChange(32);
  HVal->SetHint("H Value");
  HVal->SetShowHint(true);
  HVal->OnChange = [this](TComponent* s) { HValChange(s); };

  TScrollBar** bars[3] = {&Red, &Green, &Blue};
  TEdit** edits[3] = {&RedEdit, &GreenEdit, &BlueEdit};
  TLabel** labels[3] = {&RedLab, &GreenLab, &BlueLab};
  const char* names[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    // The bars run upside down: position 0 stands for channel value 255. OnChange is set after
    // SetParams, so that call cannot run RGBChange while some of the bars do not exist yet.
    auto* bar = *bars[i] = new TScrollBar(this, this);
    bar->SetName(names[i]);
    bar->SetKind(sbVertical);
    bar->SetBounds(BarCentre[i] - 8, 8, 17, FieldSize);
    bar->SetParams(0, 0, 255);
    bar->SetLargeChange(32);
    bar->OnChange = [this](TComponent* s) { RGBChange(s); };

    auto* label = *labels[i] = new TLabel(this, this);
    label->SetName(QString(names[i]) + "Lab");
    label->SetCaption(names[i]);
    label->SetAutoSize(true);
    label->SetTop(140);
    label->SetLeft(BarCentre[i] - label->Width() / 2);

    auto* edit = *edits[i] = new TEdit(this, this);
    edit->SetName(QString(names[i]) + "Edit");
    edit->SetMaxLength(3);
    edit->SetBounds(BarCentre[i] - 15, 158, 31, 21);
    edit->OnChange = [this](TComponent* s) { EditChange(s); };
    edit->OnExit = [this](TComponent* s) { EditChange(s); };
  }

  OkBtn = new TButton(this, this);
  OkBtn->SetName("OkBtn");
  OkBtn->SetCaption("&Ok");
  OkBtn->SetHint("Accept Color");
  OkBtn->SetDefault(true);
  OkBtn->SetBounds(242, 8, 75, 25);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  CancelBtn = new TButton(this, this);
  CancelBtn->SetName("CancelBtn");
  CancelBtn->SetCaption("&Cancel");
  CancelBtn->SetHint("Abandon Color");
  CancelBtn->SetCancel(true);
  CancelBtn->SetBounds(242, 40, 75, 25);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };
  HelpBtn = new TButton(this, this);
  HelpBtn->SetName("HelpBtn");
  HelpBtn->SetCaption("&Help");
  HelpBtn->SetBounds(242, 72, 75, 25);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName("Cap");

  HSVField = new rasteron::Buffer;
  HSVField->Alloc({FieldSize, FieldSize});
  HSVBuf->SetBuffer(HSVField);
  Cap->SetActiveEndColor(ColourHooks().CaptionActiveColor);
  Cap->SetInactiveEndColor(ColourHooks().CaptionInactiveColor);
  RedrawField();
  ColorSel = this;
}

TColorSel::~TColorSel() {
  if (ColorSel == this) ColorSel = nullptr;
  HSVBuf->SetBuffer(nullptr);
  delete HSVField;
  HSVField = nullptr;
}

QString TColorSel::SwatchCaption() const {
  const TColourHooks& hooks = ColourHooks();
  if (!swatch_) return {};
  if (swatch_ == hooks.DrawCol) return QString::fromStdString(pixmora::LangText("SelDrawCol"));
  if (swatch_ == hooks.BackCol) return QString::fromStdString(pixmora::LangText("SelBackCol"));
  if (swatch_ == hooks.ShadowCol && hooks.CurrentTool && hooks.CurrentTool() == TColourTool::Text)
    return QString::fromStdString(pixmora::LangText("SelShadCol"));
  if (swatch_ == hooks.AdobeCol) {
    const auto* key = reinterpret_cast<const QString*>(swatch_->Tag());
    return key ? pixmora::LangText(*key) : QString::fromStdString(pixmora::LangText("SelAdobeCol"));
  }
  QString label;
  if (hooks.ComponentSwatchLabel && hooks.ComponentSwatchLabel(swatch_, label)) return label;
  return {};
}

void TColorSel::EditColor(TShape* swatch) {
  // The Tag packs the hue of the colour; a cancelled edit puts it back too.
  const qintptr oldTag = swatch->Tag();
  BeginEdit(swatch);
  const TModalResult result = ShowModal();
  if (swatch_) {
    // The bars painted the swatch during the edit, so both outcomes must write it. The saved
    // values are bar positions, hence the 255 minus.
    SetSwatchPixel(swatch_, Pixel(255 - savedRed_, 255 - savedGreen_, 255 - savedBlue_));
    if (result != mrOk) swatch_->SetTag(oldTag);
  }
  // The swatch may not outlive this edit (a component's parameter swatches).
  swatch_ = nullptr;
  ColorsChanged();
}

void TColorSel::BeginEdit(TShape* swatch) {
  swatch_ = swatch;
  // Read before the closing RGBChange puts a packed hue into Tag, which SwatchCaption may take for
  // a pointer.
  Cap->SetApplicationName(SwatchCaption());
  TLabel* labels[3] = {RedLab, GreenLab, BlueLab};
  for (int i = 0; i < 3; ++i) labels[i]->SetLeft(BarCentre[i] - labels[i]->Width() / 2);

  const std::uint32_t c = SwatchPixel(swatch);
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  const TNotifyEvent redChange = Red->OnChange, greenChange = Green->OnChange;
  // With Red and Green silent, no half-loaded colour reaches the swatch or moves the hue bar. Blue
  // is set last with its handler on, when the other two are already right, and the closing
  // RGBChange does the work even if Blue did not move.
  Red->OnChange = nullptr;
  Green->OnChange = nullptr;
  Red->SetPosition(255 - r);
  ShowChannel(RedEdit, r);
  Green->SetPosition(255 - g);
  ShowChannel(GreenEdit, g);
  ShowChannel(BlueEdit, b);
  savedRed_ = 255 - r;
  savedGreen_ = 255 - g;
  savedBlue_ = 255 - b;
  Red->OnChange = redChange;
  Green->OnChange = greenChange;
  Blue->SetPosition(255 - b);
  RGBChange(nullptr);
}

std::uint32_t TColorSel::BarColour() const {
  return Pixel(255 - Red->Position(), 255 - Green->Position(), 255 - Blue->Position());
}

void TColorSel::ShowChannel(TEdit* edit, int value) {
  const bool hex = pixmora::ColorInHex;
  // An edit that already says this value keeps its text, so typing is not
  // rewritten under the cursor ("F" stays, not "0F").
  if (ParseChannel(edit->text(), hex) == value) return;
  // Without the flag SetText could come back through EditChange and move the bar.
  settingEdit_ = true;
  edit->SetText(hex ? QString("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() : QString::number(value));
  settingEdit_ = false;
}

void TColorSel::RGBChange(TComponent* Sender) {
  const std::uint32_t c = BarColour();
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  if (swatch_) {
    SetSwatchPixel(swatch_, c);
    ColorsChanged();
  }
  if (Sender == Red) ShowChannel(RedEdit, r);
  else if (Sender == Green) ShowChannel(GreenEdit, g);
  else if (Sender == Blue) ShowChannel(BlueEdit, b);

  int h, s, v;
  RGBToHSV(r, g, b, &h, &s, &v);
  // While the hue bar or the field drives, the other bars' changes follow
  // the whole way: neither the hue bar nor the field's point moves under the
  // user because one channel was set before the next.
  const int source = ColorChangeSource;
  // Read back from RGB, the saturation could be lost: black cannot tell which saturation it was
  // made with.
  if (source != 1 && source != 2) {
    saturation_ = s;
    value_ = v;
  }
  if (source == 0 && !dragging_) {
    // 3 makes HValChange only redraw, without setting the RGB bars from the hue. HValChange leaves
    // 0 behind, hence the restore from source at the end.
    ColorChangeSource = 3;
    HVal->SetPosition(h);
  }
  // Hue 120 with saturation and value 255 packs as 0x78FFFF.
  if (swatch_) swatch_->SetTag(qintptr(HVal->Position()) << 16 | saturation_ << 8 | value_);
  RedrawField();
  ColorChangeSource = source;
}

void TColorSel::HValChange(TComponent*) {
  if (ColorChangeSource == 0) {
    ColorChangeSource = 1;
    SetBarsFromHSV();
  }
  RedrawField();
  ColorChangeSource = 0;
}

// Callers set ColorChangeSource to 1 or 2 first. A SetPosition that changes a bar runs RGBChange
// with a mixed colour: going from red to green passes through black, which must not reach
// saturation_ and value_.
void TColorSel::SetBarsFromHSV() {
  int r, g, b;
  HSVToRGB(HVal->Position(), saturation_, value_, &r, &g, &b);
  Red->SetPosition(255 - r);
  Green->SetPosition(255 - g);
  Blue->SetPosition(255 - b);
}

void TColorSel::RedrawField() {
  // The marker is a pixel of the field itself, so the whole field is drawn again to remove the old
  // one.
  DrawHSVField(*HSVField, HVal->Position());
  const std::uint32_t c = BarColour();
  // Brightness in percent weights, 0 to 25500: full green is 15045, full blue 2805. The marker is
  // black above the threshold, else white.
  const int weight = 30 * int(c >> 16 & 0xFF) + 59 * int(c >> 8 & 0xFF) + 11 * int(c & 0xFF);
  HSVField->PutPixel({saturation_ / 2, value_ / 2}, weight > MarkerThreshold ? 0x000000u : 0xFFFFFFu);
  HSVBuf->Invalidate();
}

void TColorSel::PickFieldPoint() {
  saturation_ = 2 * HSVFieldCursor.x;
  value_ = 2 * HSVFieldCursor.y;
  // Doubling reaches only 254, so the corner (127, 127) is lifted to 255 to let the full colour be
  // picked.
  if (saturation_ == 254 && value_ == 254) saturation_ = value_ = 255;
  ColorChangeSource = 2;
  SetBarsFromHSV();
  RedrawField();
  ColorChangeSource = 0;
}

void TColorSel::HSVBufMouseDown(TComponent*, TMouseButton, TShiftState, int X, int Y) {
  HSVFieldCursor = {std::clamp(X, 0, FieldSize - 1), std::clamp(Y, 0, FieldSize - 1)};
  dragging_ = true;
  PickFieldPoint();
}

void TColorSel::HSVBufMouseMove(TComponent*, TShiftState, int X, int Y) {
  HSVFieldCursor = {std::clamp(X, 0, FieldSize - 1), std::clamp(Y, 0, FieldSize - 1)};
  if (dragging_) PickFieldPoint();
}

void TColorSel::HSVBufMouseUp(TComponent*, TMouseButton, TShiftState, int, int) { dragging_ = false; }

void TColorSel::EditChange(TComponent* Sender) {
  if (settingEdit_) return;
  TScrollBar* bar = Sender == RedEdit ? Red : Sender == GreenEdit ? Green : Sender == BlueEdit ? Blue : nullptr;
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!bar || !edit) return;
  const int value = ParseChannel(edit->text(), pixmora::ColorInHex);
  // Text that does not parse leaves the bar alone. Typing 200 in decimal moves it to 253, 235 and
  // 55 in turn.
  if (value >= 0) bar->SetPosition(255 - value);
}

// EditColor writes these positions to the swatch after the dialog closes; without them it would
// put the opening colour back.
void TColorSel::OkBtnClick(TComponent*) {
  savedRed_ = Red->Position();
  savedGreen_ = Green->Position();
  savedBlue_ = Blue->Position();
  SetModalResult(mrOk);
}

void TColorSel::CancelBtnClick(TComponent*) { SetModalResult(mrCancel); }

void TColorSel::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

}  // namespace tools

#include "moc_color_sel.cpp"
