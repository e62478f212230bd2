/*
 * Draws a block of text into the image from the settings of a dialog that is open while the tool
 * is active. A changed setting removes the preview, which restores the image from SaveUnder, and
 * draws a new one through DrawBlock. WriteText uses the same DrawBlock inside an undo step and
 * keeps the result. Updating is raised while the tool itself sets dialog fields, so that a
 * FontChanged caused by this returns at once. Ready is 0 while the next click is to pick the
 * shadow colour from the image. DialogClosed copies the settings into the tool, and ControlsToShow
 * hands them to the next dialog.
 */
#include "tools/text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/preference_values.h"
#include "imaging/buffer.h"
#include "imaging/text/tfont.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/text_metrics.h"

namespace tools {

using rasteron::Buffer;
using rasteron::Pair;
using rasteron::Rect;

// Null until CreateTextFont has run; Font() creates it on first need, so code here goes through
// Font().
rasteron::TFont* TextFont = nullptr;
// Indexed by character set number. FontChanged refills it when the font changes and looks up the
// input language's set in it.
std::array<bool, 256> TextCharsets{};

namespace {

// A local static exists from the first call on, so an opener can be installed even while other
// globals are still being constructed.
std::function<TextDialog*()>& Opener() {
  static std::function<TextDialog*()> opener;
  return opener;
}

rasteron::TFont& Font() {
  if (!TextFont) CreateTextFont();
  return *TextFont;
}

// Level 1 works by size: FontChanged doubles the font, and the scale factors are divided by a + 1
// = 2, so the text is drawn large and shrunk to the size asked for.
int AntiAliasLevel() { return ToolContext::AntiAlias() ? 1 : 0; }

// A system colour (0x00BBGGRR) and a pixel (0x00RRGGBB) are each other's
// byte mirror.
std::uint32_t SwapRB(std::uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

bool Inside(const Buffer& image, int x, int y) {
  return image.pixels && x >= 0 && y >= 0 && x < image.Width() && y < image.Height();
}

// One line into the line buffer, then through ClipView: text, shadow,
// outline, text. False when the line buffer cannot be had.
struct LineDraw {
  const TextControls& c;
  TextMetrics& metrics;
  const rasteron::TFont& font;
  // a is the anti-alias level, o is 1 with an outline and else 0, s is the shadow's depth or 0,
  // and W is the whole block's width in image pixels.
  int a, o, s, W;
  double fx, fy;
  // The text's colour, the outline's colour and the shadow's colour, as pixels without their top
  // byte.
  std::uint32_t D, B, shadow;

  bool Line(const std::string& line, int left, int y) {
    const Pair<int> extent = metrics.Extent(font, line);
    const int w = extent.x, h = extent.y;
    const bool justified = c.Alignment == taJustified;
    // A justified line must fill the block after scaling, so the free width is divided by fx: W =
    // 101, o = 1, s = 3 and fx = 0.5 give 96 / 0.5 = 192 font pixels.
    const int bufWidth = justified ? int(int(W - 2 * o - s) / fx) : w;
    // An empty line (or one squeezed to nothing) has no pixels to draw.
    if (bufWidth <= 0 || h <= 0) return true;
    Buffer buf;
    buf.Alloc(Pair<int>(bufWidth, h));
    if (!buf.pixels) return false;
    buf.Box(buf.clip, TransparentPixel);
    if (justified) {
      // k counts the gaps still to come, and each gap gets an equal share of the space left. Words
      // of 30, 30 and 20 in a width of 100 leave 20 for two gaps, so they start at 0, 40 and 80. A
      // single word has no gap and stays at the left.
      const std::vector<std::string> words = TextWords(line);
      int k = int(words.size()) - 1;
      double u = 0, remainingWidth = bufWidth, remainingText = w;
      for (const std::string& word : words) {
        metrics.Draw(buf, font, int(u), 0, word, D);
        const double ww = metrics.Extent(font, word).x;
        const double gap = k > 0 ? (remainingWidth - remainingText) / k : 0;
        u = int(u + ww + gap);
        remainingWidth -= ww + gap;
        remainingText -= ww;
        --k;
      }
    } else {
      metrics.Draw(buf, font, 0, 0, line, D);
    }
    const Pair<int> size(int(bufWidth * fx + 0.5), int(h * fy + 0.5));
    // The line's full width with shadow and outline, which is what centring and right alignment
    // must place within W. A justified line keeps to the left edge.
    const int T = int(s + size.x + 2 * o);
    int l = left;
    if (c.Alignment == taCentre) l = left + (W - T) / 2;
    else if (c.Alignment == taRight) l = left + W - T;

    Buffer& view = *Context().ClipView;
    auto put = [&](int x, int yy, int mode) { view.Scale(buf, size, Pair<int>(x, yy), TransparentPixel, mode); };
    put(l + o, y + o, 0);
    // One buffer serves all the prints and is recoloured between them. It must be back in colour D
    // for the last print, which lays the text over its shadow and outline.
    if (s) {
      buf.ChColor(D, shadow);
      if (o) {
        // Nine prints at offsets 0 .. 2 make the shadow as thick as the outlined text, whose own
        // print sits at the middle offset, 1.
        for (int j = 0; j <= 2; ++j)
          for (int i = 0; i <= 2; ++i) put(l + i + s, y + j + s, a);
      } else {
        put(l + s, y + s, a);
      }
    }
    if (o) {
      // The buffer holds the shadow's colour if a shadow was drawn, otherwise still the text's, so
      // the colour to replace depends on s.
      buf.ChColor(s ? shadow : D, B);
      for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) put(l + i, y + j, a);
      buf.ChColor(B, D);
    } else if (s) {
      buf.ChColor(shadow, D);
    }
    put(l + o, y + o, a);
    return true;
  }
};

}  // namespace

TextDialog::~TextDialog() = default;

// Hands back the former opener so that the caller can restore it. With an empty opener Activate
// gets no dialog, and the methods that need one return early.
std::function<TextDialog*()> SetTextDialogOpener(std::function<TextDialog*()> opener) {
  return std::exchange(Opener(), std::move(opener));
}

// There is one font object for the whole run; a further call resets its name and size but keeps
// the pointer valid.
void CreateTextFont() {
  static rasteron::TFont font;
  font.Name = "Times New Roman";
  font.SetSize(text_tool.FontSize);
  TextFont = &font;
}

// Accepts CR, LF and CR LF as one break each. Text ending in a break yields a last empty line, and
// empty text yields one empty line, so the result is never empty.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

// Each word keeps its trailing space, so joining the words gives the line back: "to be  or" splits
// into "to ", "be ", " " and "or". An empty line gives one empty word.
std::vector<std::string> TextWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : line) {
    word += ch;
    if (ch == ' ') words.push_back(std::move(word)), word.clear();
  }
  if (!word.empty() || words.empty()) words.push_back(word);
  return words;
}

