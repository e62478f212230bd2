/*
 * Runs a Qt folder dialog that lives on the stack of Run, with a prompt and help button added.
 * While it is open, its signals lead to SelChanged, which keeps selectedName_ and the accept
 * button in step. folderName_ changes only when an existing folder is accepted, so cancelling
 * leaves it as it was, while selectedName_ follows the selection.
 */
#include "components/kit/browse_folder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "components/kit/file_utils.h"

namespace kit {

TBrowseFolderDlg::TBrowseFolderDlg(platform::TComponent* AOwner) : TCommonDialog(AOwner) {}

void TBrowseFolderDlg::SelChanged(const QString& Path) {
  selectedName_ = DirExists(Path) ? Path : QString();
  // With no dialog open only the name and the event are handled. The accept button may be Open or
  // Ok, so both are looked for.
  if (dialog_)
    if (auto* box = dialog_->findChild<QDialogButtonBox*>())
      if (QPushButton* ok = box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)
                                                                : box->button(QDialogButtonBox::Ok))
        ok->setEnabled(!selectedName_.isEmpty());
  if (OnSelChanged) OnSelChanged(this);
}

bool TBrowseFolderDlg::Run() {
  if (browseKind_ == bfComputers) return false;
  QFileDialog dialog(QApplication::activeWindow());
  dialog_ = &dialog;
  // The prompt and the button lookup need Qt's own layout and widgets, which a native dialog does
  // not offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(desktopRoot_ ? QDir::homePath() : QDir::rootPath());
  if (!dialogText_.isEmpty())
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      // The prompt above everything else.
      auto* label = new QLabel(dialogText_, &dialog);
      label->setWordWrap(true);
      // A grid layout cannot insert a row, so its items are taken out and put back one row lower,
      // leaving row 0 to the prompt.
      QLayoutItem* items[64];
      int rows[64], cols[64], rspans[64], cspans[64], n = 0;
      while (grid->count() > 0 && n < 64) {
        // The position must be read before takeAt removes the item; the next item then becomes
        // index 0.
        grid->getItemPosition(0, &rows[n], &cols[n], &rspans[n], &cspans[n]);
        items[n++] = grid->takeAt(0);
      }
      grid->addWidget(label, 0, 0, 1, -1);
      for (int i = 0; i < n; ++i) grid->addItem(items[i], rows[i] + 1, cols[i], rspans[i], cspans[i]);
    }
  platform::AddHelpButton(&dialog, HelpContext());
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [this](const QString& p) { SelChanged(p); });
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [this](const QString& p) { SelChanged(p); });
  if (DirExists(folderName_)) {
    dialog.setDirectory(folderName_);
    // Set before OnInitialized, so that its handler already sees the starting folder.
    selectedName_ = folderName_;
  }
  if (position_ == dpScreenCenter)
    if (QScreen* screen = QApplication::primaryScreen()) {
      // The size must be settled before the centre is worked out.
      dialog.adjustSize();
      dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
  if (OnInitialized) OnInitialized(this);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The dialog object lives until Run returns, so the pointer is cleared by hand once it has
  // closed.
  dialog_ = nullptr;
  if (!chosen) return false;
  const QString path = RemoveBackSlash(dialog.selectedFiles().first());
  if (!DirExists(path)) return false;
  folderName_ = path;
  selectedName_ = path;
  displayName_ = QFileInfo(path).fileName();
  return true;
}

}  // namespace kit

#include "moc_browse_folder.cpp"
