// The caption painter: a component that, dropped on a form, paints the
// form's title bar itself - a gradient of solid bands, the icon, a title of
// its own and its own caption buttons - and gives the title bar its
// behaviour (system menu on the icon and on a right click, double click to
// maximise or close). It subclasses the form's window procedure, takes the
// system menu style from the window so that the frame draws no buttons and
// no icon of its own, and keeps the window text itself.
#pragma once

#include <array>
#include <memory>

#include <QPointer>
#include <QRect>

#include "platform/component.h"
#include "platform/customctrl.h"
#include "platform/forms.h"
#include "platform/graphics.h"

class QMenu;
class QPainter;

namespace docking {

enum TCaptionPainterSystemButtonKind { sbClose, sbMinimize, sbMaximize, sbHelp };

class TCaptionPainter;

// One caption button's state. It is never shown as a control (hidden, 0 x 0
// on the form); the painter hands it the mouse messages of its rectangle,
// in points relative to that rectangle.
class TCaptionPainterSystemButton : public platform::TGraphicControl {
  Q_OBJECT
public:
  TCaptionPainterSystemButton(TCaptionPainter* Painter, platform::TFrameWindow* Form,
                              TCaptionPainterSystemButtonKind Kind);

  TCaptionPainterSystemButtonKind Kind() const { return kind_; }
  bool Pressed() const { return pressed_; }
  bool Tracking() const { return tracking_; }
  // Whether the painter shows the button now.
  bool Shown() const { return shown_; }
  QRect DRect() const { return QRect(DLeft, DTop, DWidth, DHeight); }

  // The rectangle in window coordinates.
  int DLeft = 0, DTop = 0, DWidth = 0, DHeight = 0;

  // Sends the form the button's system command.
  virtual void SystemButtonClick();
  // The rectangle grown by 2 pixels up and down, and right for close; X and
  // Y relative to the rectangle.
  bool WithinReach(int X, int Y) const;

protected:
  // Draws the button at once, through the painter, into the window's frame.
  void Paint() override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;

private:
  friend class TCaptionPainter;
  void HandleMouse(unsigned Msg, QPoint p);

  TCaptionPainter* painter_;
  platform::TFrameWindow* form_;
  TCaptionPainterSystemButtonKind kind_;
  bool pressed_ = false;
  bool tracking_ = false;
  bool shown_ = false;
};

class TCaptionPainter : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(platform::TColor ActiveBeginColor READ ActiveBeginColor WRITE SetActiveBeginColor)
  Q_PROPERTY(platform::TColor ActiveEndColor READ ActiveEndColor WRITE SetActiveEndColor)
  Q_PROPERTY(platform::TColor ActiveFontColor READ ActiveFontColor WRITE SetActiveFontColor)
  Q_PROPERTY(platform::TColor InactiveBeginColor READ InactiveBeginColor WRITE SetInactiveBeginColor)
  Q_PROPERTY(platform::TColor InactiveEndColor READ InactiveEndColor WRITE SetInactiveEndColor)
  Q_PROPERTY(platform::TColor InactiveFontColor READ InactiveFontColor WRITE SetInactiveFontColor)
  Q_PROPERTY(QString ApplicationName READ ApplicationName WRITE SetApplicationName)
  Q_PROPERTY(platform::TFont* ApplicationNameFont READ ApplicationNameFont WRITE SetApplicationNameFont)
  Q_PROPERTY(int NumColors READ NumColors WRITE SetNumColors)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
  // The owner must be a form: "The CaptionPainter's owner must be a Form!"
  // otherwise, and nothing is hooked.
  explicit TCaptionPainter(platform::TComponent* AOwner);
  ~TCaptionPainter() override;

