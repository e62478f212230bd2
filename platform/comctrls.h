// Track bars and page controls.
#pragma once

#include <QSlider>
#include <QTabWidget>
#include <QWidget>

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

protected:
  QString GetTextBuf() const override { return caption_; }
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

}  // namespace platform
