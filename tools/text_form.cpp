/*
 * Builds the Write Text dialog and ties its controls to text_tool, which does the drawing.
 * InstallTextForm gives the tool an opener; showing the form loads the tool's fields into the
 * controls, with Updating set so that loading is not taken for editing. Later changes reach the
 * tool through FontChanged, or through RemovePreview and DrawPreview for alignment and anchor, and
 * Controls gives the whole state back. Closing hands over the last state and frees the form.
 * Handlers compare text_tool.Dialog() with this form before they touch the preview, as a closed
 * form can outlive its turn.
 */
#include "tools/text_form.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPolygonF>
#include <QTransform>
#include <QWindow>

#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/buttons.h"
#include "platform/colors.h"
#include "platform/convert.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/tool_context.h"
#include "tools/text_fonts.h"

namespace tools {

using namespace platform;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int lastLeft = -1, lastTop = 0;

// Side of the square anchor picture: three cells each way.
constexpr int HandleSize = 3 * TTextForm::HandleCell;
// How long after a click in the picture the dialog takes the keyboard back
// from a window the window manager activates.
constexpr int ReclaimMs = 1000;

// A digit typed into a field takes the number out of its range for good (a
// size of 100000, or 0 where the least is 1): refused, as no further digit
// brings it back. A field too narrow would show such a number cut.
bool DigitLeavesRange(kit::TKitSpinEdit* e, char16_t key) {
  if (key < u'0' || key > u'9') return false;
  // Builds the text as it would stand after the key: the digit goes in at the cursor, and a
  // selection is dropped first because typing replaces it.
  QString t = e->text();
  int at = e->cursorPosition();
  if (e->hasSelectedText()) {
    at = e->selectionStart();
    t.remove(at, e->selectedText().size());
  }
  t.insert(at, QChar(key));
  bool ok = false;
  const double v = t.replace(platform::DecimalSeparator(), u'.').toDouble(&ok);
  // Text that is no number yet, such as a digit put before a minus sign, is let through.
  if (!ok) return false;
  // With a range of 4 to 999, a 0 after "100" makes 1000 and is refused, but a lone 1 passes
  // although it is below 4, since 16 may follow. With -16383 as the least, a 4 after "-1638" is
  // refused.
  const double least = double(e->MinValue()), most = double(e->MaxValue());
  if (v > most && v > 0) return true;
  if (v < least && v < 0) return true;
  // Only zeros where the least is above zero: no digit after them helps.
  return e->ValueType() == kit::vtInt && least > 0 && v == 0;
}

// Makes a number field whose changes all go to the form's FontChanged. Zero decimals leaves the
// field's value type as it is; any other count turns it into a float field, which DigitLeavesRange
// treats differently for zeros.
kit::TKitSpinEdit* MakeSpin(TTextForm* form, QWidget* parent, const QString& name, double min, double max, QRect bounds,
                            const QString& hint, int decimals = 0) {
  auto* e = new kit::TKitSpinEdit(form, parent);
  e->SetName(name);
  if (decimals) {
    e->SetValueType(kit::vtFloat);
    e->SetDecimal(decimals);
  }
  e->SetMinValue(min);
  e->SetMaxValue(max);
  e->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  e->SetAlignment(taRightJustify);
  e->SetHint(hint);
  e->SetShowHint(true);
  e->OnChange = [form](TComponent* s) { form->FontChanged(s); };
  e->OnKeyPress = [e](TComponent*, char16_t& key) {
    if (!DigitLeavesRange(e, key)) return;
    // A zero key swallows the digit, so the field keeps its text and no change is reported.
    key = 0;
    MessageBeep(0);
  };
  return e;
}

// Buttons given the same group release one another; a group of its own makes a button an
// independent on/off switch. All may be up unless the caller turns that off afterwards.
TSpeedButton* MakeToggle(TTextForm* form, QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int group, const QString& hint) {
  auto* b = new TSpeedButton(form, parent);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetGroupIndex(group);
  b->SetAllowAllUp(true);
  b->SetBounds(left, top, 23, 22);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

TGroupBox* MakeBox(TTextForm* form, const QString& name, const QString& caption, QRect bounds) {
  auto* g = new TGroupBox(form, form);
  g->SetName(name);
  g->SetCaption(caption);
  g->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  return g;
}

TLabel* MakeLabel(TTextForm* form, QWidget* parent, const QString& name, const QString& caption, int left, int top,
                  TControl* focus) {
  auto* l = new TLabel(form, parent);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetAutoSize(true);
  l->SetLeft(left);
  l->SetTop(top);
  // The linked control takes the focus when the label's underlined letter is pressed with Alt.
  if (focus) l->SetFocusControl(focus->Widget());
  return l;
}

TButton* MakeButton(TTextForm* form, const QString& name, const QString& caption, int top) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  // The buttons form a column right of the text box: 392 + 75 = 467 leaves a margin of 8 in the
  // client width of 475.
  b->SetBounds(392, top, 75, 25);
  return b;
}

// Four short lines laid out as the alignment says.
QPixmap AlignGlyph(int alignment) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QApplication::palette().color(QPalette::ButtonText));
  static const int widths[4] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    // Lines lie within columns 2 to 13. The second, 8 wide, starts at 2 when left-aligned, at 2 +
    // (12 - 8) / 2 = 4 when centred and at 14 - 8 = 6 when right-aligned; justified makes all four
    // 12 wide.
    const int w = alignment == taJustified ? 12 : widths[i];
    const int x = alignment == taCentre ? 2 + (12 - w) / 2 : alignment == taRight ? 14 - w : 2;
    g.drawLine(x, 3 + 3 * i, x + w - 1, 3 + 3 * i);
  }
  return p;
}

}  // namespace

