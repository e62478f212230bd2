#include "platform/dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

#include "platform/application.h"

namespace platform {

namespace {
TDialogRunner& Runner() {
  static TDialogRunner runner;
  return runner;
}

QWidget* ActiveParent() { return QApplication::activeWindow(); }
}  // namespace

TDialogRunner SetDialogRunner(TDialogRunner R) {
  TDialogRunner old = std::move(Runner());
  Runner() = std::move(R);
  return old;
}

void AddHelpButton(QFileDialog* Dialog, int HelpContext) {
  if (HelpContext == 0) return;
  auto* box = Dialog->findChild<QDialogButtonBox*>();
  if (!box) return;
  QPushButton* help = box->addButton(QObject::tr("&Help"), QDialogButtonBox::HelpRole);
  QObject::connect(help, &QPushButton::clicked, Dialog, [HelpContext] {
    if (TApplication* app = Application()) app->HelpContext(HelpContext);
  });
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

bool TCommonDialog::Execute() {
  if (Runner()) return Runner()(this);
  return Run();
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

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

bool TOpenDialog::Run() {
  QFileDialog dialog(ActiveParent(), title_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (IsSave()) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(options_ & OpenOption(ofOverwritePrompt)));
  } else if (options_ & OpenOption(ofAllowMultiSelect)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode((options_ & OpenOption(ofFileMustExist)) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontResolveSymlinks, (options_ & OpenOption(ofNoDereferenceLinks)) != 0);
  const QStringList filters = NameFilters();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) dialog.selectNameFilter(filters[filterIndex_ - 1]);
  }
  dialog.setDefaultSuffix(defaultExt_);
  dialog.setHistory(historyList_);
  const QString start = !initialDir_.isEmpty() ? initialDir_ : QFileInfo(fileName_).path();
  if (!start.isEmpty()) dialog.setDirectory(start);
  if (!fileName_.isEmpty()) dialog.selectFile(fileName_);
  AddHelpButton(&dialog, HelpContext());
  Customize(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  files_ = dialog.selectedFiles();
  fileName_ = files_.value(0);
  filterIndex_ = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
  return !fileName_.isEmpty();
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  QStringList patterns;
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
  grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
  QObject::connect(Dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid()) reader.setScaledSize(size.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    preview->setText(image.isNull() ? QObject::tr("(None)") : QString());
  });
}

TSelectDirDlg::TSelectDirDlg(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TSelectDirDlg::Run() {
  QFileDialog dialog(ActiveParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::ReadOnly, !(Options & SelectDirOpt(sdAllowCreate)));
  if (!Directory.isEmpty()) dialog.setDirectory(Directory);
  AddHelpButton(&dialog, HelpContext());
  if (dialog.exec() != QDialog::Accepted) return false;
  QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return false;
  if (!QFileInfo(chosen).isDir()) {
    if (!(Options & SelectDirOpt(sdAllowCreate))) return false;
    if (Options & SelectDirOpt(sdPerformCreate)) {
      if (Options & SelectDirOpt(sdPrompt)) {
        TApplication* app = Application();
        const QString text = QObject::tr("The %1 directory does not exist. Create it?").arg(chosen);
        if (app && app->MessageBox(text, app->Title(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
      }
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
  if (!dialog.Execute()) return false;
  Directory = dialog.Directory;
  return true;
}

}  // namespace platform
