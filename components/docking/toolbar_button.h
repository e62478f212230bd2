// The toolbar button: a light-weight flat-style button that shows a picture,
// a caption or both, lights up under the mouse, can stay down in a group of
// radio-style buttons, can repeat its click while held and can open a
// drop-down menu, from the whole button or from a separate arrow part (a
// "combo" button). Its pictures per state come from a TButtonGlyph.
//
// Hot tracking: the button under the pointer is the one tracked button of
// the program; it loses the hot look when a mouse move anywhere in the
// program (the hook of dockcmn.h), the shared 125 ms timer or the application's
// deactivation finds the pointer elsewhere.
#pragma once

#include <memory>

#include <QImage>

#include "components/docking/button_glyph.h"
#include "platform/actions.h"
#include "platform/customctrl.h"
#include "platform/extctrls.h"
#include "platform/menus.h"

namespace docking {

// Before the menu opens: clearing ShowMenu keeps it closed, clearing
// RemoveClicks keeps a press on the button that came while it was open.
using TButtonDropdownEvent = std::function<void(platform::TComponent* Sender, bool& ShowMenu, bool& RemoveClicks)>;

class TToolbarButtonEx : public platform::TGraphicControl {
  Q_OBJECT
  Q_PROPERTY(platform::TBasicAction* Action READ Action WRITE SetAction)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
  Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
  Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
  Q_PROPERTY(bool Default READ Default WRITE SetDefault)
  Q_PROPERTY(docking::TButtonDisplayMode DisplayMode READ DisplayMode WRITE SetDisplayMode)
  Q_PROPERTY(bool Down READ Down WRITE SetDown)
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(bool DropdownAlways READ DropdownAlways WRITE SetDropdownAlways)
  Q_PROPERTY(bool DropdownArrow READ DropdownArrow WRITE SetDropdownArrow)
  Q_PROPERTY(int DropdownArrowWidth READ DropdownArrowWidth WRITE SetDropdownArrowWidth)
  Q_PROPERTY(bool DropdownCombo READ DropdownCombo WRITE SetDropdownCombo)
  Q_PROPERTY(platform::TPopupMenu* DropdownMenu READ DropdownMenu WRITE SetDropdownMenu)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
  Q_PROPERTY(platform::TBitmap* Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(platform::TBitmap* GlyphMask READ GlyphMask WRITE SetGlyphMask)
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
  Q_PROPERTY(bool HighlightWhenDown READ HighlightWhenDown WRITE SetHighlightWhenDown)
  Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
  Q_PROPERTY(platform::TImageList* Images READ Images WRITE SetImages)
  Q_PROPERTY(docking::TButtonLayout Layout READ Layout WRITE SetLayout)
  Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
  Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
  Q_PROPERTY(bool NoBorder READ NoBorder WRITE SetNoBorder)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(bool OldDisabledStyle READ OldDisabledStyle WRITE SetOldDisabledStyle)
  Q_PROPERTY(bool Opaque READ Opaque WRITE SetOpaque)
  Q_PROPERTY(bool Repeating READ Repeating WRITE SetRepeating)
  Q_PROPERTY(int RepeatDelay READ RepeatDelay WRITE SetRepeatDelay)
  Q_PROPERTY(int RepeatInterval READ RepeatInterval WRITE SetRepeatInterval)
  Q_PROPERTY(bool ShowBorderWhenInactive READ ShowBorderWhenInactive WRITE SetShowBorderWhenInactive)
  Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
  explicit TToolbarButtonEx(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TToolbarButtonEx() override;

  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment Value);
  bool AllowAllUp() const { return allowAllUp_; }
  // Also gives the other buttons of the group this value.
  void SetAllowAllUp(bool Value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }
  bool Default() const { return default_; }
  void SetDefault(bool Value) { default_ = Value; }
  TButtonDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TButtonDisplayMode Value);
  // Only a button with a group goes down; a down button of a group without
  // AllowAllUp stays down. Going down raises the others of the group.
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool DropdownAlways() const { return dropdownAlways_; }
  void SetDropdownAlways(bool Value);
  bool DropdownArrow() const { return dropdownArrow_; }
  void SetDropdownArrow(bool Value);
  // At least 7; a combo button's width follows a change.
  int DropdownArrowWidth() const { return dropdownArrowWidth_; }
  void SetDropdownArrowWidth(int Value);
  // Switching on widens the button by the arrow part (DropdownArrowWidth + 2).
  bool DropdownCombo() const { return dropdownCombo_; }
  void SetDropdownCombo(bool Value);
  platform::TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(platform::TPopupMenu* Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  // The button's own picture; drawing on it rebuilds the images.
  platform::TBitmap* Glyph() const { return glyph_->Glyph(); }
  void SetGlyph(platform::TBitmap* Value);
  platform::TBitmap* GlyphMask() const { return glyph_->GlyphMask(); }
  void SetGlyphMask(platform::TBitmap* Value);
  int GroupIndex() const { return groupIndex_; }
  // Also gives the other buttons of the group this button's AllowAllUp.
  void SetGroupIndex(int Value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int Value) { helpContext_ = Value; }
  bool HighlightWhenDown() const { return highlightWhenDown_; }
  void SetHighlightWhenDown(bool Value);
  int ImageIndex() const { return glyph_->ImageIndex(); }
  void SetImageIndex(int Value);
  platform::TImageList* Images() const { return glyph_->Images(); }
  void SetImages(platform::TImageList* Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  // -1 centres; values below -1 are ignored.
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  platform::TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(platform::TModalResult Value) { modalResult_ = Value; }
  bool NoBorder() const { return noBorder_; }
  void SetNoBorder(bool Value);
  int NumGlyphs() const { return glyph_->NumGlyphs(); }
  // 0 becomes 1, above 5 becomes 5.
  void SetNumGlyphs(int Value);
  bool OldDisabledStyle() const { return oldDisabledStyle_; }
  void SetOldDisabledStyle(bool Value);
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool Value);
  bool Repeating() const { return repeating_; }
  void SetRepeating(bool Value) { repeating_ = Value; }
  int RepeatDelay() const { return repeatDelay_; }
  void SetRepeatDelay(int Value) { repeatDelay_ = Value; }
  int RepeatInterval() const { return repeatInterval_; }
  void SetRepeatInterval(int Value) { repeatInterval_ = Value; }
  bool ShowBorderWhenInactive() const { return showBorderWhenInactive_; }
  void SetShowBorderWhenInactive(bool Value) { showBorderWhenInactive_ = Value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  QString Version() const;
  void SetVersion(const QString&) {}
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  bool CallDormant() const { return glyph_->CallDormant; }
  void SetCallDormant(bool Value) { glyph_->CallDormant = Value; }

  TButtonStateEx State() const { return state_; }
  bool InClick() const { return inClick_; }
  bool MouseOver() const { return mouseOver_; }
  bool Pressing() const { return pressing_; }
  bool HasDropdown() const { return hasDropdown_; }
  TButtonGlyph* ButtonGlyph() const { return glyph_.get(); }
  // The timer of a held repeating button; null at rest.
  platform::TTimer* RepeatTimer() const { return repeatTimer_.get(); }

  // Inside the client area, less the arrow part of a combo button.
  bool PointInButton(int X, int Y) const;
  // Invalidates the button.
  void Redraw(bool Erase);
  // Lights the button up, or ends that.
  void MouseEntered();
  void MouseLeft();
  // Decides afresh from the pointer whether the button is hot.
  void UpdateTracking();

  void Click() override;
  bool DialogChar(char16_t Key) override;
  bool DialogKey(std::uint16_t Key, platform::TShiftState Shift) override;
  void Dispatch(platform::TMessage& Message) override;
  void AssignTo(platform::TCustomAction* Dest) override;

  TButtonDropdownEvent OnDropdown;
  platform::TNotifyEvent OnMouseExit;

protected:
  void Paint() override;
  void Loaded() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // Qt's enter and leave are not used: the hot look follows the tracking.
  void MouseEnter() override {}
  void MouseLeave() override {}
  void EnabledChanged() override;
  void FontChanged() override;
  void SetTextBuf(const QString& Value) override;
  void ActionChange(platform::TBasicAction* Sender, bool CheckDefaults) override;
  std::unique_ptr<platform::TControlActionLink> CreateActionLink() override;

private:
  friend void TrackButtonAt(TToolbarButtonEx* Button);
  void UpdateExclusive();
  void UpdateHasDropdown();
  void RepeatTimerTimer();
  void FreeRepeatTimer();
  void CancelMode();
  void Dropdown();
  bool ParentCanFocus() const;

  std::unique_ptr<TButtonGlyph> glyph_;
  std::unique_ptr<platform::TTimer> repeatTimer_;
  platform::TPopupMenu* dropdownMenu_ = nullptr;
  platform::TAlignment alignment_ = platform::taCenter;
  TButtonDisplayMode displayMode_ = dmBoth;
  TButtonLayout layout_ = blGlyphLeft;
  TButtonStateEx state_ = bsUp;
  platform::TModalResult modalResult_ = platform::mrNone;
  int dropdownArrowWidth_ = 9;
  int groupIndex_ = 0;
  int helpContext_ = 0;
  int margin_ = -1;
  int repeatDelay_ = 400;
  int repeatInterval_ = 100;
  int spacing_ = 4;
  bool allowAllUp_ = false;
  bool cancel_ = false;
  bool default_ = false;
  bool down_ = false;
  bool dropdownAlways_ = false;
  bool dropdownArrow_ = true;
  bool dropdownCombo_ = false;
  bool flat_ = true;
  bool highlightWhenDown_ = true;
  bool noBorder_ = false;
  bool oldDisabledStyle_ = false;
  bool opaque_ = true;
  bool repeating_ = false;
  bool showBorderWhenInactive_ = false;
  bool wordWrap_ = false;
  bool inClick_ = false;
  bool mouseOver_ = false;
  bool pressing_ = false;
  bool arrowPressed_ = false;
  bool hasDropdown_ = false;
  // The button holds the mouse: from a left press to its release, unless a
  // drop-down menu took it.
  bool captured_ = false;
};

// The action link of the button: Checked, HelpContext and ImageIndex follow
// the action while they equal the button's Down, HelpContext and ImageIndex.
class TToolbarButtonExActionLink : public platform::TControlActionLink {
public:
  explicit TToolbarButtonExActionLink(TToolbarButtonEx* Client);
  bool IsCheckedLinked() const override;
  bool IsHelpContextLinked() const override;
  bool IsImageIndexLinked() const override;
  void SetChecked(bool Value) override;
  void SetHelpContext(int Value) override;
  void SetImageIndex(int Value) override;

private:
  TToolbarButtonEx* button_;
};

// The objects the buttons share while one exists: the 125 ms timer of the
// hot look, the button it tracks, and the 8 x 8 pressed pattern (button face
// with the highlight colour on every pixel whose x + y is even).
platform::TTimer* ButtonMouseTimer();
TToolbarButtonEx* TrackedButton();
int LiveButtonCount();
// Built on first use; rebuilt when the system colours it was made of change.
const QImage& PressedPattern();
bool PressedPatternBuilt();
// Drops the pattern when the button face or highlight colour changed.
void CheckPressedPattern();
void FreePressedPattern();

}  // namespace docking
