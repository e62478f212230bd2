// The Preferences dialog behind the menu command's interface: the record's
// values into the controls, the dialog shown modally, and on OK the
// controls read back.
#include <algorithm>
#include <memory>

#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "app/forms/preferences_form.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A budget the settings hold beyond the usual range is shown, and kept, as
// it is: the range never cuts what it shows.
void SetBudget(kit::TKitSpinEdit* edit, double megabytes) {
  // The limit moves before the value goes in: 800 raises it to 800, while 64 leaves it at 512. The
  // type is spelled out because std::max cannot deduce one from an int and a double.
  edit->SetMaxValue(std::max<long double>(TPreferences::UndoBudgetMax, megabytes));
  edit->SetValue(megabytes);
}

// Runs on a freshly built form before it is shown. Read takes the values back control by control,
// so a new setting needs a line in both.
void Fill(TPreferences& f, const TPrefsValues& v) {
  f.InitialStates = v.InitialStates;
  f.StartedGrey = v.StartedGrey;
  // One entry per row from here on: missing ones become 0 and not grey, surplus ones are cut. This
  // must precede the loop, which falls back on InitialStates[i].
  f.InitialStates.resize(v.ExtensLines.size(), 0);
  f.StartedGrey.resize(v.ExtensLines.size(), false);
  f.ExtensBox->Clear();
  for (size_t i = 0; i < v.ExtensLines.size(); ++i) {
    f.ExtensBox->Items()->Add(Q(v.ExtensLines[i]));
    // With five lines and three ExtensStates, rows 3 and 4 take their initial state. The clamp
    // then keeps the cast within the three box states, so 7 becomes 2 and -1 becomes 0.
    const int state = i < v.ExtensStates.size() ? v.ExtensStates[i] : f.InitialStates[i];
    f.ExtensBox->SetState(int(i), kit::TCheckBoxState(std::clamp(state, 0, 2)));
  }
  QStringList langs;
  for (const std::string& name : v.Langs) langs << Q(name);
  f.Langs->SetItems(langs);
  // Set after the items, because the index refers to a row of the list just filled.
  f.Langs->SetItemIndex(v.LangIndex);

  f.Clipping->SetChecked(v.Clipping);
  f.OptimBrush->SetChecked(v.OptimBrush);
  f.InstBrushCB->SetChecked(v.InstBrush);
  f.AntiAliasCB->SetChecked(v.AntiAlias);
  f.FixRefreshCB->SetChecked(v.FixRefresh);
  f.ShowTODCB->SetChecked(v.ShowTOD);
  f.ResizeNeighCB->SetChecked(v.ResizeNeigh);
  f.AlwaysDockCB->SetChecked(v.AlwaysDock);
  f.FlatIconsCB->SetChecked(v.FlatIcons);
  f.MaxPXCB->SetChecked(v.MaxPX);
  f.MinToTaskbarCB->SetChecked(v.MinToTaskbar);
  f.Level->SetItemIndex(v.Level);
  f.ColorInHexCB->SetChecked(v.ColorInHex);
  f.PalEntries->SetValue(v.PalEntries);
  f.DefPalEdit->SetText(Q(v.DefPal));
  f.PaletteDir = Q(v.PaletteDir);
  f.BackupFiles->SetChecked(v.BackupFiles);
  f.AutoLoadPalCB->SetChecked(v.AutoLoadPalette);
  f.AutoReloadCB->SetChecked(v.AutoReload);
  f.CacheThumbs->SetChecked(v.CacheThumbs);
  f.FileListLength->SetValue(v.FileListLength);
  f.UndoDirEdit->SetText(Q(v.UndoDir));
  SetBudget(f.UndoMem, v.UndoMem);
  SetBudget(f.UndoDisk, v.UndoDisk);
  f.UsePXCCB->SetChecked(v.UsePXC);
  f.UseAdobeCB->SetChecked(v.UseAdobe);
  f.AdobeLocEdit->SetText(Q(v.AdobeLoc));
  f.UseGamma->SetChecked(v.UseGamma);
  f.UseDefaults->SetChecked(v.UseDefaults);
  f.GreyGammaBar->SetPosition(v.GreyGamma);
  f.RedGammaBar->SetPosition(v.RedGamma);
  f.GreenGammaBar->SetPosition(v.GreenGamma);
  f.BlueGammaBar->SetPosition(v.BlueGamma);
  // The edits' change events show the free space; an unchanged text raised none.
  f.UndoDirEditChange(f.UndoDirEdit);
  // Enables or greys the gamma controls to match the two boxes just filled; the handler ignores
  // its sender, so null will do.
  f.GammaCorShow(nullptr);
}

