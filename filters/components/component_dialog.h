// TCompForm: the modeless dialog of a running component's parameters, a
// stay-on-top tool window with a frame of its own. Its rows are built at
// run time from the component's parameter lines, one row per line; the
// component tool's dialog adds Preview, Browse, Preset, Help, OK, Cancel,
// the copyright line and, with the option W, the instant preview; the
// component brush's is a bare panel of rows. Owned by the application, not
// the main window, so that a run disabling the main window leaves Stop
// usable. While it exists it is its session's CompForm.
#pragma once

#include <cstdint>

#include <memory>
#include <vector>

#include "app/forms/tool_dialog.h"
#include "filters/components/component_session.h"
#include "filters/components/param_limits.h"

namespace pixmora {
class TBuffer;
}
namespace platform {
class TButton;
class TCheckBox;
class TLabel;
class TScrollBar;
}  // namespace platform

namespace filters {

class TCompRunLink;
class TCompSession;

// The row heights of the parameter types (0 for no type).
int ParamRowHeight(int typeCode);

class TCompForm : public pixmora::TToolDialog {
  Q_OBJECT
public:
  // The instant preview's greatest size.
  static constexpr int PreviewWidth = 120, PreviewHeight = 90;

  // The dialog of session; once the session has ended, the form reaches
  // it no more.
  TCompForm(TCompSession& session, platform::TComponent* AOwner);
  ~TCompForm() override;

  // The change event of every parameter control; Sender may be null. While
  // one of the component's calls runs it only marks the change.
  void ParamsChanged(platform::TComponent* Sender);
  // The changes made while a call ran, sent once, as one block equal to the
  // controls, when it differs from what the component holds.
  void SendPendingChanges();
  // Off during a run on the image: every parameter control but the B
  // buttons, the main window and the dialog's buttons but Preview, which
  // reads "&Stop" meanwhile.
  void EnableControls(bool enable) override;

  void Help2Main(platform::TComponent* Sender);
  void Help2Comp(platform::TComponent* Sender);
  void InstPreviewClick(platform::TComponent* Sender);
  void InstPreviewBufMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                               int X, int Y);
  void PresetBtnClick(platform::TComponent* Sender);
  void BrowseBtnClick(platform::TComponent* Sender);
  void ParamButtonClick(platform::TComponent* Sender);
  void ColorSwatchMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                            int X, int Y);
  void ImageParamChange(platform::TComponent* Sender);

  platform::TCheckBox* InstPreview;
  pixmora::TBuffer* InstPreviewBuf;
  platform::TButton* PresetBtn;
  platform::TLabel* CopyrightMessage;
  platform::TButton* BrowseBtn;

  // Built with the tool's buttons (not the brush's bare panel).
  bool WithButtons = false;

protected:
  // The first time: centred on the work area's size.
  void PlaceFirst() override;
  // A run is the progress's; Stop is the tool's Preview.
  bool RunGoesOn() const override;
  void StopRun() override;
  void KeyStopsRun() override;
  // Enter and Esc first leave a control, a focused control keeps the keys
  // its Tag names, and the program's hot keys work in the dialog.
  bool DialogKey(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift) override;
  std::vector<platform::TControl*> ControlsOffDuringRun() const override;

private:
  // The controls read, sent, and the instant preview run again.
  void SendValues(TCompSession& session);

  TSessionRef session_;
  // The key a control gave up comes again: it is the dialog's now, wherever
  // the focus went meanwhile.
  bool keyAgain_ = false;
  TCompRunLink& runner_;
  std::unique_ptr<pixmora::TDialogTool> dialogTool_;
};

// What the parameter dialog remembers for the run of the program: where it
// last closed (left -1: centred on the work area), and whether the brush's
// dialog goes beside the image the next time.
struct TCompFormState {
  pixmora::TDialogPlace Place;
  std::uint8_t NearImage = 1;
};
extern TCompFormState CompFormState;

// Lays the dialog out for the session's component, makes it the session's
// dialog and creates its rows: with the preview for the component tool,
// without for the brush.
void BuildCompForm(TCompSession& session, TCompForm* form, bool withPreview);
// The height of the rows of the shown parameter lines.
int ParamRowsHeight(const TCompSession& session);
// Creates the row of parameter line i at top (moved on by the row's height
// when the line is shown), w wide, showing the entry's remembered value;
// false when the line has no row.
bool AddParamControls(TCompSession& session, int i, int& top, int w);
// The thumbnail of image parameter i, from the window its view's Tag names.
void ShowImageParamThumb(TCompSession& session, int i);
// The controls' values into the session's CompValues.
void ReadParamControls(TCompSession& session);
// Every control set from a value block (the defaults for Preset).
void SetParamControls(TCompSession& session, const unsigned char* values);
// Frees the parameters' caption labels and controls, and forgets them.
void FreeParamControls(TCompSession& session);

// A list's item number (1-based, any 32-bit number) as its item index; -1
// selects none.
int ListIndex(std::int64_t item);
// A slider's range and page step as a component asks for them, narrowed
// to what the scroll bar holds (param_limits.h); its position keeps within.
void SetSliderLimits(platform::TScrollBar* bar, std::int64_t min, std::int64_t max, std::int64_t page,
                     TSliderKeep keep);

// The label text of the colour parameter whose swatch this is; false when
// it is none of the session's component.
bool ComponentSwatchLabel(const TCompSession& session, const platform::TComponent* swatch, QString& label);

}  // namespace filters
