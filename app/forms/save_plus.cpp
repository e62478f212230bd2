/*
 * Builds the options panel of the save dialog and keeps it in step with the chosen type. A type
 * change reported by the dialog's hook reloads the controls from the format and from SaveDocument,
 * and accepting a file can switch the type to match a typed extension. Execute copies the
 * inherited TSaveImageDialog fields into the dialog and, after OK, the name and type back;
 * PanelState then reads the controls. The recent folders are read at the end of the constructor
 * and written by the destructor.
 */
#include "app/forms/save_plus.h"

#include <QFileInfo>

#include "app/commands/format_list.h"
#include "app/document/udbuffer.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/recent_folders.h"
#include "app/services/preferences.h"
#include "components/kit/spin_edit.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

TSavePlus* SavePlus = nullptr;
std::function<bool(TSaveOptimResult&)> TSavePlus::SaveOptimiser;

namespace {

const QString SaveFoldersKey = QString::fromLatin1(RegistryBase) + QStringLiteral("SF Items");

TCheckBox* MakeCheck(TSavePlus* form, QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width) {
  auto* c = new TCheckBox(form, parent);
  c->SetName(QString::fromLatin1(name));
  c->SetCaption(QString::fromLatin1(caption));
  c->SetBounds(left, top, width, 17);
  return c;
}

TButton* MakeSaveButton(TSavePlus* form, QWidget* parent, const char* name, const char* caption, int top) {
  auto* b = new TButton(form, parent);
  b->SetName(QString::fromLatin1(name));
  b->SetCaption(QString::fromLatin1(caption));
  b->SetBounds(404, top, 92, 25);
  return b;
}

// A name with its extension (after the last "." of its last part) replaced.
QString WithExtension(const QString& name, const QString& ext) {
  const int slash = int(name.lastIndexOf(QLatin1Char('/')));
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  // A dot before the last slash belongs to a folder: with ext "png", "/a.b/pic" becomes
  // "/a.b/pic.png", and "/a.b/pic.bmp" loses only ".bmp". A name with neither has -1 for both and
  // is kept whole.
  const QString stem = dot > slash ? name.left(dot) : name;
  return stem + QLatin1Char('.') + ext;
}

}  // namespace

