// The dialog's layout and its rows of parameter controls, one per line.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <exception>
#include <string>

#include <QFontMetrics>

#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_scan.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/component_table.h"
#include "filters/components/component_values.h"
#include "filters/components/param_limits.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// The dialog without the preview column, and the rows' width inside it.
constexpr int FormWidth = 264, RowWidth = 259;
// The buttons' block under the rows, and the preview's column.
constexpr int ButtonsHeight = 65, ButtonRows = 48, PreviewColumn = 260, PreviewMargin = 12, PreviewLeast = 122;
// Spin edits: 7 pixels a character and the spin button.
constexpr int CharWidth = 7, SpinButtonRoom = 29;
// The G row's window number, below its caption.
constexpr int WindowNumberTop = 26, WindowNumberWidth = 43;
// SwatchRight is the distance from the row's right edge to the swatch's left edge, so in a row 259
// wide the swatch covers 191 to 239.
constexpr int SwatchWidth = 48, SwatchHeight = 23, SwatchRight = 68;
constexpr int ButtonHeight = 22, CheckHeight = 17, SliderHeight = 17;
constexpr unsigned NoKey = 0xFFFFFFFF;

// "Level" 0 shows digits 0 and 1, 1 also 2; 3 to 9 are never shown.
bool LineHidden(const TParamRow& row) { return row.Level > pixmora::Level + 1; }

// Without a precision, to_chars writes the shortest text that reads back as the same double, at
// most 24 characters, so the buffer holds it and the result needs no error check. The point is a
// '.' whatever the locale, which PointPlace relies on.
std::string ShortestText(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// The 1-based place of the decimal point in the text, its length + 1
// without one.
int PointPlace(double v) {
  // 0.25 gives 2, -12.5 gives 4, and 10, which has no point, gives 3. The result is the number of
  // characters up to and including the point, a minus sign counted.
  const std::string text = ShortestText(v);
  const std::size_t point = text.find('.');
  return point == std::string::npos ? int(text.size()) + 1 : int(point) + 1;
}

// The minus sign counts as a character: -100 gives 4.
int Digits(int v) { return int(std::to_string(v).size()); }

// Copied with memcpy because a value may lie at any offset in the block, aligned or not. The
// caller's pointer moves on by the four bytes read.
std::int32_t Read32(const unsigned char*& at) {
  std::int32_t v;
  std::memcpy(&v, at, 4);
  at += 4;
  return v;
}

QRect Area() {
  const QRect area = pixmora::WorkArea;
  return area.isValid() ? area : DesktopWorkArea();
}

// The active image window's scroll area on the screen, or an empty one.
QRect ScrollArea() {
  tools::ScreenRect box;
  if (!tools::Host().ActiveScrollArea(box)) return {};
  return QRect(box.Left, box.Top, box.Width, box.Height);
}

// The caption is set here, before the callers ask for the label's width: SpinWidth and the slider
// row both fit their controls into what it leaves.
TLabel* CaptionLabel(TCompForm* form, const QString& text, int left, int top) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}

// right is the x of the edit's right edge, not a margin; the height stays the control's own. The
// window number edit of an image row carries the same 5 in the low byte of its Tag.
kit::TKitSpinEdit* RightSpin(TCompForm* form, int width, int right, int top) {
  auto* spin = new kit::TKitSpinEdit(form, form);
  spin->SetAlignment(taRightJustify);
  spin->SetTag(5);
  spin->SetBounds(right - width, top, width, spin->Height());
  return spin;
}

// A spin edit as wide as its line asks, within what the row leaves beside
// the caption, and never less than half the row: absurd limits or decimals
// do not run it over the caption or out of the dialog.
int SpinWidth(int asked, int w, const TLabel* caption) {
  // In a row 259 wide, a caption of 100 leaves 151, while one of 200 would leave 51 and gets half
  // the row, 129, instead. The clamp needs room to be at least 36, so w must be 72 or more.
  const int room = std::max(w / 2, w - caption->Width() - 8);
  return std::clamp(asked, SpinButtonRoom + CharWidth, room);
}

// Called after the value is set, so that filling a new row does not reach ParamsChanged as if the
// user had edited it.
void Connect(TCompForm* form, kit::TKitSpinEdit* spin) {
  spin->OnChange = [form](TComponent* s) { form->ParamsChanged(s); };
}

}  // namespace

