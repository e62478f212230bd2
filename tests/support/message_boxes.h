// Message boxes recorded instead of shown, for the Qt suites (pixmora_test_gui).
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/application.h"

namespace test_support {

struct ShownBox {
  QString text;
  QString caption;
  unsigned flags;
};

// Installs itself as the application's message-box service for its life.
class RecordingBoxes : public platform::TMessageBoxService {
public:
  RecordingBoxes() : previous_(platform::Application()->SetMessageBoxService(this)) {}
  ~RecordingBoxes() override { platform::Application()->SetMessageBoxService(previous_); }
  int Show(QWidget*, const QString& text, const QString& caption, unsigned flags) override {
    shown.push_back({text, caption, flags});
    if (onShow) onShow();
    return answer;
  }
  std::vector<ShownBox> shown;
  // Run while a box is up, as the user would act then.
  std::function<void()> onShow;
  int answer = platform::IDOK;

private:
  platform::TMessageBoxService* previous_;
};

}  // namespace test_support