TSavePlus::TSavePlus(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("SavePlus"));
  SetClientWidth(500);

  SavePicDlg = new TSaveDialogEx(this);
  SavePicDlg->SetName(QStringLiteral("SavePicDlg"));
  SavePicDlg->SetHelpContext(HelpContextNumber);
  SavePicDlg->SetOptions(OpenOption(ofOverwritePrompt) | OpenOption(ofHideReadOnly) | OpenOption(ofShowHelp));
  SavePicDlg->Hook.OnTypeChange = [this](TComponent* s, int i) { SavePicDlgTypeChange(s, i); };
  SavePicDlg->Hook.OnFileOk = [this](TComponent* s, bool& a) { SavePicDlgFileOk(s, a); };

  Panel1 = new TPanel(this, this);
  Panel1->SetName(QStringLiteral("Panel1"));
  QWidget* p = Panel1;
  Transparent = MakeCheck(this, p, "Transparent", "Transparent", 212, 56, 180);
  Dither = MakeCheck(this, p, "Dither", "Dither", 212, 34, 180);
  QualityVal = new TLabel(this, p);
  QualityVal->SetName(QStringLiteral("QualityVal"));
  QualityVal->SetCaption(QStringLiteral("75"));
  QualityVal->SetBounds(370, 104, 26, 13);
  Quality = new TScrollBar(this, p);
  Quality->SetName(QStringLiteral("Quality"));
  Quality->SetKind(sbHorizontal);
  Quality->SetBounds(212, 122, 184, 17);
  // Set before OnChange is assigned: QualityChange reads LimitCols, which is created further down,
  // so the handler must not run yet. The label's starting caption is written by hand to match this
  // 75.
  Quality->SetParams(75, 1, 100);
  Quality->SetLargeChange(10);
  Quality->OnChange = [this](TComponent* s) { QualityChange(s); };
  QualityLab = new TLabel(this, p);
  QualityLab->SetName(QStringLiteral("QualityLab"));
  QualityLab->SetCaption(QStringLiteral("Quality"));
  QualityLab->SetBounds(212, 104, 60, 13);
  MultiPass = MakeCheck(this, p, "MultiPass", "Interlaced/Progressive", 212, 78, 180);
  LimitCols = new kit::TKitSpinEdit(this, p);
  LimitCols->SetName(QStringLiteral("LimitCols"));
  LimitCols->SetBounds(336, 6, 60, 21);
  LimitCols->SetMinValue(2);
  LimitCols->SetMaxValue(256);
  LimitCols->SetValue(234);
  LimitColsCB = MakeCheck(this, p, "LimitColsCB", "Limit Colors to", 212, 8, 120);
  LimitColsCB->OnClick = [this](TComponent* s) { LimitColsCBClick(s); };

  Colors = new TGroupBox(this, p);
  Colors->SetName(QStringLiteral("Colors"));
  Colors->SetCaption(QStringLiteral("Colors"));
  Colors->SetBounds(4, 4, 200, 222);
  static constexpr const char* names[] = {"TC24RB", "HC16RB", "HC15RB", "B8RB",  "B4RB",
                                          "GSRB",   "MCRB",   "ADRB",   "TC32RB"};
  static constexpr const char* captions[] = {"True Color",
                                             "High Color (16 bit)",
                                             "High Color (15 bit)",
                                             "256 Colors",
                                             "16 Colors",
                                             "GrayScale",
                                             "Monochrome",
                                             "Adaptive",
                                             "True Color + flags (32 bit)"};
  // The 32-bit button shows under True Color, the rest one row lower.
  static constexpr int rows[] = {0, 2, 3, 4, 5, 6, 7, 8, 1};
  for (int i = 0; i < DepthButtonCount; ++i) {
    auto* r = new TRadioButton(this, Colors);
    r->SetName(QString::fromLatin1(names[i]));
    r->SetCaption(QString::fromLatin1(captions[i]));
    // Rows are 22 pixels apart: index 8 (TC32RB) has row 1 and sits at 42, index 7 (ADRB) has row
    // 8 and sits at 196, ending at 215 inside the box's 222.
    r->SetBounds(8, 20 + rows[i] * 22, 184, 19);
    r->OnClick = [this](TComponent* s) { BPPClick(s); };
    DepthButtons[i] = r;
  }
  OptimizeBtn = MakeSaveButton(this, p, "OptimizeBtn", "Optimize...", 4);
  OptimizeBtn->OnClick = [this](TComponent* s) { OptimizeBtnClick(s); };
  // Tested once, here: a SaveOptimiser installed after the form is built does not enable the
  // button by itself, so it has to be set first.
  OptimizeBtn->SetEnabled(bool(SaveOptimiser));
  RecFolders = new TComboBox(this, p);
  RecFolders->SetName(QStringLiteral("RecFolders"));
  RecFolders->SetStyle(csDropDownList);
  RecFolders->SetBounds(212, 166, 284, 21);
  RecFolders->OnChange = [this](TComponent* s) { RecFoldersChange(s); };
  RecFoldersLab = new TLabel(this, p);
  RecFoldersLab->SetName(QStringLiteral("RecFoldersLab"));
  RecFoldersLab->SetCaption(QStringLiteral("Folders"));
  RecFoldersLab->SetBounds(212, 150, 100, 13);
  SetAsDefault = MakeSaveButton(this, p, "SetAsDefault", "Set as default", 34);
  SetAsDefault->OnClick = [this](TComponent* s) { SetAsDefaultClick(s); };

  SetClientHeight(Colors->Top() + Colors->Height() + 4);
  Panel1->SetBounds(0, 0, ClientWidth(), ClientHeight());
  ReadRecentFolders(*RecFolders, SaveFoldersKey);
}

TSavePlus::~TSavePlus() {
  // Called from the destructor's body because RecFolders must still exist to be written out; the
  // base classes are torn down after it.
  FormDestroy(this);
  // Both global references are dropped only when they name this form, so another one installed
  // meanwhile stays in place.
  if (SavePlus == this) SavePlus = nullptr;
  if (&SaveDialog() == this) SetSaveDialog(nullptr);
}

void TSavePlus::FormDestroy(TComponent*) { WriteRecentFolders(*RecFolders, SaveFoldersKey); }

TDepthButton TSavePlus::CheckedDepth() const {
  for (int i = 0; i < DepthButtonCount; ++i)
    if (DepthButtons[i]->Checked()) return TDepthButton(i);
  return TC24RB;
}

