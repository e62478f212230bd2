/*
 * Checks how a form's bounds, window state, panel width and named values are saved as it closes
 * and restored when a form is next shown. Tests plant texts with Store, or let one form save, then
 * show another and look at its geometry or at the stored texts through Read and Dump. A restore
 * happens on Show. A save happens on Close or, for a form that was shown but not closed, on
 * destruction, so the scope of each form decides when values are written. Other tests cover size
 * limits, erasing sections, linked save and load handlers, and the free routines that work on an
 * ini file.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QMenu>

#include "components/kit/form_storage.h"
#include "components/kit/placement_values.h"
#include "components/kit/win_hooks.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifiles.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/kit/browse_form.h"
#include "tests/support/env.h"
#include "tests/support/message_boxes.h"

namespace placement_test {

using kit_test::TBrowseForm;
using namespace platform;

namespace {

// The key and section must be those the browser form's storage uses, since the tests plant and
// read values there without going through the form.
const QString kKey = QStringLiteral("Software\\Dorvain\\PX");
const QString kSection = QStringLiteral("Browser");

// The values of the browser's registry key, one "name=text" line each, in
// the order they were made; a value that is no text is marked.
QString Dump(const QString& key = kKey + u'\\' + kSection) {
  bool ok = false;
  const QStringList path = regstore::SplitPath(key, ok);
  const regstore::Key* k = regstore::Store::ForRoot(HKEY_CURRENT_USER)->Find(path);
  // A missing key gets a text of its own, so it can be told from a key that exists without values,
  // which gives an empty string.
  if (!k) return QStringLiteral("(no key)");
  QString out;
  // A value that is not a string gets "=!", so a change of the stored type breaks the comparison
  // even if the text is the same.
  for (const regstore::Value& v : k->values)
    out += v.name + QLatin1String(v.type == rdString ? "=" : "=!") + v.text + u'\n';
  return out;
}

// Plants a value as if an earlier run had saved it. This must come before Show, which is when the
// form reads it.
void Store(const QString& name, const QString& text) {
  TRegIniFile reg(kKey);
  reg.WriteString(kSection, name, text);
}

// The default text tells a value that is absent from one stored empty.
QString Read(const QString& name) {
  TRegIniFile reg(kKey);
  return reg.ReadString(kSection, name, QStringLiteral("(none)"));
}

// A form local to a test body is destroyed before the fixture's members, so a save made as the
// form goes still finds the settings folder in place.
class Placement : public ::testing::Test {
protected:
  test_support::SettingsFolder settings_;
  // Some values are stored under two names, one ending in this suffix for the screen size and one
  // plain.
  QString size_ = kit::ScreenSizeSuffix();
};

TEST_F(Placement, TheBrowserShownAndClosedWritesExactlyItsValues) {
  // Rectangles are stored as left, top, right, bottom, so 100,80,600,420 stands for a form 500
  // wide and 340 high. The comparison covers the order of the values too, and shows that nothing
  // else is written.
  auto form = std::make_unique<TBrowseForm>(nullptr);
  form->Show();
  form->Close();
  // The maximised position puts the sizing frame (4 pixels) off the screen.
  const QString expected = QStringLiteral(
                               "FormVersion=0\n"
                               "Flags=0\n"
                               "ShowCmd=1\n"
                               "PixelsPerInch=96\n"
                               "MinMaxPos%1=-1,-1,-4,-4\n"
                               "MinMaxPos=-1,-1,-4,-4\n"
                               "NormPos%1=100,80,600,420\n"
                               "NormPos=100,80,600,420\n"
                               "Visible=0\n"
                               "TreePanel_Width=185\n")
                               .arg(size_);
  EXPECT_EQ(Dump(), expected);
  form.reset();
  EXPECT_EQ(Dump(), expected) << "a closed form does not save again when it goes";
}

// A save depends on an earlier restore, and the restore comes with the first Show, so this form
// has nothing to write when it goes.
TEST_F(Placement, AFormNeverShownWritesNothing) {
  auto form = std::make_unique<TBrowseForm>(nullptr);
  form.reset();
  EXPECT_EQ(Dump(), QStringLiteral("(no key)"));
}

// The save made on destruction finds the form still shown and writes Visible as 1, where a form
// that was closed writes 0.
TEST_F(Placement, AFormDestroyedWithoutClosingSavesWithVisibleOne) {
  auto form = std::make_unique<TBrowseForm>(nullptr);
  form->Show();
  form.reset();
  EXPECT_EQ(Read(QStringLiteral("Visible")), QStringLiteral("1"));
  EXPECT_EQ(Read(QStringLiteral("TreePanel_Width")), QStringLiteral("185"));
}

TEST_F(Placement, TheNextFormComesBackWhereTheLastWasWithItsPanelWidth) {
  {
    // The inner scope destroys the first form, so the second can know the place only from the
    // store.
    TBrowseForm form(nullptr);
    form.Show();
    // The changes come after Show, because showing restores the placement and the test wants the
    // later bounds saved.
    form.SetBounds(140, 110, 420, 300);
    form.TreePanel->SetWidth(230);
    form.Close();
  }
  TBrowseForm form(nullptr);
  form.Show();
  EXPECT_EQ(form.geometry(), QRect(140, 110, 420, 300));
  EXPECT_EQ(form.TreePanel->Width(), 230);
  EXPECT_TRUE(form.FormStorage1->PlacementRestored());
  // The second form has restored but not closed, so its saved flag is still clear.
  EXPECT_FALSE(form.FormStorage1->PlacementSaved());
}

TEST_F(Placement, AStoredMaximisedStateComesBack) {
  // 3 is the show command for a maximised window. The normal bounds are restored beside it, so
  // that leaving the maximised state brings back 400 by 300 at (150, 120).
  Store(QStringLiteral("ShowCmd"), QStringLiteral("3"));
  Store(QStringLiteral("NormPos"), QStringLiteral("150,120,550,420"));
  TBrowseForm form(nullptr);
  form.Show();
  EXPECT_TRUE(form.IsZoomed());
  EXPECT_EQ(form.NormalBounds(), QRect(150, 120, 400, 300));
}

TEST_F(Placement, AHigherVersionIgnoresTheStoredPlacementYetSavesItsOwn) {
  Store(QStringLiteral("FormVersion"), QStringLiteral("0"));
  Store(QStringLiteral("NormPos"), QStringLiteral("10,20,310,220"));
  Store(QStringLiteral("TreePanel_Width"), QStringLiteral("99"));
  // The version is raised before Show, since the restore compares it with the stored 0. With 1
  // against 0 the stored bounds and the panel width of 99 are both passed over.
  TBrowseForm form(nullptr, [](TBrowseForm* f) { f->FormStorage1->SetVersion(1); });
  form.Show();
  EXPECT_EQ(form.geometry(), QRect(100, 80, 500, 340));
  EXPECT_EQ(form.TreePanel->Width(), 185);
  form.Close();
  EXPECT_EQ(Read(QStringLiteral("FormVersion")), QStringLiteral("1"));
  EXPECT_EQ(Read(QStringLiteral("NormPos")), QStringLiteral("100,80,600,420"));
}

TEST_F(Placement, TheSizedNameComesFirstAndThePlainOneIsTheFallback) {
  // Both names are present with different places, so the geometry tells which was read: (30, 40)
  // is the sized one and (50, 60) the plain one.
  Store(QStringLiteral("NormPos") + size_, QStringLiteral("30,40,330,240"));
  Store(QStringLiteral("NormPos"), QStringLiteral("50,60,350,260"));
  {
    TBrowseForm form(nullptr);
    form.Show();
    EXPECT_EQ(form.geometry(), QRect(30, 40, 300, 200));
  }
  // The first form saved as it was destroyed and wrote both names with its own bounds. The sized
  // value must therefore be deleted and the plain one written again before the fallback can show.
  TRegIniFile(kKey).DeleteKey(kSection, QStringLiteral("NormPos") + size_);
  Store(QStringLiteral("NormPos"), QStringLiteral("50,60,350,260"));
  TBrowseForm form(nullptr);
  form.Show();
  EXPECT_EQ(form.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(Placement, PositionsStoredAtAnotherPixelDensityAreIgnored) {
  // The form runs at 96 pixels per inch, so a position stored at 120 does not fit it and the
  // designed bounds stay.
  Store(QStringLiteral("PixelsPerInch"), QStringLiteral("120"));
  Store(QStringLiteral("NormPos"), QStringLiteral("50,60,350,260"));
  TBrowseForm form(nullptr);
  form.Show();
  EXPECT_EQ(form.geometry(), QRect(100, 80, 500, 340));
}

TEST_F(Placement, AWindowStoredOffEveryScreenComesBackOnTheNearestWorkArea) {
  // The stored place is 300 by 200, far to the right of and above the screen. The size is kept and
  // only the position moves, to the right and top edges of the work area.
  Store(QStringLiteral("NormPos"), QStringLiteral("5000,-3000,5300,-2800"));
  TBrowseForm form(nullptr);
  form.Show();
  const QRect area = DesktopWorkArea();
  EXPECT_EQ(form.size(), QSize(300, 200));
  EXPECT_TRUE(area.contains(form.geometry())) << "at " << form.x() << "," << form.y();
  EXPECT_EQ(form.geometry().topRight().x(), area.right()) << "moved no further than needed";
  EXPECT_EQ(form.y(), area.top());
}

// A damaged rectangle (empty, inside out, or larger than any desktop, in
// ranges that overflow 32 bits) leaves the form where it would be without one.
TEST_F(Placement, ADamagedRectangleRestoresTheDefaultPlace) {
  // Measured on a form shown before any value is stored.
  QRect unplaced;
  {
    TBrowseForm form(nullptr);
    form.Show();
    unplaced = form.geometry();
  }
  for (const char* rect :
       {"50,60,50,260", "350,260,50,60", "-2000000000,0,2000000000,300", "0,0,2000000000,2000000000"}) {
    Store(QStringLiteral("NormPos"), QLatin1String(rect));
    TBrowseForm form(nullptr);
    form.Show();
    EXPECT_EQ(form.geometry(), unplaced) << rect;
  }
}

TEST_F(Placement, ADialogKeepsItsSizeAndACentredFormStaysWhereItWasPut) {
  Store(QStringLiteral("NormPos"), QStringLiteral("50,60,350,260"));
  TBrowseForm form(nullptr, [](TBrowseForm* f) {
    // A dialog has no sizing border, so only the stored corner (50, 60) is used and the size stays
    // 500 by 340, not the stored 300 by 200.
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
  });
  form.Show();
  EXPECT_EQ(form.geometry(), QRect(50, 60, 500, 340));
  // Restoring a place turns off centring, which would otherwise compete with it.
  EXPECT_EQ(form.Position(), poDesigned);
}

TEST_F(Placement, EraseSectionsTakesTheSectionAndItsSubsectionsOnly) {
  TIniFile ini(QStringLiteral("erase.ini"));
  // A dot or a backslash must follow the section's name for a section to count as a subsection, so
  // "Browsers" stays although it starts with the same letters.
  for (const char* s : {"Browser", "Browser.x", "Browser\\y", "Browsers", "browser.z", "Other"})
    ini.WriteString(QString::fromLatin1(s), QStringLiteral("v"), QStringLiteral("1"));
  TForm owner(nullptr);
  kit::TFormPlacement placement(&owner);
  placement.SetIniFileName(QStringLiteral("erase.ini"));
  placement.SetIniSection(kSection);
  placement.EraseSections();
  // The wildcard match is case-sensitive; the section itself is not.
  EXPECT_EQ(TIniFile(QStringLiteral("erase.ini")).ReadSections(),
            (QStringList{QStringLiteral("Browsers"), QStringLiteral("browser.z"), QStringLiteral("Other")}));
}

TEST_F(Placement, EraseSectionsInTheRegistryTakesTheSubkeysOfTheSameNames) {
  for (const char* s : {"Browser", "Browser.x", "Browsers"})
    TRegIniFile(kKey).WriteString(QString::fromLatin1(s), QStringLiteral("v"), QStringLiteral("1"));
  // This form is never shown, so it writes nothing on destruction that could bring the section
  // back.
  TBrowseForm form(nullptr);
  form.FormStorage1->EraseSections();
  EXPECT_EQ(TRegIniFile(kKey).ReadSections(), QStringList{QStringLiteral("Browsers")});
}

TEST_F(Placement, AMinimumTrackingWidthAloneIsImposed) {
  TBrowseForm form(nullptr);
  form.FormStorage1->MinMaxInfo()->SetMinTrackWidth(300);
  // The window hook is attached as soon as one limit is set, without the form being shown.
  EXPECT_EQ(form.FormStorage1->WinHook()->WinControl(), &form);
  // Eight different numbers fill the structure, so a field changed by mistake would be noticed.
  // Only the 5 becomes 300; the minimum height beside it has no limit set and keeps its 6.
  TMinMaxInfo info;
  info.ptMaxSize = QPoint(1, 2);
  info.ptMaxPosition = QPoint(3, 4);
  info.ptMinTrackSize = QPoint(5, 6);
  info.ptMaxTrackSize = QPoint(7, 8);
  EXPECT_EQ(form.Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info)), 1);
  EXPECT_EQ(info.ptMinTrackSize, QPoint(300, 6));
  EXPECT_EQ(info.ptMaxTrackSize, QPoint(7, 8));
  EXPECT_EQ(info.ptMaxSize, QPoint(1, 2));
  EXPECT_EQ(info.ptMaxPosition, QPoint(3, 4));
  // Zero means no limit, and with the last limit gone the hook lets go of the form.
  form.FormStorage1->MinMaxInfo()->SetMinTrackWidth(0);
  EXPECT_EQ(form.FormStorage1->WinHook()->WinControl(), nullptr) << "no hook while nothing is imposed";
}

TEST_F(Placement, PreventResizeTakesTheSizingBordersTheMenuItemsAndTheMaximiseIcon) {
  TBrowseForm form(nullptr);
  form.Show();
  // Without the icon at the start, its removal and return below would prove nothing.
  ASSERT_TRUE(form.BorderIcons().testFlag(biMaximize));
  form.FormStorage1->SetPreventResize(true);
  EXPECT_FALSE(form.BorderIcons().testFlag(biMaximize));
  // One pixel inside the left edge and well below the top corner, where a sizable form answers
  // HTLEFT, as the end of the test confirms.
  const QPoint left = form.geometry().topLeft() + QPoint(1, 100);
  const QPoint corner = form.geometry().bottomRight() - QPoint(1, 1);
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(left)), HTNOWHERE);
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(corner)), HTNOWHERE);
  // The caption still answers as such: the form can be moved, just not resized.
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(form.geometry().topLeft() + QPoint(40, 12))), HTCAPTION);
  // The items' enabled state is brought up to date here, so this must be called after each change
  // of the option and before the items are read.
  form.PrepareSystemMenu();
  EXPECT_FALSE(form.SystemMenuItem(SC_SIZE)->isEnabled());
  EXPECT_FALSE(form.SystemMenuItem(SC_MAXIMIZE)->isEnabled());
  EXPECT_TRUE(form.SystemMenuItem(SC_MOVE)->isEnabled());
  TMinMaxInfo info;
  form.Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  // Minimum and maximum are both set to the current size, which leaves no room for resizing.
  EXPECT_EQ(info.ptMinTrackSize, QPoint(form.Width(), form.Height()));
  EXPECT_EQ(info.ptMaxTrackSize, QPoint(form.Width(), form.Height()));

  form.FormStorage1->SetPreventResize(false);
  EXPECT_TRUE(form.BorderIcons().testFlag(biMaximize));
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(left)), HTLEFT);
  form.PrepareSystemMenu();
  EXPECT_TRUE(form.SystemMenuItem(SC_SIZE)->isEnabled());
}

TEST_F(Placement, TheMaximiseIconComesBackOnlyWhenTheFormHadIt) {
  TBrowseForm form(nullptr, [](TBrowseForm* f) { f->SetBorderIcons(TBorderIcons(biSystemMenu | biMinimize)); });
  // The form starts without the maximise icon. Switching the option on and off must not add one,
  // so what is restored is the earlier state and not a fixed set of icons.
  form.FormStorage1->SetPreventResize(true);
  form.FormStorage1->SetPreventResize(false);
  EXPECT_FALSE(form.BorderIcons().testFlag(biMaximize));
}

TEST_F(Placement, AFailingRestoreIsReportedOnceAndTheFormsOwnHandlersStillRun) {
  // Collects the message boxes so that the test can count them and read their texts.
  test_support::RecordingBoxes boxes;
  int shown = 0, queried = 0;
  TBrowseForm form(nullptr, [&](TBrowseForm* f) {
    f->OnShow = [&](TComponent*) { ++shown; };
    f->OnCloseQuery = [&](TComponent*, bool&) { ++queried; };
    // The exception does not leave Show: its text appears in one box, and the form's own OnShow
    // still runs.
    f->FormStorage1->OnRestorePlacement = [](TComponent*) { throw EConvertError("restore failed"); };
  });
  form.Show();
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("restore failed")));
  form.Close();
  EXPECT_EQ(queried, 1);
  EXPECT_EQ(Read(QStringLiteral("Visible")), QStringLiteral("0")) << "restored counts for the save";
}

TEST_F(Placement, ACloseQueryThatRefusesSavesNothing) {
  TBrowseForm form(nullptr, [](TBrowseForm* f) { f->OnCloseQuery = [](TComponent*, bool& can) { can = false; }; });
  form.Show();
  form.Close();
  EXPECT_TRUE(form.isVisible());
  // Checked while the form is still alive, because an unclosed form saves when it is destroyed.
  EXPECT_EQ(Dump(), QStringLiteral("(no key)"));
}

TEST_F(Placement, APlacementMadeAtRunTimeLeavesTheFormsEventsAlone) {
  TForm form(nullptr);
  // The form has its own OnShow before the placement is made. The placement does not take over
  // that event, so showing the form restores nothing.
  form.OnShow = [](TComponent*) {};
  kit::TFormPlacement placement(&form);
  form.Show();
  EXPECT_FALSE(placement.PlacementRestored());
}

TEST_F(Placement, StoredValuesComeBackAsTextsScrambledWhenKeyed) {
  // Used for both forms: the store keeps only the texts, so the second form must declare the same
  // names and the same key string to read them back.
  auto prepare = [](TBrowseForm* f) {
    kit::TStoredValue* plain = f->FormStorage1->StoredValues()->Add();
    plain->SetDisplayName(QStringLiteral("LastFolder"));
    kit::TStoredValue* secret = f->FormStorage1->StoredValues()->Add();
    secret->SetDisplayName(QStringLiteral("Secret"));
    secret->SetKeyString(QStringLiteral("key"));
  };
  {
    TBrowseForm form(nullptr, prepare);
    form.Show();
    // Names are matched in any case, but the value is stored under the declared spelling,
    // LastFolder.
    form.FormStorage1->StoredValues()->SetValue(QStringLiteral("lastfolder"), 42);
    form.FormStorage1->StoredValues()->SetValue(QStringLiteral("SECRET"), QStringLiteral("abc"));
    form.Close();
  }
  EXPECT_EQ(Read(QStringLiteral("LastFolder")), QStringLiteral("42"));
  EXPECT_NE(Read(QStringLiteral("Secret")), QStringLiteral("abc"));
  TBrowseForm form(nullptr, prepare);
  form.Show();
  const QVariant v = form.FormStorage1->StoredValues()->GetValue(QStringLiteral("LastFolder"))->Value();
  // The number 42 went in as an integer and comes back as a string, because the registry holds it
  // as text.
  EXPECT_EQ(v.metaType().id(), QMetaType::QString);
  EXPECT_EQ(v.toString(), QStringLiteral("42"));
  EXPECT_EQ(form.FormStorage1->StoredValues()->GetValue(QStringLiteral("Secret"))->Value().toString(),
            QStringLiteral("abc"));
}

TEST_F(Placement, AStoredValueCannotTakeAnotherOnesName) {
  TForm owner(nullptr);
  kit::TFormStorage storage(&owner);
  kit::TStoredValue* a = storage.StoredValues()->Add();
  a->SetDisplayName(QStringLiteral("Alpha"));
  kit::TStoredValue* b = storage.StoredValues()->Add();
  b->SetDisplayName(QStringLiteral("Beta"));
  // Names that differ only in case count as the same. The failed change leaves the old name in
  // place.
  EXPECT_THROW(b->SetDisplayName(QStringLiteral("ALPHA")), EStringListError);
  EXPECT_EQ(b->Name(), QStringLiteral("Beta"));
  b->SetDisplayName(QStringLiteral("BETA"));  // its own name in other letters
  EXPECT_EQ(b->Name(), QStringLiteral("BETA"));
  EXPECT_EQ(storage.StoredValues()->IndexOf(QStringLiteral("gamma")), -1);
  // Setting an unknown name neither raises nor adds a value, so the count below stays at two.
  storage.StoredValues()->SetValue(QStringLiteral("gamma"), 1);  // nothing happens
  EXPECT_EQ(storage.StoredValues()->Count(), 2);
}

TEST_F(Placement, LinksSaveAndLoadWithThePlacementInTheirOrder) {
  std::vector<QString> calls;
  auto form = std::make_unique<TBrowseForm>(nullptr);
  // The links outlive the form, which is reset before they go out of scope.
  kit::TIniLink first, second;
  first.SetStorage(form->FormStorage1);
  second.SetStorage(form->FormStorage1);
  first.OnLoad = [&](kit::TIniLink* l) {
    // The root section ends in a backslash, so a link can put a name of its own straight after it.
    calls.push_back(QStringLiteral("load1:") + l->GetRootSection());
    EXPECT_NE(l->GetIniObject(), nullptr);
  };
  second.OnLoad = [&](kit::TIniLink*) { calls.push_back(QStringLiteral("load2")); };
  first.OnSave = [&](kit::TIniLink*) { calls.push_back(QStringLiteral("save1")); };
  second.OnSave = [&](kit::TIniLink*) { calls.push_back(QStringLiteral("save2")); };
  form->Show();
  form->Close();
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("load1:Browser\\"), QStringLiteral("load2"),
                                         QStringLiteral("save1"), QStringLiteral("save2")}));
  EXPECT_EQ(first.GetIniObject(), nullptr) << "the storage is open only during a save or restore";
  // Destroying the form takes its storage with it, and the links must not keep a pointer to it.
  form.reset();
  EXPECT_EQ(first.Storage(), nullptr);
}

TEST_F(Placement, TheActiveControlIsKeptWhenAsked) {
  // The edit must exist on both forms under the same name, since the stored value is that name and
  // the restore looks it up.
  auto prepare = [](TBrowseForm* f) {
    f->FormStorage1->SetOptions(f->FormStorage1->Options() | kit::fpActiveControl);
    auto* edit = new TEdit(f, f);
    edit->SetName(QStringLiteral("Edit1"));
  };
  {
    TBrowseForm form(nullptr, prepare);
    form.Show();
    // Focus is kept per window and needs an active one, so the form is made active before the edit
    // takes the focus.
    QApplication::setActiveWindow(&form);
    static_cast<TControl*>(form.FindComponent(QStringLiteral("Edit1")))->SetFocus();
    form.Close();
  }
  EXPECT_EQ(Read(QStringLiteral("ActiveControl")), QStringLiteral("Edit1"));
  TBrowseForm form(nullptr, prepare);
  form.Show();
  EXPECT_EQ(form.focusWidget(), form.FindComponent(QStringLiteral("Edit1"))->Object());
}

TEST_F(Placement, TheFreeRoutinesKeepAFormInTheSectionOfItsClass) {
  TForm form(nullptr);
  form.SetBounds(70, 90, 320, 240);
  form.Show();
  kit::SaveFormPlacement(&form, QStringLiteral("forms.ini"), false);
  // The section is named after the form's class, TForm. The right and bottom edges come from 70 +
  // 320 = 390 and 90 + 240 = 330.
  EXPECT_EQ(TIniFile(QStringLiteral("forms.ini")).ReadString(QStringLiteral("TForm"), QStringLiteral("NormPos"), {}),
            QStringLiteral("70,90,390,330"));
  // Moves the form away first, so that the check below can pass only through the restore.
  form.SetBounds(0, 0, 100, 100);
  kit::RestoreFormPlacement(&form, QStringLiteral("forms.ini"), false);
  EXPECT_EQ(form.geometry(), QRect(70, 90, 320, 240));
}

}  // namespace

}  // namespace placement_test

#include "moc_browse_form.cpp"
