/*
 * Fills the edit's text from two sources, dropped files and a dialog. A drop is reduced to its
 * local file names, and DropFiles hands them one by one to the descendant's ReceptFileDir. A
 * button click takes the current name through DoBeforeDialog, the dialog and DoAfterDialog, and
 * writes the text only if the action is still true at the end. The flag multiple_ decides on both
 * paths whether further names are kept. The file name edit stores its settings in the dialog
 * object itself, which therefore exists from the constructor on.
 */
#include "components/kit/file_edit.h"

#include <memory>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "components/kit/file_utils.h"
#include "components/kit/mem_utils.h"
#include "components/kit/res_utils.h"
#include "platform/resources.h"

namespace kit {

using namespace platform;

namespace {

const QString& DefaultFilter() {
  static const QString s = QStringLiteral("All files (*.*)|*.*");
  return s;
}
const QString& DefaultTitle() {
  static const QString s = QStringLiteral("Browse");
  return s;
}

// The text itself when such a file exists, else its first item read as a
// command line (quotes removed).
QString ClipFilename(const QString& Text) {
  // The whole text is tried first, so an existing file with unquoted spaces in its name is not cut
  // at a space.
  if (QFileInfo::exists(Text)) return Text;
  QString name, params;
  kit::SplitCommandLine(Text, name, params);
  return name;
}

// Quotes a name with spaces so that ClipFilename can read it back as one item: my file.txt becomes
// "my file.txt". A name that already starts with a quote stays as it is.
QString ExtFilename(const QString& Name) {
  if (Name.contains(QLatin1Char(' ')) && !Name.startsWith(QLatin1Char('"'))) return u'"' + Name + u'"';
  return Name;
}

QStringList DroppedNames(const QMimeData* Data) {
  QStringList names;
  // An empty list is also the answer for data without local files; the drag handlers then leave
  // the event to the base class.
  if (!Data || !Data->hasUrls()) return names;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  return names;
}

}  // namespace

// ---- TFileDirEdit ----

TFileDirEdit::TFileDirEdit(TComponent* AOwner, QWidget* AParent) : TCustomComboEdit(AOwner, AParent) {
  SetGlyphKind(gkDefault);
}

TBitmap* TFileDirEdit::GetDefaultBitmap(bool& DestroyNeeded) {
  DestroyNeeded = false;
  static const std::unique_ptr<TBitmap> bitmap = [] {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromResourceName(HInstance, QStringLiteral("FEDITBMP"));
    return bmp;
  }();
  return bitmap.get();
}

void TFileDirEdit::SetAcceptFiles(bool Value) {
  if (Value == acceptFiles_) return;
  acceptFiles_ = Value;
  setAcceptDrops(Value);
}

void TFileDirEdit::DropFiles(const QStringList& Names) {
  if (Names.isEmpty()) return;
  // Emptied first, so that the file name edit sees the first name as the start of a new list. With
  // a.txt and b.txt and multiple_ set, the text becomes a.txt and the list holds both.
  ClearFileList();
  for (const QString& name : Names) {
    ReceptFileDir(name);
    if (!multiple_) break;
  }
  if (OnDropFiles) OnDropFiles(this);
}

void TFileDirEdit::DoBeforeDialog(QString& FileName, bool& Action) {
  if (OnBeforeDialog) OnBeforeDialog(this, FileName, Action);
}

void TFileDirEdit::DoAfterDialog(QString& FileName, bool& Action) {
  if (OnAfterDialog) OnAfterDialog(this, FileName, Action);
}

void TFileDirEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptFiles_ && !DroppedNames(event->mimeData()).isEmpty()) event->acceptProposedAction();
  else TCustomComboEdit::dragEnterEvent(event);
}

void TFileDirEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptFiles_ && !DroppedNames(event->mimeData()).isEmpty()) event->acceptProposedAction();
  else TCustomComboEdit::dragMoveEvent(event);
}

