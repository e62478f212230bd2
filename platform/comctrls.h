// Track bars, progress bars, page controls, up-down buttons and status bars.
#pragma once

#include <memory>
#include <vector>

#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "platform/collections.h"
#include "platform/controls.h"

namespace platform {

class TTrackBar : public QSlider, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)
  Q_PROPERTY(int LineSize READ LineSize WRITE SetLineSize)
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(platform::TTrackBarOrientation Orientation READ Orientation WRITE SetOrientation)
  Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
  Q_PROPERTY(int Position READ Position WRITE SetPosition)
  Q_PROPERTY(platform::TTickMark TickMarks READ TickMarks WRITE SetTickMarks)
  Q_PROPERTY(platform::TTickStyle TickStyle READ TickStyle WRITE SetTickStyle)
public:
  explicit TTrackBar(TComponent* AOwner, QWidget* AParent = nullptr);

  int Frequency() const { return frequency_; }
  void SetFrequency(int v);
  int LineSize() const { return singleStep(); }
  void SetLineSize(int v) { setSingleStep(v); }
  int Max() const { return maximum(); }
  void SetMax(int v) { setMaximum(v); }
  int Min() const { return minimum(); }
  void SetMin(int v) { setMinimum(v); }
  // Changing the orientation swaps width and height.
  TTrackBarOrientation Orientation() const;
  void SetOrientation(TTrackBarOrientation v);
  int PageSize() const { return pageStep(); }
  void SetPageSize(int v) { setPageStep(v); }
  int Position() const { return value(); }
  void SetPosition(int v) { setValue(v); }
  TTickMark TickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark v);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle v);

  // Raised on every change of Position.
  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  void ApplyTicks();

  int frequency_ = 1;
  TTickMark tickMarks_ = tmBottomRight;
  TTickStyle tickStyle_ = tsAuto;
};

// A bar that fills from Min to Max as Position grows; StepIt moves it by
// Step, starting again at Min past Max, as the system's control does.
class TProgressBar : public QProgressBar, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(int Position READ Position WRITE SetPosition)
  Q_PROPERTY(int Step READ Step WRITE SetStep)
public:
  explicit TProgressBar(TComponent* AOwner, QWidget* AParent = nullptr);

  int Max() const { return maximum(); }
  void SetMax(int v) { setMaximum(v); }
  int Min() const { return minimum(); }
  void SetMin(int v) { setMinimum(v); }
  // Kept within Min..Max.
  int Position() const { return value(); }
  void SetPosition(int v);
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  void StepIt();
  void StepBy(int Delta);

private:
  int step_ = 10;
};

class TPageControl;

// A page of a page control; its Caption is the tab's text.
class TTabSheet : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
  Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Moves the sheet to the end of a page control's pages (null: none).
  void SetPageControl(TPageControl* v);
  // The sheet's place among its page control's pages; -1 without one.
  int PageIndex() const;
  void SetPageIndex(int v);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);

  // Raised when the page comes into view.
  TNotifyEvent OnShow;

protected:
  QString GetTextBuf() const override { return caption_; }
  void showEvent(QShowEvent* event) override;
  void SetTextBuf(const QString& v) override;

private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  QString caption_;
  bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TComponent* Sender, bool& AllowChange)>;

class TPageControl : public QTabWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
  Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
  Q_PROPERTY(platform::TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
public:
  explicit TPageControl(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TPageControl() override;

  int PageCount() const { return int(pages_.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* v);
  // -1: none.
  int ActivePageIndex() const;
  void SetActivePageIndex(int v);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition v);

  // A click on another tab asks OnChanging first; OnChange follows the change.
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  virtual bool CanChange();
  virtual void Change();
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* sheet);
  void RemovePage(TTabSheet* sheet, bool detach);
  void UpdateTab(TTabSheet* sheet);

  std::vector<TTabSheet*> pages_;  // in page order, hidden tabs included
  TTabPosition tabPosition_ = tpTop;
  bool multiLine_ = false;
  int changing_ = 0;
};

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };

using TUDClickEvent = std::function<void(TComponent* Sender, TUDBtnType Button)>;

// The system's up-down control: two arrow buttons that step Position by
// Increment within Min..Max (around with Wrap). A press steps at once and
// again while held (after 400 ms, then every 100 ms); each step sends the
// scroll notification (ScrollNotify) that raises OnClick.
class TCustomUpDown : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
public:
  explicit TCustomUpDown(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TCustomUpDown() override;

  int Min() const { return min_; }
  void SetMin(int v) { min_ = v; }
  int Max() const { return max_; }
  void SetMax(int v) { max_ = v; }
  int Position() const { return position_; }
  void SetPosition(int v);
  int Increment() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v) { wrap_ = v; }
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation v);

  // What a press on an arrow does: the step and its notification.
  void Press(TUDBtnType Button);
  // The arrow under a client point.
  TUDBtnType ButtonAt(QPoint P) const;
  // The arrow shown pressed; -1 for none.
  int PressedButton() const { return pressed_; }

  TUDClickEvent OnClick;
  std::function<void(TComponent* Sender, bool& AllowChange)> OnChanging;

protected:
  virtual bool CanChange();
  // A click of an arrow; a click of the whole control stays TControl's.
  using TControl::Click;
  virtual void Click(TUDBtnType Button);
  // The notification after the user changed the position (SB_THUMBPOSITION
  // with the new position): the base raises OnClick for the direction.
  virtual void ScrollNotify(int ScrollCode, int Pos, TUDBtnType Button);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QTimer repeat_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  int pressed_ = -1;
  TUDOrientation orientation_ = udVertical;
  bool wrap_ = false;
};

enum : int { SB_THUMBPOSITION = 4, SB_ENDSCROLL = 8 };

class TStatusBar;

class TStatusPanel : public TCollectionItem {
  Q_OBJECT
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(platform::TStatusPanelBevel Bevel READ Bevel WRITE SetBevel)
  Q_PROPERTY(platform::TStatusPanelStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
  explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
  QString Text() const { return text_; }
  void SetText(const QString& v);
  // The last panel reaches the bar's right edge.
  int Width() const { return width_; }
  void SetWidth(int v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel v);
  TStatusPanelStyle Style() const { return style_; }
  void SetStyle(TStatusPanelStyle v);
  void Assign(TCollectionItem* Source) override;

private:
  QString text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

class TStatusPanels : public TOwnedCollection {
  Q_OBJECT
public:
  explicit TStatusPanels(TStatusBar* Bar);
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

protected:
  // A change repaints the bar.
  void Update(TCollectionItem* Item) override;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const QRect& Rect)>;

// A bar of panels along the bottom of its parent (alBottom, 19 pixels high),
// with a size grip; with SimplePanel one text over the whole bar.
class TStatusBar : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
  Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
  Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)
  Q_PROPERTY(platform::TStatusPanels* Panels READ Panels)
public:
  explicit TStatusBar(TComponent* AOwner, QWidget* AParent = nullptr);

  TStatusPanels* Panels() const { return panels_.get(); }
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  QString SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& v);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool v);
  // A panel's rectangle on the bar (inside its bevel ring).
  QRect PanelRect(int Index) const;

  TDrawPanelEvent OnDrawPanel;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<TStatusPanels> panels_;
  QString simpleText_;
  bool simplePanel_ = false;
  bool sizeGrip_ = true;
};

}  // namespace platform
