/*
 * Builds the form and runs what its controls do while it is open. The constructor creates the
 * pages, translates them, returns to the remembered page, prepares the gamma patterns and places
 * the window, in that order. After that the handlers take over: some act on the main form, others
 * refresh this dialog's own labels and views. The page, the position and the four pattern buffers
 * live at file level and so survive from one dialog to the next; the destructor saves the first
 * two and detaches the buffers from the views.
 */
#include "app/forms/preferences_form.h"

#include <algorithm>
#include <cmath>

#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/system_info.h"
#include "app/services/tool_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/mru_list.h"
#include "components/kit/browse_folder.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/spin_edit.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/comctrls.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/radio_group.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

// Indexed by page number, so the order must match the calls in BuildPages: page 3, Undo, gives
// 1560. A page inserted there needs its number at the same index here.
const int TPreferences::PageHelpContexts[9] = {1530, 1540, 1550, 1560, 1570, 1580, 1600, 1620, 1630};

namespace {

// For the run: the page last shown and where the dialog last closed (left
// -1: centred), and the gamma test patterns the views show.
int shownPage = 0, closedLeft = -1, closedTop = 0;
// In the order grey, red, green, blue. The views are handed the addresses of these buffers, which
// is why they are not members of the form.
rasteron::Buffer gammaPatterns[4];

// The file of a recent-file entry: a multi-image file's entry ends in ": "
// and the image number. Linux names may hold ": " themselves, so only the
// last one followed by digits alone counts.
QString RecentEntryFile(const QString& entry) {
  // "a: b.ico: 3" splits at the last ": " and gives "a: b.ico", while "a: b.png" comes back whole
  // because "b.png" is not a number.
  const qsizetype at = entry.lastIndexOf(QStringLiteral(": "));
  if (at < 0) return entry;
  const QString number = entry.mid(at + 2);
  // Without this check an entry that merely ends in ": " would pass the digit loop, which has
  // nothing to reject, and lose its ending.
  if (number.isEmpty()) return entry;
  for (QChar c : number)
    if (c < u'0' || c > u'9') return entry;
  return entry.left(at);
}

// Half intensity in the centre, a one-pixel checkerboard of full intensity
// and black around it: a right gamma makes the two look equally bright.
void FillGammaPattern(rasteron::Buffer& b, unsigned half, unsigned full) {
  const int w = b.Width(), h = b.Height();
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      // Both ends count as centre. For a 69 by 48 view the block covers columns 17 to 51 and rows
      // 12 to 36; outside it, pixels with an odd i + j get the full colour.
      const bool centre = i >= h / 4 && i <= 3 * h / 4 && j >= w / 4 && j <= 3 * w / 4;
      *b.PixelAt(b.clip.left + j, b.clip.top + i) = centre ? half : ((i + j) & 1) ? full : 0;
    }
}

// The view's 16.16 gamma of a value kept in single precision.
std::uint32_t Gamma16(float value) { return std::uint32_t(std::trunc(double(value) * 65536 + 0.5)); }

// QString::number writes a point whatever the locale, so it is swapped for the user's separator:
// 1.8 becomes "1.80" or "1,80".
QString GammaText(float value) { return QString::number(double(value), 'f', 2).replace(u'.', DecimalSeparator()); }

}  // namespace

