// The folder browser as a component: a folder dialog with a prompt text,
// a help button and events, whose OK takes only existing folders.
#pragma once

#include <QFileDialog>
#include <QPointer>

#include "platform/dialogs.h"

namespace kit {

enum TBrowseKind { bfFolders, bfComputers };
enum TDialogPosition { dpDefault, dpScreenCenter };

class TBrowseFolderDlg : public platform::TCommonDialog {
  Q_OBJECT
  Q_PROPERTY(bool DesktopRoot READ DesktopRoot WRITE SetDesktopRoot)
  Q_PROPERTY(QString DialogText READ DialogText WRITE SetDialogText)
  Q_PROPERTY(QString FolderName READ FolderName WRITE SetFolderName)
public:
  explicit TBrowseFolderDlg(platform::TComponent* AOwner);

  bool DesktopRoot() const { return desktopRoot_; }
  void SetDesktopRoot(bool v) { desktopRoot_ = v; }
  TBrowseKind BrowseKind() const { return browseKind_; }
  void SetBrowseKind(TBrowseKind v) { browseKind_ = v; }
  TDialogPosition Position() const { return position_; }
  void SetPosition(TDialogPosition v) { position_ = v; }
  QString DialogText() const { return dialogText_; }
  void SetDialogText(const QString& v) { dialogText_ = v; }
  QString FolderName() const { return folderName_; }
  void SetFolderName(const QString& v) { folderName_ = v; }
  QString DisplayName() const { return displayName_; }
  QString SelectedName() const { return selectedName_; }
  int ImageIndex() const { return imageIndex_; }
  // The dialog while it is open; null otherwise.
  QFileDialog* DialogWindow() const { return dialog_; }

  // The current item changed: the selected name is its path and OK is on
  // only when that is an existing folder; then OnSelChanged.
  void SelChanged(const QString& Path);

  platform::TNotifyEvent OnInitialized;
  platform::TNotifyEvent OnSelChanged;

protected:
  // There is no network neighbourhood: browsing computers finds nothing.
  bool Run() override;

private:
  bool desktopRoot_ = true;
  TBrowseKind browseKind_ = bfFolders;
  TDialogPosition position_ = dpScreenCenter;
  QString dialogText_;
  QString displayName_;
  QString selectedName_;
  QString folderName_;
  int imageIndex_ = 0;
  QPointer<QFileDialog> dialog_;
};

}  // namespace kit
