// TToolDialog: the window side of a tool's modeless dialog (the custom
// filter's, the Formula Filter's, a component's parameters): a stay-on-top
// tool window with a frame of its own, Esc and Enter, the Preview (Stop
// while a run goes), OK, Cancel and Help buttons, the close box, and where
// it last closed. What the buttons do is the tool's (TDialogTool), reached
// only while the dialog is the tool's; each dialog adds its rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace platform {
class TButton;
class TControl;
}  // namespace platform

namespace pixmora {

// Where a dialog last closed; Left -1 until it first closed.
struct TDialogPlace {
  int Left = -1, Top = 0;
};

// The tool a dialog works for. The defaults do nothing.
class TDialogTool {
public:
  virtual ~TDialogTool();
  virtual void DialogPreview() {}
  virtual void DialogOk() {}
  virtual void DialogCancel() {}
  // The close box: the dialog goes, and the tool with it.
  virtual void DialogClosed() {}
  // The buttons' texts in the current language.
  virtual std::string DialogText(const std::string& key);
};

// The buttons a dialog's column may hold, with their names and captions.
enum TDialogButton { dbOk, dbPreview, dbLoad, dbSave, dbMake, dbHelp, dbCancel };

class TToolDialog : public platform::TForm {
  Q_OBJECT
public:
  // name: the form's name (its language section); place: where it opens and
  // what keeps where it closed, for the whole run.
  TToolDialog(platform::TComponent* AOwner, const QString& name, TDialogPlace& place);

  // The tool while the dialog is its, else null: every button asks it.
  TDialogTool* Tool() const { return tool_; }
  void SetTool(TDialogTool* tool) { tool_ = tool; }
  // The tool lets the dialog go: a run still going ends after the messages
  // it is pumping, and the dialog closes unless it is closing already.
  void ToolLeaves();

  // Preview is Stop while a run goes.
  void PreviewBtnClick(platform::TComponent* Sender);
  void OkBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);
  // A dialog's files (Load..., Save...); the defaults do nothing.
  virtual void LoadBtnClick(platform::TComponent* /*Sender*/) {}
  virtual void SaveBtnClick(platform::TComponent* /*Sender*/) {}
  // While a run goes Esc and Enter stop it; else the dialog's own keys
  // (DialogKey), then Enter is OK and Esc Cancel.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);
  // Off during a run: Preview reads "&Stop" and the controls of
  // ControlsOffDuringRun() are disabled.
  virtual void EnableControls(bool enable);

  platform::TButton* OkBtn = nullptr;
  platform::TButton* PreviewBtn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;
  platform::TButton* LoadBtn = nullptr;
  platform::TButton* SaveBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  std::uint8_t Running = 0;  // a run on the image goes on; clearing it stops the run
  std::uint8_t Closing = 0;  // the form is closing: the tool and the form do not close each other twice

protected:
  // The end of a dialog's constructor: the language's texts of its
  // section, the caption's colours, and its place.
  void FinishDialog();
  // One of the buttons, in the order of the calls (the tab order), its
  // field set and its click bound (Make's is the dialog's to bind).
  platform::TButton* MakeButton(TDialogButton kind, int left, int top, int width, int height);
  // The frame's caption painter, the caption naming the dialog.
  void MakeCaption(const QString& applicationName);
  // Where the dialog opens the first time: centred on the work area.
  virtual void PlaceFirst();
  // A key of the dialog's own before Enter and Esc take theirs; true when
  // it was handled (Key as it should go on).
  virtual bool DialogKey(platform::TComponent* /*Sender*/, std::uint16_t& /*Key*/, platform::TShiftState /*Shift*/) {
    return false;
  }
  // The controls a run disables, in the order they go off.
  virtual std::vector<platform::TControl*> ControlsOffDuringRun() const { return {}; }
  virtual bool RunGoesOn() const { return Running; }
  virtual void StopRun() { Running = 0; }
  // Esc or Enter during a run: a stop that leaves what the run is for as it
  // is (a stopped OK run keeps what it made). Stop's by default.
  virtual void KeyStopsRun() { StopRun(); }

  TDialogPlace& place_;

private:
  TDialogTool* tool_ = nullptr;
};

}  // namespace pixmora