// index counts the writable formats from 1. One that WritableFormat does not know leaves the panel
// and FilterIndex as they were. Otherwise the format decides what is enabled, the quality and the
// dithering, while the document's SaveParams decide the colour limit, transparency and
// interlacing.
void TSavePlus::SavePicDlgTypeChange(TComponent* Sender, int index) {
  rasteron::GFXFile* format = WritableFormat(index);
  if (!format) return;
  // Stored before SelectDepthButton runs, since that finds its format through FilterIndex and not
  // through an argument.
  FilterIndex = index;
  const QString ext = QString::fromStdString(FirstExtension(*format)).toLower();
  for (int i = 0; i < DepthButtonCount; ++i) DepthButtons[i]->SetEnabled(DepthButtonEnabled(*format, TDepthButton(i)));
  MultiPass->SetEnabled(format->interlace);
  const bool lossy = format->lossy > 0;
  for (TControl* c : std::initializer_list<TControl*>{QualityLab, Quality, QualityVal}) c->SetEnabled(lossy);
  // A format whose quality is 0 gets 75, the scroll bar's starting position.
  Quality->SetPosition(format->params.quality ? format->params.quality : 75);
  Dither->SetChecked(format->params.dither);
  SelectDepthButton();
  const rasteron::GFXSaveParams wanted = SaveDocument ? SaveDocument->SaveParams : rasteron::GFXSaveParams{};
  // Zero colours means no limit; the number in the spin edit is then left as it was, with only the
  // check box cleared.
  if (wanted.colors != 0) {
    LimitColsCB->SetChecked(true);
    LimitCols->SetValue(wanted.colors);
  } else {
    LimitColsCB->SetChecked(false);
  }
  // Called directly so that the enabled states are set even when the check box already had the
  // wanted value. It reads the depth buttons, so it has to follow SelectDepthButton.
  LimitColsCBClick(this);
  Transparent->SetChecked(wanted.transparent);
  MultiPass->SetChecked(wanted.interlaced);
  // With a Sender the name in the dialog gets the new extension; without one the stored FileName
  // does. SavePicDlgFileOk also passes null, which leaves the name typed in the dialog untouched.
  // An empty name stays empty in both cases.
  if (Sender) {
    const QString name = SavePicDlg->GetSelFileName();
    if (!name.isEmpty()) SavePicDlg->SetSelFileName(WithExtension(name, ext));
  } else if (!FileName.empty()) {
    FileName = WithExtension(QString::fromStdString(FileName), ext).toStdString();
  }
}

void TSavePlus::SelectDepthButton() {
  rasteron::GFXFile* format = WritableFormat(FilterIndex);
  if (!format) return;
  // Always from this document: what another picture's save left checked
  // never stays, and a depth that would lose the colours it now holds is
  // not offered first.
  DepthButtons[PreselectDepthButton(*format, SaveDocument)]->SetChecked(true);
}

// Does the work of a radio group by hand: unchecks the other buttons, then checks the sender if it
// is not checked yet. That second step matters to ApplyOptimResult, which calls this for a button
// nobody clicked.
void TSavePlus::BPPClick(TComponent* Sender) {
  for (TRadioButton* r : DepthButtons)
    if (r != Sender && r->Checked()) r->SetChecked(false);
  if (auto* clicked = dynamic_cast<TRadioButton*>(Sender); clicked && !clicked->Checked()) clicked->SetChecked(true);
  // The 256-colour, 16-colour and adaptive depths open the colour limit, dithering and
  // transparency; monochrome opens only the last two.
  const bool palette = Button(B8RB)->Checked() || Button(B4RB)->Checked() || Button(ADRB)->Checked();
  LimitColsCB->SetEnabled(palette);
  LimitCols->SetEnabled(palette);
  Dither->SetEnabled(palette || Button(MCRB)->Checked());
  Transparent->SetEnabled(palette || Button(MCRB)->Checked());
}

void TSavePlus::LimitColsCBClick(TComponent*) {
  LimitCols->SetEnabled(LimitColsCB->Checked());
  Dither->SetEnabled(Button(B8RB)->Checked() || Button(B4RB)->Checked() || Button(GSRB)->Checked() ||
                     Button(MCRB)->Checked() || LimitColsCB->Enabled());
}

void TSavePlus::QualityChange(TComponent*) {
  QualityVal->SetCaption(QString::number(Quality->Position()));
  // Keeps the number flush with the right edge of LimitCols, 336 + 60 = 396: a label 20 wide
  // starts at 376. The caption is set first because the label's width can depend on it.
  QualityVal->SetLeft(LimitCols->Left() + LimitCols->Width() - QualityVal->Width());
}

void TSavePlus::OptimizeBtnClick(TComponent*) {
  TSaveOptimResult result;
  // Calling an empty std::function throws, hence the first test. A false return leaves the panel
  // as it was.
  if (SaveOptimiser && SaveOptimiser(result)) ApplyOptimResult(result);
}

void TSavePlus::ApplyOptimResult(const TSaveOptimResult& r) {
  // Type counts from 0 and the dialog from 1, so Type 2 selects entry 3. The type goes first
  // because a type change resets the depth, limit, dithering and quality, and would overwrite the
  // values set below.
  SavePicDlg->Hook.SetSelFilterIndex(r.Type + 1);
  TDepthButton b = TC24RB;
  switch (r.Depth) {
    case 1: b = MCRB; break;
    case 4: b = B4RB; break;
    case 8: b = B8RB; break;
    case 15: b = HC15RB; break;
    case 16: b = HC16RB; break;
    case -8: b = GSRB; break;
    case -1: b = ADRB; break;
    // 24 lands here, and so does a depth with no button of its own.
    default: b = TC24RB; break;
  }
  // Goes through BPPClick so that the other buttons are unchecked and the enabled states fit the
  // new depth.
  BPPClick(Button(b));
  LimitColsCB->SetChecked(r.Limit);
  LimitCols->SetValue(r.Colors);
  Dither->SetChecked(r.Dither);
  Transparent->SetChecked(r.Transparent);
  MultiPass->SetChecked(r.MultiPass);
  Quality->SetPosition(r.Quality);
}

