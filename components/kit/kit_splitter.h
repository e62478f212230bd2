// A thin panel between two aligned controls of one parent; dragging it
// resizes one of them. During the drag a line on an overlay above the
// parent follows the pointer within limits; the size changes at the
// release, and Escape cancels.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "platform/extctrls.h"

namespace kit {

enum TSplitterStyle { spUnknown, spHorizontalFirst, spHorizontalSecond, spVerticalFirst, spVerticalSecond };
enum TInverseMode { imNew, imClear, imMove };
using TSplitterMoveEvent = std::function<void(platform::TComponent* Sender, int X, int Y, bool& AllowChange)>;

// The style a splitter of alignment Self has between controls aligned
// First and Second (Second alNone when there is no second control).
TSplitterStyle SplitterStyleOf(platform::TAlign Self, bool HasFirst, platform::TAlign First, bool HasSecond,
                               platform::TAlign Second);

class TSplitterLine;

class TKitSplitter : public platform::TPanel {
  Q_OBJECT
  Q_PROPERTY(platform::TAlign Align READ Align WRITE SetAlign)
  Q_PROPERTY(int TopLeftLimit READ TopLeftLimit WRITE SetTopLeftLimit)
  Q_PROPERTY(int BottomRightLimit READ BottomRightLimit WRITE SetBottomRightLimit)
public:
  explicit TKitSplitter(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitSplitter() override;

  platform::TControl* ControlFirst() const { return first_; }
  void SetControlFirst(platform::TControl* Value);
  platform::TControl* ControlSecond() const { return second_; }
  void SetControlSecond(platform::TControl* Value);
  int TopLeftLimit() const { return topLeftLimit_; }
  void SetTopLeftLimit(int v) { topLeftLimit_ = v; }
  int BottomRightLimit() const { return bottomRightLimit_; }
  void SetBottomRightLimit(int v) { bottomRightLimit_ = v; }
  // From alNone or alClient to a side: 3 pixels thick, and linked to the
  // control just outside its aligned edge when none is linked.
  void SetAlign(platform::TAlign Value);

  TSplitterStyle GetStyle() const;
  // Cursor() is the cursor shown now: the splitter's, or crNoDrop at a
  // limit or a refused move.
  bool Sizing() const { return sizing_; }
  // The sizing line's centre in the parent's client coordinates along the
  // moving axis; -1 without a line.
  int LinePosition() const;

  platform::TNotifyEvent OnPosChanged;
  TSplitterMoveEvent OnPosChanging;

protected:
  void Loaded() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  virtual void Changed();
  virtual void Changing(int X, int Y, bool& AllowChange);
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Horizontal() const { return style_ == spHorizontalFirst || style_ == spHorizontalSecond; }
  void UpdateCursor();
  void ShowCursor(platform::TCursor Cursor);
  void StartSizing();
  void StopSizing(int X, int Y, bool Apply);
  // Clamps (X, Y) so the splitter moved by the pointer stays within the
  // limits; true when the moving axis was clamped.
  bool CheckPosition(int& X, int& Y) const;
  void ShowInverseRect(int X, int Y, TInverseMode Mode);
  void EndInverseRect(int X, int Y, bool AllowChange, bool Apply);
  platform::TControl* Checked(platform::TControl* Value) const;

  platform::TControl* first_ = nullptr;
  platform::TControl* second_ = nullptr;
  bool sizing_ = false;
  TSplitterStyle style_ = spUnknown;
  QPoint grab_;
  bool noDropShown_ = false;
  // The allowed area in the splitter's coordinates; right and bottom exclusive.
  int limL_ = 0, limT_ = 0, limR_ = 0, limB_ = 0;
  int topLeftLimit_ = 20;
  int bottomRightLimit_ = 20;
  bool savedShowHint_ = true;
  QPointer<TSplitterLine> line_;
  int linePos_ = -1;
};

}  // namespace kit
