/*
 * Runs the file-open, file-save and folder dialogs and carries their results back into the
 * component that was executed. Execute hands the component to an installed runner, or else calls
 * Run, which builds a non-native Qt dialog on the stack, fills it from the component's fields,
 * blocks in exec and copies the choice back only on acceptance. While a file dialog is up, shown_
 * points at it, and the selection accessors, Cancel and Confirm work through that pointer. Several
 * steps find Qt's inner widgets by object name or type, so each lookup tolerates a missing widget.
 */
#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "platform/application.h"
#include "platform/file_icons.h"
#include "platform/shown_over.h"

namespace platform {

namespace {
// Held as a function-local static so that it is constructed on first use, even when a runner is
// installed during static initialisation. An empty function means that dialogs are really shown.
TDialogRunner& Runner() {
  static TDialogRunner runner;
  return runner;
}
}  // namespace

TDialogRunner SetDialogRunner(TDialogRunner R) {
  TDialogRunner old = std::move(Runner());
  // The moved-from function has an unspecified value until this assignment. Passing the returned
  // runner back in restores the earlier state.
  Runner() = std::move(R);
  return old;
}

void AddHelpButton(QFileDialog* Dialog, int HelpContext) {
  if (HelpContext == 0) return;
  // The button box is a child widget only of Qt's own dialog, so callers turn the native dialog
  // off before calling this.
  auto* box = Dialog->findChild<QDialogButtonBox*>();
  if (!box) return;
  QPushButton* help = box->addButton(QObject::tr("&Help"), QDialogButtonBox::HelpRole);
  QObject::connect(help, &QPushButton::clicked, Dialog, [HelpContext] {
    if (TApplication* app = Application()) app->HelpContext(HelpContext);
  });
}

// The file dialog of a TOpenDialog: its confirmation asks the component
// before the dialog closes; entering a folder is no confirmation.
class TFileDialogWindow : public QFileDialog {
public:
  TFileDialogWindow(TOpenDialog* owner, QWidget* parent, const QString& title)
      : QFileDialog(parent, title), owner_(owner) {}

  // Decides in order: nothing selected is ignored, a real file needs the owner's DoCanClose, and
  // only then does Qt's own accept run, which may still prompt or enter a folder. With several
  // files selected, only the first is put to the owner.
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    const QFileInfo info(files.first());
    const bool mustExist = fileMode() == ExistingFile || fileMode() == ExistingFiles;
    const QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool navigation = info.isDir() || (name && name->text() == QStringLiteral(".."));
    // Navigation and missing files are the dialog's own business.
    if (!navigation && !(mustExist && !info.exists()) && !owner_->DoCanClose(files.first())) return;
    // A confirmation that only leads to another showing asks nothing yet:
    // the showing that saves asks once.
    const bool prompt = !testOption(DontConfirmOverwrite);
    const bool ask = navigation || owner_->DoAskOverwrite();
    // The option is switched on just for the base call and put back afterwards, because the dialog
    // may stay open and a later confirmation must prompt again.
    if (prompt && !ask) setOption(DontConfirmOverwrite, true);
    QFileDialog::accept();
    if (prompt && !ask) setOption(DontConfirmOverwrite, false);
  }

private:
  // Not owned. The window lives only inside the owner's Run, and it reaches the protected hooks as
  // a friend.
  TOpenDialog* owner_;
};

