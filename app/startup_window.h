// The settings' view of the main window while the program runs without one:
// it keeps the place and colours it is given, so they go back as they came,
// has no bars, and answers the level question with novice.
#pragma once

#include "app/services/preferences.h"

namespace pixmora {

class TStartupSettingsWindow : public TSettingsWindow {
public:
  int Left() override { return left_; }
  int Top() override { return top_; }
  void SetPlace(int left, int top) override { left_ = left, top_ = top; }
  bool IsZoomed() override { return zoomed_; }
  void Maximize() override { zoomed_ = true; }
  platform::TColor DrawColor() override { return drawColor_; }
  void SetDrawColor(platform::TColor color) override { drawColor_ = color; }
  platform::TColor BackColor() override { return backColor_; }
  void SetBackColor(platform::TColor color) override { backColor_ = color; }
  int AskLevel() override { return 0; }
  void UndockBars() override {}
  void SaveToolbarPositions(const QString&) override {}
  void HideBars() override {}

private:
  int left_ = 0, top_ = 0;
  bool zoomed_ = false;
  platform::TColor drawColor_ = 0xFFFFFF, backColor_ = 0;
};

}  // namespace pixmora
