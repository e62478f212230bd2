// The Preferences dialog: where it opens, the gamma patterns and values, the
// recent-file list it edits at once, the file-type lines, the free space of
// the undo folder, its keys, the live preview and the record it fills and
// reads back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/forms/main_dialogs.h"
#include "app/forms/preferences_form.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/system_info.h"
#include "components/docking/mru_list.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/browse_folder.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/spin_edit.h"
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace preferences_form_test {

using namespace pixmora;

namespace {

// Widening to 64 bits comes before the shift, because shifting a plain int by 40 would be
// undefined.
constexpr std::uint64_t TiB = std::uint64_t(1) << 40;

// Answers free-space questions with canned values and remembers the last folder asked about, so a
// test can check both what the dialog shows and which folder it asked for. The byte count is
// written even when ok is false, and the return value alone reports failure.
class FakeSpace : public TSystemInfo {
public:
  bool FolderFreeSpace(const std::string& folder, std::uint64_t& bytes) override {
    asked = folder;
    bytes = free;
    return ok;
  }
  std::uint64_t free = 0;
  bool ok = true;
  std::string asked;
};

// Sets up each test with the fake disk space and a freshly installed dialog factory, and puts back
// the globals it touched. Tests either build a TPreferences directly, to look at its controls, or
// go through Run, which takes the path the program uses: factory, Execute, and the values record
// written back.
class PreferencesDialogTest : public shell_test::ShellTest {
protected:
  // The base set-up goes first. The remembered page and position outlive a dialog, so they are
  // dropped here, or a test would open where the previous one closed. The factory is emptied
  // before InstallPreferencesDialog, so the one the tests get comes from that call. The two
  // globals are saved because tests overwrite them.
  void SetUp() override {
    ShellTest::SetUp();
    TPreferences::ForgetPlace();
    previousInfo_ = SetSystemInfo(&space);
    previousFactory_ = SetPrefsDialogFactory({});
    InstallPreferencesDialog();
    antiAlias_ = AntiAlias, instBrush_ = InstBrush;
  }
  // Undoes SetUp in reverse. The system info has to be put back before the fixture dies, since the
  // pointer installed in SetUp is to its own member.
  void TearDown() override {
    AntiAlias = antiAlias_, InstBrush = instBrush_;
    SetPrefsDialogFactory(previousFactory_);
    SetSystemInfo(previousInfo_);
    TPreferences::ForgetPlace();
    ShellTest::TearDown();
  }

  // Runs the dialog over the values; inside runs once it is up and must end it.
  bool Run(TPrefsValues& values, const std::function<void(TPreferences&)>& inside) {
    bool seen = false;
    // Execute blocks in its modal loop, so the work on the open dialog has to be queued
    // beforehand. The zero timer fires once that loop runs, and capturing by reference holds
    // because Run is still waiting inside Execute at that time.
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
      auto* form = qobject_cast<TPreferences*>(QApplication::activeModalWidget());
      // A failed ASSERT in here leaves only the lambda, not Run. That is why seen is set after the
      // checks and tested again once Execute returns.
      ASSERT_NE(form, nullptr);
      // Focus and keyboard handling depend on the window being active, so the test body starts
      // only after activation has come through.
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      seen = true;
      inside(*form);
    });
    std::unique_ptr<TPrefsDialog> dialog = CreatePrefsDialog(*main);
    EXPECT_NE(dialog, nullptr);
    // A missing dialog gives false here without being dereferenced; the expectation above has
    // already reported it.
    const bool ok = dialog && dialog->Execute(values);
    EXPECT_TRUE(seen);
    return ok;
  }

  // Copies the recent-file list in its own order. Entries inserted at index 0 come first, so the
  // last one inserted leads.
  QStringList Recent() const {
    QStringList out;
    for (int i = 0; i < main->MRUFileList1->Items()->Count(); ++i) out << main->MRUFileList1->Items()->Strings(i);
    return out;
  }

  // The recent-file entries the File menu shows.
  int RecentMenuEntries() const {
    // Walks the File menu and its submenus and counts the items that are TMRUMenuItem with a
    // number above 0; other items are passed over but still searched for children. The lambda is
    // held in a std::function so that it can call itself by name.
    int n = 0;
    std::function<void(platform::TMenuItem*)> walk = [&](platform::TMenuItem* m) {
      for (int i = 0; i < m->Count(); ++i) {
        auto* item = dynamic_cast<docking::TMRUMenuItem*>(m->Items(i));
        if (item && item->ItemNumber > 0) ++n;
        walk(m->Items(i));
      }
    };
    walk(main->File1);
    return n;
  }

  // Set free and ok before the dialog is opened, because it asks for the space while opening.
  FakeSpace space;

private:
  TSystemInfo* previousInfo_ = nullptr;
  TPrefsDialogFactory previousFactory_;
  bool antiAlias_ = false, instBrush_ = false;
};

