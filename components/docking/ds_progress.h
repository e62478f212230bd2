// A small progress bar that paints itself at once when its position moves,
// so a long operation that pumps no messages still shows its progress: a
// sunken frame, a bar of Position / Max of the width, and the caption with
// the rounded percentage.
#pragma once

#include "platform/customctrl.h"

namespace docking {

class TDSProgress : public platform::TCustomControl {
  Q_OBJECT
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Position READ Position WRITE SetPosition)
  Q_PROPERTY(platform::TColor ProgressColor READ ProgressColor WRITE SetPColor)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
  explicit TDSProgress(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  int Max() const { return max_; }
  // Invalidates when the bar or the percentage changes.
  void SetMax(int Value);
  int Position() const { return position_; }
  // Paints at once when the bar or the percentage changes.
  void SetPosition(int Value);
  platform::TColor ProgressColor() const { return progressColor_; }
  void SetPColor(platform::TColor Value);
  void SetCaption(const QString& Value);

  int Percentage() const { return percentage_; }
  int BarLength() const { return barLength_; }
  // The text drawn: the caption, three blanks and the percentage, or the
  // percentage alone.
  QString ProgressText() const;

protected:
  void Paint() override;
  QString GetTextBuf() const override { return caption_; }
  void SetTextBuf(const QString& Value) override { SetCaption(Value); }

private:
  // Recomputes the percentage and the bar; true when either changed.
  bool Recompute();

  int percentage_ = 0;
  int max_ = 100;
  int barLength_ = 0;
  int position_ = 0;
  platform::TColor progressColor_ = platform::clWhite;
  QString caption_;
};

}  // namespace docking
