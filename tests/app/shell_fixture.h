// The shell as the image-window tests see it: a main window on a fixed
// 1920 x 1080 screen, ticks set by hand, the tool calls recorded, message
// boxes recorded, and every window closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/registry.h"
#include "platform/ticks.h"
#include "tests/support/message_boxes.h"

namespace shell_test {

class RecordingTools : public pixmora::TToolLink {
public:
  void SuspendTool() override { calls.push_back("SuspendTool"); }
  void ResumeTool() override { calls.push_back("ResumeTool"); }
  void SetupClipView() override { calls.push_back("SetupClipView"); }
  std::vector<std::string> calls;
};

// "Level" in the store, as after a first run: the settings loader then asks
// no question.
inline void StoreLevel(int level) {
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true));
  reg.WriteInteger(QStringLiteral("Level"), level);
  reg.CloseKey();
}

class ShellTest : public testing::Test {
protected:
  static constexpr int ScreenWidth = 1920, ScreenHeight = 1080;

  void SetUp() override {
    platform::SetFixedScreen({ScreenWidth, ScreenHeight}, QRect(0, 0, ScreenWidth, ScreenHeight));
    previousTools_ = pixmora::SetToolLink(&tools);
    alwaysDock_ = pixmora::AlwaysDock;
    level_ = pixmora::Level;
    pixmora::AlwaysDock = false;
    pixmora::MaxPX = false;
    pixmora::Level = 1;
    pixmora::Clipping = false;
    pixmora::UntitledCount = 1;
    main = new pixmora::TMainForm(platform::Application());
    main->SetBounds(40, 0, 420, 62);
  }

  void TearDown() override {
    while (pixmora::ImgFormCount > 0) delete pixmora::ImgForms[pixmora::ImgFormCount - 1];
    delete main;
    QCoreApplication::processEvents();
    // Windows closed to be freed (the splash among them) go now, not in a
    // later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pixmora::SetToolLink(previousTools_);
    platform::SetFixedScreen({}, {});
    pixmora::AlwaysDock = alwaysDock_;
    pixmora::Level = level_;
  }

  // A window of a new document; the size given or 384 x 288.
  pixmora::TImageForm* Open(QSize size = {384, 288}, const std::string& name = {}) {
    return pixmora::NewImageForm(size, name);
  }

  platform::TManualTickSource ticks{1000};
  platform::TScopedTickSource tickScope{&ticks};
  test_support::RecordingBoxes boxes;
  RecordingTools tools;
  pixmora::TMainForm* main = nullptr;

private:
  pixmora::TToolLink* previousTools_ = nullptr;
  bool alwaysDock_ = true;
  int level_ = 0;
};

}  // namespace shell_test