// A language missing from the table gives 0. All results are below 256, so FontChanged can use
// them as an index into TextCharsets.
int CharsetOfLanguage(const std::string& iso639) {
  static const struct {
    const char* code;
    int charset;
  } table[] = {
      {"bg", 204}, {"ru", 204}, {"uk", 204}, {"be", 204}, {"sr", 204}, {"cs", 238},
      {"hu", 238}, {"pl", 238}, {"ro", 238}, {"hr", 238}, {"sk", 238}, {"sq", 238},
      {"sl", 238}, {"el", 161}, {"tr", 162}, {"et", 186}, {"lv", 186}, {"lt", 186},
  };
  for (const auto& entry : table)
    if (iso639 == entry.code) return entry.charset;
  return 0;
}

// The font must already have the size for the anti-alias level, since the extents are divided by a
// + 1 here. The caller passes the same level it used to size the font.
TextBlockSize MeasureTextBlock(const TextControls& c, const rasteron::TFont& font, bool antiAlias) {
  TextMetrics& metrics = CurrentTextMetrics();
  const int a = antiAlias ? 1 : 0;
  const int o = (c.Style & tsOutline) ? 1 : 0;
  const int s = (c.Style & tsShadow) ? c.ShadowDepth : 0;
  const std::vector<std::string> lines = TextLines(c.Text);
  int widest = 1;
  for (const std::string& line : lines) widest = std::max(widest, metrics.Extent(font, line).x);
  TextBlockSize b;
  b.L = int(c.SizeY * metrics.Extent(font, "X").y * 0.01 / (a + 1) + 2 * o + 1);
  b.W = std::max(1, int(c.SizeX * widest * 0.01 / (a + 1) + 2 * o + s + 0.5));
  // The first line takes L and each further one Spacing: L = 20, Spacing = 18, three lines and a
  // shadow of 2 give 20 - 18 + 1 + 54 + 2 = 59.
  b.H = int(b.L - c.Spacing + 1 + double(lines.size()) * c.Spacing + s);
  return b;
}

