// The "preferences" page: the Preferences dialog as Options > Preferences
// opens it, one shot per page: Gamma with its four test patterns, Extensions
// with a checked, an unchecked and a grey line.
#include "app/forms/preferences_form.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace preferences_page {

using namespace platform;

namespace {

// Fills the dialog with fixed sample values. ForgetPlace runs before the constructor so that the
// dialog does not open at a place remembered from an earlier showing.
TCustomForm* PreferencesPage() {
  pixmora::TPreferences::ForgetPlace();
  auto* f = new pixmora::TPreferences(Application(), nullptr);
  f->Clipping->SetChecked(true);
  f->AntiAliasCB->SetChecked(true);
  f->ShowTODCB->SetChecked(true);
  f->ResizeNeighCB->SetChecked(true);
  f->FlatIconsCB->SetChecked(true);
  f->Level->SetItemIndex(1);
  f->BackupFiles->SetChecked(true);
  f->FileListLength->SetValue(6);
  f->UndoMem->SetValue(170);
  f->UndoDisk->SetValue(512);
  f->UndoDirEdit->SetText(QStringLiteral("/tmp/"));
  f->UsePXCCB->SetChecked(true);
  f->AdobeLocEdit->SetText(QStringLiteral("/usr/lib/pixmora/filters/"));
  f->PluginList->SetLines({QStringLiteral("sharpen.8bf"), QStringLiteral("emboss.8bf")});
  f->Langs->SetItems({QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Francais")});
  // The index counts from zero and selects "English"; the items have to be in the list first.
  f->Langs->SetItemIndex(1);
  for (const char* line : {"Pixmora frame (FRM)", "Portable network graphics (PNG)", "JPEG image (JPG)",
                           "Graphics interchange format (GIF)"})
    f->ExtensBox->Items()->Add(QString::fromLatin1(line));
  // One flag for each line of ExtensBox, in the same order. Only the third is true, matching the
  // JPEG line that is set grey below; a line added above needs a flag here too.
  f->StartedGrey = {false, false, true, false};
  f->ExtensBox->SetState(0, kit::cbChecked);
  f->ExtensBox->SetState(2, kit::cbGrayed);
  f->PalEntries->SetValue(32);
  f->DefPalEdit->SetText(QStringLiteral("/home/user/warm.pal"));
  f->UseGamma->SetChecked(true);
  f->UseDefaults->SetChecked(false);
  f->GreyGammaBar->SetPosition(220);
  f->RedGammaBar->SetPosition(-20);
  return f;
}

// The cast relies on the form being the one PreferencesPage made, which the registration below
// pairs with this function.
bool ShootPreferences(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<pixmora::TPreferences*>(form);
  bool ok = true;
  // Walks the pages by index, so a page added to the dialog is shot without a change here. The
  // wait lets the newly active page paint before it is saved.
  for (int i = 0; i < f->PageControl->PageCount(); ++i) {
    f->PageControl->SetActivePageIndex(i);
    gallery::WaitFor([] { return false; });
    // The file name ends in the page component's Name, not its caption, so renaming that component
    // renames the screenshot. The save stands before "&& ok" so that one failure does not stop the
    // later pages.
    ok = gallery::SaveShot(form, dir, name + QStringLiteral("_") + f->PageControl->Pages(i)->Name()) && ok;
  }
  return ok;
}

const gallery::PageRegistrar registered("preferences", PreferencesPage, ShootPreferences);

}  // namespace

}  // namespace preferences_page
