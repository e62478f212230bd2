// The main window's messages: the untouched blank's notices, the effect
// browser's notice, the components' messages, the fit to its bars, its
// maximised place and magnetic move, the floating bars' snapping, the home
// page and the help button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "app/forms/image_form_mouse.h"
#include "app/forms/main_form_place.h"
#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "platform/extctrls.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "tests/app/shell_fixture.h"

namespace main_messages_test {

using namespace pixmora;

namespace {

class RecordingFilters : public TFilterHostLink {
public:
  void ComponentMessage(platform::TMessage& m) override {
    calls.push_back("ComponentMessage " + std::to_string(m.Msg));
    m.Result = 7;
  }
  void BrowseEffects(platform::TComponent* item) override {
    calls.push_back(item ? "BrowseEffects " + item->Name().toStdString() : "BrowseEffects none");
  }
  std::vector<std::string> calls;
};

class ReselectRecordingTools : public shell_test::RecordingTools {
public:
  void ReselectLastTool(bool hideFirst) override { calls.push_back(hideFirst ? "Reselect hide" : "Reselect"); }
};

class MainMessagesTest : public shell_test::ShellTest {
protected:
  // The notices run after the current event, as posted.
  void Post(unsigned msg, std::intptr_t lParam = 0) {
    platform::PostMessage(main, msg, 0, lParam);
    QCoreApplication::processEvents();
  }
  // Closed windows are destroyed later; let that happen.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  TImageForm* Blank() {
    TImageForm* w = Open();
    w->Doc.Untouched = 1;
    return w;
  }
  // A bar of the width given docked in the main window's bottom dock.
  docking::TToolbarEx* DockBar(int width) {
    auto* bar = new docking::TToolbarEx(main);
    auto* panel = new platform::TPanel(main);
    panel->SetBounds(0, 0, width, 22);
    panel->SetParent(bar);
    bar->SetDockedTo(main->Dock);
    return bar;
  }
};

TEST_F(MainMessagesTest, CloseUntouchedClosesTheUnchangedBlanksBesideOtherWindows) {
  struct Case {
    const char* name;
    std::vector<int> kinds;  // 0 untouched blank, 1 painted blank, 2 a file's window
    int left;
  } cases[] = {
      {"a file over the blank", {0, 2}, 1},
      {"a painted blank stays", {1, 2}, 2},
      {"two blanks beside a third window", {0, 0, 2}, 1},
      {"a lone blank stays", {0}, 1},
  };
  for (const Case& c : cases) {
    for (int kind : c.kinds) {
      TImageForm* w = kind == 2 ? Open({20, 10}, "/tmp/file.png") : Blank();
      if (kind == 1) ++w->Doc.Modified;
    }
    Post(UM_CLOSEUNTOUCHED);
    Settle();
    EXPECT_EQ(ImgFormCount, c.left) << c.name;
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
  }
}

TEST_F(MainMessagesTest, ClosingTheLastWindowOpensAnUntouchedBlankUnlessTheProgramCloses) {
  Open({20, 10}, "/tmp/file.png")->Close();
  Settle();
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImgForms[0]->Doc.Untouched, 1);
  EXPECT_EQ(QSize(ImgForms[0]->Doc.Width(), ImgForms[0]->Doc.Height()), QSize(384, 288));
  EXPECT_EQ(tools.calls.back(), "ResumeTool");

  main->Closing = true;
  ImgForms[0]->Close();
  Settle();
  EXPECT_EQ(ImgFormCount, 0);
  main->Closing = false;
}