// The anchor's remainder by 3 chooses the column and its quotient the row: 0 starts at the point,
// 1 centres on it, 2 ends at it. For a point at 10 and a size of 5 the spans are 10 .. 14, 9 .. 13
// and 7 .. 11, each 5 pixels.
Rect TextBlockRect(int anchor, int x, int y, int w, int h) {
  auto span = [](int part, int p, int n, int& first, int& last) {
    if (part == 0) first = p, last = p + n - 1;
    else if (part == 1) first = p - n / 2 + 1, last = p + n - n / 2;
    else first = p - n + 2, last = p + 1;
  };
  Rect r;
  span(anchor % 3, x, w, r.left, r.right);
  span(anchor / 3, y, h, r.top, r.bottom);
  return r;
}

void P_text::Activate() {
  SetStatusHint("TextIP");
  Ready = 1;
  closing_ = false;
  previewShown_ = false;
  // Cleared before the opener runs, because a call of ControlsToShow during the opening may set
  // it, and it is tested right afterwards.
  firstShow_ = false;
  dialog_ = Opener() ? Opener()() : nullptr;
  Context().SaveUnder.Free();
  Updating = 0;
  // The first showing takes the font's character sets and its line pitch.
  if (firstShow_) FontChanged(TextChange::Font);
  // Runs on every activation: it brings the font in line with the dialog and draws the preview,
  // but as a spacing change it leaves the dialog's line pitch alone.
  FontChanged(TextChange::Spacing);
}

void P_text::Deactivate(P_icon* /*next*/) {
  if (dialog_ && !closing_) {
    // Set before Close, so that a DialogClosed called from it returns false and knows that the
    // tool is already being left.
    closing_ = true;
    dialog_->Close();
  }
  dialog_ = nullptr;
  RemovePreview();
  Context().SaveUnder.Free();
}

void P_text::ShowFeedback() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (Ready == 0 && c.CurImage && Inside(*c.CurImage, x, y)) {
    const std::uint32_t p = *c.CurImage->PixelAt(x, y);
    char text[48];
    const char* format = pixmora::ColorInHex ? "r:%02X g:%02X b:%02X" : "r:%d g:%d b:%d";
    std::snprintf(text, sizeof text, format, int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
    Host().SetStatusText(spSizes, text);
  }
  if (c.ClickStage == csPressHeld || c.ClickStage == csOneClick) {
    SetPositionQuietly(x, y);
    RemovePreview();
    DrawPreview();
    // A single click has placed the block; ending the stage here keeps later mouse moves from
    // dragging it along.
    if (c.ClickStage == csOneClick) c.ClickStage = csNone;
  }
}

void P_text::HideFeedback() {
  // Outside a held press the preview stays in the image while the pointer moves.
  if (Context().ClickStage == csPressHeld) RemovePreview();
}

void P_text::Click() {
  ToolContext& c = Context();
  // Must come before the pixel is read below, or the picked colour could be the preview's instead
  // of the image's.
  RemovePreview();
  if (dialog_) dialog_->TakeKeyboard();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (Ready == 0) {
    // A click off the image has no colour to take: still picking.
    if (c.CurImage && Inside(*c.CurImage, x, y) && dialog_) {
      Updating = 1;
      dialog_->SetShadowPixel(*c.CurImage->PixelAt(x, y) & 0xFFFFFF);
      Updating = 0;
      Host().SetStatusText(spSizes, "");
      Ready = 1;
      SetStatusHint("TextIP");
      Host().SetStatusText(spToolHint, StatusHint);
    }
    DrawPreview();
    return;
  }
  SetPositionQuietly(x, y);
  // With the button still down the drawing is left to ShowFeedback, which redraws the block at
  // each position of a held press.
  if (!c.MouseButtonDown) DrawPreview();
}

void P_text::StartPicking() {
  Ready = 0;
  SetStatusHint("TextPC");
  Host().SetStatusText(spToolHint, StatusHint);
}

// Updating is raised so that the position change does not come back as a FontChanged.
void P_text::SetPositionQuietly(int x, int y) {
  if (!dialog_) return;
  Updating = 1;
  dialog_->SetPosition(x, y);
  Updating = 0;
}

