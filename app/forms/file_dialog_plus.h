// The image file dialogs with a panel: a form's top-level controls move into
// a row below the file dialog's own controls while it is shown, and back to
// their places when it closes. The dialog adds events for a confirmed file,
// a changed selection and a changed type, can empty the name box when the
// folder changes, and reads and sets the name, type and folder while shown.
#pragma once

#include <array>
#include <functional>

#include <QPoint>
#include <QString>

#include "platform/dialogs.h"

class QWidget;

namespace platform {
class TControl;
}

namespace pixmora {

// What both dialog classes share: the moved controls, the events and the
// accessors of a shown dialog.
class TCustomDialog {
public:
  // Most controls of the host that move.
  static constexpr int MaxControls = 64;

  explicit TCustomDialog(platform::TOpenDialog* dialog) : Dialog(dialog) {}

  // The dialog's owner is the host form; Dialog->OwnerWindow the window it
  // is shown over.
  platform::TOpenDialog* Dialog;
  std::array<QPoint, MaxControls> SavedPositions{};
  int TemplateHeight = 0;
  // Full path of the selection, taken at each change and at confirmation.
  QString SelectedPath;
  // Asked when the user confirms a file; unset accepts.
  std::function<void(platform::TComponent* Sender, bool& Accept)> OnFileOk;
  std::function<void(platform::TComponent* Sender)> OnSelChange;
  std::function<void(platform::TComponent* Sender, int FilterIndex)> OnTypeChange;
  bool ClearFileNameOnFolderChange = false;
  // Set by OnFileOk when the confirmed file only leads to another showing of
  // the dialog: no overwrite question for it.
  bool ShowsAgain = false;
  // Set while SetSelFolder drives the dialog.
  bool Navigating = false;
  // The row that holds the moved controls, and the dialog; null unless shown.
  QWidget* HookWindow = nullptr;
  QWidget* DialogWindow = nullptr;

  // While shown: the name box (the name without its folder), the type
  // (1-based), the folder shown.
  QString GetSelFileName() const { return Dialog->SelFileName(); }
  void SetSelFileName(const QString& Name) { Dialog->SetSelFileName(Name); }
  int GetSelFilterIndex() const { return Dialog->SelFilterIndex(); }
  void SetSelFilterIndex(int Index) { Dialog->SetSelFilterIndex(Index); }
  void SetSelFolder(const QString& Path);
  void Cancel() { Dialog->Cancel(); }
  // After the host showed or hid controls or changed its height.
  void RefreshControls();

  // The dialog's side.
  void Opened(QFileDialog* dialog);
  void Closing();
  void SelectionChanged(const QString& path);
  void FolderChanged();
  void TypeChanged(int index);
  bool CanClose(const QString& path);

private:
  // The host's component i when it is a control that moves.
  platform::TControl* Moved(int i) const;
  platform::TComponent* Host() const { return Dialog->Owner(); }
};

// The open dialog with a panel.
class TCustomOpenDialog : public platform::TOpenDialog {
  Q_OBJECT
public:
  // The type list shows descriptions: its patterns match either case.
  explicit TCustomOpenDialog(platform::TComponent* AOwner) : TOpenDialog(AOwner), Hook(this) {
    HideFilterPatterns = true;
  }
  TCustomDialog Hook;

protected:
  QStringList ShownNameFilters() const override;
  void Customize(QFileDialog* d) override { Hook.Opened(d); }
  void DoSelectionChange(const QString& Path) override { Hook.SelectionChanged(Path); }
  void DoFolderChange(const QString&) override { Hook.FolderChanged(); }
  void DoTypeChange(int Index) override { Hook.TypeChanged(Index); }
  bool DoCanClose(const QString& Path) override { return Hook.CanClose(Path); }
  void DoClose(QFileDialog*) override { Hook.Closing(); }
};

// The save dialog with a panel.
class TSaveDialogEx : public platform::TSaveDialog {
  Q_OBJECT
public:
  explicit TSaveDialogEx(platform::TComponent* AOwner) : TSaveDialog(AOwner), Hook(this) { HideFilterPatterns = true; }
  TCustomDialog Hook;
  QString GetSelFileName() const { return Hook.GetSelFileName(); }
  void SetSelFileName(const QString& Name) { Hook.SetSelFileName(Name); }

protected:
  QStringList ShownNameFilters() const override;
  void Customize(QFileDialog* d) override { Hook.Opened(d); }
  void DoSelectionChange(const QString& Path) override { Hook.SelectionChanged(Path); }
  void DoFolderChange(const QString&) override { Hook.FolderChanged(); }
  void DoTypeChange(int Index) override { Hook.TypeChanged(Index); }
  bool DoCanClose(const QString& Path) override { return Hook.CanClose(Path); }
  bool DoAskOverwrite() const override { return !Hook.ShowsAgain; }
  void DoClose(QFileDialog*) override { Hook.Closing(); }
};

// The window the image file dialogs open over: the active image window (the
// picture saved, or the one worked in when opening), else the main window.
QWidget* ImageDialogOwner();

}  // namespace pixmora