  platform::TColor ActiveBeginColor() const { return activeBegin_; }
  void SetActiveBeginColor(platform::TColor Value) { SetColorValue(activeBegin_, Value); }
  platform::TColor ActiveEndColor() const { return activeEnd_; }
  void SetActiveEndColor(platform::TColor Value) { SetColorValue(activeEnd_, Value); }
  platform::TColor ActiveFontColor() const { return activeFont_; }
  void SetActiveFontColor(platform::TColor Value) { SetColorValue(activeFont_, Value); }
  platform::TColor InactiveBeginColor() const { return inactiveBegin_; }
  void SetInactiveBeginColor(platform::TColor Value) { SetColorValue(inactiveBegin_, Value); }
  platform::TColor InactiveEndColor() const { return inactiveEnd_; }
  void SetInactiveEndColor(platform::TColor Value) { SetColorValue(inactiveEnd_, Value); }
  platform::TColor InactiveFontColor() const { return inactiveFont_; }
  void SetInactiveFontColor(platform::TColor Value) { SetColorValue(inactiveFont_, Value); }
  QString ApplicationName() const { return applicationName_; }
  void SetApplicationName(const QString& Value);
  platform::TFont* ApplicationNameFont() const { return font_.get(); }
  void SetApplicationNameFont(platform::TFont* Value);
  int NumColors() const { return numColors_; }
  void SetNumColors(int Value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);

  // Has the frame recomputed and painted again.
  void Repaint();
  bool WindowIsActive() const;

  // The layout, in window coordinates, as last computed.
  void CalculateCaption();
  QRect CaptionRect() const { return captionRect_; }
  QRect IconRect() const { return iconRect_; }
  QRect ButtonsRect() const { return buttonsRect_; }
  QRect TitleRect() const { return titleRect_; }
  platform::TBorderIcons ShownIcons() const { return shownIcons_; }
  TCaptionPainterSystemButton* SystemButton(TCaptionPainterSystemButtonKind Kind) const;

  // Paints the caption in the state given, at once.
  void Paint(bool Active);
  // The window's system menu, set for the window's state and buttons.
  QMenu* CaptionPainterGetMenu();

protected:
  void Loaded() override;
  void CaptionPainterWindowProc(platform::TMessage& Message);
  void PaintBackGround(QPainter& Canvas, const QRect& R, bool Active);
  void PaintMenuIcon(QPainter& Canvas, const QRect& R);
  void PaintTitle(QPainter& Canvas, const QRect& R, bool Active);
  void PaintButtons(QPainter& Canvas, QPoint Origin);

private:
  friend class TCaptionPainterSystemButton;

  static platform::TFrameWindow* FormOf(platform::TComponent* AOwner);
  void SetColorValue(platform::TColor& field, platform::TColor Value);
  void HookWindowProc();
  void UnHookWindowProc();
  void CallOld(platform::TMessage& Message);
  // The mouse on the caption; true when it was handled here.
  bool CaptionMouse(platform::TMessage& Message);
  void OpenSystemMenu(QPoint ScreenPos);
  void FreeButtons();

  // The form, as the frame window it is: it is still one while it goes.
  platform::TFrameWindow* form_;
  unsigned savedStyle_ = 0;
  platform::TBorderIcons borderIcons_;
  platform::TFrameWindow::TWndMethod oldWindowProc_;
  bool hooked_ = false;
  bool windowGone_ = false;
  platform::TColor activeBegin_, activeEnd_, activeFont_;
  platform::TColor inactiveBegin_, inactiveEnd_, inactiveFont_;
  QString applicationName_;
  QString captionText_;
  std::unique_ptr<platform::TFont> font_;
  bool autoSize_ = false;
  int numColors_ = 64;
  std::array<QPointer<TCaptionPainterSystemButton>, 4> buttons_;
  QRect captionRect_, iconRect_, buttonsRect_, titleRect_;
  platform::TFormBorderStyle borderStyle_ = platform::bsNone;
  platform::TBorderIcons shownIcons_;
  int frameWidth_ = 0, frameHeight_ = 0, captionHeight_ = 0;
  bool menuPending_ = false;
  std::uint32_t menuTime_ = 0;
  // The button that has the mouse captured while it tracks.
  QPointer<TCaptionPainterSystemButton> trackingButton_;
};

}  // namespace docking