// The 64-bit argument keeps item - 1 from overflowing at the lowest 32-bit number. Item 1 gives
// index 0; 0 and everything below give -1.
int ListIndex(std::int64_t item) { return int(std::clamp<std::int64_t>(item - 1, -1, INT32_MAX)); }

void SetSliderLimits(TScrollBar* bar, std::int64_t min, std::int64_t max, std::int64_t page, TSliderKeep keep) {
  const TSliderLimits fit = FitSliderLimits(min, max, page, keep);
  // A range the scroll bar refuses (a maximum below 0) leaves its range
  // as it was: the row is still built.
  try {
    bar->SetParams(bar->Position(), fit.Min, fit.Max);
  } catch (const std::exception&) {
  }
  // The range is read back from the bar, since a refused one has left the old limits in force. It
  // is 64 bits wide because Max - Min can exceed an int. The page is then held to at least 1 and
  // to what keeps range plus page within 32 bits: a span of 100 allows up to 2147483547, and a
  // span beyond INT32_MAX leaves a page of 1.
  const std::int64_t span = std::int64_t(bar->Max()) - bar->Min();
  bar->SetLargeChange(int(std::clamp<std::int64_t>(fit.Page, 1, std::max<std::int64_t>(1, INT32_MAX - span))));
}

// Both the dialog's height and the top of each following row come from these numbers, so a new
// type needs its height here as well as its case in AddParamControls; with 0 the next row would be
// laid over it. An image row is the 90 pixels of the thumbnail box and 4 more.
int ParamRowHeight(int typeCode) {
  switch (typeCode) {
    case PXCT_BUTTON: return 26;
    case PXCT_CHECK: return 23;
    case PXCT_FLOAT: return 25;
    case PXCT_IMAGE: return 94;
    case PXCT_INT: return 25;
    case PXCT_LIST: return 26;
    case PXCT_COLOR: return 27;
    case PXCT_POINT: return 26;
    case PXCT_SLIDER: return 22;
    default: return 0;
  }
}

// Skips the same lines for which AddParamControls does not move top on, those without a type and
// the hidden ones. The two must agree, or the dialog's height no longer fits its rows.
int ParamRowsHeight(const TCompSession& session) {
  int height = 0;
  for (int i = 0; i < MaxParams; ++i) {
    const TParamRow& row = session.Row(i);
    if (row.Type != PXCT_NONE && !LineHidden(row)) height += ParamRowHeight(row.Type);
  }
  return height;
}