TEST_F(PreferencesDialogTest, OpensCentredOnGeneralThenOnThePageAndPlaceItClosed) {
  const QRect area = platform::DesktopWorkArea();
  QPoint moved;
  {
    // The inner block matters: the first form must be destroyed before the second is built, since
    // its page and position are carried over when it goes.
    TPreferences form(platform::Application(), main);
    EXPECT_EQ(form.ClientWidth(), 262);
    EXPECT_EQ(form.ClientHeight(), 323);
    EXPECT_EQ(form.PageControl->ActivePage(), form.General);
    const QRect r = form.geometry();
    // One pixel of slack covers the integer rounding of QRect::center on even sizes.
    EXPECT_LE(std::abs(r.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(r.center().y() - area.center().y()), 1);
    form.PageControl->SetActivePage(form.Extens);
    // An offset from the corner of the work area, so the place is on the desktop and is not the
    // centred one a fresh dialog would take.
    moved = area.topLeft() + QPoint(51, 77);
    form.SetBounds(moved.x(), moved.y(), form.Width(), form.Height());
  }
  TPreferences again(platform::Application(), main);
  EXPECT_EQ(again.PageControl->ActivePage(), again.Extens);
  EXPECT_EQ(again.geometry().topLeft(), moved);
}

TEST_F(PreferencesDialogTest, NinePagesOnMultiLineTabs) {
  TPreferences form(platform::Application(), main);
  // An ASSERT, because the loop below indexes nine pages and must not run past a shorter set.
  ASSERT_EQ(form.PageControl->PageCount(), 9);
  EXPECT_TRUE(form.PageControl->MultiLine());
  const QStringList captions{"General",  "Interface",  "Files",  "Undo", "Plug-Ins",
                             "Language", "Extensions", "Colors", "Gamma"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(form.PageControl->Pages(i)->Caption(), captions[i]);
}

TEST_F(PreferencesDialogTest, GammaLabelsAndTheViewsOwnValues) {
  TPreferences form(platform::Application(), main);
  for (platform::TLabel* l : {form.GammaGreyLab, form.GammaRedLab, form.GammaGreenLab, form.GammaBlueLab})
    EXPECT_EQ(l->Caption(), "1.80");
  // Taken before any bar moves, to show later that the red pattern's green value has not followed
  // the green gamma.
  const std::uint32_t builtGreen = form.GammaRed->GammaGreen;
  // The grey bar holds gamma in hundredths and the colour bars hold offsets from it. Grey 220
  // shows 2.20; red at -20 gives 220 - 20 = 200, shown as 2.00; green, still at offset 0, follows
  // grey to 2.20.
  form.GreyGammaBar->SetPosition(220);
  form.RedGammaBar->SetPosition(-20);
  EXPECT_EQ(form.GammaGreyLab->Caption(), "2.20");
  EXPECT_EQ(form.GammaRedLab->Caption(), "2.00");
  EXPECT_EQ(form.GammaGreenLab->Caption(), "2.20");
  // The views hold gamma as 16.16 fixed point, so 2.00 becomes 2 x 65536 = 131072. The grey
  // pattern takes each channel's own gamma, which is why its red and green differ here.
  EXPECT_EQ(form.GammaGrey->GammaRed, 131072u);
  EXPECT_EQ(form.GammaGrey->GammaGreen, 144179u);  // trunc(2.2f x 65536 + 0.5)
  EXPECT_EQ(form.GammaRed->GammaRed, 131072u);
  EXPECT_EQ(form.GammaGreen->GammaGreen, 144179u);
  // Each colour pattern takes only its own channel.
  EXPECT_EQ(form.GammaRed->GammaGreen, builtGreen);
  // The patterns have to show the values being edited, so each view has colour management and
  // gamma switched on for itself and does not follow the global switches.
  for (TBuffer* v : {form.GammaGrey, form.GammaRed, form.GammaGreen, form.GammaBlue}) {
    EXPECT_TRUE(v->ICM());
    EXPECT_TRUE(v->GammaCorr());
    EXPECT_FALSE(v->UseGlobalICM());
    EXPECT_FALSE(v->UseGlobalGammaCorr());
  }
}

TEST_F(PreferencesDialogTest, GammaPatternsHalfIntensityInsideACheckerboard) {
  TPreferences form(platform::Application(), main);
  // Half is 0x7F, or 127 of 255, in the channels the pattern uses; the unused channels stay 0 in
  // both colours.
  const struct {
    TBuffer* view;
    unsigned half, full;
  } cases[] = {{form.GammaGrey, 0x7F7F7F, 0xFFFFFF},
               {form.GammaRed, 0x7F0000, 0xFF0000},
               {form.GammaGreen, 0x007F00, 0x00FF00},
               {form.GammaBlue, 0x00007F, 0x0000FF}};
  for (const auto& c : cases) {
    const rasteron::Buffer* b = c.view->GetBuffer();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Width(), 69);
    ASSERT_EQ(b->Height(), 48);
    int halves = 0;
    for (int i = 0; i < 48; ++i)
      for (int j = 0; j < 69; ++j) {
        // The solid block covers rows 12 to 36 and columns 17 to 51, both ends included. Around
        // it, pixels with an odd row plus column are full and the rest black: row 0 column 0 is
        // black, row 0 column 1 is full.
        const bool centre = i >= 12 && i <= 36 && j >= 17 && j <= 51;
        const unsigned want = centre ? c.half : (i + j) % 2 ? c.full : 0;
        // PixelAt takes the column first. ASSERT stops at the first wrong pixel instead of
        // reporting up to 69 x 48 = 3312 of them.
        ASSERT_EQ(*b->PixelAt(j, i), want) << "row " << i << " column " << j;
        halves += centre;
      }
    // 36 - 12 + 1 = 25 rows by 51 - 17 + 1 = 35 columns, 875 pixels in all.
    EXPECT_EQ(halves, 25 * 35);
  }
}

TEST_F(PreferencesDialogTest, GammaControlsFollowTheTwoBoxes) {
  TPreferences form(platform::Application(), main);
  // The whole truth table: the defaults box is enabled just when gamma is in use, and the bars
  // only when gamma is in use and the defaults are not. With both boxes ticked the bars stay
  // disabled.
  const struct {
    bool useGamma, useDefaults, defaultsEnabled, barsEnabled;
  } cases[] = {
      {false, false, false, false}, {false, true, false, false}, {true, true, true, false}, {true, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useGamma << c.useDefaults);
    // Ticked in this order, each box's click runs the handler.
    form.UseDefaults->SetChecked(c.useDefaults);
    form.UseGamma->SetChecked(c.useGamma);
    EXPECT_EQ(form.UseDefaults->Enabled(), c.defaultsEnabled);
    // Bars, labels and patterns must change state together. The list type is spelled out because
    // the pointers are of different classes and a bare braced list could not deduce a common one.
    for (platform::TControl* bar : std::initializer_list<platform::TControl*>{
             form.GreyGammaBar, form.RedGammaBar, form.BlueGammaBar, form.GammaGreyLab, form.GammaGrey, form.GammaBlue})
      EXPECT_EQ(bar->Enabled(), c.barsEnabled);
  }
}

TEST_F(PreferencesDialogTest, ShorterFileListActsAtOnceAndCancelKeepsIt) {
  for (const char* f : {"/f/6.png", "/f/5.png", "/f/4.png", "/f/3.png", "/f/2.png", "/f/1.png"})
    main->MRUFileList1->InsertItem(0, f);
  // Room for all six. They were inserted from 6 down to 1, each at the front, so the list reads 1
  // to 6.
  main->MRUFileList1->SetMaximum(6);
  ASSERT_EQ(RecentMenuEntries(), 6);
  TPrefsValues values;
  // Equal to the list's present maximum, so that only the SetValue below can be what shortens it.
  values.FileListLength = 6;
  const bool ok = Run(values, [&](TPreferences& f) {
    // The change reaches the main window's list and its menu while the dialog is still open: 3.png
    // to 6.png go at once, and the two at the front stay.
    f.FileListLength->SetValue(2);
    EXPECT_EQ(Recent(), (QStringList{"/f/1.png", "/f/2.png"}));
    EXPECT_EQ(RecentMenuEntries(), 2);
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(ok);
  // Cancel discards the record but does not bring back entries already dropped.
  EXPECT_EQ(Recent(), (QStringList{"/f/1.png", "/f/2.png"}));
  EXPECT_EQ(RecentMenuEntries(), 2);
}

// Covers entries that carry an image number after the file name, as in "notes.txt: 2", and names
// that contain a colon themselves. An entry stays when its file can be read, even if it holds no
// image.
TEST_F(PreferencesDialogTest, RemovesOnlyEntriesWhoseFilesCannotBeRead) {
  test_support::TempDir dir;
  std::ofstream(dir / "notes.txt") << "not an image\n";
  std::ofstream(dir / "a: b.txt") << "a name with a colon\n";
  // Neither the folder nor the file is ever created, so this entry must go.
  const QString gone = QString::fromStdString(dir / "img/a.gif: 3");
  const QString text = QString::fromStdString(dir / "notes.txt");
  // No file has this full name. The entry survives because notes.txt, the part before the number,
  // is readable.
  const QString textImage = QString::fromStdString(dir / "notes.txt: 2");
  // Here the colon belongs to a real file name, so cutting the entry at every colon would wrongly
  // remove it.
  const QString colon = QString::fromStdString(dir / "a: b.txt");
  const QString colonGone = QString::fromStdString(dir / "a: b.gif");
  // Each goes in at the front, so the list reads in the reverse of this order: gone, text,
  // textImage, colon, colonGone. Removing the first and last must leave the middle three in place.
  for (const QString& e : {colonGone, colon, textImage, text, gone}) main->MRUFileList1->InsertItem(0, e);
  TPrefsValues values;
  // Longer than the five entries, so the length limit removes none of them.
  values.FileListLength = 8;
  Run(values, [&](TPreferences& f) {
    QTest::mouseClick(f.RemEntriesBtn, Qt::LeftButton);
    EXPECT_EQ(Recent(), (QStringList{text, textImage, colon}));
    QTest::mouseClick(f.ClrFListBtn, Qt::LeftButton);
    EXPECT_TRUE(Recent().isEmpty());
    EXPECT_EQ(RecentMenuEntries(), 0);
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(Recent().isEmpty());
}

TEST_F(PreferencesDialogTest, OnlyALineThatStartedGreyGoesGreyAgain) {
  TPrefsValues values;
  values.ExtensLines = {"Portable Network Graphics", "Graphics Interchange Format"};
  // States are 0 for clear, 1 for ticked and 2 for grey. The vectors run parallel to the lines, so
  // entry 1 describes the second line throughout.
  values.ExtensStates = {0, 2};
  values.InitialStates = {0, 2};
  values.StartedGrey = {false, true};
  Run(values, [&](TPreferences& f) {
    f.PageControl->SetActivePage(f.Extens);
    kit::TKitCheckListBox* box = f.ExtensBox;
    box->setFocus();
    // Space acts on the selected line, so the line is chosen first; the state after the key press
    // is returned.
    auto click = [&](int line) {
      box->SetItemIndex(line);
      QTest::keyClick(box, Qt::Key_Space);
      return int(box->GetState(line));
    };
    // The first line did not start grey and just alternates 0, 1, 0, 1. The second cycles through
    // three states, 2, 1, 0 and back to 2.
    EXPECT_EQ(click(0), 1);
    EXPECT_EQ(click(0), 0);
    EXPECT_EQ(click(0), 1);
    EXPECT_EQ(click(1), 1);
    EXPECT_EQ(click(1), 0);
    EXPECT_EQ(click(1), 2);
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
  });
  // Three presses each: the first line ends ticked, the second has come full circle to grey.
  EXPECT_EQ(values.ExtensStates, (std::vector<int>{1, 2}));
}

TEST_F(PreferencesDialogTest, FreeSpaceInWholeMegabytesBesideItsLabel) {
  const struct {
    std::uint64_t free;
    bool ok;
    // Megabytes are 2^20 bytes, rounded down: 6 TiB is 6 x 2^20 = 6291456 MB, a byte count far
    // beyond 32 bits, and one byte short of 5 MB shows as 4. A failed query shows the translated
    // "N/A" instead of a number.
    const char* shown;
  } cases[] = {{6 * TiB, true, "6291456 MB"}, {(5ull << 20) - 1, true, "4 MB"}, {0, false, nullptr}};
  for (const auto& c : cases) {
    const QString shown = c.shown ? QString(c.shown) : LangText(QStringLiteral("N/A"));
    SCOPED_TRACE(shown.toStdString());
    space.free = c.free;
    space.ok = c.ok;
    TPrefsValues values;
    values.UndoDir = "/var/tmp/undo/";
    Run(values, [&](TPreferences& f) {
      EXPECT_EQ(space.asked, "/var/tmp/undo/");
      EXPECT_EQ(f.SpaceOnDiskNum->Caption(), shown);
      // The number sits 8 pixels after the end of its label, so it has to move with the label's
      // width.
      EXPECT_EQ(f.SpaceOnDiskNum->Left(), f.SpaceOnDisk->Left() + f.SpaceOnDisk->Width() + 8);
      // Another folder asks again.
      f.UndoDirEdit->SetText("/srv/spill");
      EXPECT_EQ(space.asked, "/srv/spill");
      QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    });
  }
}

TEST_F(PreferencesDialogTest, EnterAcceptsAndEscapeCancelsFromAnyControl) {
  struct Case {
    const char* what;
    // A function rather than a pointer, because the controls exist only once Run has built the
    // dialog.
    std::function<QWidget*(TPreferences&)> focus;
    Qt::Key key;
    bool accepted;
  };
  const Case cases[] = {
      {"Enter in a spin edit", [](TPreferences& f) { return f.UndoMem; }, Qt::Key_Return, true},
      {"Enter in the language list", [](TPreferences& f) { return f.Langs; }, Qt::Key_Return, true},
      {"Enter in the undo folder", [](TPreferences& f) { return f.UndoDirEdit; }, Qt::Key_Enter, true},
      {"Escape in a spin edit", [](TPreferences& f) { return f.FileListLength; }, Qt::Key_Escape, false},
      {"Escape in the language list", [](TPreferences& f) { return f.Langs; }, Qt::Key_Escape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPrefsValues values;
    values.Langs = {"English", "Deutsch"};
    values.LangIndex = 0;
    const bool ok = Run(values, [&](TPreferences& f) {
      QWidget* target = c.focus(f);
      // The control's page must be showing before the control can take focus. The cast relies on
      // each of these controls being a direct child of its tab sheet.
      f.PageControl->SetActivePage(static_cast<platform::TTabSheet*>(target->parentWidget()));
      target->setFocus();
      // The key goes to the control itself, so it must get past the control's own key handling to
      // end the dialog. Nothing else here closes it.
      QTest::keyClick(target, c.key);
    });
    EXPECT_EQ(ok, c.accepted);
  }
}

TEST_F(PreferencesDialogTest, HelpOfTheDialogAndOfThePageShown) {
  platform::TApplication* app = platform::Application();
  const auto saved = app->OnHelp;
  std::vector<int> asked;
  // Collects the help contexts in the order they are requested. The handler refers to a local
  // vector, so the saved one has to be put back before this test returns.
  app->OnHelp = [&](int context) { asked.push_back(context); };
  TPrefsValues values;
  Run(values, [&](TPreferences& f) {
    QTest::mouseClick(f.HelpBtn, Qt::LeftButton);
    // Asking for help must not close the dialog.
    EXPECT_TRUE(f.isVisible());
    // F1 on a control of the page shown.
    for (QWidget* control : std::initializer_list<QWidget*>{f.Clipping, f.UndoMem, f.UseGamma}) {
      f.PageControl->SetActivePage(static_cast<platform::TTabSheet*>(control->parentWidget()));
      control->setFocus();
      QTest::keyClick(control, Qt::Key_F1);
    }
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  app->OnHelp = saved;
  // The Help button gives 1510, the dialog's own context; then F1 gives one context per page, in
  // the order of the loop above.
  EXPECT_EQ(asked, (std::vector<int>{1510, 1530, 1560, 1630}));
}

TEST_F(PreferencesDialogTest, PreviewsAntiAliasAndInstantBrushOnEveryWindow) {
  // Two windows, so that a preview reaching only one of them would fail.
  TImageForm* a = Open();
  TImageForm* b = Open();
  // Both settings start off and are pushed to the windows, so a pressed button later can only come
  // from the preview. TearDown restores the globals.
  AntiAlias = false;
  InstBrush = false;
  main->ApplyAntiAliasSetting();
  main->ApplyInstantBrushSetting(false);
  TPrefsValues values;
  const bool ok = Run(values, [&](TPreferences& f) {
    // On the boxes themselves, left of their captions.
    QTest::mouseClick(f.AntiAliasCB, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    QTest::mouseClick(f.InstBrushCB, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    for (TImageForm* w : {a, b}) {
      EXPECT_TRUE(w->AntiAliasBtn->Down());
      EXPECT_TRUE(w->InstBrushBtn->Down());
    }
    // Only shown: the settings themselves wait for OK.
    EXPECT_FALSE(AntiAlias);
    EXPECT_FALSE(InstBrush);
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(AntiAlias);
  // What the menu command does after Cancel brings the real state back.
  main->ApplyAntiAliasSetting();
  main->ApplyInstantBrushSetting(true);
  // Cancel itself leaves the preview in the windows. The buttons come up again because the two
  // Apply calls read settings that never changed.
  for (TImageForm* w : {a, b}) {
    EXPECT_FALSE(w->AntiAliasBtn->Down());
    EXPECT_FALSE(w->InstBrushBtn->Down());
  }
}

TEST_F(PreferencesDialogTest, BudgetsBeyondTheRangeSurviveOk) {
  const struct {
    double stored, typed, taken;
  } cases[] = {{4096, -1, 4096}, {2048000, -1, 2048000}, {100, 600, 512}, {100, 300, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TPrefsValues values;
    values.UndoMem = c.stored;
    values.UndoDisk = c.stored;
    EXPECT_TRUE(Run(values, [&](TPreferences& f) {
      // Sets the raw text, as typing would, so the limit has to be applied when the dialog reads
      // the field back.
      if (c.typed >= 0) f.UndoMem->setText(QString::number(c.typed));
      QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(values.UndoMem, c.taken);
    // The disk budget is never edited, so it must return exactly as stored in each case, 2048000
    // included.
    EXPECT_EQ(values.UndoDisk, c.stored);
  }
}

TEST_F(PreferencesDialogTest, EveryValueGoesInAndComesBackOnOk) {
  TPrefsValues in;
  in.Clipping = true, in.OptimBrush = false, in.InstBrush = true, in.AntiAlias = false, in.FixRefresh = true;
  in.ShowTOD = false, in.ResizeNeigh = true, in.FlatIcons = false, in.MaxPX = true, in.AlwaysDock = false;
  in.MinToTaskbar = true, in.Level = 1;
  in.BackupFiles = false, in.AutoLoadPalette = true, in.AutoReload = false, in.CacheThumbs = true;
  in.FileListLength = 9, in.UndoMem = 77, in.UndoDisk = 123, in.UndoDir = "/tmp/undo here/";
  in.UsePXC = false, in.UseAdobe = true, in.AdobeLoc = "/opt/filters/";
  in.Langs = {"Deutsch", "English", "Francais"}, in.LangIndex = 2;
  in.ExtensLines = {"BMP", "PNG", "GIF"}, in.ExtensStates = {1, 0, 2}, in.InitialStates = {1, 0, 2};
  in.StartedGrey = {false, false, true};
  in.ColorInHex = true, in.PalEntries = 64, in.DefPal = "/home/u/warm.pal";
  in.UseGamma = true, in.UseDefaults = false, in.GreyGamma = 250, in.RedGamma = -7, in.GreenGamma = 3;
  in.BlueGamma = 20;
  // Each flag the other way round too, so that no control is read as a constant.
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    // Each round starts from the same record, so the second inverts the original flags and not the
    // results of the first.
    TPrefsValues v = in;
    if (flip) {
      for (bool* b : {&v.Clipping,     &v.OptimBrush,  &v.InstBrush,       &v.AntiAlias,  &v.FixRefresh,
                      &v.ShowTOD,      &v.ResizeNeigh, &v.FlatIcons,       &v.MaxPX,      &v.AlwaysDock,
                      &v.MinToTaskbar, &v.BackupFiles, &v.AutoLoadPalette, &v.AutoReload, &v.CacheThumbs,
                      &v.UsePXC,       &v.UseAdobe,    &v.ColorInHex,      &v.UseGamma,   &v.UseDefaults})
        *b = !*b;
      v.Level = 0;
    }
    TPrefsValues out = v;
    // The results mean something only if OK was taken, hence ASSERT around the whole run.
    ASSERT_TRUE(Run(out, [&](TPreferences& f) {
      EXPECT_EQ(f.Langs->Items(), (QStringList{"Deutsch", "English", "Francais"}));
      EXPECT_EQ(f.ExtensBox->Items()->Count(), 3);
      QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    }));
    for (auto [got, want] : std::initializer_list<std::pair<bool, bool>>{{out.Clipping, v.Clipping},
                                                                         {out.OptimBrush, v.OptimBrush},
                                                                         {out.InstBrush, v.InstBrush},
                                                                         {out.AntiAlias, v.AntiAlias},
                                                                         {out.FixRefresh, v.FixRefresh},
                                                                         {out.ShowTOD, v.ShowTOD},
                                                                         {out.ResizeNeigh, v.ResizeNeigh},
                                                                         {out.FlatIcons, v.FlatIcons},
                                                                         {out.MaxPX, v.MaxPX},
                                                                         {out.AlwaysDock, v.AlwaysDock},
                                                                         {out.MinToTaskbar, v.MinToTaskbar},
                                                                         {out.BackupFiles, v.BackupFiles},
                                                                         {out.AutoLoadPalette, v.AutoLoadPalette},
                                                                         {out.AutoReload, v.AutoReload},
                                                                         {out.CacheThumbs, v.CacheThumbs},
                                                                         {out.UsePXC, v.UsePXC},
                                                                         {out.UseAdobe, v.UseAdobe},
                                                                         {out.ColorInHex, v.ColorInHex},
                                                                         {out.UseGamma, v.UseGamma},
                                                                         {out.UseDefaults, v.UseDefaults}})
      EXPECT_EQ(got, want);
    EXPECT_EQ(out.Level, v.Level);
    // Only the flags and Level differ between the rounds, so the rest is compared with the literal
    // values from above.
    EXPECT_EQ(out.FileListLength, 9);
    EXPECT_EQ(out.UndoMem, 77);
    EXPECT_EQ(out.UndoDisk, 123);
    EXPECT_EQ(out.UndoDir, "/tmp/undo here/");
    // In the flipped round UseAdobe is off, and the folder must still come back.
    EXPECT_EQ(out.AdobeLoc, "/opt/filters/");
    EXPECT_EQ(out.LangIndex, 2);
    EXPECT_EQ(out.ExtensStates, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(out.PalEntries, 64);
    EXPECT_EQ(out.DefPal, "/home/u/warm.pal");
    // In the flipped round gamma is off and defaults are on, which disables the bars, yet their
    // positions must be read back unchanged, the negative red offset included.
    EXPECT_EQ(out.GreyGamma, 250);
    EXPECT_EQ(out.RedGamma, -7);
    EXPECT_EQ(out.GreenGamma, 3);
    EXPECT_EQ(out.BlueGamma, 20);
  }
}

TEST_F(PreferencesDialogTest, BrowsingPicksAFolderOrAFileAndCancelKeepsTheText) {
  std::vector<QString> titles;
  QString answer;
  bool choose = true;
  // Stands in for showing any common dialog: it notes what the dialog was opened with, fills in
  // the prepared answer and returns whether the user chose something. Nothing is filled in when
  // choose is false, as with a real Cancel.
  auto previous = platform::SetDialogRunner([&](platform::TCommonDialog* d) {
    if (auto* browse = dynamic_cast<kit::TBrowseFolderDlg*>(d)) {
      titles.push_back(browse->DialogText());
      if (choose) browse->SetFolderName(answer);
      return choose;
    }
    auto* open = dynamic_cast<platform::TOpenDialog*>(d);
    // The file dialog is noted by its starting folder, the folder dialogs by their prompt.
    titles.push_back(open->InitialDir());
    if (choose) open->SetFileName(answer);
    return choose;
  });
  TPrefsValues values;
  values.UndoDir = "/old/undo/";
  values.AdobeLoc = "/old/filters/";
  values.DefPal = "/old/a.pal";
  values.PaletteDir = "/palettes";
  Run(values, [&](TPreferences& f) {
    // The runner reads answer at the moment of the click, so it has to be set before each button
    // is pressed.
    answer = "/new/undo";
    f.UndoDirEdit->Button()->Click();
    answer = "/new/filters";
    f.AdobeLocEdit->Button()->Click();
    answer = "/palettes/cool.pal";
    f.DefPalEdit->Button()->Click();
    EXPECT_EQ(f.UndoDirEdit->Text(), "/new/undo");
    EXPECT_EQ(f.AdobeLocEdit->Text(), "/new/filters");
    EXPECT_EQ(f.DefPalEdit->Text(), "/palettes/cool.pal");
    // From here the dialogs are cancelled. The fields must keep the paths just picked, not fall
    // back to the ones the dialog opened with.
    choose = false;
    for (kit::TComboEdit* e : {f.UndoDirEdit, f.AdobeLocEdit, f.DefPalEdit}) e->Button()->Click();
    EXPECT_EQ(f.UndoDirEdit->Text(), "/new/undo");
    EXPECT_EQ(f.AdobeLocEdit->Text(), "/new/filters");
    EXPECT_EQ(f.DefPalEdit->Text(), "/palettes/cool.pal");
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  // The runner refers to locals of this test, so it must be removed before they go out of scope.
  platform::SetDialogRunner(previous);
  const QString undo = LangText(QStringLiteral("BrowseUndoDir")), adobe = LangText(QStringLiteral("BrowseAdobeDir"));
  // Two rounds of three buttons. The palette dialog starts in PaletteDir both times, not in /old,
  // where the first DefPal lay.
  EXPECT_EQ(titles, (std::vector<QString>{undo, adobe, "/palettes", undo, adobe, "/palettes"}));
}

}  // namespace

}  // namespace preferences_form_test