// Paints the nine anchor cells, numbered row by row from 0 at the top left to 8 at the bottom
// right, with the chosen one filled. A number outside 0 to 8 leaves them all hollow.
QImage DrawAnchorPicture(int chosen) {
  const QPalette pal = QApplication::palette();
  QImage img(HandleSize, HandleSize, QImage::Format_RGB32);
  img.fill(pal.color(QPalette::Button));
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing, false);
  const QColor line = pal.color(QPalette::Dark);
  for (int cell = 0; cell < 9; ++cell) {
    // Column and row relative to the middle cell, from -1 to 1. Cell 2, top right, gives dx 1 and
    // dy -1.
    const int dx = cell % 3 - 1, dy = cell / 3 - 1;
    const QPointF centre(cell % 3 * TTextForm::HandleCell + 7.5, cell / 3 * TTextForm::HandleCell + 7.5);
    QPolygonF shape;
    if (dx == 0 && dy == 0) {
      shape << QPointF(-3, -3) << QPointF(3, -3) << QPointF(3, 3) << QPointF(-3, 3);
    } else {
      // An arrow pointing from the block's middle to this point of it.
      shape << QPointF(6, 0) << QPointF(0, -5) << QPointF(0, -2) << QPointF(-5, -2) << QPointF(-5, 2) << QPointF(0, 2)
            << QPointF(0, 5);
      // The arrow is drawn pointing right and then turned. As y grows downwards, cell 2 gives
      // atan2(-1, 1), or -45 degrees, which points it up and to the right. The middle cell has no
      // direction, hence its square.
      shape = QTransform().rotate(std::atan2(double(dy), double(dx)) * 180.0 / M_PI).map(shape);
    }
    shape.translate(centre);
    g.setPen(cell == chosen ? pal.color(QPalette::ButtonText) : line);
    g.setBrush(cell == chosen ? QBrush(pal.color(QPalette::ButtonText)) : Qt::NoBrush);
    g.drawPolygon(shape);
  }
  return img;
}