TEST_F(MainMessagesTest, EffectBrowserNoticeReselectsThenBrowsesTheFolderOfLParam) {
  ReselectRecordingTools reselecting;
  SetToolLink(&reselecting);
  RecordingFilters filters;
  TFilterHostLink* previous = SetFilterHostLink(&filters);
  auto* folder = new platform::TMenuItem(main);
  folder->SetName("Blurs");
  Post(UM_EFFECTBROWSER, reinterpret_cast<std::intptr_t>(static_cast<platform::TComponent*>(folder)));
  EXPECT_EQ(reselecting.calls, (std::vector<std::string>{"Reselect hide", "SuspendTool", "ResumeTool"}));
  EXPECT_EQ(filters.calls, std::vector<std::string>{"BrowseEffects Blurs"});
  EXPECT_EQ(main->BrowserEffectMode, 1);
  EXPECT_EQ(main->BrowserItem, folder);
  SetFilterHostLink(previous);
  SetToolLink(&tools);
}

TEST_F(MainMessagesTest, ComponentMessagesGoToTheFilterHostsOnly) {
  RecordingFilters filters;
  TFilterHostLink* previous = SetFilterHostLink(&filters);
  for (unsigned msg : {5492u, 5493u, 5501u, 5502u}) {
    const std::intptr_t result = platform::SendMessage(main, msg, 0, 0);
    if (msg >= UM_COMPFIRST && msg <= UM_COMPLAST) {
      EXPECT_EQ(result, 7) << msg;
    }
  }
  EXPECT_EQ(filters.calls, (std::vector<std::string>{"ComponentMessage 5493", "ComponentMessage 5501"}));
  SetFilterHostLink(previous);
  // Without plug-in hosts a component is answered 0.
  EXPECT_EQ(platform::SendMessage(main, 5495, 1, 2), 0);
}

TEST_F(MainMessagesTest, FitToolbarsMakesRoomForTheHelpButtonTheMenuAndTheBottomBars) {
  main->SetTag(0);
  main->FitToolbars();
  const int helpRight = main->HelpBtn->Widget()->mapTo(main->ClientWidget(), QPoint(main->HelpBtn->Width(), 0)).x();
  EXPECT_EQ(main->ClientWidth(), helpRight + 4);
  EXPECT_EQ(main->ClientHeight(), main->MenuPanel->Height() + main->FuncDock->Height());

  main->SetTag(900);
  main->FitToolbars();
  EXPECT_EQ(main->ClientWidth(), 900);

  docking::TToolbarEx* bar = DockBar(1200);
  main->FitToolbars();
  ASSERT_GT(bar->Width(), 1200);
  EXPECT_EQ(main->ClientWidth(), bar->Width());
  EXPECT_EQ(main->ClientHeight(), main->MenuPanel->Height() + main->FuncDock->Height() + bar->Height());
}

TEST_F(MainMessagesTest, MaximisedTheWidthStaysAsTheWorkAreaGaveIt) {
  main->Show();
  main->ShowWindow(platform::SW_SHOWMAXIMIZED);
  ASSERT_TRUE(main->IsZoomed());
  const int width = main->Width();
  main->SetTag(300);
  main->FitToolbars();
  EXPECT_EQ(main->Width(), width);
  main->ShowWindow(platform::SW_RESTORE);
}

// Maximised again before the window manager answered the sizes asked while
// restored (the start's), its late answer of the restored size reaches the
// window: the bars' next fit asks for the maximised place again, not for
// that width at the bars' height.
TEST_F(MainMessagesTest, MaximisedALateAnswerOfTheRestoredSizeIsNotAskedAgain) {
  main->Show();
  main->FitToolbars();
  const QSize restored = main->size();
  main->ShowWindow(platform::SW_SHOWMAXIMIZED);
  const QRect maximised = main->WindowRect();
  ASSERT_GT(maximised.width(), restored.width());
  // The answer as the window system reports it: to the native window, whose
  // geometry the widget takes.
  main->windowHandle()->resize(restored);
  QCoreApplication::processEvents();
  ASSERT_EQ(main->size(), restored);
  ASSERT_TRUE(main->IsZoomed());
  main->FitToolbars();
  EXPECT_EQ(main->WindowRect(), maximised);
  main->ShowWindow(platform::SW_RESTORE);
}

