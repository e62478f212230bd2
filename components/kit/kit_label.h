// The kit's shadow label: a windowless label that draws its caption twice,
// a shadow copy offset in a shadow colour and the text over it; it reports
// the mouse entering and leaving, draws a focus rectangle while its focus
// control has the focus, and focuses that control on its accelerator.
#pragma once

#include "components/kit/kit_enums.h"
#include "platform/canvas.h"
#include "platform/customctrl.h"

namespace kit {

// Draws the text in the shadow colour moved by the shadow size, then in the
// canvas's font colour in place; Rect becomes the union of both (so
// DT_CALCRECT measures text and shadow). Returns the shadow's text height,
// plus the size when that is above 0.
int DrawShadowText(platform::TCanvas& Canvas, const QString& Text, QRect& Rect, unsigned Format, int ShadowSize,
                   platform::TColor ShadowColor, TShadowPosition ShadowPos);

class TKitCustomLabel : public platform::TGraphicControl {
  Q_OBJECT
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(platform::TTextLayout Layout READ Layout WRITE SetLayout)
  Q_PROPERTY(platform::TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
  Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
  Q_PROPERTY(kit::TShadowPosition ShadowPos READ ShadowPos WRITE SetShadowPos)
  Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
  Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE SetShowFocus)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
  explicit TKitCustomLabel(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitCustomLabel() override;

  platform::TControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(platform::TControl* Value);
  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment Value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  platform::TTextLayout Layout() const { return layout_; }
  void SetLayout(platform::TTextLayout Value);
  platform::TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(platform::TColor Value);
  int ShadowSize() const { return shadowSize_; }
  void SetShadowSize(int Value);
  TShadowPosition ShadowPos() const { return shadowPos_; }
  void SetShadowPos(TShadowPosition Value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool Value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // Not opaque.
  bool Transparent() const { return !ControlStyle().testFlag(platform::csOpaque); }
  void SetTransparent(bool Value);
  int LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(int Value);
  int RightMargin() const { return rightMargin_; }
  void SetRightMargin(int Value);
  bool MouseInside() const { return mouseInside_; }

  void UpdateTracking();
  bool DialogChar(char16_t Key) override;

protected:
  virtual platform::TColor GetDefaultFontColor() const;
  virtual QString GetLabelCaption() const { return caption_; }
  void DoDrawText(platform::TCanvas& Canvas, QRect& Rect, unsigned Flags);
  void AdjustBounds();
  void Paint() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void FontChanged() override;
  QString GetTextBuf() const override { return caption_; }
  void SetTextBuf(const QString& Value) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FocusChanged(QWidget* now);
  // The text rectangle of Paint and AdjustBounds: the client area less the
  // margins, one pixel in.
  QRect TextRect() const;

  QString caption_;
  platform::TControl* focusControl_ = nullptr;
  platform::TAlignment alignment_ = platform::taLeftJustify;
  bool autoSize_ = true;
  platform::TTextLayout layout_ = platform::tlTop;
  platform::TColor shadowColor_ = platform::clBtnHighlight;
  int shadowSize_ = 1;
  TShadowPosition shadowPos_ = spLeftTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  bool showFocus_ = false;
  bool focused_ = false;
  bool mouseInside_ = false;
  bool dragging_ = false;
  int leftMargin_ = 0;
  int rightMargin_ = 0;
};

class TKitLabel : public TKitCustomLabel {
  Q_OBJECT
public:
  using TKitCustomLabel::TKitCustomLabel;
};

}  // namespace kit
