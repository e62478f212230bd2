// The kit's windowless push button: glyph and caption, flat, grouped,
// repeating while held, and dropping a popup menu on press.
#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QPointer>

#include "components/kit/kit_glyphs.h"
#include "platform/actions.h"
#include "platform/customctrl.h"
#include "platform/extctrls.h"
#include "platform/menus.h"

namespace kit {

// Setters that alter the face ask for a repaint themselves. MenuPosition, ModalResult, InitPause
// and RepeatInterval are merely stored and take effect when next used.
class TKitSpeedButton : public platform::TGraphicControl {
  Q_OBJECT
  Q_PROPERTY(platform::TBasicAction* Action READ Action WRITE SetAction)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
  Q_PROPERTY(bool AllowTimer READ AllowTimer WRITE SetAllowTimer)
  Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
  Q_PROPERTY(bool Down READ Down WRITE SetDown)
  Q_PROPERTY(platform::TPopupMenu* DropDownMenu READ DropDownMenu WRITE SetDropDownMenu)
  Q_PROPERTY(kit::TKitDropDownMenuPos MenuPosition READ MenuPosition WRITE SetMenuPosition)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
  Q_PROPERTY(platform::TBitmap* Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(bool GrayedInactive READ GrayedInactive WRITE SetGrayedInactive)
  Q_PROPERTY(int InitPause READ InitPauseInt WRITE SetInitPauseInt)
  Q_PROPERTY(kit::TButtonLayout Layout READ Layout WRITE SetLayout)
  Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
  Q_PROPERTY(bool MarkDropDown READ MarkDropDown WRITE SetMarkDropDown)
  Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(int RepeatInterval READ RepeatIntervalInt WRITE SetRepeatIntervalInt)
  Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
  Q_PROPERTY(kit::TButtonStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
  explicit TKitSpeedButton(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitSpeedButton() override;

  int GroupIndex() const { return groupIndex_; }
  // 0 takes the button out of any group; other values tie it to the siblings with the same index.
  void SetGroupIndex(int Value);
  bool AllowAllUp() const { return allowAllUp_; }
  // Applies to the whole group: the siblings with the same index receive the value too.
  void SetAllowAllUp(bool Value);
  bool Down() const { return down_; }
  // True is ignored without a group, and false is ignored while AllowAllUp is off.
  void SetDown(bool Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  // Values below -1 are refused.
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  bool MarkDropDown() const { return markDropDown_; }
  void SetMarkDropDown(bool Value);
  // Becomes null by itself when the menu is destroyed.
  platform::TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(platform::TPopupMenu* Value);
  TKitDropDownMenuPos MenuPosition() const { return menuPosition_; }
  void SetMenuPosition(TKitDropDownMenuPos Value) { menuPosition_ = Value; }
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool Value);
  platform::TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(platform::TModalResult Value) { modalResult_ = Value; }
  bool AllowTimer() const { return allowTimer_; }
  // Turning this off destroys the timer, so a pointer taken from RepeatTimer() must not be kept
  // across the call.
  void SetAllowTimer(bool Value);
  std::uint16_t InitPause() const { return initPause_; }
  // Read when a press arms the timer, so a change during a press waits for the next one.
  void SetInitPause(std::uint16_t Value) { initPause_ = Value; }
  std::uint16_t RepeatInterval() const { return repeatInterval_; }
  // Read at each tick, so a change while the button is held takes effect from the next tick.
  void SetRepeatInterval(std::uint16_t Value) { repeatInterval_ = Value; }

  // Alignment, word wrap, glyph and glyph count live in the glyph painter; the button keeps no
  // copy that could disagree.
  platform::TAlignment Alignment() const { return glyph_->Alignment(); }
  void SetAlignment(platform::TAlignment Value);
  bool WordWrap() const { return glyph_->WordWrap(); }
  void SetWordWrap(bool Value);
  platform::TBitmap* Glyph() const { return glyph_->Glyph(); }
  void SetGlyph(platform::TBitmap* Value);
  TKitNumGlyphs NumGlyphs() const { return glyph_->NumGlyphs(); }
  // Values above 5 are stored as 5.
  void SetNumGlyphs(TKitNumGlyphs Value);
  // The button keeps ownership; the pointer is good for as long as the button lives.
  TKitButtonGlyph* GlyphPainter() const { return glyph_.get(); }

  // A change of the enabled state reaches this value with the next PaintFace, not at once.
  TKitButtonState State() const { return state_; }
  bool MouseInside() const { return mouseInside_; }
  // The repeat timer; null until the first press with AllowTimer.
  platform::TTimer* RepeatTimer() const { return repeatTimer_.get(); }
  // The face as last painted.
  const QImage& FaceImage() const { return face_; }

  // A click made by the program: the face shows pressed for 20 ms.
  void ButtonClick();
  // Drops the menu at its usual place even if its AutoPopup is off.
  bool CheckBtnMenuDropDown();
  // Pos is in the button's own coordinates. Returns true if a menu was dropped, false if there is
  // none or it may not open by itself.
  bool CheckMenuDropDown(QPoint Pos, bool Manual);
  // In the button's own coordinates; (0, 0) without a menu.
  QPoint GetDropDownMenuPos() const;
  // Tracks whether the mouse is over the enabled button (after a release,
  // the right button, an enabled change, showing).
  void UpdateTracking();
  // Hands ModalResult to the parent form, then raises the click. It leaves Down alone; callers
  // toggle that first.
  void Click() override;
  // The tick of the repeat timer: clicks again while the button is held and shown pressed.
  void TimerExpired();
  // Another button of the parent went down in Group.
  void ButtonPressed(int Group, TKitSpeedButton* Sender);
  // Draws the face into FaceImage now.
  void PaintFace();

protected:
  void Paint() override;
  // Can be overridden to draw other contents. ARect lies inside the frame and is already moved by
  // a pixel for a pressed button.
  virtual void PaintGlyph(platform::TCanvas* Canvas, const QRect& ARect, TKitButtonState AState, bool DrawMark);
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DialogChar(char16_t Key) override;
  void EnabledChanged() override;
  void Loaded() override;
  void ActionChange(platform::TBasicAction* Sender, bool CheckDefaults) override;
  void SetTextBuf(const QString& Value) override;
  QString GetTextBuf() const override { return caption_; }
  void FontChanged() override;
  void showEvent(QShowEvent* event) override;

  // True from a left press until its release, the closing of its menu, or the first paint after
  // disabling.
  bool dragging_ = false;
  // True while MouseDown handles the menu; presses, double clicks and ButtonClick are ignored
  // meanwhile.
  bool menuTracking_ = false;
  // The face to show. It can differ from down_, as when an ungrouped button is pressed: state_ is
  // rbsDown and down_ stays false.
  TKitButtonState state_ = rbsUp;

private:
  int InitPauseInt() const { return initPause_; }
  // The property is an int but the field has 16 bits, so values from 0 to 65535 are kept exactly.
  void SetInitPauseInt(int Value) { initPause_ = std::uint16_t(Value); }
  int RepeatIntervalInt() const { return repeatInterval_; }
  void SetRepeatIntervalInt(int Value) { repeatInterval_ = std::uint16_t(Value); }
  // The common end of a press, reached from MouseUp and from MouseDown after a menu.
  void DoMouseUp(platform::TMouseButton Button, int X, int Y);
  void UpdateExclusive();
  void PrepareGlyph();
  // Styles other than bsWin31, bsAutoDetect among them, get the newer frames.
  bool NewLook() const { return style_ != bsWin31; }
  bool OnButton(int X, int Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }

  std::unique_ptr<TKitButtonGlyph> glyph_;
  // Created without an owner and held here, so SetAllowTimer can destroy it at any time.
  std::unique_ptr<platform::TTimer> repeatTimer_;
  // Not owned; the guarded pointer lets the menu be destroyed first.
  QPointer<platform::TPopupMenu> dropDownMenu_;
  // Built anew by PaintFace and sized to the button, so it has no content before the first paint.
  QImage face_;
  QString caption_;
  int groupIndex_ = 0;
  TButtonStyle style_ = bsAutoDetect;
  // The lasting state within a group; moving the mouse during a press does not alter it.
  bool down_ = false;
  bool flat_ = false;
  // Whether the mouse counts as over the button; it decides if a flat button shows its frame.
  bool mouseInside_ = false;
  bool allowAllUp_ = false;
  TButtonLayout layout_ = blGlyphTop;
  int spacing_ = 1;
  // -1 is the smallest value the setter accepts.
  int margin_ = -1;
  platform::TModalResult modalResult_ = 0;
  bool transparent_ = false;
  // Has no visible effect until a menu is attached.
  bool markDropDown_ = true;
  TKitDropDownMenuPos menuPosition_ = dmpBottom;
  bool grayedInactive_ = true;
  bool allowTimer_ = false;
  // Milliseconds from the press to the first repeated click.
  std::uint16_t initPause_ = 500;
  // Milliseconds between the repeated clicks after that.
  std::uint16_t repeatInterval_ = 100;
};

}  // namespace kit