// Called after OK while the form still exists. ExtensLines, Langs, PaletteDir and the initial
// states are input for Fill and are not written back.
void Read(TPreferences& f, TPrefsValues& v) {
  // Sized by the rows, so each row gets a state even when ExtensStates came in shorter.
  v.ExtensStates.resize(size_t(f.ExtensBox->Items()->Count()));
  for (size_t i = 0; i < v.ExtensStates.size(); ++i) v.ExtensStates[i] = int(f.ExtensBox->GetState(int(i)));
  v.LangIndex = f.Langs->ItemIndex();

  v.Clipping = f.Clipping->Checked();
  v.OptimBrush = f.OptimBrush->Checked();
  v.InstBrush = f.InstBrushCB->Checked();
  v.AntiAlias = f.AntiAliasCB->Checked();
  v.FixRefresh = f.FixRefreshCB->Checked();
  v.ShowTOD = f.ShowTODCB->Checked();
  v.ResizeNeigh = f.ResizeNeighCB->Checked();
  v.AlwaysDock = f.AlwaysDockCB->Checked();
  v.FlatIcons = f.FlatIconsCB->Checked();
  v.MaxPX = f.MaxPXCB->Checked();
  v.MinToTaskbar = f.MinToTaskbarCB->Checked();
  v.Level = f.Level->ItemIndex();
  v.ColorInHex = f.ColorInHexCB->Checked();
  v.PalEntries = double(f.PalEntries->GetValue());
  v.DefPal = f.DefPalEdit->Text().toStdString();
  v.BackupFiles = f.BackupFiles->Checked();
  v.AutoLoadPalette = f.AutoLoadPalCB->Checked();
  v.AutoReload = f.AutoReloadCB->Checked();
  v.CacheThumbs = f.CacheThumbs->Checked();
  v.FileListLength = double(f.FileListLength->GetValue());
  v.UndoDir = f.UndoDirEdit->Text().toStdString();
  v.UndoMem = double(f.UndoMem->GetValue());
  v.UndoDisk = double(f.UndoDisk->GetValue());
  v.UsePXC = f.UsePXCCB->Checked();
  v.UseAdobe = f.UseAdobeCB->Checked();
  v.AdobeLoc = f.AdobeLocEdit->Text().toStdString();
  v.UseGamma = f.UseGamma->Checked();
  v.UseDefaults = f.UseDefaults->Checked();
  v.GreyGamma = f.GreyGammaBar->Position();
  v.RedGamma = f.RedGammaBar->Position();
  v.GreenGamma = f.GreenGammaBar->Position();
  v.BlueGamma = f.BlueGammaBar->Position();
}

class TPreferencesDialog : public TPrefsDialog {
public:
  explicit TPreferencesDialog(TMainForm& main) : main_(main) {}

  // Builds a new form for each run. Any result other than mrOk leaves values as it was. The form
  // is destroyed on return either way, and its destructor then stores the page and position for
  // the next run.
  bool Execute(TPrefsValues& values) override {
    auto form = std::make_unique<TPreferences>(Application(), &main_);
    Fill(*form, values);
    if (form->ShowModal() != mrOk) return false;
    Read(*form, values);
    return true;
  }

private:
  TMainForm& main_;
};

}  // namespace

// Registers just the factory: no form exists until Execute runs. Each dialog object keeps a
// reference to the main form, which must outlive it.
void InstallPreferencesDialog() {
  SetPrefsDialogFactory([](TMainForm& main) { return std::make_unique<TPreferencesDialog>(main); });
}

}  // namespace pixmora