void P_text::FontChanged(TextChange source) {
  if (Updating || !dialog_) return;
  RemovePreview();
  const TextControls c = dialog_->Controls();
  const int a = AntiAliasLevel();
  rasteron::TFont& font = Font();
  font.SetSize(c.FontSize * (a + 1));
  if (!c.FontName.empty()) font.Name = c.FontName;
  // The list of character sets is asked for only when the font itself changed; other changes reuse
  // the one from before.
  if (source == TextChange::Font) {
    TextCharsets.fill(false);
    for (const int charset : dialog_->FontCharsets(font.Name))
      if (charset >= 0 && charset < 256) TextCharsets[std::size_t(charset)] = true;
  }
  const int charset = CharsetOfLanguage(dialog_->InputLanguage());
  // A font without the language's character set falls back to 0.
  font.Charset = TextCharsets[std::size_t(charset)] ? charset : 0;
  font.Style = 0;
  if (c.Style & tsBold) font.Style |= rasteron::fsBold;
  if (c.Style & tsItalic) font.Style |= rasteron::fsItalic;
  if (c.Style & tsUnderline) font.Style |= rasteron::fsUnderline;
  // Any change but that of the spacing resets the line pitch to the height measured for the new
  // font; a pitch the user has just set is kept.
  if (source != TextChange::Spacing) {
    Updating = 1;
    dialog_->SetSpacing(MeasureTextBlock(c, font, a != 0).L);
    Updating = 0;
  }
  DrawPreview();
}

// The colours are read when the block is drawn, so a redraw is enough and neither font nor pitch
// is touched.
void P_text::ColorsChanged() {
  RemovePreview();
  DrawPreview();
}

// Restores the rectangle that was drawn, not one worked out from the dialog, whose settings may
// have changed since. The flag makes a second call harmless, so callers need not check first.
void P_text::RemovePreview() {
  if (!previewShown_) return;
  previewShown_ = false;
  RestoreSaveUnder(previewRect_.left, previewRect_.top, previewRect_.right, previewRect_.bottom);
}

void P_text::DrawPreview() {
  if (!dialog_ || !Context().CurImage) return;
  RemovePreview();
  DrawBlock(dialog_->Controls(), true, false);
}

// Shared by the preview and the final writing. Returns false when the pixels underneath cannot be
// saved or a line gets no buffer; lines already drawn are then taken back. Without an image there
// is nothing to do, which counts as success.
bool P_text::DrawBlock(const TextControls& c, bool preview, bool select) {
  ToolContext& ctx = Context();
  pixmora::UDBuffer* image = ctx.CurImage;
  if (!image) return true;
  const rasteron::TFont& font = Font();
  const int a = AntiAliasLevel();
  const TextBlockSize size = MeasureTextBlock(c, font, a != 0);
  BlockW = size.W, BlockH = size.H, BlockX = c.PosX, BlockY = c.PosY;
  const Rect r = TextBlockRect(c.Anchor, c.PosX, c.PosY, size.W, size.H);
  if (!SaveBrushUnder(r.left, r.top, r.right, r.bottom)) return false;
  // Recorded before the first line is drawn, because the failure path below relies on
  // RemovePreview to restore the image.
  previewRect_ = r;
  previewShown_ = true;

  SetupClipView();
  const int o = (c.Style & tsOutline) ? 1 : 0;
  const int s = (c.Style & tsShadow) ? c.ShadowDepth : 0;
  LineDraw draw{c,
                CurrentTextMetrics(),
                font,
                a,
                o,
                s,
                size.W,
                c.SizeX * 0.01 / (a + 1),
                c.SizeY * 0.01 / (a + 1),
                ctx.DrawColor & 0xFFFFFF,
                ctx.BackColor & 0xFFFFFF,
                c.ShadowPixel & 0xFFFFFF};
  int y = r.top;
  for (const std::string& line : TextLines(c.Text)) {
    if (!draw.Line(line, r.left, y)) {
      RemovePreview();
      ctx.SaveUnder.Free();
      return false;
    }
    y += c.Spacing;
  }

  if (select) {
    // The block may reach beyond the image, so the loop is cut to it. The saved pixels start at
    // the block's corner: with r.left = -5, image column 0 is column 5 of SaveUnder.
    const Rect cut(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image->Width() - 1),
                   std::min(r.bottom, image->Height() - 1));
    for (int yy = cut.top; yy <= cut.bottom; ++yy)
      for (int xx = cut.left; xx <= cut.right; ++xx) {
        unsigned* p = image->PixelAt(xx, yy);
        // A pixel counts as text if drawing changed it, so text in exactly the colour of its
        // ground is not selected.
        if (*p != *ctx.SaveUnder.PixelAt(xx - r.left, yy - r.top)) *p |= pixmora::SelectionBit;
      }
    if (cut.Empty()) {
      image->SetEmptySelectionBox();
    } else {
      image->SelLeft = cut.left, image->SelRight = cut.right;
      image->SelTop = cut.top, image->SelBottom = cut.bottom;
    }
    pixmora::TraceSelection(*image, false);
    pixmora::ZoomSelectionOutline(*image);
  }

  InvalidateImageRect(r.left, r.top, r.right, r.bottom);
  if (preview) {
    const ViewRect v = ImageRectToView(r.left, r.top, r.right, r.bottom);
    Host().RepaintViewNow(v.left, v.top, v.right, v.bottom);
  }
  ExtendDirtyRect(r.left, r.top, r.right, r.bottom);
  return true;
}

