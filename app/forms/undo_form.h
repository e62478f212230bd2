// The step list: a small stay-on-top list under the Undo or Redo button
// that undoes or redoes several steps at once. It is made anew for each
// drop-down and freed when it loses the focus or is closed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <cstdint>

#include "platform/forms.h"

namespace platform {
class TPanel;
class TListBox;
}  // namespace platform

namespace pixmora {

class TUndoForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int ItemHeight = 13;
  static constexpr int MaxRows = 8;

  explicit TUndoForm(platform::TComponent* AOwner);
  ~TUndoForm() override;

  platform::TPanel* Panel1 = nullptr;
  // Tag 0: undo steps, 1: redo steps.
  platform::TListBox* UndoList = nullptr;

  // Fills the list (newest step first, translated), sets its Tag and the
  // height for at most MaxRows rows.
  void SetSteps(const QStringList& names, int tag);
  // Undoes or redoes up to and including the selected item.
  void UndoListClick(platform::TComponent* Sender);
  // The item under the mouse becomes the selected one.
  void MouseTrack(platform::TComponent* Sender, platform::TShiftState Shift, int X, int Y);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  // Losing the focus: released.
  void CloseForm(platform::TComponent* Sender);
};

// The one step list while it is open, else null.
extern TUndoForm* UndoForm;
extern std::uint8_t UndoFormOpen;

// Where a list of this size opens for a cursor: at the cursor, moved left
// and up as far as needed to stay on the work area.
QPoint UndoFormPlace(QPoint cursor, QSize size, const QRect& workArea);

// Closes the step list when it is open.
void CloseUndoForm();

}  // namespace pixmora