void BuildCompForm(TCompSession& session, TCompForm* form, bool withPreview) {
  // Set before the rows are made, because AddParamControls takes the form from the session.
  session.CompForm = form;
  PXCDSTR& entry = session.Entry();
  // What the frame adds to the client height. SetBounds wants the whole height, while the controls
  // inside are placed in client coordinates, so frame is added for the one and taken off for the
  // other.
  const int frame = form->Height() - form->ClientHeight();
  form->Cap->SetApplicationName(QString::fromStdString(TranslateCompName(entry.Name)));
  form->CopyrightMessage->SetCaption(QString::fromStdString(entry.Copyright));
  form->CopyrightMessage->SetHint(QString::fromStdString(entry.Contact));

  int width = FormWidth, height = frame + ParamRowsHeight(session) + 2;
  // Everything optional is hidden first and only the component tool's branch shows some of it
  // again; the brush's panel is left with its rows alone.
  for (TControl* c : std::initializer_list<TControl*>{form->OkBtn, form->PreviewBtn, form->CancelBtn, form->InstPreview,
                                                      form->InstPreviewBuf, form->PresetBtn, form->CopyrightMessage,
                                                      form->HelpBtn, form->BrowseBtn})
    c->SetVisible(false);
  form->WithButtons = withPreview;
  int left = form->Left(), top = form->Top();
  pixmora::UDBuffer* image = tools::Context().CurImage;

  if (withPreview) {
    CompFormState.NearImage = 1;
    height += ButtonsHeight;
    const bool instant = entry.Options.find('W') != std::string::npos;
    if (instant && image && image->pixels) {
      const int iw = image->Width(), ih = image->Height();
      // The scale is single precision, its products double.
      const float s = std::min(float(TCompForm::PreviewWidth) / float(iw), float(TCompForm::PreviewHeight) / float(ih));
      // The scale is not held to 1, so a 60 x 45 image is enlarged to 120 x 90. Products are cut,
      // not rounded: 4000 x 10 has the scale 0.03, which in single precision lies just below that
      // and gives 119; the height comes to 0 and is raised to 1.
      const int pw = std::max(1, int(double(iw) * double(s)));
      const int ph = std::max(1, int(double(ih) * double(s)));
      // A preview can make the dialog taller than its rows need: one 90 high asks for a client
      // height of at least 128. A preview 120 wide makes the dialog 264 + 132 = 396 wide, and a
      // narrow one still adds 122.
      height = std::max(height, frame + ph + 38);
      width = FormWidth + std::max(pw + PreviewMargin, PreviewLeast);
      // Centred in the added column, and vertically in the space above the bottom 21 pixels, which
      // are left for the instant preview's check box. With a width of 396 and a preview of 120 the
      // left edge is 260 + 6 = 266.
      form->InstPreviewBuf->SetBounds(PreviewColumn + (width - FormWidth - pw) / 2, (height - frame - ph - 21) / 2, pw,
                                      ph);
      session.PreviewSource.Alloc({pw, ph});
      session.PreviewResult.Alloc({pw, ph});
      // If either buffer got no pixels, the check box and the view stay hidden, and the rest of
      // the dialog is built as usual.
      if (session.PreviewSource.pixels && session.PreviewResult.pixels) {
        session.PreviewSource.Scale(*image, {pw, ph}, {0, 0}, NoKey, 0);
        // The source keeps the scaled image, and the result starts as a copy of it, so the view
        // has the unfiltered picture to show from the beginning. The view is given the session's
        // own buffer.
        session.PreviewResult.Copy(session.PreviewSource, {0, 0}, NoKey);
        form->InstPreviewBuf->SetBuffer(&session.PreviewResult);
        form->InstPreview->SetVisible(true);
        form->InstPreviewBuf->SetVisible(form->InstPreview->Checked());
      }
    }
    const int row = height - frame - ButtonRows;
    for (TButton* b : {form->PreviewBtn, form->BrowseBtn, form->PresetBtn, form->HelpBtn}) b->SetTop(row);
    form->CopyrightMessage->SetTop(row - 15);
    form->InstPreview->SetTop(row + 26);
    form->OkBtn->SetTop(row + 24);
    form->CancelBtn->SetTop(row + 24);
    form->PreviewBtn->SetVisible(entry.Options.find('P') != std::string::npos);
    for (TControl* c : std::initializer_list<TControl*>{form->OkBtn, form->CancelBtn, form->BrowseBtn, form->PresetBtn,
                                                        form->HelpBtn, form->CopyrightMessage})
      c->SetVisible(true);
    // Has to follow the loop above, which shows Browse for every component.
    if (ItemInImageMenu(session.CompParams.CompIndex)) form->BrowseBtn->SetVisible(false);
    const QRect box = ScrollArea();
    if (!box.isEmpty()) {
      // A quarter of the free space goes to the left and above: a dialog 400 wide over an area of
      // 1000 starts 150 in. Without an image window the form's present place is kept.
      left = box.left() + (box.width() - width) / 4;
      top = box.top() + (box.height() - height) / 4;
    }
  } else if (CompFormState.NearImage) {
    const QRect box = ScrollArea();
    if (!box.isEmpty()) {
      left = box.left() + 4;
      top = box.top() + 4;
    }
    // Cleared even when no image area was found. The next brush dialog then keeps the form's own
    // place, unless the component tool's dialog has set the flag again in between.
    CompFormState.NearImage = 0;
  }

  const QRect area = Area();
  // Worked out from the size because QRect's right() and bottom() lie one pixel short of the edge.
  const int right = area.x() + area.width(), bottom = area.y() + area.height();
  if (left < 0) left = 0;
  if (left + width > right) left = right - width;
  if (top < 0) top = 0;
  if (top + height > bottom) top = bottom - height;
  form->SetBounds(left, top, width, height);

  int rowTop = 4;
  // rowTop is passed by reference and carries the position from row to row, so the rows stand in
  // the order of the lines. RowWidth is fixed: the preview's column does not widen them.
  for (int i = 0; i < MaxParams; ++i) AddParamControls(session, i, rowTop, RowWidth);
  form->SetHelpContext(entry.HelpContext);
}