void P_text::WriteText() {
  ToolContext& ctx = Context();
  if (!dialog_) return;
  // The preview has to be gone before the undo step is pushed, so that the step starts from the
  // image without it.
  RemovePreview();
  pixmora::UDBuffer* image = ctx.CurImage;
  if (!image) return;
  const TextControls c = dialog_->Controls();
  pixmora::ClearSelection(*image, true);
  // Without a step of its own the trim below would cut an older step, and
  // the text could not be taken back: nothing is written.
  if (!pixmora::PushUndo(image, IconName, nullptr, -1, -1, -1, -1)) {
    DrawPreview();
    return;
  }
  // Previews extend the dirty rectangle too; after the reset it covers just the block written now,
  // and FinishToolUndo gets those bounds.
  ResetDirtyRect();
  if (!DrawBlock(c, false, !ToolContext::InstBrush())) {
    pixmora::UndoStep(Context().CurImage, false);
    Host().LangMessageBox("NoMem", "Err", platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  // The block now belongs to the image. Were the flag left set, the next RemovePreview would wipe
  // the written text.
  previewShown_ = false;
  const DirtyRectangle& d = ctx.DirtyRect;
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
  Updating = 1;
  // The next text continues below this one: a block 59 high at row 40 moves the position to row
  // 99. With empty text the position stays.
  if (!c.Text.empty()) dialog_->SetPosition(c.PosX, c.PosY + BlockH);
  dialog_->ClearText();
  Updating = 0;
  image->Modified += 1;
  ctx.SaveUnder.Free();
  dialog_->TakeKeyboard();
}

// FontIndex is -1 until a dialog has closed once, which marks the first showing; the position then
// starts at the image's middle. The spacing passed on is at least 1.
TextControls P_text::ControlsToShow(bool& firstTime) {
  firstTime = FontIndex == -1;
  firstShow_ = firstTime;
  if (firstTime) {
    const pixmora::UDBuffer* image = Context().CurImage;
    PosX = image ? image->Width() / 2 : 0;
    PosY = image ? image->Height() / 2 : 0;
  }
  TextControls c;
  c.Text = Text;
  c.FontIndex = FontIndex;
  c.FontName = Font().Name;
  c.FontSize = FontSize;
  c.Style = Style;
  c.SizeX = ScaleX, c.SizeY = ScaleY;
  c.ShadowDepth = ShadowDepth;
  c.ShadowPixel = SwapRB(ShadowColor);
  c.PosX = PosX, c.PosY = PosY;
  c.Alignment = Alignment;
  c.Spacing = std::max(1, LineSpacing);
  c.Anchor = Anchor;
  return c;
}

// Returns true if the dialog closed by itself, with the tool still active, and false if Deactivate
// is closing it. Clearing dialog_ keeps the tool from using or closing the dialog again.
bool P_text::DialogClosed(const TextControls& c) {
  Text = c.Text;
  // A dialog shown once with no font in its list is not shown for the first time again.
  FontIndex = c.FontIndex >= 0 ? c.FontIndex : -2;
  FontSize = c.FontSize;
  Style = c.Style;
  ScaleX = float(c.SizeX), ScaleY = float(c.SizeY);
  ShadowDepth = c.ShadowDepth;
  ShadowColor = SwapRB(c.ShadowPixel & 0xFFFFFF);
  PosX = c.PosX, PosY = c.PosY;
  Alignment = c.Alignment;
  LineSpacing = c.Spacing;
  Anchor = c.Anchor;
  dialog_ = nullptr;
  if (closing_) return false;
  closing_ = true;
  return true;
}

}  // namespace tools
