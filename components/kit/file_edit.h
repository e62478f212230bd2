// Combo edits whose button opens a file or folder dialog and which take
// files dropped from other programs: TFilenameEdit (a file name, or several
// through the dialog's multiple selection) and TDirectoryEdit (a folder, or
// a ";" list of folders).
#pragma once

#include <functional>

#include <QStringList>

#include "components/kit/combo_edit.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

namespace kit {

using platform::Exception;
// Raised by TFilenameEdit::SetFileName, and so also by a drop that goes through it.
PLATFORM_EXCEPTION(EComboEditError, Exception);

using TExecOpenDialogEvent = std::function<void(platform::TComponent* Sender, QString& Name, bool& Action)>;

// The shared half of both edits: drag and drop, the glyph and the dialog events. It is abstract; a
// descendant supplies the name conversions and ReceptFileDir, and opens its own dialog in
// ButtonClick.
class TFileDirEdit : public TCustomComboEdit {
  Q_OBJECT
  Q_PROPERTY(bool AcceptFiles READ AcceptFiles WRITE SetAcceptFiles)
public:
  explicit TFileDirEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  bool AcceptFiles() const { return acceptFiles_; }
  void SetAcceptFiles(bool Value);
  // Computed from the current text on each call through the descendant's override; nothing is
  // cached.
  QString LongName() const { return GetLongName(); }
  QString ShortName() const { return GetShortName(); }
  // The shared folder glyph; the caller must not free it.
  platform::TBitmap* GetDefaultBitmap(bool& DestroyNeeded) override;
  // Files dropped from another program, in order (WM_DROPFILES): the first,
  // or all with MultipleDirs, go to ReceptFileDir; then OnDropFiles.
  void DropFiles(const QStringList& Names);

  // Called once per drop, after the names have been taken, so a handler sees the finished text.
  platform::TNotifyEvent OnDropFiles;
  // Name and Action are passed by reference: the handler may change the name the dialog starts
  // from, and clearing Action stops the click before the dialog opens.
  TExecOpenDialogEvent OnBeforeDialog;
  // Called after a cancel as well, with Action false. After a choice the handler may change the
  // name or clear Action to leave the text alone.
  TExecOpenDialogEvent OnAfterDialog;

protected:
  virtual QString GetLongName() const = 0;
  virtual QString GetShortName() const = 0;
  // Takes one dropped name; DropFiles calls it once per name, in order, after ClearFileList.
  virtual void ReceptFileDir(const QString& AFileName) = 0;
  // Does nothing for an edit whose only list is its text, as in TDirectoryEdit, where a drop
  // therefore adds to the folders already there if several are allowed.
  virtual void ClearFileList() {}
  // This is what fires OnBeforeDialog, so an override has to call it to keep the event working.
  virtual void DoBeforeDialog(QString& FileName, bool& Action);
  virtual void DoAfterDialog(QString& FileName, bool& Action);
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // The edit holds several names.
  bool multiple_ = false;

private:
  bool acceptFiles_ = false;
};

// Selects the dialog class that CreateEditDialog builds.
enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };

// Most settings have no field here: their getters and setters go straight to dialog_, so a change
// made on the dialog itself shows in the properties at once.
class TFilenameEdit : public TFileDirEdit {
  Q_OBJECT
  Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName STORED false)
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
  Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
  Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
  Q_PROPERTY(int DialogOptions READ DialogOptionsInt WRITE SetDialogOptionsInt)
  Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE SetDialogTitle)
