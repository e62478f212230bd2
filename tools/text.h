// The text tool: lines of text in a system font, with styles, outline,
// shadow, stretch, alignment and an anchor, edited in a modeless dialog that
// previews every change in the image. OK writes the text as one undo step.
// The dialog is a Qt form (tools/text_form.*); the tool reaches it through
// TextDialog, so the drawing runs and is tested without it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/geometry.h"
#include "tools/core/tool.h"

namespace rasteron {
class TFont;
}

namespace tools {

// Style bits.
constexpr int tsBold = 1, tsItalic = 2, tsUnderline = 4, tsOutline = 8, tsShadow = 16;
// Alignment values, the alignment buttons' tags.
constexpr int taLeft = 1, taCentre = 2, taRight = 3, taJustified = 4;

// Which control ran the change handler: a font change re-reads the font's
// character sets; a spacing change keeps the spacing the user gave.
enum class TextChange { Other, Font, Spacing };

// The dialog's controls as the tool reads and writes them.
struct TextControls {
  std::string Text;      // lines separated by line breaks
  std::string FontName;  // empty: no font selected in the list
  int FontIndex = -1;
  int FontSize = 16;
  int Style = 0;  // ts* bits of the pressed buttons
  double SizeX = 100, SizeY = 100;
  int ShadowDepth = 2;
  std::uint32_t ShadowPixel = 0x808080;  // 0x00RRGGBB
  int PosX = 0, PosY = 0;
  int Alignment = taLeft;
  int Spacing = 1;
  int Anchor = 4;
};

class TextDialog {
public:
  virtual ~TextDialog();
  virtual TextControls Controls() = 0;
  // Each setter changes its control without running the change handler
  // (the tool sets Updating around them).
  virtual void SetPosition(int x, int y) = 0;
  virtual void SetSpacing(int spacing) = 0;
  virtual void SetShadowPixel(std::uint32_t pixel) = 0;
  virtual void ClearText() = 0;
  // Closes the dialog for the tool's Deactivate; its close handler runs.
  virtual void Close() = 0;
  // The character sets in which the system offers the font.
  virtual std::vector<int> FontCharsets(const std::string& name) = 0;
  // The input language as an ISO 639 code; empty when it is not known.
  virtual std::string InputLanguage() = 0;
  // Gives the keyboard to the text box: the click that placed the text made
  // the picture's window active, and the next line follows an Ok.
  virtual void TakeKeyboard() {}
};

// Creates and shows the dialog for Activate; the show loads the controls from
// text_tool (ControlsToShow). The program installs the Qt form's. Returns
// the opener it replaces.
std::function<TextDialog*()> SetTextDialogOpener(std::function<TextDialog*()> opener);

// The block of a text, in image pixels: the default line pitch, width, height.
struct TextBlockSize {
  int L = 0, W = 1, H = 0;
};

// The metrics of the controls' text in font; antiAlias: the font is at
// double size and the block is worked out at single size.
TextBlockSize MeasureTextBlock(const TextControls& c, const rasteron::TFont& font, bool antiAlias);
// The block rectangle (inclusive) for anchor 0..8 at (x, y).
rasteron::Rect TextBlockRect(int anchor, int x, int y, int w, int h);
// The lines of a text; line breaks are "\n", "\r\n" or "\r".
std::vector<std::string> TextLines(const std::string& text);
// The words of a line cut at spaces, each keeping its trailing space.
std::vector<std::string> TextWords(const std::string& line);
// The character set the keyboard's language asks for (204 Cyrillic, 238
// central European, 161 Greek, 162 Turkish, 186 Baltic), else 0.
int CharsetOfLanguage(const std::string& iso639);

class P_text : public P_icon {
public:
  using P_icon::P_icon;

  void Activate() override;
  void Deactivate(P_icon* next) override;
  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;

  // The dialog's change handler (FontChanged of the form).
  void FontChanged(TextChange source);
  // The drawing or background colour changed while the tool is current.
  void ColorsChanged();
  // The OK button: the text for good, with its undo step and selection.
  void WriteText();
  // "&Pick from image": the next click takes the shadow colour.
  void StartPicking();

  void RemovePreview();
  void DrawPreview();

  // What the dialog's show puts into its controls. The first time, the
  // position becomes the current image's centre (firstTime is set).
  TextControls ControlsToShow(bool& firstTime);
  // The dialog's close handler: the controls go into the fields; true when
  // the tool must be left (the close did not come from Deactivate).
  bool DialogClosed(const TextControls& c);
  TextDialog* Dialog() const { return dialog_; }

  std::string Text;
  std::int32_t PosX = 0, PosY = 0;
  std::int32_t FontIndex = -1;  // -1: the dialog has never been shown; -2: shown, no font chosen
  std::int32_t FontSize = 16;
  std::int32_t LineSpacing = 0;
  std::int32_t Style = 0;
  std::uint32_t ShadowColor = 0x808080;  // system colour, 0x00BBGGRR
  std::int32_t ShadowDepth = 2;
  float ScaleX = 100.0f, ScaleY = 100.0f;
  std::int32_t Anchor = 4;
  std::int32_t Alignment = taLeft;
  std::uint8_t Updating = 0;
  std::int32_t Ready = 1;

  // The block as last previewed: size and anchor position.
  int BlockW = 0, BlockH = 0, BlockX = 0, BlockY = 0;

private:
  // Draws the block for the controls; false when a buffer could not be had
  // (nothing is left drawn then).
  bool DrawBlock(const TextControls& c, bool preview, bool select);
  void SetPositionQuietly(int x, int y);

  TextDialog* dialog_ = nullptr;
  bool closing_ = false;
  bool firstShow_ = false;
  bool previewShown_ = false;
  rasteron::Rect previewRect_;
};

extern P_text text_tool;

// The text tool's font, made at start-up; it keeps the last font name used.
extern rasteron::TFont* TextFont;
void CreateTextFont();
// Which character sets the chosen font exists in.
extern std::array<bool, 256> TextCharsets;

}  // namespace tools