void TFileDirEdit::dropEvent(QDropEvent* event) {
  const QStringList names = acceptFiles_ ? DroppedNames(event->mimeData()) : QStringList();
  if (names.isEmpty()) {
    TCustomComboEdit::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  // ReceptFileDir can raise EComboEditError, and Qt does not support exceptions that leave an
  // event handler, hence the wrapper.
  Guarded(this, [&] { DropFiles(names); });
}

// ---- TFilenameEdit ----

TFilenameEdit::TFilenameEdit(TComponent* AOwner, QWidget* AParent) : TFileDirEdit(AOwner, AParent) {
  CreateEditDialog();
}

void TFilenameEdit::CreateEditDialog() {
  TOpenDialog* created = nullptr;
  switch (dialogKind_) {
    case dkOpen: created = new TOpenDialog(this); break;
    case dkSave: created = new TSaveDialog(this); break;
    case dkOpenPicture: created = new TOpenPictureDialog(this); break;
    case dkSavePicture: created = new TSavePictureDialog(this); break;
  }
  // A change of kind needs another dialog class, so the settings move to the new object before the
  // old one is deleted. Pointers obtained earlier from Dialog() are dangling afterwards. The
  // defaults below apply to the first dialog only.
  if (TOpenDialog* old = dialog_) {
    created->SetDefaultExt(old->DefaultExt());
    created->SetFileEditStyle(old->FileEditStyle());
    created->SetFileName(old->FileName());
    created->SetFilter(old->Filter());
    created->SetFilterIndex(old->FilterIndex());
    created->SetInitialDir(old->InitialDir());
    created->SetHistoryList(old->HistoryList());
    created->Files() = old->Files();
    created->SetOptions(old->Options());
    created->SetTitle(old->Title());
    delete old;
  } else {
    created->SetTitle(kit::ResStr(DefaultTitle()));
    created->SetFilter(kit::ResStr(DefaultFilter()));
    created->SetOptions(OpenOption(ofHideReadOnly));
  }
  dialog_ = created;
}

void TFilenameEdit::SetDialogKind(TFileDialogKind Value) {
  if (Value == dialogKind_) return;
  // Must be stored before the call, which picks the class by it.
  dialogKind_ = Value;
  CreateEditDialog();
}

bool TFilenameEdit::IsFilterStored() const { return Filter() != kit::ResStr(DefaultFilter()); }
bool TFilenameEdit::IsDialogTitleStored() const { return DialogTitle() != kit::ResStr(DefaultTitle()); }

void TFilenameEdit::SetDialogOptions(TOpenOptions Value) {
  if (Value == dialog_->Options()) return;
  dialog_->SetOptions(Value);
  // Mirrors the dialog's multiple selection option for the drop code; without it a leftover list
  // would have no meaning and is emptied.
  multiple_ = (Value & OpenOption(ofAllowMultiSelect)) != 0;
  if (!multiple_) ClearFileList();
}

QString TFilenameEdit::FileName() const { return ClipFilename(Text()); }

void TFilenameEdit::SetFileName(const QString& Value) {
  // Checked without quotes and before anything changes, so a refused name leaves text and list
  // untouched. An empty name is allowed and clears the edit.
  if (!Value.isEmpty() && !kit::ValidFileName(ClipFilename(Value)))
    throw EComboEditError(kit::ResStr(QStringLiteral("Invalid file name - %1")).arg(Value));
  SetText(ExtFilename(Value));
  ClearFileList();
}

QString TFilenameEdit::GetLongName() const { return kit::ShortToLongFileName(FileName()); }
QString TFilenameEdit::GetShortName() const { return kit::LongToShortFileName(FileName()); }

void TFilenameEdit::ClearFileList() { dialog_->Files().clear(); }

void TFilenameEdit::ReceptFileDir(const QString& AFileName) {
  if (multiple_) {
    // SetFileName empties the list, so it has to run before the name is added, and only for the
    // first name.
    if (dialog_->Files().isEmpty()) SetFileName(AFileName);
    dialog_->Files() << AFileName;
  } else {
    SetFileName(AFileName);
  }
}

void TFilenameEdit::ButtonClick() {
  TCustomComboEdit::ButtonClick();
  QString name = FileName();
  bool action = true;
  DoBeforeDialog(name, action);
  if (!action) return;
  if (kit::ValidFileName(name)) {
    const QFileInfo fi(name);
    // For a bare a.txt the path is ".", and the initial folder stays; /data/a.txt moves it to
    // /data.
    if (kit::DirExists(fi.path()) && fi.path() != QStringLiteral(".")) SetInitialDir(fi.absolutePath());
    // A name that ends in a slash has no file part: only the folder is used and the dialog opens
    // without a name.
    if (fi.fileName().isEmpty() || !kit::ValidFileName(fi.fileName())) name.clear();
    dialog_->SetFileName(name);
  }
  dialog_->SetHelpContext(0);
  action = dialog_->Execute();
  if (action) name = dialog_->FileName();
  if (CanFocus()) SetFocus();
  // Runs after a cancel too, with action false.
  DoAfterDialog(name, action);
  if (action) {
    // SetFileName is not used here because it would empty the list of files the dialog has just
    // filled.
    SetText(ExtFilename(name));
    SetInitialDir(QFileInfo(dialog_->FileName()).absolutePath());
  }
}

// ---- TDirectoryEdit ----

TDirectoryEdit::TDirectoryEdit(TComponent* AOwner, QWidget* AParent) : TFileDirEdit(AOwner, AParent) {}

void TDirectoryEdit::ReceptFileDir(const QString& AFileName) {
  const QFileInfo fi(AFileName);
  // A dropped file stands for its folder, so /data/a.txt gives /data; a path that does not exist
  // is taken as it is.
  const QString dir = fi.exists() && !fi.isDir() ? fi.absolutePath() : AFileName;
  if (multiple_ && !Text().isEmpty()) SetText(Text() + u';' + dir);
  else SetText(dir);
}

namespace {
// Each ";" part converted, the results joined with ";", empty ones left out.
QString ConvertDirs(const QString& Text, bool Multiple, QString (*Convert)(const QString&)) {
  // Without Multiple the text is one folder, and a ";" in it is an ordinary character.
  if (!Multiple) return Convert(Text);
  QStringList out;
  for (const QString& part : Text.split(u';'))
    if (const QString c = Convert(part); !c.isEmpty()) out << c;
  return out.join(u';');
}
}  // namespace

QString TDirectoryEdit::GetLongName() const { return ConvertDirs(Text(), multiple_, kit::ShortToLongPath); }
QString TDirectoryEdit::GetShortName() const { return ConvertDirs(Text(), multiple_, kit::LongToShortPath); }

void TDirectoryEdit::ButtonClick() {
  TCustomComboEdit::ButtonClick();
  QString name = Text();
  bool action = true;
  DoBeforeDialog(name, action);
  if (!action) return;
  // The start folder is the name, else the last folder used, else the root; the root also replaces
  // a folder that does not exist.
  if (name.isEmpty()) name = initialDir_.isEmpty() ? QStringLiteral("/") : initialDir_;
  if (!kit::DirExists(name)) name = QStringLiteral("/");
  if (dialogKind_ == dkWin32) action = kit::BrowseDirectory(name, dialogText_, 0);
  else action = SelectDirectory(name, options_, 0);
  if (CanFocus()) SetFocus();
  DoAfterDialog(name, action);
  if (action) {
    deselect();
    if (multiple_ && !Text().isEmpty()) SetText(Text() + u';' + name);
    else SetText(name);
    // Remembered so that the next click on an empty edit starts here.
    if (!name.isEmpty() && kit::DirExists(name)) initialDir_ = name;
  }
}

}  // namespace kit

#include "moc_file_edit.cpp"