// Creates the controls and connects their handlers, but loads no values; FormShow does that.
// Change events raised while the controls are set up stop in FontChanged, because the opener has
// not yet returned this form to the tool.
TTextForm::TTextForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("TextForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetHelpContext(HelpContextNumber);
  // Lets the form see keys before the focused control does, which FormKeyDown needs to catch
  // Escape inside a field.
  SetKeyPreview(true);
  SetClientWidth(475);
  SetClientHeight(270);

  TextBox = new TMemo(this, this);
  TextBox->SetName(QStringLiteral("TextBox"));
  TextBox->SetBounds(8, 8, 376, 112);
  TextBox->SetWordWrap(false);
  TextBox->SetHint(QStringLiteral("The text; each line break starts a new line"));
  TextBox->OnChange = [this](TComponent* s) { FontChanged(s); };

  FontType = new TComboBox(this, this);
  FontType->SetName(QStringLiteral("FontType"));
  FontType->SetStyle(csDropDownList);
  FontType->SetBounds(8, 128, 176, 21);
  FontType->SetDropDownCount(16);
  FontType->SetHint(QStringLiteral("Font"));
  FontType->SetShowHint(true);
  // The list is read once for each form. The tool stores the choice as an index into it, and the
  // drop-down style allows no name from outside it.
  FontType->SetItems(SystemFontFamilies());
  FontType->OnChange = [this](TComponent* s) { FontChanged(s); };
  FontSize = MakeSpin(this, this, QStringLiteral("FontSize"), 4, 999, {190, 128, 56, 21}, QStringLiteral("Font size"));

  // Each entry points at the member that receives its button, so one loop can create the button
  // and fill the field.
  struct Style {
    TSpeedButton** button;
    const char* name;
    const char* caption;
    const char* hint;
  } styles[] = {
      {&BoldBtn, "BoldBtn", "B", "Bold"},
      {&ItalicBtn, "ItalicBtn", "I", "Italic"},
      {&UnderlineBtn, "UnderlineBtn", "U", "Underline"},
      {&OutlineBtn, "OutlineBtn", "O", "Outline"},
      {&ShadowBtn, "ShadowBtn", "S", "Shadow"},
  };
  // Groups 10 to 14 keep the five styles independent, so bold and italic can be down together. The
  // first three buttons also show their own style in their caption's font.
  for (int i = 0; i < 5; ++i) {
    auto* b = *styles[i].button =
        MakeToggle(this, this, styles[i].name, styles[i].caption, 254 + 26 * i, 127, 10 + i, styles[i].hint);
    QFont f = b->font();
    f.setBold(i == 0);
    f.setItalic(i == 1);
    f.setUnderline(i == 2);
    b->setFont(f);
    b->OnClick = [this](TComponent* s) { FontChanged(s); };
  }

  SizeBox = MakeBox(this, QStringLiteral("SizeBox"), QStringLiteral("Size"), {8, 158, 92, 104});
  // As float fields these accept a typed 0 despite the least of 0.01, because 0.5 may follow.
  SizeX = MakeSpin(this, SizeBox, QStringLiteral("SizeX"), 0.01, 999.99, {24, 22, 62, 21},
                   QStringLiteral("Width in percent"), 2);
  SizeY = MakeSpin(this, SizeBox, QStringLiteral("SizeY"), 0.01, 999.99, {24, 50, 62, 21},
                   QStringLiteral("Height in percent"), 2);
  SizeXLab = MakeLabel(this, SizeBox, QStringLiteral("SizeXLab"), QStringLiteral("&X"), 8, 25, SizeX);
  SizeYLab = MakeLabel(this, SizeBox, QStringLiteral("SizeYLab"), QStringLiteral("&Y"), 8, 53, SizeY);

  ShadowBox = MakeBox(this, QStringLiteral("ShadowBox"), QStringLiteral("Shadow"), {106, 158, 76, 104});
  ShDepth = MakeSpin(this, ShadowBox, QStringLiteral("ShDepth"), 1, 999, {8, 22, 60, 21},
                     QStringLiteral("Shadow depth in pixels"));
  ShColor = new TShape(this, ShadowBox);
  ShColor->SetName(QStringLiteral("ShColor"));
  ShColor->SetBounds(8, 52, 60, 40);
  ShColor->SetHint(QStringLiteral("Shadow colour: left click to edit, right click for more"));
  ShColor->SetShowHint(true);
  ShColor->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    ShColorMouseDown(s, b, sh, x, y);
  };
  // The menu has no automatic link to the swatch: ShColorMouseDown pops it up at the mouse.
  ShColPopup = new TPopupMenu(this);
  ShColPopup->SetName(QStringLiteral("ShColPopup"));
  auto item = [this](const QString& name, const QString& caption, std::function<void(TComponent*)> click) {
    auto* i = new TMenuItem(this);
    i->SetName(name);
    i->SetCaption(caption);
    i->OnClick = std::move(click);
    ShColPopup->Items()->Add(i);
    return i;
  };
  ShColDialog = item(QStringLiteral("ShColDialog"), QStringLiteral("&Color dialog"),
                     [this](TComponent* s) { ColorDialogClick(s); });
  ShColDialog->SetDefault(true);
  ShColDrawing = item(QStringLiteral("ShColDrawing"), QStringLiteral("&Drawing Color"),
                      [this](TComponent* s) { DrawingColorClick(s); });
  ShColBackground = item(QStringLiteral("ShColBackground"), QStringLiteral("&Background Color"),
                         [this](TComponent* s) { BackgroundColorClick(s); });
  ShColPick = item(QStringLiteral("ShColPick"), QStringLiteral("&Pick from image"),
                   [this](TComponent* s) { PickColorClick(s); });

  PositionBox = MakeBox(this, QStringLiteral("PositionBox"), QStringLiteral("Position"), {188, 158, 92, 104});
  TextXPos = MakeSpin(this, PositionBox, QStringLiteral("TextXPos"), -16383, 16383, {24, 22, 62, 21},
                      QStringLiteral("Horizontal position"));
  TextYPos = MakeSpin(this, PositionBox, QStringLiteral("TextYPos"), -16383, 16383, {24, 50, 62, 21},
                      QStringLiteral("Vertical position"));
  PosXLab = MakeLabel(this, PositionBox, QStringLiteral("PosXLab"), QStringLiteral("X"), 8, 25, TextXPos);
  PosYLab = MakeLabel(this, PositionBox, QStringLiteral("PosYLab"), QStringLiteral("Y"), 8, 53, TextYPos);

  ParagraphBox = MakeBox(this, QStringLiteral("ParagraphBox"), QStringLiteral("Paragraph"), {286, 158, 108, 104});
  struct Align {
    TSpeedButton** button;
    const char* name;
    const char* hint;
  } aligns[] = {{&LeftAlBtn, "LeftAlBtn", "Align left"},
                {&CenterAlBtn, "CenterAlBtn", "Centre"},
                {&RightAlBtn, "RightAlBtn", "Align right"},
                {&JustifiedBtn, "JustifiedBtn", "Justify"}};
  // The four share group 1 and may not all be up, so one alignment stays chosen. The tags 1 to 4
  // are the ta* values: AlignBtnClick reads them back and LoadControls finds the button to press
  // by them.
  for (int i = 0; i < 4; ++i) {
    auto* b = *aligns[i].button =
        MakeToggle(this, ParagraphBox, aligns[i].name, QString(), 8 + 24 * i, 20, 1, aligns[i].hint);
    b->SetAllowAllUp(false);
    b->SetTag(i + 1);
    b->SetGlyph(AlignGlyph(i + 1));
    b->OnClick = [this](TComponent* s) { AlignBtnClick(s); };
  }
  Spacing = MakeSpin(this, ParagraphBox, QStringLiteral("Spacing"), 1, 512, {8, 72, 92, 21},
                     QStringLiteral("Distance from one line to the next"));
  SpacingLab = MakeLabel(this, ParagraphBox, QStringLiteral("SpacingLab"), QStringLiteral("S&pacing"), 8, 52, Spacing);

  HandleBox = MakeBox(this, QStringLiteral("HandleBox"), QStringLiteral("Anchor"), {400, 158, 68, 104});
  HandleImg = new TImage(this, HandleBox);
  HandleImg->SetName(QStringLiteral("HandleImg"));
  // Centred in the box, three pixels low.
  HandleImg->SetBounds((68 - HandleSize) / 2, (104 - HandleSize) / 2 + 3, HandleSize, HandleSize);
  HandleImg->SetHint(QStringLiteral("Which point of the text lies at the position"));
  HandleImg->SetShowHint(true);
  HandleImg->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    HandleImgMouseDown(s, b, sh, x, y);
  };

  OkBtn = MakeButton(this, QStringLiteral("OkBtn"), QStringLiteral("&Ok"), 8);
  OkBtn->SetHint(QStringLiteral("Write the text into the image"));
  OkBtn->SetShowHint(true);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  HelpBtn = MakeButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), 40);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  CancelBtn = MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), 72);
  CancelBtn->SetHint(QStringLiteral("Close the dialog"));
  CancelBtn->SetShowHint(true);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Write Text"));
  SetCaption(QStringLiteral(" "));

  OnShow = [this](TComponent* s) { FormShow(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  // The window manager activates the picture's window for the click that
  // placed the text, often after the click has been handled.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
    // Acts only while the time set by TakeKeyboard is running; after that the user can switch
    // windows freely. The form's own window gaining the focus needs no answer.
    if (!focus || focus == windowHandle() || reclaimUntil_.hasExpired()) return;
    // Menus and message boxes that come up keep the keyboard.
    if (focus->type() != Qt::Window) return;
    // Queued, so the form asks for activation after the current focus change has been handled and
    // not in the middle of it. With the form as context, a call still waiting is dropped if the
    // form is destroyed.
    QMetaObject::invokeMethod(
        this, [this] { Reclaim(); }, Qt::QueuedConnection);
  });

  DrawHandles();
  // Makes the shadow swatch known to the colour code outside the dialog; the destructor takes it
  // back.
  ColourHooks().ShadowCol = ShColor;
}

