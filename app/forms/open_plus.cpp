/*
 * Runs the open dialog with a panel that describes and previews the selected file. A selection
 * change reaches LoadPreview, which tests the file, sets the image scroll bar's range and hands
 * over to LoadPreviewImage for the labels and the decoding. The decoded picture stays in
 * OpenPreviewImage, and OpenPreviewValid, path, number and load result tell whether and for what
 * it can be used. Execute copies the shared TOpenImageDialog settings into the dialog and, after
 * OK, copies the answer back. Recent folders are read by the constructor and written by the
 * destructor.
 */
#include "app/forms/open_plus.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>

#include "app/commands/file_io.h"
#include "app/document/udbuffer.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/recent_folders.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "imaging/gfxfile.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

TOpenPlus* OpenPlus = nullptr;

namespace {

const QString FoldersKey = QString::fromLatin1(RegistryBase) + QStringLiteral("OF Items");

QString T(const char* key) { return QString::fromStdString(LangText(key)); }

TLabel* MakeLabel(TOpenPlus* form, QWidget* parent, const char* name, int left, int top) {
  auto* l = new TLabel(form, parent);
  l->SetName(QString::fromLatin1(name));
  l->SetCaption(QString());
  l->SetBounds(left, top, 240, 13);
  return l;
}

}  // namespace

// The smaller of the two ratios keeps the whole image inside the area, and small images are
// enlarged: 24 x 18 has ratio 10 and gives 240 x 180. For 1000 x 500 the ratio 0.24 is held
// slightly low, so truncation gives 239 x 119. The lower bound of 1 keeps very flat images
// visible: 10000 x 10 would otherwise get height 0. Both sides must be above zero, as they are
// divisors.
QSize PreviewSize(int width, int height) {
  const float s = float(std::min(double(TOpenPlus::PreviewWidth) / width, double(TOpenPlus::PreviewHeight) / height));
  return QSize(std::max(1, int(double(s) * width)), std::max(1, int(double(s) * height)));
}

