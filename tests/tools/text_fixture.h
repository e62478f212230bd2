// The text tool through the image window's mouse sequencing with a fake
// dialog on exact fake metrics (each character a filled cell), for the
// tool's tests and its dialog's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/preference_values.h"
#include "tests/tools/fake_text_dialog.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/core/tool_manager.h"
#include "tools/text.h"
#include "tools/text_metrics.h"

namespace tools::testing {

using TextRows = std::vector<std::string>;

constexpr unsigned TextShadow = 0x40A040;

class TextTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    ResetTextTool();
    previousMetrics = SetTextMetrics(&metrics);
    previousOpener = SetTextDialogOpener([this]() -> TextDialog* {
      bool first = false;
      dialogs.push_back(std::make_unique<FakeDialog>(text_tool.ControlsToShow(first)));
      return dialogs.back().get();
    });
    pixmora::AntiAlias = false;
    pixmora::InstBrush = false;
    // An ordinary tool to return to when the dialog closes.
    Select(&pen_cont_tool);
  }
  void TearDown() override {
    Select(&idle_tool);
    SetTextDialogOpener(previousOpener);
    SetTextMetrics(previousMetrics);
    pixmora::AntiAlias = false;
    pixmora::InstBrush = false;
    ResetTextTool();
    pen_cont_tool.StatusHint.clear();
    StrokeTest::TearDown();
  }

  FakeDialog& Dialog() { return *dialogs.back(); }
  // Opens the tool and sets the dialog's controls; the change handler runs
  // as for a change of the given control.
  void Open(const std::string& text, int anchor = 0, int x = 2, int y = 2) {
    Select(&text_tool);
    Edit([&](TextControls& c) {
      c.Text = text;
      c.Anchor = anchor;
      c.PosX = x, c.PosY = y;
    });
  }
  template <class F>
  void Edit(F change, TextChange source = TextChange::Other) {
    change(Dialog().c);
    text_tool.FontChanged(source);
  }
  // '.' white, '#' ink, 'o' the background colour (outline), 's' shadow.
  TextRows Picture(int x0, int y0, int w, int h) const {
    TextRows rows;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int x = x0; x < x0 + w; ++x) {
        const unsigned p = At(x, y) & 0xFFFFFF;
        row += p == White ? '.' : p == Ink ? '#' : p == Paper ? 'o' : p == TextShadow ? 's' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  bool AllWhite() const {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (At(x, y) != White) return false;
    return true;
  }

  CellMetrics metrics;
  TextMetrics* previousMetrics = nullptr;
  std::function<TextDialog*()> previousOpener;
  std::vector<std::unique_ptr<FakeDialog>> dialogs;
};

}  // namespace tools::testing
