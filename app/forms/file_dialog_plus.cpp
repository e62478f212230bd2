/*
 * Lends a host form's controls to a Qt file dialog and passes the dialog's events on to the host's
 * handlers. Opened reparents the controls and Closing takes them back, both through Moved, which
 * decides by parent widget which components count. HookWindow is the switch between the two
 * states: while null, Moved looks on the host's client area, afterwards in the row. SavedPositions
 * is indexed by component number, so the host's component list must keep its order while the
 * dialog is shown.
 */
#include "app/forms/file_dialog_plus.h"

#include <algorithm>

#include <QFileDialog>
#include <QGridLayout>

#include "app/commands/file_dialogs.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "platform/application.h"
#include "platform/controls.h"

namespace pixmora {

using platform::TComponent;
using platform::TControl;

namespace {
// Empty entries are dropped: "a;;;;b" gives two filters, not three.
QStringList Split(const std::string& filters) {
  return QString::fromStdString(filters).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}
}  // namespace

TControl* TCustomDialog::Moved(int i) const {
  TComponent* host = Host();
  auto* control = dynamic_cast<TControl*>(host->Components(i));
  // The host owns the dialog too, so the dialog turns up in this list and must not be moved into
  // itself.
  if (!control || static_cast<TComponent*>(control) == Dialog) return nullptr;
  const auto* form = dynamic_cast<TControl*>(host);
  QWidget* parent = control->Widget()->parentWidget();
  if (HookWindow ? parent == HookWindow : form && parent == form->ClientWidget()) return control;
  return nullptr;
}

void TCustomDialog::Opened(QFileDialog* dialog) {
  auto* host = dynamic_cast<TControl*>(Host());
  DialogWindow = dialog;
  SelectedPath.clear();
  // Without a host control HookWindow stays null, which makes Closing and RefreshControls leave
  // all controls alone.
  if (!host) return;
  TemplateHeight = host->ClientHeight();
  auto* row = new QWidget(dialog);
  row->setObjectName(QStringLiteral("PanelRow"));
  row->setFixedSize(host->ClientWidth(), TemplateHeight);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft | Qt::AlignTop);
  const int count = std::min(host->ComponentCount(), MaxControls);
  for (int i = 0; i < count; ++i) {
    TControl* c = Moved(i);
    if (!c) continue;
    SavedPositions[i] = QPoint(c->Left(), c->Top());
    c->SetParent(row);  // keeps Visible
    c->Widget()->move(SavedPositions[i]);
  }
  // Set only after the loop, because until then Moved has to recognise the controls by their old
  // parent.
  HookWindow = row;
  // The file list keeps its room above the panel.
  dialog->resize(std::max(dialog->width(), row->width() + 24), dialog->height() + TemplateHeight);
}

void TCustomDialog::Closing() {
  auto* host = dynamic_cast<TControl*>(Host());
  if (host && HookWindow) {
    const int count = std::min(host->ComponentCount(), MaxControls);
    for (int i = 0; i < count; ++i) {
      TControl* c = Moved(i);
      if (!c) continue;
      c->SetParent(host->ClientWidget());
      c->Widget()->move(SavedPositions[i]);
    }
  }
  // Cleared after the loop, since Moved needs it to find the controls in the row.
  HookWindow = nullptr;
  DialogWindow = nullptr;
}

void TCustomDialog::RefreshControls() {
  auto* host = dynamic_cast<TControl*>(Host());
  if (!host || !HookWindow) return;
  const int count = std::min(host->ComponentCount(), MaxControls);
  for (int i = 0; i < count; ++i)
    if (TControl* c = Moved(i); c && !c->Visible()) c->Widget()->hide();
  // A host grown from 80 to 110 gives d = 30: row and dialog gain 30, and TemplateHeight becomes
  // 110 for the next comparison. Hiding comes before this and showing after it.
  const int d = host->ClientHeight() - TemplateHeight;
  if (d != 0) {
    HookWindow->setFixedHeight(HookWindow->height() + d);
    DialogWindow->resize(DialogWindow->width(), DialogWindow->height() + d);
    TemplateHeight += d;
  }
  for (int i = 0; i < count; ++i)
    if (TControl* c = Moved(i); c && c->Visible()) c->Widget()->show();
}

void TCustomDialog::SelectionChanged(const QString& path) {
  SelectedPath = path;
  if (OnSelChange) OnSelChange(Dialog);
}

void TCustomDialog::FolderChanged() {
  if (ClearFileNameOnFolderChange) SetSelFileName(QString());
}

void TCustomDialog::TypeChanged(int index) {
  if (OnTypeChange) OnTypeChange(Dialog, index);
}

bool TCustomDialog::CanClose(const QString& path) {
  SelectedPath = path;
  // Reset before the handler runs, so an earlier showing's answer does not carry over.
  ShowsAgain = false;
  if (!Navigating && !OnFileOk) return true;
  // With a handler set, the file is refused unless the handler turns this to true.
  bool accept = false;
  if (!Navigating) OnFileOk(Dialog, accept);
  return accept;  // a confirmation while navigating never closes
}

void TCustomDialog::SetSelFolder(const QString& Path) {
  if (!DialogWindow) return;
  Navigating = true;
  // The name box is about to be overwritten with the folder, so its text is kept for restoring.
  const QString saved = ClearFileNameOnFolderChange ? QString() : GetSelFileName();
  // As the user would: the folder typed into the name box and confirmed.
  SetSelFileName(Path);
  Dialog->Confirm();
  if (!ClearFileNameOnFolderChange) SetSelFileName(saved);
  Navigating = false;
}

QStringList TCustomOpenDialog::ShownNameFilters() const { return Split(QtNameFilters(Filter().toStdString())); }
QStringList TSaveDialogEx::ShownNameFilters() const { return Split(QtNameFilters(Filter().toStdString())); }

QWidget* ImageDialogOwner() {
  if (ImageForm) return ImageForm->Widget();
  return platform::Application() ? platform::Application()->MainForm() : nullptr;
}

}  // namespace pixmora

#include "moc_file_dialog_plus.cpp"