TOpenPlus::TOpenPlus(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("OpenPlus"));
  SetClientWidth(500);
  // The preview ends the panel: 52 + 180 + 4 gives a height of 236.
  SetClientHeight(PreviewTop + PreviewHeight + 4);

  Panel1 = new TPanel(this, this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 0, ClientWidth(), ClientHeight());
  QWidget* p = Panel1;
  PicSize = MakeLabel(this, p, "PicSize", 4, 4);
  PicColor = MakeLabel(this, p, "PicColor", 4, 20);
  PicBPP = MakeLabel(this, p, "PicBPP", 4, 36);
  PicBPC = MakeLabel(this, p, "PicBPC", 252, 4);
  PicBytes = MakeLabel(this, p, "PicBytes", 252, 20);
  PicMod = MakeLabel(this, p, "PicMod", 252, 36);
  ImgNumLab = MakeLabel(this, p, "ImgNumLab", 252, 84);
  ImgNumLab->SetCaption(QStringLiteral("Image"));
  RecFoldersLab = MakeLabel(this, p, "RecFoldersLab", 252, 140);
  RecFoldersLab->SetCaption(QStringLiteral("Folders"));

  PreviewBuf = new TBuffer(this, p);
  PreviewBuf->SetName(QStringLiteral("PreviewBuf"));
  // No width or height until LoadPreviewImage has a picture to show.
  PreviewBuf->SetBounds(PreviewLeft, PreviewTop, 0, 0);

  ShowPreview = new TCheckBox(this, p);
  ShowPreview->SetName(QStringLiteral("ShowPreview"));
  ShowPreview->SetCaption(QStringLiteral("Show Preview"));
  ShowPreview->SetBounds(252, 56, 200, 17);
  // Ticked before OnClick is attached: ShowPreviewClick leads to LoadPreview, which uses
  // CustomOpenDialog1, still null at this point.
  ShowPreview->SetChecked(true);
  ShowPreview->SetHint(QStringLiteral("Show Small Preview"));
  ShowPreview->SetShowHint(true);
  ShowPreview->OnClick = [this](TComponent* s) { ShowPreviewClick(s); };

  ImgNum = new TScrollBar(this, p);
  ImgNum->SetName(QStringLiteral("ImgNum"));
  ImgNum->SetKind(sbHorizontal);
  ImgNum->SetBounds(252, 100, 240, 17);
  ImgNum->SetLargeChange(8);
  // An empty range until LoadPreview knows how many images the file has.
  ImgNum->SetParams(0, 0, 0);
  ImgNum->OnChange = [this](TComponent* s) { ImgNumChange(s); };

  RecFolders = new TComboBox(this, p);
  RecFolders->SetName(QStringLiteral("RecFolders"));
  RecFolders->SetStyle(csDropDownList);
  RecFolders->SetBounds(252, 156, 240, 21);
  RecFolders->OnChange = [this](TComponent* s) { RecFoldersChange(s); };

  SetAsDefault = new TButton(this, p);
  SetAsDefault->SetName(QStringLiteral("SetAsDefault"));
  SetAsDefault->SetCaption(QStringLiteral("Set as default"));
  SetAsDefault->SetBounds(252, 196, 110, 25);
  SetAsDefault->OnClick = [this](TComponent* s) { SetAsDefaultClick(s); };

  CustomOpenDialog1 = new TCustomOpenDialog(this);
  CustomOpenDialog1->SetName(QStringLiteral("CustomOpenDialog1"));
  CustomOpenDialog1->SetHelpContext(HelpContextNumber);
  // Several names typed in quotes, or several files selected, open each.
  CustomOpenDialog1->SetOptions(OpenOption(ofHideReadOnly) | OpenOption(ofShowHelp) | OpenOption(ofFileMustExist) |
                                OpenOption(ofAllowMultiSelect));
  CustomOpenDialog1->Hook.OnSelChange = [this](TComponent* s) { LoadPreview(s); };
  CustomOpenDialog1->Hook.ClearFileNameOnFolderChange = true;

  ReadRecentFolders(*RecFolders, FoldersKey);
}

TOpenPlus::~TOpenPlus() {
  // Must come while RecFolders still exists, since the list is written from the control.
  FormDestroy(this);
  if (OpenPlus == this) OpenPlus = nullptr;
  // The shared dialog pointer is cleared only if it still names this panel, so a successor already
  // installed stays in place.
  if (&OpenDialog() == this) SetOpenDialog(nullptr);
  PreviewBuf->SetBuffer(nullptr);
}

void TOpenPlus::FormDestroy(TComponent*) { WriteRecentFolders(*RecFolders, FoldersKey); }

void TOpenPlus::LoadPreview(TComponent*) {
  const std::string path = CustomOpenDialog1->Hook.SelectedPath.toStdString();
  // Repeated notices for one file stop here, which saves a second decode. Callers that need a
  // fresh one clear PreviewPath first, as Execute and ShowPreviewClick do.
  if (path == PreviewPath) return;
  PreviewPath = path;
  ImgNumLab->SetEnabled(false);
  ImgNum->SetEnabled(false);
  rasteron::GFXFileDesc desc;
  try {
    if (!path.empty()) rasteron::GFXFile::Test(path, &desc);
  } catch (const std::exception&) {
    // A test that throws may have filled part of the description; clearing it sends the file down
    // the same way as an unknown one.
    desc.Clear();
  }
  PreviewImageCount = desc.images;
  if (PreviewImageCount != 0) {
    const QFileInfo info(QString::fromStdString(path));
    PicBytes->SetCaption(QString());
    PicMod->SetCaption(QString());
    // Lowering the maximum can move the position and fire OnChange; the flag makes ImgNumChange
    // ignore that, so the image is decoded once, by the call below. With the bar at 5 and a new
    // file of three images, the maximum becomes 2 and the position read back is 2.
    settingRange_ = true;  // a lowered position is taken below
    ImgNum->SetMax(PreviewImageCount - 1);
    settingRange_ = false;
    PreviewImageNumber = ImgNum->Position();
    // The controls were disabled above, so a file with a single image leaves them so.
    if (PreviewImageCount >= 2) {
      ImgNumLab->SetEnabled(true);
      ImgNum->SetEnabled(true);
    }
    PicBytes->SetCaption(T("SizeInB") + QStringLiteral(": ") + QString::number(info.size()));
    PicMod->SetCaption(T("Date") + QStringLiteral(": ") +
                       info.lastModified().toLocalTime().toString(QStringLiteral("MM/dd/yyyy hh:mm")));
    ShowImageNumber();
    LoadPreviewImage();
  } else {
    for (TLabel* l : {PicSize, PicColor, PicBPP, PicBPC, PicBytes, PicMod}) l->SetCaption(QString());
    // Without this the picture of the previously selected file would still be marked as usable.
    OpenPreviewValid = 0;
    PreviewBuf->SetBounds(PreviewBuf->Left(), PreviewBuf->Top(), 0, 0);
  }
}

