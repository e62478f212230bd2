// The Formula Filter as its tests see it: the fake tool host with a random
// picture as the current image, a recording tool to come back to, the
// progress recorded, the state of a fresh run, and the file dialogs
// answered with a chosen name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/progress.h"
#include "filters/formula/ff_filter.h"
#include "filters/formula/ffact_form.h"
#include "platform/dialogs.h"
#include "tests/tools/fake_tool_host.h"

namespace ff_fixture {

// What the progress shows, in order.
class ProgressRecord : public pixmora::TProgressView {
public:
  void ShowProgressBar(int max) override { calls.push_back("show " + std::to_string(max)); }
  void SetProgressPosition(int) override {}
  void HideProgressBar() override { calls.push_back("hide"); }
  void InvalidateView() override {}
  void SetStatusText(const QString&) override {}
  void RepaintStatusBar() override {}
  bool CancelVisible() const override { return false; }
  void EnableMainWindow(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
  void ProcessMessages() override {}
  std::vector<std::string> calls;
};

using PixelRule = std::function<unsigned(unsigned pixel, int x, int y)>;

class FFDialogTest : public ::testing::Test {
public:
  static constexpr int W = 24, H = 16;

protected:
  FFDialogTest();
  ~FFDialogTest() override;

  // A random picture of the size as the image; original keeps it.
  void Fill(int width, int height);
  std::vector<unsigned> Pixels() const;
  // The rule applied to every pixel of the original.
  std::vector<unsigned> Expected(const PixelRule& rule) const;
  static unsigned Rgb(int r, int g, int b) { return unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b); }
  static int R(unsigned p) { return int(p >> 16 & 255); }
  static int G(unsigned p) { return int(p >> 8 & 255); }
  static int B(unsigned p) { return int(p & 255); }

  // Image > Formula Filter: the dialog, active.
  filters::TFFactForm* Open();
  // Runs action with a stop asked for from inside the run's first pumping.
  static void WithStop(const std::function<void()>& stop, const std::function<void()>& action);
  static void SetMemo(platform::TMemo* memo, const char* text);
  // The file dialogs answer with chosen (cancelled when empty) and record
  // the folder they started in.
  void AnswerDialogs();
  std::vector<std::string> Boxes() const { return t.Calls("MessageBox"); }

  tools::testing::ToolTestContext t;
  tools::ToolContext& c = t.context;
  tools::testing::RecordingTool pen{t.log, {.IconName = "Pen"}};
  ProgressRecord progress;
  std::vector<unsigned> original;
  QString chosen, startedIn;

private:
  pixmora::TProgressView* previousView_ = nullptr;
  platform::TDialogRunner previousRunner_;
  bool answering_ = false;
};

}  // namespace ff_fixture
