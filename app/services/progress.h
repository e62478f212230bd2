// Progress of long operations in the active image window: the status bar's
// progress bar, the stop request, the elapsed-time message and the held status
// text, and the three hooks the imaging library calls during loads and saves.
// Everything runs on the main thread; only the step hook pumps messages, and
// only while the window's Cancel button shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

namespace pixmora {

// What progress reaches in the active image window and the main window; the
// image window implements it, tests record the calls.
class TProgressView {
public:
  virtual ~TProgressView();
  // Shows the bar at 0 of max, placed after the Cancel button when that shows.
  virtual void ShowProgressBar(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void HideProgressBar() = 0;
  virtual void InvalidateView() = 0;
  // The message panel (panel 3).
  virtual void SetStatusText(const QString& text) = 0;
  virtual void RepaintStatusBar() = 0;
  virtual bool CancelVisible() const = 0;
  // The main window, its tool panel and its palette panel.
  virtual void EnableMainWindow(bool enabled) = 0;
  virtual void ProcessMessages() = 0;
  // For operations that report their own range and steps (components and
  // plug-ins): the bar's maximum alone, the Cancel button, and the bar shown
  // at position of max without a repaint.
  virtual void SetProgressMax(int /*max*/) {}
  virtual void ShowCancel(bool /*show*/) {}
  virtual void ShowProgressAt(int /*position*/, int /*max*/) {}
};

class TProgress {
public:
  // Bar moves at most this often, view repaints during progress at most this often.
  static constexpr std::uint32_t StepInterval = 100, RepaintInterval = 2000;

  // The active window's side; null while no image window is open.
  void SetView(TProgressView* view) { view_ = view; }
  TProgressView* View() const { return view_; }
  // Translates message keys; LangText when none is set.
  void SetTranslator(std::function<QString(const std::string&)> translate) { translate_ = std::move(translate); }

  void BeginProgress(int max);
  void StepProgress(int position);
  void SetProgressText(const std::string& key) { progressText_ = key; }
  void EndProgress();
  void ShowStatusText(const QString& text, int holdSeconds);
  // What an operation with a range and steps of its own shows (see
  // TProgressView); nothing while no image window is open.
  void SetProgressMax(int max) {
    if (view_) view_->SetProgressMax(max);
  }
  void ShowCancel(bool show) {
    if (view_) view_->ShowCancel(show);
  }
  void ShowProgressAt(int position, int max) {
    if (view_) view_->ShowProgressAt(position, max);
  }
  void HideProgressBar() {
    if (view_) view_->HideProgressBar();
  }

  // 0 while an operation runs and may go on; the Cancel button calls Stop.
  bool Running() const { return progressStop_ == 0; }
  void Stop() { progressStop_ = 1; }
  // A filter's abort test asks anew each time.
  void ClearStop() { progressStop_ = 0; }
  std::uint8_t ProgressStop() const { return progressStop_; }
  const std::string& ProgressText() const { return progressText_; }

  // The hooks' bodies: the step pumps messages while Cancel shows and answers
  // false once a stop was asked for.
  void StartHook() { BeginProgress(100); }
  bool StepHook(int position);

private:
  QString Translate(const std::string& key) const;

  TProgressView* view_ = nullptr;
  std::function<QString(const std::string&)> translate_;
  std::uint8_t progressStop_ = 1;
  std::uint32_t beginTicks_ = 0;  // BeginProgress: the duration's start when no step came
  std::uint32_t startTicks_ = 0;
  bool stepped_ = false;
  std::uint32_t stepTicks_ = 0;
  std::uint32_t repaintTicks_ = 0;
  std::string progressText_;
  std::uint32_t statusTextTicks_ = 0;
  // A held text keeps panel 3 for holdMs_ after holdStart_; none held at start,
  // so tool hints show from the first.
  std::uint32_t holdStart_ = 0, holdMs_ = 0;
};

// The program's one progress state.
TProgress& Progress();

// The library's hooks over Progress().
void ProgressStartProc();
bool ProgressStepProc(int position);
void ProgressEndProc();
// Hands the three hooks to the imaging library; also what puts them back
// after a quiet load.
void InstallProgressHooks();

}  // namespace pixmora