void TOpenPlus::LoadPreviewImage() {
  // The old picture is dropped before anything can fail, so each early way out leaves
  // OpenPreviewValid at 0.
  OpenPreviewImage.Free();
  OpenPreviewValid = 0;
  rasteron::GFXFileDesc desc;
  bool known = false;
  try {
    known = rasteron::GFXFile::Test(PreviewPath, &desc);
  } catch (const std::exception&) {
    known = false;
  }
  if (!known) {
    for (TLabel* l : {PicSize, PicColor, PicBPP, PicBPC}) l->SetCaption(QString());
    PreviewBuf->SetWidth(0);
  } else {
    PicColor->SetCaption(T(desc.color ? "Color" : "Grayscale") + QLatin1Char(' ') + T("Image") + QLatin1Char(' ') +
                         (desc.indexed ? T("WithPal") : QString()));
    PicSize->SetCaption(T("Size") + QStringLiteral(": ") + QString::number(desc.width) + QLatin1Char('x') +
                        QString::number(desc.height) + QLatin1Char(' ') + T("Pixels"));
    PicBPP->SetCaption(T("BPP") + QStringLiteral(": ") + QString::number(desc.bits));
    PicBPC->SetCaption(T("BPCC") + QStringLiteral(": ") + QString::number(desc.sample_bits));
    if (ShowPreview->Checked()) {
      // The preview shows no progress and no message.
      rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
      const int result = LoadImageFile(&OpenPreviewImage, PreviewPath, PreviewImageNumber, true);
      // Puts back the hooks taken away for the decode, so later loads report progress again.
      InstallProgressHooks();
      const bool pixels = OpenPreviewImage.pixels != nullptr;
      // A damaged or incomplete file is still previewed when some pixels were obtained; the result
      // code alone does not decide.
      if (pixels && (result == lrLoaded || result == lrPartial || result == lrReadError)) {
        const QSize size = PreviewSize(OpenPreviewImage.Width(), OpenPreviewImage.Height());
        const int w = size.width(), h = size.height();
        OpenPreviewValid = 1;
        // Holds the loader's result code, not a flag, so a complete load is lrLoaded here.
        OpenPreviewPartial = result;
        OpenPreviewPath = FullFileName(PreviewPath);
        OpenPreviewNumber = PreviewImageNumber;
        // Detached first, so the control does not refer to the view's pixels while Alloc replaces
        // them.
        PreviewBuf->SetBuffer(nullptr);
        OpenPreviewView.Alloc({w, h});
        OpenPreviewView.Scale(OpenPreviewImage, {w, h}, {0, 0}, 0xFFFFFFFFu, -1);
        PreviewBuf->SetBuffer(&OpenPreviewView);
        // Centres the picture in the area: at 240 x 120 it goes to left 4 and top 52 + (180 - 120)
        // / 2 = 82.
        PreviewBuf->SetBounds(PreviewLeft + (PreviewWidth - w) / 2, PreviewTop + (PreviewHeight - h) / 2, w, h);
      } else {
        // Nothing to show: the last file's picture must not stand beside
        // this file's labels.
        PreviewBuf->SetBuffer(nullptr);
        PreviewBuf->SetWidth(0);
      }
    }
  }
  PreviewBuf->Invalidate();
}