// Each case creates the controls, keeps them in the entry's slot, sets limits and then the
// remembered value, and connects the handler last, so that setting up reports no change. The
// controls that make up the row are gathered in row, for hiding them together at the end.
bool AddParamControls(TCompSession& session, int i, int& top, int w) {
  PXCDSTR& entry = session.Entry();
  const TParamRow& line = session.Row(i);
  if (line.Type == PXCT_NONE) return false;
  TCompForm* form = session.CompForm;
  const QString caption = QString::fromStdString(TranslateCompName(line.Caption));
  const bool hidden = LineHidden(line);
  TParamControls& slot = entry.Controls[std::size_t(i)];
  TLabel*& label = entry.CaptionLabels[std::size_t(i)];
  // This only forgets the old pointers. Controls from an earlier dialog must already have gone
  // through FreeParamControls, which finds them by this slot.
  slot = TParamControls{};
  label = nullptr;
  std::vector<TControl*> row;
  const unsigned char* at = entry.Values.Bytes + line.Offset;

  switch (line.Type) {
    case PXCT_BUTTON: {
      auto* b = slot.Button = new TButton(form, form);
      b->SetCaption(caption);
      b->SetBounds(2, top, w - 4, ButtonHeight);
      // The Tag carries the parameter's number counted from 1; a button has no value to read from
      // the block.
      b->SetTag(i + 1);
      b->OnClick = [form](TComponent* s) { form->ParamButtonClick(s); };
      row = {b};
      break;
    }
    case PXCT_CHECK: {
      auto* c = slot.Check = new TCheckBox(form, form);
      c->SetCaption(caption);
      c->SetChecked(Read32(at) != 0);
      c->SetBounds(2, top, w - 4, CheckHeight);
      c->OnClick = [form](TComponent* s) { form->ParamsChanged(s); };
      row = {c};
      break;
    }
    case PXCT_FLOAT: {
      label = CaptionLabel(form, caption, 2, top + 2);
      // PointPlace counts the characters up to the point, and the decimals are added to it. With
      // an increment of 0.05 and a smaller limit of -100, d is max(2, 5) = 5; two decimals make 7
      // characters, as in "-100.00", and 7 * 7 + 27 = 76 pixels are asked for.
      const int d = std::max(PointPlace(line.Increment), PointPlace(std::min(line.FloatMin, line.FloatMax)));
      auto* e = slot.Spin = RightSpin(form, SpinWidth((line.Decimals + d) * CharWidth + 27, w, label), w - 2, top);
      e->SetValueType(kit::vtFloat);
      e->SetDecimal(line.Decimals);
      e->SetIncrement(line.Increment);
      e->SetMinValue(line.FloatLimits.Min);
      e->SetMaxValue(line.FloatLimits.Max);
      double value;
      std::memcpy(&value, at, 8);
      at += 8;
      e->SetValue(value);
      Connect(form, e);
      row = {e};
      break;
    }
    case PXCT_INT: {
      label = CaptionLabel(form, caption, 2, top + 2);
      // Both limits are measured because the lower can be the longer text: -1000 to 100 needs 5
      // characters, which asks for 64 pixels.
      const int chars = std::max(Digits(line.Min), Digits(line.Max));
      auto* e = slot.Spin = RightSpin(form, SpinWidth(CharWidth * chars + SpinButtonRoom, w, label), w - 2, top);
      e->SetMinValue(line.IntLimits.Min);
      e->SetMaxValue(line.IntLimits.Max);
      e->SetValue(Read32(at));
      Connect(form, e);
      row = {e};
      break;
    }
    case PXCT_LIST: {
      QStringList items;
      int longest = 0;
      for (const std::string& text : line.Items) {
        const QString item = QString::fromStdString(TranslateCompName(text));
        longest = std::max(longest, int(item.size()));
        items << item;
      }
      auto* l = slot.List = new TComboBox(form, form);
      l->SetStyle(csDropDownList);
      l->SetItems(items);
      // The width is reckoned from the character count, not measured in the font: a longest item
      // of 10 characters gives 7 * 11 + 20 = 97 pixels. An empty list still gets 27.
      const int width = CharWidth * (longest + 1) + 20;
      l->SetBounds(w - width - 2, top, width, l->Height());
      l->SetItemIndex(ListIndex(Read32(at)));
      l->OnChange = [form](TComponent* s) { form->ParamsChanged(s); };
      label = CaptionLabel(form, caption, 2, top + 3);
      row = {l};
      break;
    }
    case PXCT_COLOR: {
      auto* s = slot.Swatch = new TShape(form, form);
      s->Brush()->SetColor(TColor(PixelToSwatch(std::uint32_t(Read32(at)))));
      s->SetBounds(w - SwatchRight, top, SwatchWidth, SwatchHeight);
      s->OnMouseDown = [form](TComponent* c, TMouseButton b, TShiftState sh, int x, int y) {
        form->ColorSwatchMouseDown(c, b, sh, x, y);
      };
      label = CaptionLabel(form, caption, 2, top + 4);
      row = {s};
      break;
    }
    case PXCT_POINT: {
      // Without an image both sizes count as 1, which makes 0 the greatest coordinate and leaves
      // the edits one digit wide.
      const int iw = tools::Context().CurImage ? tools::Context().CurImage->Width() : 1;
      const int ih = tools::Context().CurImage ? tools::Context().CurImage->Height() : 1;
      // One 32-bit value holds both coordinates, x in the low 16 bits and y in the high ones;
      // WordToShownPixel turns each into a pixel with the help of the image's size.
      const std::uint32_t words = std::uint32_t(Read32(at));
      // y at the right, x three pixels left of it.
      auto* y = slot.SpinY = RightSpin(form, CharWidth * Digits(ih - 1) + SpinButtonRoom, w - 2, top);
      auto* x = slot.Spin = RightSpin(form, CharWidth * Digits(iw - 1) + SpinButtonRoom, y->Left() - 3, top);
      x->SetMaxValue(iw - 1);
      y->SetMaxValue(ih - 1);
      x->SetValue(WordToShownPixel(words & 0xFFFF, iw));
      y->SetValue(WordToShownPixel(words >> 16, ih));
      Connect(form, x);
      Connect(form, y);
      label = CaptionLabel(form, caption, 2, top + 3);
      row = {x, y};
      break;
    }
    case PXCT_SLIDER: {
      label = CaptionLabel(form, caption, 2, top + 1);
      auto* value = slot.ValueText = new TLabel(form, form);
      const QFontMetrics metrics = value->fontMetrics();
      // Measured in the label's own font for both limits, so the number's field is wide enough for
      // either end and the bar beside it need not change while the slider moves.
      const int v = std::max(metrics.horizontalAdvance(QString::number(line.Min)),
                             metrics.horizontalAdvance(QString::number(line.Max)));
      value->SetAutoSize(false);
      value->SetAlignment(taRightJustify);
      value->SetBounds(w - v - 4, top + 1, v, value->Height());
      auto* bar = slot.Slider = new TScrollBar(form, form);
      bar->SetKind(sbHorizontal);
      const TSliderLimits& limits = line.SliderLimits;
      SetSliderLimits(bar, limits.Min, limits.Max, limits.Page, TSliderKeep::Both);
      const std::int32_t position = Read32(at);
      bar->SetPosition(position);
      // Taken from the bar and not from the value read, so the number agrees with the position the
      // bar actually holds.
      value->SetCaption(QString::number(bar->Position()));
      // The bar fills what the caption and the number leave. With a caption of 80 and a number of
      // 20 in a row of 259 it runs from 86 to 233, two pixels before the number at 235.
      bar->SetBounds(label->Width() + 6, top, w - label->Width() - v - 12, SliderHeight);
      bar->OnChange = [form](TComponent* s) { form->ParamsChanged(s); };
      row = {bar, value};
      break;
    }
    case PXCT_IMAGE: {
      label = CaptionLabel(form, caption, 2, top + 3);
      const int windows = tools::Host().ImageWindowCount();
      // A window number beyond the windows open shows the last one; one
      // below 1 the first.
      const int number = std::max(1, std::min(int(Read32(at)), windows));
      auto* view = slot.Thumb = new pixmora::TBuffer(form, form);
      // ShowImageParamThumb reads the window number from this Tag and needs the pixel buffer and
      // the box's corner too, so all of these are set before it is called.
      view->SetTag(number);
      slot.ThumbPixels = new rasteron::Buffer;
      slot.BoxTop = std::int16_t(top);
      // The box is 120 wide, which leaves 3 pixels at the row's right edge.
      slot.BoxLeft = std::int16_t(w - 123);
      ShowImageParamThumb(session, i);
      auto* spin = slot.WindowNumber = new kit::TKitSpinEdit(form, form);
      spin->SetBounds(2, top + WindowNumberTop, WindowNumberWidth, spin->Height());
      spin->SetMinValue(1);
      spin->SetMaxValue(windows);
      // With a single window there is nothing to step to, so the step is 0.
      spin->SetIncrement(windows > 1 ? 1 : 0);
      spin->SetValue(number);
      // The parameter's index stands above the low byte, so one handler can serve every image row:
      // index 2 gives 517. The low byte is the 5 that RightSpin gives the other edits.
      spin->SetTag(i * 256 + 5);
      spin->OnChange = [form](TComponent* s) { form->ImageParamChange(s); };
      row = {view, spin};
      break;
    }
    default: return false;
  }
  if (label) row.push_back(label);
  // The controls of a hidden line are created and filled like the rest, only not shown, and top
  // stays where it is, so the next shown row takes the place.
  if (hidden)
    for (TControl* c : row) c->SetVisible(false);
  else top += ParamRowHeight(line.Type);
  return true;
}