TPreferences::TPreferences(TComponent* AOwner, TMainForm* mainForm) : TForm(AOwner), main_(mainForm) {
  SetName(QStringLiteral("Preferences"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  SetHelpContext(HelpContextNumber);
  SetKeyPreview(true);
  SetShowHint(true);
  SetClientWidth(262);
  SetClientHeight(323);

  PageControl = new TPageControl(this, this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetBounds(4, 4, 254, 286);
  PageControl->SetMultiLine(true);
  BuildPages();

  auto button = [this](const char* name, const char* caption, int left, TModalResult result) {
    auto* b = new TButton(this, this);
    b->SetName(QString::fromLatin1(name));
    b->SetCaption(QString::fromLatin1(caption));
    b->SetBounds(left, 294, 75, 25);
    b->SetModalResult(result);
    return b;
  };
  OkBtn = button("OkBtn", "&Ok", 4, mrOk);
  OkBtn->SetHint(QStringLiteral("Accept Settings"));
  OkBtn->SetDefault(true);
  HelpBtn = button("HelpBtn", "&Help", 94, mrNone);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  CancelBtn = button("CancelBtn", "&Cancel", 183, mrCancel);
  CancelBtn->SetHint(QStringLiteral("Abandon Settings"));
  CancelBtn->SetCancel(true);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Preferences"));
  Cap->SetNumColors(64);
  Cap->ApplicationNameFont()->SetStyle(TFontStyles(fsBold));
  SetCaption(QStringLiteral(" "));

  OpenFileDlg = new TOpenDialog(this);
  OpenFileDlg->SetName(QStringLiteral("OpenFileDlg"));
  OpenFileDlg->SetDefaultExt(QStringLiteral("pal"));
  OpenFileDlg->SetFilter(QStringLiteral("Palette files|*.pal"));

  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  // Comes after the pages, buttons and file dialog are built, since a control created later would
  // keep its built-in text. Without a Lang object the texts stay as built.
  if (Lang) Lang->TranslateForm(QStringLiteral("[Preferences]"));
  Cap->SetActiveEndColor(ColorToRGB(clGradientActiveCaption));
  Cap->SetInactiveEndColor(ColorToRGB(clGradientInactiveCaption));

  PageControl->SetActivePageIndex(std::clamp(shownPage, 0, PageControl->PageCount() - 1));

  // Null means there is no list to show, and the memo stays as BuildPlugins left it.
  if (const std::vector<std::string>* failed = FilterHosts().AdobeFailedFiles()) {
    QStringList lines;
    for (const std::string& name : *failed) lines << QString::fromStdString(name);
    PluginList->SetLines(lines);
  }

  // The bars are at their starting positions here, so GammaBarChange gives views and labels
  // matching values before Fill supplies the real ones.
  BuildGammaPatterns();
  GammaBarChange(nullptr);
  GammaCorShow(nullptr);
  PlaceOnScreen();
}

// The form's OnDestroy would run once this class is gone: remembered here.
TPreferences::~TPreferences() {
  FormDestroy(this);
  // The patterns outlive the views that show them.
  for (TBuffer* v : {GammaGrey, GammaRed, GammaGreen, GammaBlue}) v->SetBuffer(nullptr);
}

void TPreferences::BuildGammaPatterns() {
  const unsigned half[4] = {0x7F7F7F, 0x7F0000, 0x007F00, 0x00007F};
  const unsigned full[4] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
  TBuffer* views[4] = {GammaGrey, GammaRed, GammaGreen, GammaBlue};
  for (int k = 0; k < 4; ++k) {
    rasteron::Buffer& b = gammaPatterns[k];
    // The buffer may still hold the pattern of an earlier dialog, so it is released before the new
    // allocation.
    b.Free();
    b.Alloc({GammaGrey->Width(), GammaGrey->Height()});
    if (b.pixels) FillGammaPattern(b, half[k], full[k]);
    views[k]->SetBuffer(&b);
  }
}

void TPreferences::PlaceOnScreen() { PlaceAtRememberedPlace(*this, closedLeft, closedTop); }

void TPreferences::FormDestroy(TComponent*) {
  // Runs from the destructor, hence after Cancel as well as OK. A page index of -1, no active
  // page, is stored as 0.
  shownPage = std::max(0, PageControl->ActivePageIndex());
  closedLeft = Left();
  closedTop = Top();
}

void TPreferences::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    // Clearing the key marks it as handled, so the focused control does not act on it as well.
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN) {
    Key = 0;
    SetModalResult(mrOk);
  } else if (Key == VK_F1) {
    Key = 0;
    const int page = PageControl->ActivePageIndex();
    // Page 8 gives 1630; an index outside the table falls back to the form's own context, the one
    // the Help button uses.
    Application()->HelpContext(page >= 0 && page < 9 ? PageHelpContexts[page] : HelpContext());
  }
}

void TPreferences::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

// The image windows show the box's state while the setting itself stays;
// the menu command puts the real one back unless the dialog ends with OK.
void TPreferences::AntiAliasCBClick(TComponent*) {
  if (!main_) return;
  // The global is borrowed for one call: saved, set to the box's state for ApplyAntiAliasSetting
  // to read, then restored. Code that reads it after this handler sees the old setting again.
  // InstBrushCBClick works the same way.
  const bool keep = pixmora::AntiAlias;
  pixmora::AntiAlias = AntiAliasCB->Checked();
  main_->ApplyAntiAliasSetting();
  pixmora::AntiAlias = keep;
}

void TPreferences::InstBrushCBClick(TComponent*) {
  if (!main_) return;
  const bool keep = pixmora::InstBrush;
  pixmora::InstBrush = InstBrushCB->Checked();
  main_->ApplyInstantBrushSetting(false);
  pixmora::InstBrush = keep;
}

void TPreferences::FileListLenChange(TComponent*) {
  if (main_ && main_->MRUFileList1) main_->MRUFileList1->SetMaximum(int(FileListLength->GetValue()));
}

void TPreferences::ClrFListBtnClick(TComponent*) {
  if (main_ && main_->MRUFileList1) main_->MRUFileList1->ClearAllItems();
}

void TPreferences::RemEntriesBtnClick(TComponent*) {
  if (!main_ || !main_->MRUFileList1) return;
  docking::TMRUFileList* list = main_->MRUFileList1;
  // Counts down because clearing an entry moves the later ones up: after entry 2 goes, the old
  // entry 3 sits at 2, but it has already been visited.
  for (int i = list->Items()->Count() - 1; i >= 0; --i) {
    const QString entry = list->Items()->Strings(i);
    // Only a file that cannot be opened or read goes; one that no format
    // knows stays listed.
    try {
      // The result is ignored; an exception is what marks the entry for removal. The test gets the
      // bare file name, while ClearItem gets the full entry with any image number, as it stands in
      // the list.
      rasteron::GFXFile::Test(RecentEntryFile(entry).toStdString(), nullptr);
    } catch (...) {
      list->ClearItem(entry);
    }
  }
}

void TPreferences::ExtensBoxClickCheck(TComponent*) {
  // Grey is left only to a format that started partly linked.
  const int n = std::min(ExtensBox->Items()->Count(), int(StartedGrey.size()));
  // A click can step a box into grey. A row that started unlinked or fully linked is moved on to
  // checked, while one that started grey may return to it. The bound n keeps the index inside both
  // lists.
  for (int i = 0; i < n; ++i)
    if (ExtensBox->GetState(i) == kit::cbGrayed && !StartedGrey[size_t(i)]) ExtensBox->SetState(i, kit::cbChecked);
}

void TPreferences::BrowseForDir(TComponent* Sender) {
  // Serves both folder edits, so the handlers must pass the edit itself as sender; any other
  // sender means the undo folder.
  kit::TComboEdit* edit = Sender == AdobeLocEdit ? AdobeLocEdit : UndoDirEdit;
  const QString title =
      LangText(edit == UndoDirEdit ? QStringLiteral("BrowseUndoDir") : QStringLiteral("BrowseAdobeDir"));
  kit::TBrowseFolderDlg dialog(this);
  dialog.SetDialogText(title);
  dialog.SetFolderName(edit->Text());
  // The title is set from the event because the dialog's window need not exist before Execute.
  // Capturing dialog by reference works since the event fires while this function is still
  // running.
  dialog.OnInitialized = [&dialog, title](TComponent*) {
    if (dialog.DialogWindow()) dialog.DialogWindow()->setWindowTitle(title);
  };
  if (dialog.Execute() && !dialog.FolderName().isEmpty()) edit->SetText(dialog.FolderName());
}

void TPreferences::BrowseForFile(TComponent*) {
  OpenFileDlg->SetInitialDir(PaletteDir);
  if (OpenFileDlg->Execute()) DefPalEdit->SetText(OpenFileDlg->FileName());
}

void TPreferences::UndoDirEditChange(TComponent*) {
  // The number follows the label, however long its translation.
  SpaceOnDiskNum->SetLeft(SpaceOnDisk->Left() + SpaceOnDisk->Width() + 8);
  // Shown in whole megabytes, rounded down: 1610612736 bytes shifted right by 20 gives 1536 MB. If
  // the query fails, the caption becomes the translated N/A.
  std::uint64_t bytes = 0;
  if (SystemInfo().FolderFreeSpace(UndoDirEdit->Text().toStdString(), bytes))
    SpaceOnDiskNum->SetCaption(QString::number(bytes >> 20) + QStringLiteral(" MB"));
  else SpaceOnDiskNum->SetCaption(LangText(QStringLiteral("N/A")));
}

void TPreferences::GammaBarChange(TComponent*) {
  const int g = GreyGammaBar->Position();
  // Positions are hundredths, and a fine bar is an offset to the coarse one: 180 with red at -5
  // gives 1.75, which Gamma16 turns into 114688.
  const float red = float((g + RedGammaBar->Position()) * 0.01);
  const float green = float((g + GreenGammaBar->Position()) * 0.01);
  const float blue = float((g + BlueGammaBar->Position()) * 0.01);
  GammaGrey->GammaRed = Gamma16(red);
  GammaGrey->GammaGreen = Gamma16(green);
  GammaGrey->GammaBlue = Gamma16(blue);
  // A coloured pattern has a single channel, so its view needs that one gamma; the grey view above
  // needs all three.
  GammaRed->GammaRed = Gamma16(red);
  GammaGreen->GammaGreen = Gamma16(green);
  GammaBlue->GammaBlue = Gamma16(blue);
  GammaGreyLab->SetCaption(GammaText(float(g * 0.01)));
  GammaRedLab->SetCaption(GammaText(red));
  GammaGreenLab->SetCaption(GammaText(green));
  GammaBlueLab->SetCaption(GammaText(blue));
  for (TBuffer* v : {GammaGrey, GammaRed, GammaGreen, GammaBlue}) v->update();
}

void TPreferences::GammaCorShow(TComponent*) {
  UseDefaults->SetEnabled(UseGamma->Checked());
  // The bars, labels and patterns are live just when gamma is on and the defaults are off. With
  // both boxes ticked they are greyed, yet keep their positions.
  const bool own = UseGamma->Checked() && !UseDefaults->Checked();
  for (TControl* c : std::initializer_list<TControl*>{CoarseLab, FineLab, GreyGammaBar, RedGammaBar, GreenGammaBar,
                                                      BlueGammaBar, GammaGreyLab, GammaRedLab, GammaGreenLab,
                                                      GammaBlueLab, GammaGrey, GammaRed, GammaGreen, GammaBlue})
    c->SetEnabled(own);
}

// These must stay equal to the initial values at the top, so that the next dialog opens as the
// first one did.
void TPreferences::ForgetPlace() { shownPage = 0, closedLeft = -1, closedTop = 0; }

}  // namespace pixmora

#include "moc_preferences_form.cpp"
