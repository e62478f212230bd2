// The text tool's stand-ins: exact fake metrics, each character a filled
// cell, and the dialog as the tool sees it.
#pragma once

#include <string>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/text/tfont.h"
#include "tools/core/tool_manager.h"
#include "tools/text.h"
#include "tools/text_metrics.h"

namespace tools::testing {

// Each character a cell of size/4 x size*3/8 pixels (4 x 6 at 16 points),
// filled unless it is a space.
class CellMetrics : public TextMetrics {
public:
  static int CellW(const rasteron::TFont& f) { return f.GetSize() / 4; }
  static int CellH(const rasteron::TFont& f) { return f.GetSize() * 3 / 8; }
  rasteron::Pair<int> Extent(const rasteron::TFont& font, const std::string& text) override {
    return {int(text.size()) * CellW(font), CellH(font)};
  }
  void Draw(rasteron::Buffer& target, const rasteron::TFont& font, int x, int y, const std::string& text,
            unsigned colour) override {
    const int w = CellW(font), h = CellH(font);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ') target.Box(rasteron::Rect(x + int(i) * w, y, x + int(i) * w + w - 1, y + h - 1), colour);
  }
};

// The dialog as the tool sees it; closing it runs the close handler's part.
class FakeDialog : public TextDialog {
public:
  explicit FakeDialog(const TextControls& controls) : c(controls) {}
  TextControls Controls() override { return c; }
  void SetPosition(int x, int y) override { c.PosX = x, c.PosY = y; }
  void SetSpacing(int spacing) override { c.Spacing = spacing; }
  void SetShadowPixel(std::uint32_t pixel) override { c.ShadowPixel = pixel; }
  void ClearText() override { c.Text.clear(); }
  void Close() override {
    closed = true;
    if (text_tool.DialogClosed(c)) ReselectLastTool(true);
  }
  std::vector<int> FontCharsets(const std::string&) override { return {0}; }
  std::string InputLanguage() override { return {}; }

  TextControls c;
  bool closed = false;
};

// The text tool's fields as defined: the tool object lives for the run.
inline void ResetTextTool() {
  P_text& t = text_tool;
  t.Text.clear();
  t.PosX = t.PosY = 0;
  t.FontIndex = -1;
  t.FontSize = 16;
  t.LineSpacing = 0;
  t.Style = 0;
  t.ShadowColor = 0x808080;
  t.ShadowDepth = 2;
  t.ScaleX = t.ScaleY = 100;
  t.Anchor = 4;
  t.Alignment = taLeft;
  t.Ready = 1;
  t.StatusHint.clear();
}

}  // namespace tools::testing