// To show another window, set the view's Tag and call this again. A parameter without a thumbnail
// view is passed over.
void ShowImageParamThumb(TCompSession& session, int i) {
  TParamControls& slot = session.Entry().Controls[std::size_t(i)];
  if (!slot.Thumb || !slot.ThumbPixels) return;
  const int number = int(slot.Thumb->Tag());
  const rasteron::Buffer* picture = tools::Host().WindowDocument(number);
  if (!picture) {
    // No such window: the view is left without a picture.
    slot.Thumb->SetBuffer(nullptr);
    return;
  }
  // The image being changed is shown as it was before the run.
  if (picture == tools::Context().CurImage)
    if (const rasteron::Buffer* saved = session.Runner.SavedImage(); saved && saved->pixels) picture = saved;
  const int pw = picture->Width(), ph = picture->Height();
  if (pw < 1 || ph < 1 || !picture->pixels) return;
  // The larger reduction of the two sides decides, which keeps the proportions: 640 x 480 gives
  // 0.1875 and fills 120 x 90. Each side is at least 1 pixel, however flat the picture.
  const double s = std::min(double(TCompForm::PreviewWidth) / pw, double(TCompForm::PreviewHeight) / ph);
  const int tw = std::max(1, int(pw * s)), th = std::max(1, int(ph * s));
  // The view lets go of the buffer before Alloc replaces its pixels, and gets it back only once it
  // is filled. If the allocation yields no pixels, the view stays empty.
  slot.Thumb->SetBuffer(nullptr);
  slot.ThumbPixels->Alloc({tw, th});
  if (!slot.ThumbPixels->pixels) return;
  slot.ThumbPixels->Scale(*picture, {tw, th}, {0, 0}, NoKey, 0);
  slot.Thumb->SetBuffer(slot.ThumbPixels);
  // Centred in the 120 x 90 box from the stored corner: a thumbnail 60 wide starts 30 pixels in.
  slot.Thumb->SetBounds(slot.BoxLeft + (TCompForm::PreviewWidth - tw) / 2,
                        slot.BoxTop + (TCompForm::PreviewHeight - th) / 2, tw, th);
}

void FreeParamControls(TCompSession& session) {
  PXCDSTR& entry = session.Entry();
  for (int i = 0; i < MaxParams; ++i) {
    TParamControls& slot = entry.Controls[std::size_t(i)];
    // The view points to ThumbPixels without owning it, so it is detached first, then deleted, and
    // the pixels go last.
    if (slot.Thumb) slot.Thumb->SetBuffer(nullptr);
    // Every control pointer of the slot has to be in this list; one added to TParamControls and
    // left out here would be forgotten by the reset below without being freed. Slots a type does
    // not use are null, and deleting null does nothing.
    for (TControl* c : std::initializer_list<TControl*>{slot.Button, slot.Check, slot.Spin, slot.List, slot.Swatch,
                                                        slot.Slider, slot.Thumb, slot.SpinY, slot.ValueText,
                                                        slot.WindowNumber, entry.CaptionLabels[std::size_t(i)]})
      delete c;
    delete slot.ThumbPixels;
    // With the pointers cleared, a second call finds nothing left to free, and AddParamControls
    // can fill the slot anew.
    slot = TParamControls{};
    entry.CaptionLabels[std::size_t(i)] = nullptr;
  }
}

}  // namespace filters