TTextForm::~TTextForm() {
  // A newer form may have registered its own swatch before this one is freed, so the hook is
  // cleared only if it still points here.
  if (ColourHooks().ShadowCol == ShColor) ColourHooks().ShadowCol = nullptr;
}

void TTextForm::ForgetPlace() { lastLeft = -1, lastTop = 0; }

void TTextForm::DrawHandles() { HandleImg->SetPicture(DrawAnchorPicture(anchor_)); }

// Selects the family by its exact name. A name not in the list gives index -1, no selection, which
// FormShow uses to detect a missing font.
void TTextForm::SelectFont(const std::string& name) {
  FontType->SetItemIndex(FontType->Items().indexOf(QString::fromStdString(name)));
}

// Puts a whole state into the controls. Setting them can run their change handlers, so the caller
// sets text_tool.Updating around the call.
void TTextForm::LoadControls(const TextControls& c) {
  TextBox->setPlainText(QString::fromStdString(c.Text));
  // Both of the tool's negative values, -1 for never shown and -2 for no font chosen, end up as no
  // selection, and so does an index past the end of the list.
  if (c.FontIndex >= 0 && c.FontIndex < FontType->count()) FontType->SetItemIndex(c.FontIndex);
  else FontType->SetItemIndex(-1);
  FontSize->SetAsInteger(c.FontSize);
  BoldBtn->SetDown(c.Style & tsBold);
  ItalicBtn->SetDown(c.Style & tsItalic);
  UnderlineBtn->SetDown(c.Style & tsUnderline);
  OutlineBtn->SetDown(c.Style & tsOutline);
  ShadowBtn->SetDown(c.Style & tsShadow);
  SizeX->SetValue(c.SizeX);
  SizeY->SetValue(c.SizeY);
  ShDepth->SetAsInteger(c.ShadowDepth);
  SetSwatchColour(ShColor, c.ShadowPixel);
  TextXPos->SetAsInteger(c.PosX);
  TextYPos->SetAsInteger(c.PosY);
  Spacing->SetAsInteger(c.Spacing);
  // Alignment and anchor live in fields of the form, which Controls reads instead of the buttons
  // or the picture. Clamping keeps a bad stored value from leaving every alignment button up or no
  // anchor cell marked.
  alignment_ = std::clamp(c.Alignment, 1, 4);
  for (TSpeedButton* b : {LeftAlBtn, CenterAlBtn, RightAlBtn, JustifiedBtn})
    if (b->Tag() == alignment_) b->SetDown(true);
  anchor_ = std::clamp(c.Anchor, 0, 8);
  DrawHandles();
}