TCommonDialog::TCommonDialog(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

bool TCommonDialog::Execute() {
  if (Runner()) return Runner()(this);
  return Run();
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// Turns pairs into Qt's form: "Text (*.txt)|*.txt;*.log" splits in two, the description is cut at
// its bracket, and the result is "Text (*.txt *.log)". An empty filter splits into one part, which
// makes no pair, so the list is empty; a trailing part without a pattern is dropped.
QStringList TOpenDialog::NameFilters() const {
  QStringList result;
  const QStringList parts = filter_.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The description may already show the patterns.
    result << (parts[i].contains(QLatin1Char('(')) ? parts[i].section(QLatin1Char('('), 0, 0).trimmed() : parts[i]) +
                  QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return result;
}

namespace {
QLineEdit* NameBox(QFileDialog* d) { return d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr; }
QComboBox* TypeBox(QFileDialog* d) { return d ? d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr; }
}  // namespace

QString TOpenDialog::SelFileName() const {
  const QLineEdit* box = NameBox(shown_);
  return box ? box->text() : QString();
}

void TOpenDialog::SetSelFileName(const QString& Name) {
  // The list's selection would win over the box: the box is what is confirmed.
  if (auto* list = shown_ ? shown_->findChild<QAbstractItemView*>(QStringLiteral("listView")) : nullptr)
    if (list->selectionModel()) list->selectionModel()->clearSelection();
  if (QLineEdit* box = NameBox(shown_)) box->setText(Name);
}

int TOpenDialog::SelFilterIndex() const {
  const QComboBox* box = TypeBox(shown_);
  // A box without a current entry has index -1, so it reports 0 just as a missing box does.
  return box ? box->currentIndex() + 1 : 0;
}

void TOpenDialog::SetSelFilterIndex(int Index) {
  QComboBox* box = TypeBox(shown_);
  // Index is 1-based: with three types, 1 to 3 are taken and anything else is ignored without
  // raising a change.
  if (!box || Index < 1 || Index > box->count()) return;
  box->setCurrentIndex(Index - 1);
  // As the user's choice: the dialog filters its list and the type change follows.
  emit box->activated(Index - 1);
  emit box->textActivated(box->itemText(Index - 1));
}

void TOpenDialog::Cancel() {
  // Queued, so a handler running inside the dialog can call this and finish first; Qt discards the
  // call if the dialog is destroyed before it is delivered.
  if (shown_) QMetaObject::invokeMethod(shown_, &QDialog::reject, Qt::QueuedConnection);
}

void TOpenDialog::Confirm() {
  // Invoked by name because accept is protected in QFileDialog; being virtual, it lands in
  // TFileDialogWindow::accept. The call is direct, so DoCanClose may run before this returns.
  if (shown_) QMetaObject::invokeMethod(shown_, "accept", Qt::DirectConnection);
}

bool TOpenDialog::Run() {
  TFileDialogWindow dialog(this, ShownOver(OwnerWindow), title_);
  // Comes before any child lookup, since the button box, name box, type box and views exist only
  // in the non-native dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(NameOnlyFileIcons());
  dialog.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (IsSave()) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(options_ & OpenOption(ofOverwritePrompt)));
  } else if (options_ & OpenOption(ofAllowMultiSelect)) {
    // Multiple selection always demands existing files, whether or not ofFileMustExist is set.
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode((options_ & OpenOption(ofFileMustExist)) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontResolveSymlinks, (options_ & OpenOption(ofNoDereferenceLinks)) != 0);
  dialog.setOption(QFileDialog::HideNameFilterDetails, HideFilterPatterns);
  const QStringList filters = ShownNameFilters();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) dialog.selectNameFilter(filters[filterIndex_ - 1]);
  }
  dialog.setDefaultSuffix(defaultExt_);
  dialog.setHistory(historyList_);
  // Without an initial folder, the file name's own folder is used; a bare "a.txt" has the path
  // ".", the current folder.
  const QString start = !initialDir_.isEmpty() ? initialDir_ : QFileInfo(fileName_).path();
  if (!start.isEmpty()) dialog.setDirectory(start);
  if (!fileName_.isEmpty()) dialog.selectFile(fileName_);
  AddHelpButton(&dialog, HelpContext());
  // The handlers are connected after the starting folder, file and type are set, so that setup
  // raises no change calls on the component.
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                   [this](const QString& path) { DoSelectionChange(path); });
  // Every change of folder, typed, clicked or set, goes through the model.
  if (auto* model = dialog.findChild<QFileSystemModel*>())
    QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, [this](const QString& folder) {
      DoFolderChange(folder);
      DoSelectionChange(QString());  // nothing of the new folder is selected yet
    });
  // The detail view's columns (size, type, date) fit their texts in every
  // folder rather than cutting them; the name takes what is left.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int column = 1; column < details->header()->count(); ++column)
      details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // The combo box shows the filters without their patterns: its index counts.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString&) {
    if (const QComboBox* box = TypeBox(&dialog)) DoTypeChange(box->currentIndex() + 1);
  });
  // Runs before shown_ is set, so a panel built here must use the dialog passed to it; the Sel
  // accessors still answer as if nothing were shown.
  Customize(&dialog);
  shown_ = &dialog;
  const int result = dialog.exec();
  // Called before shown_ is cleared, and after a cancel too, so the hook can still read the name
  // and type and take back its controls.
  DoClose(&dialog);
  shown_ = nullptr;
  // A cancelled dialog leaves the previous file name, file list and filter index untouched.
  if (result != QDialog::Accepted) return false;
  files_ = dialog.selectedFiles();
  fileName_ = files_.value(0);
  // The combo box's own index: its texts may lack the patterns.
  if (const QComboBox* types = TypeBox(&dialog); types && !filters.isEmpty())
    filterIndex_ = std::max(1, types->currentIndex() + 1);
  return !fileName_.isEmpty();
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  QStringList patterns;
  // Formats such as bmp and png give "All pictures|*.bmp;*.png|All files|*", so the list follows
  // the image plugins installed.
  for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + f;
  SetFilter(QStringLiteral("All pictures|") + patterns.join(QLatin1Char(';')) + QStringLiteral("|All files|*"));
}

