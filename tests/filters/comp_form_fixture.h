// The component parameter dialog as its tests see it: a main window on a
// fixed 1920 x 1080 screen, image windows opened by the test, the run side
// recorded (its commands reach a test component through the platform
// layer), the tool link's calls and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/image_form.h"
#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/component_table.h"
#include "tests/filters/plugins/recorder_host.h"
#include "tests/support/message_boxes.h"

namespace comp_form_test {

// The component tool's side of the dialog: every call by name ("Values",
// "Run <command>", "Send <command>", "Preview", "Ok", "Cancel", "StopByKey",
// "EndRun"); with a
// test component loaded, the commands go to it with the session's block.
class RecordingRunner : public filters::TCompRunLink {
public:
  void SendCompValues(const unsigned char* values) override;
  void RunComponentCommand(std::int32_t command) override;
  platform::TFault SendCommand(std::int32_t command, void* data) override;
  void PreviewBtnClick() override { calls.push_back("Preview"); }
  void OkBtnClick() override { calls.push_back("Ok"); }
  void CancelBtnClick() override { calls.push_back("Cancel"); }
  void StopByKey() override { calls.push_back("StopByKey"); }
  void EndRun() override { calls.push_back("EndRun"); }
  const rasteron::Buffer* SavedImage() const override { return saved; }

  std::vector<std::string> calls;
  filters::TComponentModule module;
  const rasteron::Buffer* saved = nullptr;
  filters::TCompSession* session = nullptr;
};

class RecordingTools : public pixmora::TToolLink {
public:
  void ReselectLastTool(bool) override { calls.push_back("ReselectLastTool"); }
  std::vector<std::string> calls;
};

class RecordingHosts : public pixmora::TFilterHostLink {
public:
  void BrowseEffects(platform::TComponent* item) override { browsed.push_back(item); }
  std::vector<platform::TComponent*> browsed;
};

// What a parameter's control shows, read back from the control as a user
// sees it (a spin edit's text, a slider's position, which its value text
// must show too, a list's item), and what the value block at `at` sends for
// it.
struct ShownAndSent {
  double shown, sent;
};
ShownAndSent ShownAndSentOf(const filters::TParamControls& slot, int type, const unsigned char* at);

// The running session: a component tool's while it runs, else the one the
// fixture made for its dialogs.
inline filters::TCompSession& Session() { return *filters::RunningCompSession(); }

class CompFormTest : public testing::Test {
protected:
  static constexpr int ScreenWidth = 1920, ScreenHeight = 1080;

  void SetUp() override;
  void TearDown() override;

  // A window of a new document of the size, filled with a pattern.
  pixmora::TImageForm* Open(int width, int height);
  // A table entry for the description, its item in menu (none: no item);
  // it becomes the fixture session's component and the one chosen for the
  // component tool. Returns its index.
  int AddComponent(const std::string& desc, platform::TMenuItem* menu = nullptr);
  // A component folder's submenu in the Image menu: "Browse", "-".
  platform::TMenuItem* AddFolder();
  // The test component pxc_NAME loaded and entered, its item in menu.
  int LoadComponent(const std::string& name, platform::TMenuItem* menu = nullptr);
  // The dialog for the fixture session's component, built and shown.
  filters::TCompForm* Build(bool withPreview = true);
  filters::PXCDSTR& Entry() { return Session().Entry(); }
  filters::TParamControls& Slot(int i) { return Entry().Controls[std::size_t(i)]; }
  // The commands the loaded test component got since the last ClearRecords.
  std::vector<std::int32_t> Commands() const;
  // The last record of a command, as the component got it.
  std::vector<unsigned char> LastData(std::int32_t command) const;

  RecordingRunner runner;
  filters::TCompSession session{runner};
  RecordingTools tools;
  test_support::RecordingBoxes boxes;
  pixmora::TMainForm* main = nullptr;
  std::string loaded;

private:
  filters::TCompSession* previousSession_ = nullptr;
  pixmora::TToolLink* previousTools_ = nullptr;
  int level_ = 0;
};

}  // namespace comp_form_test
