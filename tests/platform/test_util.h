// Shared by the platform tests: message boxes recorded instead of shown.
#pragma once

#include <QString>
#include <vector>

#include "platform/application.h"

namespace platform_test {

// One call to Show, with what the user would have read.
struct ShownBox {
  QString text;
  QString caption;
  unsigned flags;
};

// Takes over the message boxes while it lives and then puts the former service back, so nested
// ones must go in reverse order. Show returns at once with answer, which a test sets beforehand.
class RecordingBoxes : public platform::TMessageBoxService {
public:
  RecordingBoxes() : previous_(platform::Application()->SetMessageBoxService(this)) {}
  ~RecordingBoxes() override { platform::Application()->SetMessageBoxService(previous_); }
  int Show(QWidget*, const QString& text, const QString& caption, unsigned flags) override {
    shown.push_back({text, caption, flags});
    return answer;
  }
  std::vector<ShownBox> shown;
  int answer = platform::IDOK;

private:
  platform::TMessageBoxService* previous_;
};

}  // namespace platform_test