void TOpenPictureDialog::Customize(QFileDialog* Dialog) {
  auto* grid = qobject_cast<QGridLayout*>(Dialog->layout());
  if (!grid) return;
  auto* preview = new QLabel(Dialog);
  preview->setObjectName(QStringLiteral("PicturePreview"));
  preview->setFixedSize(160, 160);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  // The column count is the index of a new column on the right. In a grid of 3 columns and 4 rows,
  // the label goes in column 3 and spans rows 1 to 3, leaving row 0 as it was.
  grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
  QObject::connect(Dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    // Scaling during the read spares decoding a large picture in full. The target is 156 by 156,
    // so a 1560 by 780 picture is read as 156 by 78. A format that doesn't tell its size
    // beforehand is read unscaled.
    if (size.isValid()) reader.setScaledSize(size.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    preview->setText(image.isNull() ? QObject::tr("(None)") : QString());
  });
}

TSelectDirDlg::TSelectDirDlg(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TSelectDirDlg::Run() {
  QFileDialog dialog(ShownOver(nullptr));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(NameOnlyFileIcons());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Read-only mode takes away creating folders inside the dialog unless sdAllowCreate is set.
  dialog.setOption(QFileDialog::ReadOnly, !(Options & SelectDirOpt(sdAllowCreate)));
  if (!Directory.isEmpty()) dialog.setDirectory(Directory);
  AddHelpButton(&dialog, HelpContext());
  if (dialog.exec() != QDialog::Accepted) return false;
  QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return false;
  if (!QFileInfo(chosen).isDir()) {
    if (!(Options & SelectDirOpt(sdAllowCreate))) return false;
    // With sdAllowCreate alone, a missing folder is accepted and returned without being created,
    // so the caller has to expect a path that does not exist.
    if (Options & SelectDirOpt(sdPerformCreate)) {
      if (Options & SelectDirOpt(sdPrompt)) {
        TApplication* app = Application();
        const QString text = QObject::tr("The %1 directory does not exist. Create it?").arg(chosen);
        if (app && app->MessageBox(text, app->Title(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
      }
      // Creates missing parent folders as well; on failure Directory keeps its old value.
      if (!QDir().mkpath(chosen)) return false;
    }
  }
  Directory = chosen;
  return true;
}

bool SelectDirectory(QString& Directory, TSelectDirOpts Options, int HelpCtx) {
  TSelectDirDlg dialog(nullptr);
  dialog.Directory = Directory;
  dialog.Options = Options;
  dialog.SetHelpContext(HelpCtx);
  // Goes through Execute, so an installed runner answers for this function too; the caller's
  // Directory changes only on success.
  if (!dialog.Execute()) return false;
  Directory = dialog.Directory;
  return true;
}

}  // namespace platform

#include "moc_dialogs.cpp"