public:
  explicit TFilenameEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  // Owned by the edit and replaced by SetDialogKind, so the pointer should not be kept across that
  // call.
  platform::TOpenDialog* Dialog() const { return dialog_; }
  TFileDialogKind DialogKind() const { return dialogKind_; }
  void SetDialogKind(TFileDialogKind Value);
  QString DefaultExt() const { return dialog_->DefaultExt(); }
  void SetDefaultExt(const QString& v) { dialog_->SetDefaultExt(v); }
  platform::TFileEditStyle FileEditStyle() const { return dialog_->FileEditStyle(); }
  void SetFileEditStyle(platform::TFileEditStyle v) { dialog_->SetFileEditStyle(v); }
  // The name without the quotes the text shows it with.
  QString FileName() const;
  // Raises EComboEditError for a name that is not valid.
  void SetFileName(const QString& Value);
  QString Filter() const { return dialog_->Filter(); }
  void SetFilter(const QString& v) { dialog_->SetFilter(v); }
  Q_INVOKABLE bool IsFilterStored() const;
  int FilterIndex() const { return dialog_->FilterIndex(); }
  void SetFilterIndex(int v) { dialog_->SetFilterIndex(v); }
  QString InitialDir() const { return dialog_->InitialDir(); }
  void SetInitialDir(const QString& v) { dialog_->SetInitialDir(v); }
  // A reference to the dialog's own list, so edits to it take effect directly; it too ends with
  // the dialog when the kind changes.
  QStringList& HistoryList() { return dialog_->HistoryList(); }
  platform::TOpenOptions DialogOptions() const { return dialog_->Options(); }
  void SetDialogOptions(platform::TOpenOptions Value);
  QString DialogTitle() const { return dialog_->Title(); }
  void SetDialogTitle(const QString& v) { dialog_->SetTitle(v); }
  Q_INVOKABLE bool IsDialogTitleStored() const;
  // Filled by the dialog or by a drop of several files; SetFileName empties it.
  const QStringList& DialogFiles() const { return dialog_->Files(); }

  void ButtonClick() override;

protected:
  QString GetLongName() const override;
  QString GetShortName() const override;
  void ReceptFileDir(const QString& AFileName) override;
  void ClearFileList() override;

private:
  void CreateEditDialog();
  int DialogOptionsInt() const { return int(DialogOptions()); }
  void SetDialogOptionsInt(int v) { SetDialogOptions(platform::TOpenOptions(v)); }

  // Not null once the constructor has run, which the accessors above rely on, since they do not
  // check it.
  platform::TOpenDialog* dialog_ = nullptr;
  TFileDialogKind dialogKind_ = dkOpen;
};

// Selects the folder dialog: dkWin32 uses the dialog text, dkVCL the dialog options.
enum TDirDialogKind { dkVCL, dkWin32 };

// Unlike the file name edit it has no dialog object. The settings are plain fields, passed on when
// the button is clicked.
class TDirectoryEdit : public TFileDirEdit {
  Q_OBJECT
  Q_PROPERTY(QString DialogText READ DialogText WRITE SetDialogText)
  Q_PROPERTY(int DialogOptions READ DialogOptionsInt WRITE SetDialogOptionsInt)
  Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
  Q_PROPERTY(bool MultipleDirs READ MultipleDirs WRITE SetMultipleDirs)
public:
  explicit TDirectoryEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  TDirDialogKind DialogKind() const { return dialogKind_; }
  void SetDialogKind(TDirDialogKind v) { dialogKind_ = v; }
  QString DialogText() const { return dialogText_; }
  void SetDialogText(const QString& v) { dialogText_ = v; }
  platform::TSelectDirOpts DialogOptions() const { return options_; }
  void SetDialogOptions(platform::TSelectDirOpts v) { options_ = v; }
  QString InitialDir() const { return initialDir_; }
  void SetInitialDir(const QString& v) { initialDir_ = v; }
  bool MultipleDirs() const { return multiple_; }
  // Only affects what happens to later names: the present text is neither split nor shortened.
  void SetMultipleDirs(bool v) { multiple_ = v; }

  void ButtonClick() override;

protected:
  QString GetLongName() const override;
  QString GetShortName() const override;
  void ReceptFileDir(const QString& AFileName) override;

private:
  int DialogOptionsInt() const { return int(options_); }
  void SetDialogOptionsInt(int v) { options_ = platform::TSelectDirOpts(v); }

  TDirDialogKind dialogKind_ = dkVCL;
  QString dialogText_;
  platform::TSelectDirOpts options_ = 0;
  // Start folder for a click on an empty edit; an accepted folder that exists replaces it.
  QString initialDir_;
};

}  // namespace kit