void TOpenPlus::ShowImageNumber() {
  ImgNumLab->SetCaption(T("Image") + QLatin1Char(' ') + QString::number(PreviewImageNumber + 1));
}

void TOpenPlus::ShowPreviewClick(TComponent*) {
  if (!ShowPreview->Checked()) {
    // Only the control is collapsed; the decoded picture and its OpenPreviewValid mark are left as
    // they are.
    PreviewBuf->SetWidth(0);
  } else {
    // Forgetting the path gets LoadPreview past its same-path check, so the selected file is
    // decoded now that the box is ticked.
    PreviewPath.clear();
    LoadPreview(this);
  }
}

void TOpenPlus::ImgNumChange(TComponent*) {
  // Besides range changes, a notice without a real move is dropped, because each accepted one
  // decodes the file again.
  if (settingRange_ || ImgNum->Position() == PreviewImageNumber) return;
  PreviewImageNumber = ImgNum->Position();
  LoadPreviewImage();
  ShowImageNumber();
}

void TOpenPlus::RecFoldersChange(TComponent*) {
  // The index is -1 when no folder is selected, as after UnselectRecentFolders; the dialog then
  // stays where it is.
  if (RecFolders->ItemIndex() >= 0) CustomOpenDialog1->Hook.SetSelFolder(RecFolders->Text());
}

void TOpenPlus::SetAsDefaultClick(TComponent*) {
  int formats = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) ++formats;
  const int index = CustomOpenDialog1->Hook.GetSelFilterIndex();
  // Filter entries count from 1 and DefFileExt from 0: with five formats, entry 3 stores 2. Entry
  // 6 would lie beyond the formats and changes nothing.
  if (index >= 1 && index <= formats) DefFileExt = index - 1;
}

bool TOpenPlus::Execute() {
  TOpenDialog& d = *CustomOpenDialog1;
  d.SetTitle(QString::fromStdString(TOpenImageDialog::Title));
  d.SetDefaultExt(QString::fromStdString(TOpenImageDialog::DefaultExt).toLower());
  d.SetInitialDir(QString::fromStdString(TOpenImageDialog::InitialDir));
  d.SetFilter(QString::fromStdString(TOpenImageDialog::Filter));
  d.SetFilterIndex(TOpenImageDialog::FilterIndex);
  d.SetFileName(QString::fromStdString(TOpenImageDialog::FileName));
  // Emptied before the dialog runs, so a cancelled one leaves no names of an earlier opening,
  // while FileName and FilterIndex keep their values.
  TOpenImageDialog::FileNames.clear();
  d.OwnerWindow = ImageDialogOwner();
  // The preview of an earlier showing may be gone: decode anew.
  PreviewPath.clear();
  const bool ok = d.Execute();
  if (ok) {
    TOpenImageDialog::FileName = d.FileName().toStdString();
    TOpenImageDialog::FileNames.clear();
    for (const QString& f : d.Files()) TOpenImageDialog::FileNames.push_back(f.toStdString());
    TOpenImageDialog::FilterIndex = d.FilterIndex();
  }
  return ok;
}

void TOpenPlus::UnselectRecentFolders() { RecFolders->SetItemIndex(-1); }

void TOpenPlus::AddRecentFolder(const std::string& path) {
  pixmora::AddRecentFolder(*RecFolders, QString::fromStdString(path));
}

}  // namespace pixmora

#include "moc_open_plus.cpp"
