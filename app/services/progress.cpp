/*
 * Drives the progress display of one operation at a time and tells the running code whether to go
 * on. The library's hooks lead to the shared TProgress, which passes calls to the current view, if
 * there is one. Begin starts the clock and disables the main window, steps move the bar at limited
 * rates, and End shows the elapsed time and enables the window again.
 */
#include "app/services/progress.h"

#include <cstdio>

#include "app/services/lang.h"
#include "imaging/gfxfile.h"
#include "platform/termination.h"
#include "platform/ticks.h"

namespace pixmora {

TProgressView::~TProgressView() = default;

QString TProgress::Translate(const std::string& key) const {
  if (key.empty()) return {};
  return translate_ ? translate_(key) : QString::fromStdString(LangText(key));
}

void TProgress::BeginProgress(int max) {
  const std::uint32_t now = platform::GetTickCount();
  stepped_ = false;
  beginTicks_ = now;
  repaintTicks_ = now;
  // Running before the bar shows: its paint runs the pending events, and a
  // window activated among them must not take the operation's window away.
  progressStop_ = 0;
  if (view_) view_->ShowProgressBar(max);
  if (view_) view_->EnableMainWindow(false);
}

void TProgress::StepProgress(int position) {
  const std::uint32_t now = platform::GetTickCount();
  // Timing starts at the first step: begun at tick 1000, first stepped at 4000 and ended at 6500,
  // an operation reports 2.50 seconds.
  if (!stepped_) {
    stepped_ = true;
    startTicks_ = now;
  }
  // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (std::uint32_t(now - stepTicks_) > StepInterval) {
    stepTicks_ = now;
    if (view_) view_->SetProgressPosition(position);
  }
  if (std::uint32_t(now - repaintTicks_) > RepaintInterval) {
    repaintTicks_ = now;
    if (view_) view_->InvalidateView();
  }
}

void TProgress::EndProgress() {
  const std::uint32_t now = platform::GetTickCount();
  if (view_) view_->HideProgressBar();
  const std::uint32_t from = stepped_ ? startTicks_ : beginTicks_;
  const double seconds = std::uint32_t(now - from) * 0.001;
  const QByteArray what = Translate(progressText_).toUtf8(), unit = Translate("Sec").toUtf8();
  char text[512];
  std::snprintf(text, sizeof text, "%s %6.2f %s", what.constData(), seconds, unit.constData());
  ShowStatusText(QString::fromUtf8(text), 5);
  if (view_) view_->RepaintStatusBar();
  progressStop_ = 1;
  if (view_) view_->EnableMainWindow(true);
}

void TProgress::ShowStatusText(const QString& text, int holdSeconds) {
  const std::uint32_t now = platform::GetTickCount();
  statusTextTicks_ = now;
  // With a 5 second hold from tick 10000, a text without a hold is dropped up to 15000 and shown
  // from 15001; a text with its own hold replaces the held one at once.
  const bool held = holdMs_ != 0 && std::uint32_t(now - holdStart_) <= holdMs_;
  if ((!held || holdSeconds != 0) && view_) view_->SetStatusText(text);
  if (holdSeconds != 0) {
    holdStart_ = now;
    holdMs_ = std::uint32_t(holdSeconds) * 1000;
  }
}

bool TProgress::StepHook(int position) {
  StepProgress(position);
  // Pumped before the flag is read, so a click on Cancel ends the operation at this same step.
  if (view_ && view_->CancelVisible()) view_->ProcessMessages();
  // The program is asked to end: the operation stops where it is (a save
  // leaves the old file as it was).
  return progressStop_ == 0 && !platform::TerminationRequested();
}

TProgress& Progress() {
  static TProgress progress;
  return progress;
}

void ProgressStartProc() { Progress().StartHook(); }
bool ProgressStepProc(int position) { return Progress().StepHook(position); }
void ProgressEndProc() { Progress().EndProgress(); }

void InstallProgressHooks() { rasteron::GFXFile::SetProgFunc(ProgressStartProc, ProgressStepProc, ProgressEndProc); }

}  // namespace pixmora
