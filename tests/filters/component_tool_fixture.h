// The component tools as their tests see them: the dialog's fixture (a main
// window, image windows opened by the test) with the real run side, the tool
// core behind the shell's tool link, the component messages handled by the
// filter hosts, and the activity timer's switches recorded among what the
// test components report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell.h"
#include "filters/components/component_tools.h"
#include "filters/filter_hosts.h"
#include "program/shell_tool_host.h"
#include "tests/filters/comp_form_fixture.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/core_link.h"

namespace component_tool_fixture {

// How CommandsAndTimer shows the activity timer's switches.
constexpr std::int32_t TimerOff = -1, TimerOn = -2;

// The records of the activity timer's switches: "timer" with command 1 on,
// 0 off.
// The fake host, with the shell's texts, boxes, main window and image
// windows as the program has them: a component reaches the main window
// through its record.
class ShellFakeToolHost : public tools::testing::FakeToolHost {
public:
  using FakeToolHost::FakeToolHost;
  std::string LangText(const std::string& key) override { return shell_.LangText(key); }
  int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) override {
    return shell_.LangMessageBox(key, captionKey, flags);
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    return shell_.MessageBox(text, caption, flags);
  }
  std::intptr_t SendToMainWindow(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    return shell_.SendToMainWindow(msg, wParam, lParam);
  }
  void EnableMainWindow(bool enable) override { shell_.EnableMainWindow(enable); }
  void ActivateMainWindow() override { shell_.ActivateMainWindow(); }
  // The image windows the components reach.
  int ImageWindowCount() override { return shell_.ImageWindowCount(); }
  int ActiveWindowNumber() override { return shell_.ActiveWindowNumber(); }
  pixmora::UDBuffer* WindowDocument(int number) override { return shell_.WindowDocument(number); }
  bool ActiveScrollArea(tools::ScreenRect& area) override { return shell_.ActiveScrollArea(area); }
  void ShowDocumentAgain() override { shell_.ShowDocumentAgain(); }
  void InvalidateWholeView() override { shell_.InvalidateWholeView(); }
  void ApplyZoom() override { shell_.ApplyZoom(); }
  void HandKeyToImageWindow(std::uint16_t& key, unsigned shift) override { shell_.HandKeyToImageWindow(key, shift); }
  bool CaptionEndColours(std::int32_t& active, std::int32_t& inactive) override {
    return shell_.CaptionEndColours(active, inactive);
  }

private:
  pixmora::ShellToolHost shell_;
};

class TimerShell : public pixmora::TShellServices {
public:
  void SetActivityTimer(bool enabled) override;
};

// What the threader's thread sent, per message, and what the host acted on.
struct ThreadMessage {
  std::uint32_t msg;
  std::int32_t sent, acted;
};
// Stops the thread of the threader loaded from path (the build's own when
// empty), if it runs, and reports.
std::vector<ThreadMessage> StopThread(const std::string& path = {});

class ComponentToolTest : public comp_form_test::CompFormTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The build's test component pxc_NAME as a table entry, its records
  // cleared; returns its index.
  int Use(const std::string& name);
  // Use, then the component tool selected.
  void Start(const std::string& name);
  // A window of the size, the tools' current image.
  pixmora::TImageForm* Window(int width, int height);

  std::vector<std::uint32_t> Pixels() const;
  // The picture as it was, inverted where inside is true (flags kept).
  std::vector<std::uint32_t> Inverted(bool (*inside)(int x, int y) = nullptr) const;
  int Steps() const;
  // The PXC_PROCESS records of the component, as it got them.
  std::vector<PXCPARAMS> Processes() const;
  int FinalRuns() const;
  // The component's commands and the timer's switches in order.
  std::vector<std::int32_t> CommandsAndTimer() const;
  // The file is loaded into this process.
  static bool Loaded(const std::string& name);

  tools::testing::ToolTestContext t;
  tools::ToolContext& c = t.context;
  ShellFakeToolHost host{t.log};
  tools::testing::RecordingTool pen{t.log, {.IconName = "Pen"}};
  tools::CoreLink core;
  filters::TFilterHosts hosts;
  TimerShell shell;
  pixmora::TImageForm* window = nullptr;
  std::vector<std::uint32_t> original;

private:
  pixmora::TFilterHostLink* previousHosts_ = nullptr;
  pixmora::TShellServices* previousShell_ = nullptr;
  bool clipping_ = false;
};

}  // namespace component_tool_fixture
