// The image window: one open image in a top-level window with a gradient
// caption - the document, its view in a scroll box, a status bar (brush-mode
// letter, cursor position, measurements, messages, with the progress bar, the
// Cancel button and the anti-alias and instant-brush toggles) and a dock on
// each side for the Tools and Palette bars. It is the progress view while it
// is the active window.
#pragma once

#include <memory>

#include <QRect>

#include "app/document/udbuffer.h"
#include "app/forms/glue.h"
#include "app/services/progress.h"
#include "components/docking/gradient_form.h"

namespace platform {
class TPanel;
}  // namespace platform
namespace docking {
class TDockEx;
}
namespace docking {
class TFriendlyStatusBar;
class TEventScrollBox;
}  // namespace docking
namespace docking {
class TDSProgress;
}
namespace docking {
class TToolbarButtonEx;
}
namespace kit {
class TKitSpeedButton;
}

namespace pixmora {

class TBuffer;
class TImageStrokeWindow;

// Status panel widths; panels 1 and 2 centred.
constexpr int StatusPanelWidths[4] = {44, 72, 110, 50};
// What the novice level takes off panel 0 (the two toggles are hidden).
constexpr int NoviceToggleRoom = 28;

class TImageForm : public docking::TGradientForm, public TProgressView {
  Q_OBJECT
public:
  explicit TImageForm(platform::TComponent* AOwner);
  ~TImageForm() override;

  docking::TDockEx* LeftDock = nullptr;
  docking::TDockEx* RightDock = nullptr;
  docking::TFriendlyStatusBar* StatusBar = nullptr;
  kit::TKitSpeedButton* CancelProgressBtn = nullptr;
  docking::TToolbarButtonEx* AntiAliasBtn = nullptr;
  docking::TToolbarButtonEx* InstBrushBtn = nullptr;
  docking::TDSProgress* ProgressBar = nullptr;
  platform::TPanel* ImagePanel = nullptr;
  docking::TEventScrollBox* MaxSize = nullptr;
  TBuffer* ShowBuf = nullptr;

  UDBuffer Doc;
  int WindowIndex = 0;
  // When the window was last made active (ActivateImageForm's count).
  std::uint64_t ActivatedAt = 0;
  std::int16_t ZoomPos = 1;
  double ZoomValue = 1.0;
  // The windows glued to this one, as the last rebuild found them.
  std::vector<NDesc> GlueList;

  // 1 the short name, 2 the display name with the zoom in percent, 0 by the
  // window's state (1 when minimised).
  void UpdateCaption(int mode);
  // Moves the bars docked in the other image windows into this one's docks;
  // with dockFree also the floating, visible Tools and Palette bars.
  void DockToolbars(bool dockFree);
  // Undocks every bar from both docks; they float again.
  void UndockToolbars();
  // The least outer height that shows the docked bars whole (every tool of
  // the Tools bar stays reachable); 0 without docked bars.
  int LeastHeight() const;
  // The least outer size: the least view (192 x 96) with the frame, the
  // status bar and the docked bars.
  QSize LeastOuterSize() const;
  // Centres the view in the scroll box, or gives the box a range where the
  // view is larger.
  void MaxSizeResize(platform::TComponent* Sender);
  void MaxSizeScroll(platform::TComponent* Sender);
  void FormActivate(platform::TComponent* Sender);
  void FormCloseQuery(platform::TComponent* Sender, bool& CanClose);
  // Closed or given up: the window waits for its deletion and is never made
  // active again; when active, the next window takes over at once.
  void Dismiss();
  bool Dismissed() const { return dismissed_; }
  void AntiAliasBtnClick(platform::TComponent* Sender);
  void InstBrushBtnClick(platform::TComponent* Sender);
  void CancelProgressBtnClick(platform::TComponent* Sender);
  // The key dispatcher (hotkeys.cpp): the form previews every key; the main
  // window forwards its keys here too. Key becomes 0 for F1, Alt alone and
  // Alt+F4 only.
  void HotKeys(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FormKeyUp(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  // Shows the toggles at the expert level; at the novice level panel 0, the
  // Cancel button and the progress bar's left move by NoviceToggleRoom.
  void ApplyLevel(int level);
  void SetBrushLetter(const QString& letter);
  // After an undo or redo step changed the document: the view shows it again
  // at its zoom, with the selection outline rebuilt.
  void DocumentRestored();

  // The proposed rectangle of a move (snapped to the windows around) or of a
  // size (edge: WMSZ_ code; the glued neighbours follow), which may change.
  virtual void Moving(QRect& Proposed);
  virtual void Sizing(int Edge, QRect& Proposed);

  // TProgressView.
  void ShowProgressBar(int max) override;
  void SetProgressPosition(int position) override;
  void HideProgressBar() override;
  void InvalidateView() override;
  void SetStatusText(const QString& text) override;
  void RepaintStatusBar() override;
  bool CancelVisible() const override;
  void EnableMainWindow(bool enabled) override;
  void ProcessMessages() override;
  void SetProgressMax(int max) override;
  void ShowCancel(bool show) override;
  void ShowProgressAt(int position, int max) override;

  void Dispatch(platform::TMessage& Message) override;

protected:
  void CreateParams(platform::TCreateParams& Params) override;
  // A minimise, restore or maximise by the window manager (its taskbar, its
  // keys, a pager) runs the reactions of the system commands as well.
  void changeEvent(QEvent* event) override;
  // The window manager's maximised place, which on a busy machine can come
  // before the maximised state or after it was taken back.
  bool ManagerSized() const override;

private:
  enum class TShownState { Normal, Minimized, Maximized };
  void PlaceStatusControls();
  void FormDestroy();
  void SysCommand(unsigned command);
  TShownState CurrentState() const;
  // Runs the reactions for a state the window reached without a system
  // command of its own.
  void FollowWindowState();

  // The state whose reactions have run.
  TShownState shownState_ = TShownState::Normal;

  bool levelApplied_ = false;  // the novice shift is applied
  bool dismissed_ = false;
  std::unique_ptr<TImageStrokeWindow> strokeWindow_;
};

// Where a maximised image window goes: below the main window across the work
// area, its side borders outside it.
QRect ImageFormMaximizedRect(const QRect& workArea, const QRect& mainWindow);

}  // namespace pixmora