// Places the form and fills it from the tool. The font default must come after LoadControls, which
// would otherwise clear it again on the first show, when the tool's index is still negative.
void TTextForm::FormShow(TComponent*) {
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[TextForm]"));
  Cap->SetActiveEndColor(ColourHooks().CaptionActiveColor);
  Cap->SetInactiveEndColor(ColourHooks().CaptionInactiveColor);
  PlaceAtRememberedPlace(*this, lastLeft, lastTop);
  bool firstTime = false;
  const TextControls c = text_tool.ControlsToShow(firstTime);
  // Stays set until the default font is chosen as well, so that neither step counts as an edit by
  // the user.
  text_tool.Updating = 1;
  LoadControls(c);
  // The first time the font is the default one, or the face fontconfig
  // puts in its place where the system lacks it.
  if (firstTime) {
    SelectFont("Times New Roman");
    if (FontType->ItemIndex() < 0) SelectFont(MatchedFontFamily("Times New Roman"));
  }
  text_tool.Updating = 0;
  // At level 0 the advanced controls are hidden but not reset: Controls still reads them, so the
  // stored outline, size, spacing or anchor goes on applying.
  const bool novice = pixmora::Level == 0;
  for (TControl* expert :
       std::initializer_list<TControl*>{OutlineBtn, ShadowBtn, ShadowBox, SizeBox, ParagraphBox, HandleBox})
    expert->SetVisible(!novice);
}

