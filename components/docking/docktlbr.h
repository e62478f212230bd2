// The toolbar: a tool window that lays out its child controls in one line
// along a dock, or in rows while floating, grouped between separators; and
// the separator that splits it into groups.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "components/docking/dockwin.h"
#include "platform/customctrl.h"

namespace docking {

// Layout margins by the docked flag (false, true).
inline constexpr int dkTopMargin[2] = {2, 0};
inline constexpr int dkBottomMargin[2] = {1, 0};
inline constexpr int dkLeftMargin[2] = {4, 0};
inline constexpr int dkRightMargin[2] = {4, 0};

class TCustomToolbarEx;

class TToolbarSepEx : public platform::TCustomControl {
  Q_OBJECT
public:
  explicit TToolbarSepEx(platform::TComponent* AOwner);
  // Only a toolbar may hold a separator; anything else raises.
  void SetParentToolbar(TCustomToolbarEx* Toolbar);
  bool Blank() const { return blank_; }
  void SetBlank(bool Value);
  int SizeHorz() const { return sizeHorz_; }
  void SetSizeHorz(int Value);
  int SizeVert() const { return sizeVert_; }
  void SetSizeVert(int Value);

protected:
  void Paint() override;
  // A press on a separator is a press on the toolbar (it drags the bar).
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  TCustomToolbarEx* Toolbar() const;
  bool blank_ = false;
  int sizeHorz_ = 6;
  int sizeVert_ = 6;
};

class TCustomToolbarEx : public TCustomToolWindowEx {
  Q_OBJECT
public:
  explicit TCustomToolbarEx(platform::TComponent* AOwner);
  ~TCustomToolbarEx() override;

  int FloatingWidth() const { return floatingWidth_; }
  void SetFloatingWidth(int Value);
  int OrderIndex(QWidget* Control) const;
  void SetOrderIndex(QWidget* Control, int Value);
  // TopBottom is shown in top and bottom docks and floating, LeftRight in
  // left and right docks.
  void SetSlaveControl(QWidget* TopBottom, QWidget* LeftRight);
  bool ShouldControlBeVisible(QWidget* Control, bool LeftRight) const;

  void GetBarSize(int& Size, TDockType DockType) override;
  QPoint OrderControls(bool Apply, TDockType FormerDockType, TDockEx* TargetDock) override;
  // The floating layouts a size loop snaps to, each as (width, height) of
  // the client area.
  std::vector<QPoint> BuildPotentialSizesList();
  void ResizeBegin(TToolWindowSizeHandle Handle) override;
  void ResizeTrack(QRect& NewRect, const QRect& StartRect, QPoint Cursor) override;
  void ResizeEnd(bool Applied) override;
  void ReadPositionData(TPositionReadIntProc ReadInt, TPositionReadStringProc ReadString, void* ExtraData) override;
  void WritePositionData(TPositionWriteIntProc WriteInt, TPositionWriteStringProc WriteString,
                         void* ExtraData) override;
  int ResizeFloatingWidth() const { return resizeFloatingWidth_; }

  // Per floating row that begins after a separator-ended group: bits 0-15
  // the row's top, bits 16-23 that separator's Blank.
  const std::vector<std::uint32_t>& RowBreaks() const { return rowBreaks_; }

  // What a kind of toolbar asks for its ordering.
  struct TToolbarParams {
    bool SortOnLoad = true;
    bool SortInDesigner = true;
  };
  const TToolbarParams& ToolbarParams() const { return toolbarParams_; }
  // A press on a separator drags the toolbar.
  bool ChildControlTransparent(QWidget* Control) const override;

protected:
  void Paint() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void GetParams(TToolWindowParams& Params) override;
  virtual void GetToolbarParams(TToolbarParams& Params);
  // Once loaded, the controls are ordered by their designed positions.
  void InitializeOrdering() override;

private:
  struct Group {
    int Width = 0, Height = 0;
    std::vector<QWidget*> Members;
  };
  void BuildGroupInfo(std::vector<Group>& List, bool Predict, TDockType NewDockType) const;
  void SetControlVisible(QWidget* Control, bool LeftRight);

  int floatingWidth_ = 0;
  std::vector<QWidget*> controlOrder_;
  std::vector<std::pair<QWidget*, QWidget*>> slavePairs_;  // (top-bottom, left-right)
  std::vector<std::uint32_t> rowBreaks_;
  bool resizing_ = false;
  TToolWindowSizeHandle resizeHandle_ = twshRight;
  std::vector<QPoint> resizeSizes_;
  int resizeFloatingWidth_ = 0;
  bool resizeChanged_ = false;
  bool resizeShrinking_ = false;
  int deadZone_ = 0;
  bool ordering_ = false;
  TToolbarParams toolbarParams_;
  friend class TToolbarSepEx;
};

class TToolbarEx : public TCustomToolbarEx {
  Q_OBJECT
public:
  using TCustomToolbarEx::TCustomToolbarEx;
};

}  // namespace docking