void TSavePlus::RecFoldersChange(TComponent*) {
  // An index of -1, as UnselectRecentFolders leaves it, names no folder and must not move the
  // dialog.
  if (RecFolders->ItemIndex() >= 0) SavePicDlg->Hook.SetSelFolder(RecFolders->Text());
}

// Translates between two counts: the dialog numbers only the writable formats, from 1, while
// DefFileExt is a position among all formats, from 0. With formats at 0 and 1 that cannot be
// written and a writable one at 2, selection 1 stores 2.
void TSavePlus::SetAsDefaultClick(TComponent*) {
  const int selected = SavePicDlg->Hook.GetSelFilterIndex();
  int position = 0, writable = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next, ++position)
    if (f->color_depths != 0 && ++writable == selected) {
      DefFileExt = position;
      return;
    }
  DefFileExt = position;  // the number of formats: none chosen
}

void TSavePlus::SavePicDlgFileOk(TComponent*, bool& Accept) {
  Accept = true;
  const QString name = SavePicDlg->GetSelFileName();
  // A name such as "photo" or "photo." has an empty suffix and is accepted without a search for
  // its format.
  if (QFileInfo(name).suffix().isEmpty()) {
    ShowAgain = false;
    return;
  }
  // Zero stands for "no format has this extension" in the tests below, so k must start at 0.
  int k = 0;
  FindSaveFormat(name.toStdString(), &k);
  // A typed extension of a type that can be written chooses that type, and
  // the name is saved as typed at once: the panel follows the type.
  if (k != 0 && k != SavePicDlg->Hook.GetSelFilterIndex()) SavePicDlgTypeChange(nullptr, k);
  // One no type has is replaced by the selected type's, and the dialog
  // shows the name so changed again; that showing only renames, the next
  // one, which saves, asks whether to replace an existing file.
  ShowAgain = k == 0;
  SavePicDlg->Hook.ShowsAgain = ShowAgain;
}

bool TSavePlus::Execute() {
  TSaveDialogEx& d = *SavePicDlg;
  d.SetTitle(QString::fromStdString(TSaveImageDialog::Title));
  d.SetDefaultExt(QString::fromStdString(TSaveImageDialog::DefaultExt).toLower());
  d.SetInitialDir(QString::fromStdString(TSaveImageDialog::InitialDir));
  d.SetFilter(QString::fromStdString(TSaveImageDialog::Filter));
  d.SetFilterIndex(TSaveImageDialog::FilterIndex);
  d.SetFileName(QString::fromStdString(TSaveImageDialog::FileName));
  // Zero keeps the context the dialog already has, which is HelpContextNumber from the constructor
  // until another is set.
  if (TSaveImageDialog::HelpContext) d.SetHelpContext(TSaveImageDialog::HelpContext);
  d.OwnerWindow = ImageDialogOwner();
  ShowAgain = false;
  const bool ok = d.Execute();
  // After a cancel the name and type are not copied back from the dialog.
  if (ok) {
    TSaveImageDialog::FileName = d.FileName().toStdString();
    TSaveImageDialog::FilterIndex = d.FilterIndex();
    // The type the typed extension chose, which the list did not show.
    if (int typed = 0; FindSaveFormat(TSaveImageDialog::FileName, &typed) && typed != 0)
      TSaveImageDialog::FilterIndex = typed;
  }
  return ok;
}

void TSavePlus::UnselectRecentFolders() { RecFolders->SetItemIndex(-1); }

void TSavePlus::AddRecentFolder(const std::string& path) {
  // The qualification is needed: inside the class the plain name finds this member, which hides
  // the free function.
  pixmora::AddRecentFolder(*RecFolders, QString::fromStdString(path));
}

// Reads the values whether or not their controls are enabled: a checked but disabled Dither still
// reports true, and LimitCols carries its number even when LimitColsChecked is false. Only the
// quality brings its enabled state along.
TSavePanelState TSavePlus::PanelState() const {
  TSavePanelState s;
  s.Depth = CheckedDepth();
  s.Quality = Quality->Position();
  s.QualityEnabled = Quality->Enabled();
  s.MultiPass = MultiPass->Checked();
  s.LimitColsChecked = LimitColsCB->Checked();
  s.LimitCols = LimitCols->Value();
  s.Dither = Dither->Checked();
  s.Transparent = Transparent->Checked();
  return s;
}

}  // namespace pixmora

#include "moc_save_plus.cpp"