// Collects the state of all controls, for previews as well as for the final text. Without a
// selected font the index is -1 and FontName stays empty, which tells the tool that there is no
// font.
TextControls TTextForm::Controls() {
  TextControls c;
  c.Text = TextBox->toPlainText().toStdString();
  c.FontIndex = FontType->ItemIndex();
  if (c.FontIndex >= 0) c.FontName = FontType->currentText().toStdString();
  c.FontSize = FontSize->GetAsInteger();
  c.Style = (BoldBtn->Down() ? tsBold : 0) | (ItalicBtn->Down() ? tsItalic : 0) |
            (UnderlineBtn->Down() ? tsUnderline : 0) | (OutlineBtn->Down() ? tsOutline : 0) |
            (ShadowBtn->Down() ? tsShadow : 0);
  c.SizeX = double(SizeX->Value());
  c.SizeY = double(SizeY->Value());
  c.ShadowDepth = ShDepth->GetAsInteger();
  c.ShadowPixel = SwatchPixel(ShColor);
  c.PosX = TextXPos->GetAsInteger();
  c.PosY = TextYPos->GetAsInteger();
  c.Alignment = alignment_;
  c.Spacing = Spacing->GetAsInteger();
  c.Anchor = anchor_;
  return c;
}

void TTextForm::SetPosition(int x, int y) {
  TextXPos->SetAsInteger(x);
  TextYPos->SetAsInteger(y);
}

void TTextForm::SetSpacing(int spacing) { Spacing->SetAsInteger(spacing); }

void TTextForm::SetShadowPixel(std::uint32_t pixel) { SetSwatchColour(ShColor, pixel); }

void TTextForm::ClearText() { TextBox->clear(); }

// Qualified on purpose: a plain Close() here would be this method calling itself.
void TTextForm::Close() { TCustomForm::Close(); }

std::vector<int> TTextForm::FontCharsets(const std::string& name) { return FontFamilyCharsets(name); }

// Asked while the user types in any field of the dialog: the input method's
// language is the application's, so the focus stays where it is (moving it
// away and back would end the field's edit and select its text).
std::string TTextForm::InputLanguage() { return InputLanguageCode(); }

// Common change handler of the text box, font list, number fields and style buttons. The sender
// matters only for the font list, after which the tool re-reads the character sets, and for the
// spacing field, whose value the tool then keeps as the user's own.
void TTextForm::FontChanged(TComponent* Sender) {
  if (text_tool.Dialog() != this) return;
  TextChange source = TextChange::Other;
  if (Sender == FontType) source = TextChange::Font;
  else if (Sender == Spacing) source = TextChange::Spacing;
  text_tool.FontChanged(source);
}

void TTextForm::AlignBtnClick(TComponent* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  const bool ours = text_tool.Dialog() == this;
  // The old preview goes before the alignment changes and the new one is drawn after it, so the
  // tool never has to remove a block under settings it was not drawn with.
  if (ours) text_tool.RemovePreview();
  alignment_ = int(b->Tag());
  text_tool.Alignment = alignment_;
  if (ours) text_tool.DrawPreview();
}

void TTextForm::HandleImgMouseDown(TComponent*, TMouseButton, TShiftState, int X, int Y) {
  // Whole divisions give column and row: third column, first row is 2 + 0 * 3 = cell 2. The clamps
  // keep a press on or beyond the picture's edge within the nine cells.
  const int cell = std::clamp(X / HandleCell, 0, 2) + std::clamp(Y / HandleCell, 0, 2) * 3;
  if (cell == anchor_) return;
  anchor_ = cell;
  DrawHandles();
  const bool ours = text_tool.Dialog() == this;
  if (ours) text_tool.RemovePreview();
  text_tool.Anchor = cell;
  if (ours) text_tool.DrawPreview();
}