TEST(MainFormPlace, MaximisedSpansTheWorkAreaWithItsBordersOutside) {
  EXPECT_EQ(MainFormMaximizedRect(QRect(0, 0, 1920, 1050), 62), QRect(-4, -3, 1930, 62));
  EXPECT_EQ(MainFormMaximizedRect(QRect(100, 30, 800, 600), 50), QRect(96, 27, 810, 50));
}

TEST(MainFormPlace, TheOwnRectHasTheClientHeightTheBarsGive) {
  struct Case {
    const char* name;
    QRect window;
    int clientHeight, ownClientHeight;
    QRect own;
  } cases[] = {
      {"at its own height", {0, 0, 800, 70}, 48, 48, {0, 0, 800, 70}},
      {"the window manager's maximise", {0, 19, 1024, 723}, 701, 48, {0, 19, 1024, 70}},
      {"maximised by the program, the frame cut", {-4, -3, 1034, 70}, 48, 48, {-4, -3, 1034, 70}},
      {"a stale smaller answer", {10, 0, 800, 40}, 18, 48, {10, 0, 800, 70}},
      {"not fitted yet", {10, 0, 800, 400}, 378, 0, {10, 0, 800, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(MainFormOwnRect(c.window, c.clientHeight, c.ownClientHeight), c.own) << c.name;
  // An image window below the main window stays where it is while the
  // window manager passes the main window through its maximised size.
  const QRect image(0, 69, 400, 300), area(0, 0, 1024, 749);
  EXPECT_EQ(ImageWindowBelow(image, MainFormOwnRect({0, 0, 1024, 749}, 727, 48), area, 96), image);
  EXPECT_NE(ImageWindowBelow(image, QRect(0, 0, 1024, 749), area, 96), image);
}

TEST(MainFormPlace, MovingPullsOntoTheWorkAreaAndTheFirstImageWindowBelow) {
  const QRect area(0, 0, 1920, 1040);
  struct Case {
    const char* name;
    QRect proposed;
    std::vector<int> tops;
    QPoint to;
  } cases[] = {
      {"free", {100, 100, 400, 60}, {}, {100, 100}},
      {"3 from the left", {3, 100, 400, 60}, {}, {0, 100}},
      {"4 from the left", {4, 100, 400, 60}, {}, {4, 100}},
      {"off the left", {-50, 100, 400, 60}, {}, {0, 100}},
      {"right edge within 4", {1517, 100, 400, 60}, {}, {1520, 100}},
      {"off the top", {100, -9, 400, 60}, {}, {100, 0}},
      {"bottom within 4", {100, 977, 400, 60}, {}, {100, 980}},
      {"bottom 2 above an image window", {100, 200, 400, 60}, {262}, {100, 202}},
      {"bottom 3 below one", {100, 200, 400, 60}, {257}, {100, 197}},
      {"4 away: no pull", {100, 200, 400, 60}, {264}, {100, 200}},
      {"the first window that fits wins", {100, 200, 400, 60}, {500, 261, 259}, {100, 201}},
  };
  for (const Case& c : cases) {
    const QRect r = MainFormMoveRect(c.proposed, area, c.tops);
    EXPECT_EQ(r.topLeft(), c.to) << c.name;
    EXPECT_EQ(r.size(), c.proposed.size()) << c.name;
  }
}

TEST(MainFormPlace, ImageWindowsTheTallerMainWindowCoversStartBelowIt) {
  const QRect main(0, 0, 505, 95);  // its bottom row is 94
  struct Case {
    const char* name;
    QRect window;
    int top;
  } cases[] = {
      {"placed under the shorter main window", {0, 68, 337, 318}, 94},
      {"just under the main window", {0, 94, 337, 318}, 94},
      {"further down", {0, 200, 337, 318}, 200},
      {"beside the main window", {505, 30, 300, 300}, 30},
      {"overlapping it from the side", {400, 30, 300, 300}, 94},
      {"above the main window's top", {0, -20, 300, 300}, -20},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageWindowTopBelow(c.window, main), c.top) << c.name;
}

TEST(MainFormPlace, AnImageWindowMovedBelowTheMainWindowEndsInsideTheWorkArea) {
  const QRect main(0, 0, 505, 95), area(0, 0, 1024, 740);
  struct Case {
    const char* name;
    QRect window, to;
  } cases[] = {
      {"reaching the area's bottom: lower by what it moved", {0, 68, 337, 672}, {0, 94, 337, 646}},
      {"ending above the bottom with room to spare: moved only", {0, 68, 337, 318}, {0, 94, 337, 318}},
      {"just fitting once moved", {0, 68, 337, 646}, {0, 94, 337, 646}},
      {"not covered: left as it is, even past the bottom", {0, 200, 337, 600}, {0, 200, 337, 600}},
      {"never lower than the least height", {0, 68, 337, 672}, {0, 94, 337, 646}},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageWindowBelow(c.window, main, area, 96), c.to) << c.name;
  // A work area too low for the least height keeps the least height.
  EXPECT_EQ(ImageWindowBelow({0, 68, 337, 100}, main, QRect(0, 0, 1024, 150), 96), QRect(0, 94, 337, 96));
}

// A stored place from a larger screen, a second screen or off an edge: the
// window comes wholly inside the work area of the screen holding most of it.
TEST(MainFormPlace, AStoredPlaceComesInsideTheWorkAreaOfItsScreen) {
  const std::vector<QRect> one = {QRect(0, 0, 1600, 1000)};
  const std::vector<QRect> two = {QRect(0, 0, 1600, 1000), QRect(1600, 200, 1280, 1024)};
  struct Case {
    const char* name;
    std::vector<QRect> areas;
    QPoint stored;
    QPoint to;
  } cases[] = {
      {"inside: kept", one, {300, 200}, {300, 200}},
      {"far right and low (a larger screen's)", one, {5000, 3000}, {1100, 938}},
      {"off the left: the menus show", one, {-300, 10}, {0, 10}},
      {"above the top", one, {200, -40}, {200, 0}},
      {"past the right edge in part", one, {1400, 10}, {1100, 10}},
      {"on the second screen: kept there", two, {2000, 600}, {2000, 600}},
      {"mostly on the second screen, past its bottom", two, {1700, 1200}, {1700, 1162}},
      {"beyond the second screen", two, {4000, 100}, {2380, 200}},
      {"across both, more on the first", two, {1300, 300}, {1100, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MainFormInsideWorkArea(QRect(c.stored, QSize(500, 62)), c.areas), QRect(c.to, QSize(500, 62))) << c.name;
  // Wider than the area: its left edge, and so its menus, stay on it.
  EXPECT_EQ(MainFormInsideWorkArea(QRect(-300, 5, 2000, 62), one).topLeft(), QPoint(0, 5));
}

// A new image window: where asked when its least size fits there on the
// screen and not under the main window; else below the main window, else
// above it at the work area's top, else as low as possible on the screen.
TEST(MainFormPlace, ANewImageWindowStartsOnTheScreenAndNotUnderTheMainWindow) {
  const QRect area(0, 0, 1600, 1000);
  const QSize least(200, 150);
  struct Case {
    const char* name;
    QRect main;
    QPoint asked;
    QPoint to;
  } cases[] = {
      {"below the main window", {0, 0, 500, 62}, {0, 61}, {0, 61}},
      {"cascaded", {0, 0, 500, 62}, {24, 85}, {24, 85}},
      {"cascaded past the bottom: below the main window", {0, 0, 500, 62}, {24, 900}, {24, 61}},
      {"cascaded past the right", {0, 0, 500, 62}, {1500, 85}, {1400, 85}},
      {"the main window at the bottom: above it", {500, 938, 500, 62}, {500, 999}, {500, 0}},
      {"beside the main window at the bottom", {500, 938, 500, 62}, {1100, 700}, {1100, 700}},
      {"room below too small: above", {0, 800, 500, 62}, {0, 861}, {0, 0}},
      {"asked under the main window", {0, 300, 500, 62}, {10, 320}, {10, 361}},
      {"off the left", {0, 0, 500, 62}, {-40, 61}, {0, 61}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewImageWindowPlace(c.asked, least, c.main, area), c.to) << c.name;
  // A main window filling all but 100 rows: below it, on the screen.
  EXPECT_EQ(NewImageWindowPlace({0, 899}, least, QRect(0, 0, 500, 900), area), QPoint(0, 850));
}

TEST(MainFormPlace, FloatingBarsSnapToTheWorkAreaTheMainWindowAndImageWindows) {
  const QRect area(0, 0, 1920, 1040), main(0, 0, 600, 62);
  const std::vector<QRect> windows = {QRect(0, 61, 400, 300)};
  struct Case {
    const char* name;
    QRect bar;
    QPoint to;
  } cases[] = {
      {"free", {900, 400, 60, 200}, {900, 400}},
      {"partly off the left", {-20, 400, 60, 200}, {0, 400}},
      {"under the main window", {900, 66, 60, 200}, {900, 61}},
      {"5 from an image window's right edge", {404, 400, 60, 200}, {400, 400}},
      {"right edge near the work area's", {1855, 400, 60, 200}, {1860, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatingBarPlace(c.bar, area, main, windows), c.to) << c.name;
}

class RecordingViewer : public platform::THelpViewer {
public:
  bool Open(const QUrl& page) override {
    pages.push_back(page.toString());
    return works;
  }
  std::vector<QString> pages;
  bool works = true;
};

TEST_F(MainMessagesTest, HomePageOpensOurAddressOrSaysTheBrowserCouldNot) {
  RecordingViewer viewer;
  platform::THelpViewer* previous = platform::SetHelpViewer(&viewer);
  main->Homepage1->OnClick(main->Homepage1);
  ASSERT_EQ(viewer.pages.size(), 1u);
  EXPECT_EQ(viewer.pages[0], QString::fromLatin1(HomepageAddress));
  EXPECT_TRUE(boxes.shown.empty());

  viewer.works = false;
  main->HomepageClick(nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, LangText(QStringLiteral("CantOpenBrowser")));
  EXPECT_EQ(boxes.shown[0].caption, LangText(QStringLiteral("Err")));
  platform::SetHelpViewer(previous);
}

TEST_F(MainMessagesTest, APressOnTheBarsClosesThePopUps) {
  int closed = 0;
  PopUpClosers.push_back([&] { ++closed; });
  main->ToolPanel->OnMouseDown(main->ToolPanel, platform::mbLeft, {}, 1, 1);
  main->Palettebar->OnMouseDown(main->Palettebar, platform::mbLeft, {}, 1, 1);
  EXPECT_EQ(closed, 2);
  PopUpClosers.clear();
}

TEST_F(MainMessagesTest, EveryMenuItemIsNamedAndOnlyBoundOnesAreOffered) {
  std::function<void(platform::TMenuItem*)> walk = [&](platform::TMenuItem* menu) {
    for (int i = 0; i < menu->Count(); ++i) {
      platform::TMenuItem* item = menu->Items(i);
      if (item->Caption() == "-") continue;
      if (item->Count() > 0) {
        EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
        walk(item);
      } else if (!item->OnClick) {
        EXPECT_FALSE(item->Enabled()) << item->Name().toStdString() << " offers nothing";
      }
    }
  };
  platform::TMenuItem* root = main->MainMenu1->Items();
  ASSERT_EQ(root->Count(), 8);
  walk(root);
  for (platform::TMenuItem* item : {main->New1, main->OpenImage, main->Save1, main->Exit1, main->Crop2,
                                    main->ToolbarVisib, main->Center1, main->Tod1})
    EXPECT_FALSE(item->Name().isEmpty());
  EXPECT_EQ(main->Image1->Items(main->Image1->Count() - 1), main->N3) << "plug-in items follow N3";
}

}  // namespace

namespace {

TEST_F(MainMessagesTest, TheFloatingBarsStayAboveTheMainWindowOnlyOrAboveAll) {
  main->SetToolbarsFloatingMode(true);
  EXPECT_EQ(main->Toolbar->FloatingMode(), docking::fmOnTopOfParentForm);
  EXPECT_EQ(main->Palettebar->FloatingMode(), docking::fmOnTopOfParentForm);
  main->SetToolbarsFloatingMode(false);
  EXPECT_EQ(main->Toolbar->FloatingMode(), docking::fmOnTopOfAllForms);
  EXPECT_EQ(main->Palettebar->FloatingMode(), docking::fmOnTopOfAllForms);
}

TEST_F(MainMessagesTest, TheHelpButtonShowsTheCurrentToolsPage) {
  std::vector<int> asked;
  platform::Application()->OnHelp = [&](int context) { asked.push_back(context); };
  ASSERT_TRUE(main->HelpBtn->Enabled());
  main->HelpBtn->OnClick(main->HelpBtn);
  platform::Application()->OnHelp = nullptr;
  EXPECT_EQ(asked, std::vector<int>{Tools().CurrentToolAttributes().HelpContext});
}

}  // namespace

namespace {

TEST_F(MainMessagesTest, TheApplicationsActivationColoursTheCaptions) {
  TImageForm* w = Open();
  CaptionActiveColor = platform::TColor(0x00C08040);
  CaptionInactiveColor = platform::TColor(0x00808080);
  main->AppDeactivate();
  EXPECT_TRUE(AppInactive);
  EXPECT_EQ(main->Cap->InactiveBeginColor(), platform::clInactiveCaption);
  EXPECT_EQ(main->Cap->InactiveEndColor(), CaptionInactiveColor);
  EXPECT_EQ(w->GradientInactiveStopColor(), CaptionInactiveColor);

  // Active, the main window looks active even while an image window has
  // the focus, and so does the active image window.
  main->AppActivate();
  EXPECT_FALSE(AppInactive);
  EXPECT_EQ(main->Cap->InactiveBeginColor(), platform::clActiveCaption);
  EXPECT_EQ(main->Cap->InactiveEndColor(), CaptionActiveColor);
  EXPECT_EQ(w->GradientInactiveStopColor(), CaptionActiveColor);
  CaptionActiveColor = platform::clGradientActiveCaption;
  CaptionInactiveColor = platform::clGradientInactiveCaption;
}

TEST_F(MainMessagesTest, MinimisedTheImageWindowsHide) {
  TImageForm* a = Open();
  TImageForm* b = Open();
  ASSERT_TRUE(a->isVisible() && b->isVisible());
  main->AppMinimize();
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(b->isVisible());
}

// The main window grows with its bars: the image windows it now covers start
// below it again; one lower down stays.
TEST_F(MainMessagesTest, AMainWindowThatGrowsKeepsTheImageWindowsBelowIt) {
  main->Show();
  main->FitToolbars();
  TImageForm* covered = Open({100, 80});
  TImageForm* lower = Open({100, 80});
  const QRect before = main->WindowRect();
  ASSERT_EQ(covered->Top(), before.top() + before.height() - 1);
  const int lowerTop = before.top() + before.height() + 100;
  lower->SetBounds(lower->Left(), lowerTop, lower->Width(), lower->Height());
  docking::TToolbarEx* bar = DockBar(200);
  main->FitToolbars();
  const QRect taller = main->WindowRect();
  ASSERT_GT(taller.height(), before.height());
  EXPECT_EQ(covered->Top(), taller.top() + taller.height() - 1);
  EXPECT_EQ(lower->Top(), lowerTop);
  // Shorter again: the window pushed down goes back up with it; the one the
  // user moved since stays.
  const QRect movedPlace(covered->Left() + 30, covered->Top(), covered->Width(), covered->Height());
  TImageForm* moved = Open({100, 80});
  moved->SetBounds(movedPlace.left(), before.top() + before.height() + 5, moved->Width(), moved->Height());
  docking::TToolbarEx* bar2 = DockBar(200);
  main->FitToolbars();
  const int pushedRow = main->WindowRect().top() + main->WindowRect().height() - 1;
  ASSERT_EQ(covered->Top(), pushedRow);
  ASSERT_EQ(moved->Top(), pushedRow);
  moved->SetBounds(moved->Left(), pushedRow + 40, moved->Width(), moved->Height());
  bar2->SetDockedTo(nullptr);
  delete bar2;
  bar->SetDockedTo(nullptr);
  delete bar;
  main->FitToolbars();
  ASSERT_EQ(main->WindowRect().height(), before.height());
  EXPECT_EQ(covered->Top(), before.top() + before.height() - 1);
  EXPECT_EQ(moved->Top(), pushedRow + 40);
  EXPECT_EQ(lower->Top(), lowerTop);
}

// A height the window manager gives the main window and its bars do not
// (its maximise on the way, a late answer): the image windows stay where
// they are, and the main window takes its own height back.
TEST_F(MainMessagesTest, AHeightOfTheWindowManagersLeavesTheImageWindowsAndGoesBack) {
  main->Show();
  main->FitToolbars();
  TImageForm* w = Open({100, 80});
  const QRect place = w->WindowRect(), own = main->WindowRect();
  main->resize(main->width(), main->height() + 300);
  EXPECT_EQ(w->WindowRect(), place);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main->WindowRect() == own; }, 3000)) << main->height();
  EXPECT_EQ(w->WindowRect(), place);
}

// Maximised by the window manager (its state and its size): the main window
// takes the place the program's own maximise gives it, the work area's width
// along its top at its own height, and the image windows stay as they were.
TEST_F(MainMessagesTest, MaximisedByTheWindowManagerTheMainWindowTakesItsOwnMaximisedPlace) {
  main->Show();
  main->FitToolbars();
  TImageForm* w = Open({100, 80});
  const QRect place = w->WindowRect(), normal = main->geometry();
  main->ShowWindow(platform::SW_SHOWMAXIMIZED);
  const QRect own = main->WindowRect();
  ASSERT_EQ(own.topLeft(), QPoint(-4, -3));
  main->ShowWindow(platform::SW_RESTORE);
  ASSERT_EQ(main->geometry(), normal);

  main->setWindowState(Qt::WindowMaximized);
  main->resize(1000, 700);
  EXPECT_EQ(w->WindowRect(), place);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->IsZoomed(); }, 3000));
  EXPECT_FALSE(main->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(main->WindowRect(), own);
  EXPECT_EQ(w->WindowRect(), place);
  // Its restore gives the place it had before.
  main->ShowWindow(platform::SW_RESTORE);
  EXPECT_EQ(main->geometry(), normal);
  EXPECT_EQ(w->WindowRect(), place);
}

// The main window restored: every window the minimise hid is back, also the
// active one that the window manager minimised with the main window, and
// one the user had minimised before stays minimised.
TEST_F(MainMessagesTest, RestoredEveryWindowShownBeforeComesBack) {
  TImageForm* minimised = Open();
  TImageForm* back = Open();
  TImageForm* front = Open();
  minimised->ShowWindow(platform::SW_MINIMIZE);
  ASSERT_EQ(ImageForm, front);
  main->AppMinimize();
  front->setWindowState(front->windowState() | Qt::WindowMinimized);
  main->AppRestore();
  for (TImageForm* w : {back, front}) {
    EXPECT_TRUE(w->isVisible()) << w->WindowIndex;
    EXPECT_FALSE(w->isMinimized()) << w->WindowIndex;
  }
  EXPECT_TRUE(minimised->isMinimized());
  EXPECT_EQ(ImageForm, front);
  // A window manager that clears the states of a withdrawn window (xfwm4)
  // has Qt take the one minimised before for restored meanwhile: it still
  // comes back minimised.
  main->AppMinimize();
  minimised->setWindowState(minimised->windowState() & ~Qt::WindowMinimized);
  main->AppRestore();
  EXPECT_TRUE(minimised->isVisible());
  EXPECT_TRUE(minimised->isMinimized());
  EXPECT_FALSE(front->isMinimized());
}

}  // namespace

}  // namespace main_messages_test
