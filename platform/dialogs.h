// The common file dialogs and the folder dialog, on Qt's own (non-native)
// QFileDialog so extra panels fit in its layout. Tests install a runner
// that stands in for the user.
#pragma once

#include <functional>

#include <QStringList>

#include "platform/component.h"

class QFileDialog;
class QWidget;

namespace platform {

class TCommonDialog;

// Stands in for showing a dialog: fills in the dialog's result fields and
// returns what Execute returns.
using TDialogRunner = std::function<bool(TCommonDialog* Dialog)>;
// Installs a runner (empty: show the dialogs); returns the one it replaces.
TDialogRunner SetDialogRunner(TDialogRunner Runner);

class TCommonDialog : public TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
public:
  explicit TCommonDialog(TComponent* AOwner);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; }
  // Through the runner when one is installed, else shown modally.
  bool Execute();

protected:
  virtual bool Run() = 0;

private:
  int helpContext_ = 0;
};

// The class library's open options: bit n is option n.
enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing
};
using TOpenOptions = unsigned;
constexpr TOpenOptions OpenOption(TOpenOption o) { return 1u << o; }
enum TFileEditStyle { fsEdit, fsComboBox };

class TOpenDialog : public TCommonDialog {
  Q_OBJECT
  Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
  Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
  Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
  Q_PROPERTY(int Options READ OptionsInt WRITE SetOptionsInt)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
  explicit TOpenDialog(TComponent* AOwner);

  QString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& v) { defaultExt_ = v; }
  TFileEditStyle FileEditStyle() const { return fileEditStyle_; }
  void SetFileEditStyle(TFileEditStyle v) { fileEditStyle_ = v; }
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& v) { fileName_ = v; }
  // "Description|pattern;pattern|..." pairs.
  QString Filter() const { return filter_; }
  void SetFilter(const QString& v) { filter_ = v; }
  // 1-based.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int v) { filterIndex_ = v; }
  QString InitialDir() const { return initialDir_; }
  void SetInitialDir(const QString& v) { initialDir_ = v; }
  QStringList& HistoryList() { return historyList_; }
  void SetHistoryList(const QStringList& v) { historyList_ = v; }
  // Every name chosen with ofAllowMultiSelect.
  QStringList& Files() { return files_; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions v) { options_ = v; }
  QString Title() const { return title_; }
  void SetTitle(const QString& v) { title_ = v; }

  // The Filter as QFileDialog name filters.
  QStringList NameFilters() const;

  // The window the dialog is shown over; null: the active window.
  QWidget* OwnerWindow = nullptr;
  // The type list shows the descriptions without their patterns.
  bool HideFilterPatterns = false;

  // While the dialog is shown (null otherwise): the dialog, the text of its
  // name box, and its file type (1-based). Selecting a type raises the type
  // change as a user's choice would.
  QFileDialog* ShownDialog() const { return shown_; }
  QString SelFileName() const;
  void SetSelFileName(const QString& Name);
  int SelFilterIndex() const;
  void SetSelFilterIndex(int Index);
  // Closes the shown dialog as Cancel does (once control returns to it).
  void Cancel();
  // Confirms the name box as Enter does: enters a folder, or asks DoCanClose.
  void Confirm();

protected:
  bool Run() override;
  virtual bool IsSave() const { return false; }
  // The filters the dialog lists (by default NameFilters).
  virtual QStringList ShownNameFilters() const { return NameFilters(); }
  // Adds a panel to the dialog (the picture preview).
  virtual void Customize(QFileDialog*) {}
  // While shown: the selection (full path, empty for none), the folder and
  // the type (1-based) changed.
  virtual void DoSelectionChange(const QString& /*Path*/) {}
  virtual void DoFolderChange(const QString& /*Folder*/) {}
  virtual void DoTypeChange(int /*Index*/) {}
  // The user confirmed a file (not a folder to enter); false keeps the
  // dialog open.
  virtual bool DoCanClose(const QString& /*Path*/) { return true; }
  // A save dialog's confirmation that DoCanClose let through: whether the
  // overwrite prompt (when on) asks about an existing file now; false when
  // the confirmation only leads to another showing of the dialog.
  virtual bool DoAskOverwrite() const { return true; }
  // The dialog closes, still whole: a panel takes its controls back.
  virtual void DoClose(QFileDialog*) {}

private:
  int OptionsInt() const { return int(options_); }
  void SetOptionsInt(int v) { options_ = TOpenOptions(v); }

  QString defaultExt_;
  TFileEditStyle fileEditStyle_ = fsEdit;
  QString fileName_;
  QString filter_;
  int filterIndex_ = 1;
  QString initialDir_;
  QStringList historyList_;
  QStringList files_;
  TOpenOptions options_ = OpenOption(ofHideReadOnly);
  QString title_;
  QFileDialog* shown_ = nullptr;

  friend class TFileDialogWindow;
};

class TSaveDialog : public TOpenDialog {
  Q_OBJECT
public:
  using TOpenDialog::TOpenDialog;

protected:
  bool IsSave() const override { return true; }
};

// The picture dialogs: a preview of the current file beside the list, and
// the image formats as the default filter.
class TOpenPictureDialog : public TOpenDialog {
  Q_OBJECT
public:
  explicit TOpenPictureDialog(TComponent* AOwner);

protected:
  void Customize(QFileDialog* Dialog) override;
};

class TSavePictureDialog : public TOpenPictureDialog {
  Q_OBJECT
public:
  using TOpenPictureDialog::TOpenPictureDialog;

protected:
  bool IsSave() const override { return true; }
};

enum TSelectDirOpt { sdAllowCreate, sdPerformCreate, sdPrompt };
using TSelectDirOpts = unsigned;
constexpr TSelectDirOpts SelectDirOpt(TSelectDirOpt o) { return 1u << o; }

// The class library's folder dialog: Directory in, the chosen one out.
// sdAllowCreate lets a folder that does not exist be typed; sdPerformCreate
// creates it (after asking, with sdPrompt).
class TSelectDirDlg : public TCommonDialog {
  Q_OBJECT
public:
  explicit TSelectDirDlg(TComponent* AOwner);
  QString Directory;
  TSelectDirOpts Options = 0;

protected:
  bool Run() override;
};

// Runs a TSelectDirDlg; Directory gets the choice.
bool SelectDirectory(QString& Directory, TSelectDirOpts Options, int HelpCtx);

}  // namespace platform

namespace platform {
// A "&Help" button in the dialog's button box that shows the help context
// through the application; nothing for context 0.
void AddHelpButton(QFileDialog* Dialog, int HelpContext);
}  // namespace platform