void TTextForm::ShColorMouseDown(TComponent* Sender, TMouseButton Button, TShiftState, int X, int Y) {
  // Left edits the colour directly; any other button opens the menu. Popup takes screen
  // coordinates, hence the conversion from the swatch's own.
  if (Button == mbLeft) return ColorDialogClick(Sender);
  const QPoint at = ShColor->ClientToScreen(QPoint(X, Y));
  ShColPopup->Popup(at.x(), at.y());
}

void TTextForm::ColorDialogClick(TComponent*) {
  // The colour dialog previews through ColorsChanged as it edits.
  // The form may be gone when the dialog closes (the tool rebuilt it).
  const QPointer<TTextForm> self(this);
  if (ColorSel) ColorSel->EditColor(ShColor);
  if (self && text_tool.Dialog() == this) text_tool.ColorsChanged();
}

void TTextForm::DrawingColorClick(TComponent*) {
  // Copies the colour into the swatch. The swatch has no change handler in the form, so the tool
  // has to be told by ColorsChanged; the background entry works the same way.
  SetSwatchColour(ShColor, Context().DrawColor);
  if (text_tool.Dialog() == this) text_tool.ColorsChanged();
}

void TTextForm::BackgroundColorClick(TComponent*) {
  SetSwatchColour(ShColor, Context().BackColor);
  if (text_tool.Dialog() == this) text_tool.ColorsChanged();
}

void TTextForm::PickColorClick(TComponent*) {
  // No colour is known yet: the next click in the image supplies it, and SetShadowPixel is the way
  // for the tool to show it in the swatch.
  if (text_tool.Dialog() == this) text_tool.StartPicking();
}

void TTextForm::OkBtnClick(TComponent*) {
  // Leaves the form open, so another text can be typed and placed after this one.
  if (text_tool.Dialog() == this) text_tool.WriteText();
}

// Takes the same path as any other close, so FormClose still passes the controls to the tool and
// their values are kept.
void TTextForm::CancelBtnClick(TComponent*) { Close(); }

void TTextForm::TakeKeyboard() {
  // Reclaim runs at once and again for each window activated within this time. Only this method
  // sets the time; Reclaim does not extend it, so the two cannot keep each other going.
  reclaimUntil_.setRemainingTime(ReclaimMs);
  Reclaim();
}

void TTextForm::Reclaim() {
  // A hidden form or a disabled text box must not pull the keyboard away from the picture.
  if (!isVisible() || !TextBox->isEnabled()) return;
  if (!isActiveWindow()) {
    raise();
    activateWindow();
  }
  TextBox->setFocus(Qt::OtherFocusReason);
}

void TTextForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

// Escape works in two steps. With the cursor in a field, the first press only takes the focus out
// of it; the next finds no child control focused and closes the dialog.
void TTextForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != this && isAncestorOf(focus)) {
    // Escape first leaves the control; a second one closes.
    focus->clearFocus();
    // With the form itself focused, the test above fails on the next Escape and the key reaches
    // Close.
    setFocus();
  } else {
    Close();
  }
}

// Runs for each way of closing: Cancel, Escape, the title bar or the tool's own Deactivate. The
// place is stored even when the tool no longer uses this form, but only its current dialog may
// hand over values.
void TTextForm::FormClose(TComponent*, TCloseAction& Action) {
  Action = caFree;
  // Freed later: a resume in the same command opens the next one under the name.
  SetName(QString());
  lastLeft = Left();
  lastTop = Top();
  if (text_tool.Dialog() != this) return;
  // The controls are read here while they still exist. True means the user closed the dialog, so
  // the tool has to be left as well; when Deactivate caused the close, the change of tool is
  // already under way and must not be started again.
  if (text_tool.DialogClosed(Controls())) pixmora::Tools().ReselectLastTool(true);
}

void InstallTextForm() {
  SetTextDialogOpener([]() -> TextDialog* {
    // Show runs FormShow, so the controls are loaded before the tool receives the pointer. The
    // application owns the form, which frees itself on closing; the tool must not delete it.
    auto* form = new TTextForm(Application());
    form->Show();
    return form;
  });
}

}  // namespace tools

#include "moc_text_form.cpp"
