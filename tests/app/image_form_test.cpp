// The image windows: where they open, the list of them as windows open and
// close, switching between them, captions and the close question, fitting a
// window to its image, the zoom of the active view, and progress in its
// status bar.
#include <algorithm>

#include <QScrollBar>
#include <QTest>

#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/lang.h"
#include "components/docking/docktlbr.h"
#include "components/docking/ds_progress.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/speed_button.h"
#include "components/kit/timerlist.h"
#include "imaging/base/exception.h"
#include "platform/bitmaps.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/stdctrls.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/app/shell_fixture.h"

namespace image_form_test {

using namespace pixmora;

namespace {

using ImageFormTest = shell_test::ShellTest;

QRect Outer(TImageForm* w) { return w->WindowRect(); }

}  // namespace

// ---- windows ----

TEST_F(ImageFormTest, FirstWindowOpensBelowTheMainWindowAndTheNextCascades) {
  main->SetBounds(-30, 5, 420, 62);
  TImageForm* first = Open();
  const QRect m = main->WindowRect();
  EXPECT_EQ(Outer(first).topLeft(), QPoint(0, m.top() + m.height() - 1));
  TImageForm* second = Open();
  EXPECT_EQ(Outer(second).topLeft(), Outer(first).topLeft() + QPoint(CascadeStep(), CascadeStep()));
  EXPECT_EQ(ImgFormCount, 2);
  EXPECT_EQ(ImageForm, second);
  EXPECT_EQ(CurImage, &second->Doc);
  EXPECT_EQ(first->StatusBar->Panels()->Items(0)->Text(), "");
  EXPECT_EQ(second->StatusBar->Panels()->Items(0)->Text(), "P");
}

TEST_F(ImageFormTest, AWindowOpenedOverTheUntouchedBlankTakesItsPlace) {
  TImageForm* blank = Open();
  blank->Doc.Untouched = 1;
  TImageForm* next = Open();
  EXPECT_EQ(Outer(next).topLeft(), Outer(blank).topLeft());
  // The blank goes once the queued notice runs; a changed blank would stay.
  EXPECT_TRUE(platform::HasPostedMessage(main, UM_CLOSEUNTOUCHED, UM_CLOSEUNTOUCHED));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImgForms[0], next);
}

// The blank given up for an opened picture waits for its deletion; the
// system may give it the activation back meanwhile (the open dialog's
// parent), and the deletion may come while a load's progress refuses a
// switch of windows.
TEST_F(ImageFormTest, AClosedActiveWindowHandsOnAtOnceAndIsNotActivatedAgain) {
  TImageForm* blank = Open();
  blank->Doc.Untouched = 1;
  TImageForm* next = Open();
  ActivateImageForm(0);
  ASSERT_EQ(ImageForm, blank);
  QCoreApplication::processEvents();  // the queued notice closes the blank
  EXPECT_EQ(ImageForm, next);
  EXPECT_EQ(CurImage, &next->Doc);
  blank->FormActivate(blank);
  EXPECT_EQ(ImageForm, next);
  Progress().BeginProgress(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Progress().EndProgress();
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImageForm, next);
  EXPECT_EQ(CurImage, &next->Doc);
}

TEST_F(ImageFormTest, The33rdWindowIsRefusedWithOneMessage) {
  for (int i = 0; i < MaxImageForms; ++i) Open({8, 8});
  EXPECT_THROW(Open({8, 8}), rasteron::EOutOfMemory);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(ImgFormCount, 32);
  EXPECT_EQ(ImageForm, ImgForms[31]);
  EXPECT_EQ(main->Window1->Count(), 32 + 6);  // the windows' items, N4 and five commands
}

TEST_F(ImageFormTest, ClosingTheActiveWindowActivatesItsSuccessor) {
  TImageForm* w[4];
  for (TImageForm*& window : w) window = Open({16, 16});
  ActivateImageForm(1);
  ASSERT_EQ(ImageForm, w[1]);
  delete w[1];  // the active second of four: the old third takes its place
  ASSERT_EQ(ImgFormCount, 3);
  EXPECT_EQ(ImgForms[1], w[2]);
  EXPECT_EQ(w[2]->WindowIndex, 1);
  EXPECT_EQ(w[3]->WindowIndex, 2);
  EXPECT_EQ(ImageForm, w[2]);
  EXPECT_EQ(main->Window1->Count(), 3 + 6);

  ActivateImageForm(2);
  delete w[3];  // the newest: the new newest
  EXPECT_EQ(ImageForm, w[2]);
  delete w[2];
  EXPECT_EQ(ImageForm, w[0]);
  EXPECT_FALSE(platform::HasPostedMessage(main, UM_NEWBLANKIMAGE, UM_NEWBLANKIMAGE));
  delete w[0];  // the last: a blank image is asked for
  EXPECT_EQ(ImageForm, nullptr);
  EXPECT_EQ(CurImage, nullptr);
  EXPECT_TRUE(platform::HasPostedMessage(main, UM_NEWBLANKIMAGE, UM_NEWBLANKIMAGE));
}

// The window taking over from one closed or minimised: the preferred one
// when on the screen, else the one in front (made active last), else none.
TEST(NextActiveWindow, ThePreferredWhenShownElseTheFrontOneElseNone) {
  struct Case {
    std::vector<TWindowSight> windows;
    int preferred, expected;
  };
  const Case cases[] = {
      {{{true, 1}, {true, 2}, {true, 3}}, 1, 1},
      {{{true, 1}, {false, 5}, {true, 3}}, 1, 2},   // preferred minimised: the front one
      {{{true, 4}, {false, 5}, {true, 3}}, 1, 0},   // front by activation, not by place
      {{{true, 4}, {false, 5}, {true, 3}}, -1, 0},  // no preference
      {{{false, 1}, {false, 2}}, 0, -1},            // every one minimised: none
      {{}, 0, -1},
      {{{true, 1}}, 3, 0},  // out of range: the front one
  };
  for (const Case& c : cases) EXPECT_EQ(NextActiveWindow(c.windows, c.preferred), c.expected);
}

// Closing the active window passes over a minimised successor (activating
// it would restore it) and leaves none active when every other is minimised.
TEST_F(ImageFormTest, ClosingTheActiveWindowPassesOverMinimisedOnes) {
  TImageForm* w[3];
  for (TImageForm*& window : w) window = Open({16, 16});
  ActivateImageForm(0);
  ActivateImageForm(1);
  w[2]->showMinimized();
  ASSERT_TRUE(w[2]->IsIconic());
  delete w[1];  // its successor is minimised: the other one takes over
  EXPECT_EQ(ImageForm, w[0]);
  EXPECT_TRUE(w[2]->IsIconic());
  delete w[0];  // only the minimised one is left: none is active
  EXPECT_EQ(ImageForm, nullptr);
  EXPECT_EQ(CurImage, nullptr);
  EXPECT_TRUE(w[2]->IsIconic());
  EXPECT_FALSE(platform::HasPostedMessage(main, UM_NEWBLANKIMAGE, UM_NEWBLANKIMAGE));
  // Brought back, it is active again.
  w[2]->showNormal();
  w[2]->FormActivate(w[2]);
  EXPECT_EQ(ImageForm, w[2]);
  EXPECT_EQ(CurImage, &w[2]->Doc);
}

// The active window minimised: the window in front takes over; with none
// left on the screen the commands find no picture (File > Close closes
// nothing the user cannot see).
TEST_F(ImageFormTest, MinimisingTheActiveWindowHandsOverToTheOneInFront) {
  main->Show();
  TImageForm* a = Open({16, 16});
  TImageForm* b = Open({16, 16});
  TImageForm* c = Open({16, 16});
  ActivateImageForm(1);
  ActivateImageForm(2);
  ASSERT_EQ(ImageForm, c);
  QTest::qWait(50);  // the activations asked for have arrived
  c->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([b] { return ImageForm == b; }, 3000));
  EXPECT_EQ(CurImage, &b->Doc);
  b->showMinimized();
  a->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([] { return ImageForm == nullptr; }, 3000));
  EXPECT_EQ(CurImage, nullptr);
  main->Close1Click(nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(ImgFormCount, 3);
  EXPECT_TRUE(a->isVisible() && b->isVisible() && c->isVisible());
}

TEST_F(ImageFormTest, ActivatingSwitchesDocumentZoomAndCaptionsOnlyOnce) {
  TImageForm* a = Open({50, 40});
  TImageForm* b = Open({60, 30});
  main->SetZoomPosition(3);
  ApplyZoom();
  ASSERT_EQ(b->ZoomPos, 3);
  tools.calls.clear();
  ActivateImageForm(1);  // already active: nothing at all
  EXPECT_TRUE(tools.calls.empty());
  EXPECT_TRUE(main->ActivityTimer->Enabled());

  ActivateImageForm(0);
  EXPECT_EQ(CurImage, &a->Doc);
  EXPECT_EQ(main->ZoomPosition(), a->ZoomPos);
  EXPECT_EQ(tools.calls.front(), "SuspendTool");
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
  EXPECT_EQ(a->GradientStartColor(), platform::clActiveCaption);
  EXPECT_EQ(b->GradientStartColor(), platform::clInactiveCaption);
  EXPECT_EQ(b->GradientInactiveStopColor(), CaptionInactiveColor);
  EXPECT_EQ(a->GradientInactiveStopColor(), CaptionActiveColor);
  ActivateImageForm(1);
  EXPECT_EQ(main->ZoomPosition(), 3);  // each window keeps its zoom
  EXPECT_EQ(main->ZoomLabel->Caption(), "3");
  EXPECT_TRUE(main->Window1->Items(1)->Checked());
  EXPECT_EQ(main->Window1->Items(0)->Caption(), "[ 1] Untitled 1");
}

// ---- captions and the close question ----

TEST_F(ImageFormTest, CaptionIsTheShortNameMinimisedElseThePathAndZoom) {
  TImageForm* w = Open({20, 20}, "/pics/a.png");
  w->Doc.FileName = "/pics/a.png";
  main->SetZoomPosition(1);
  ApplyZoom();
  EXPECT_EQ(w->Caption(), "/pics/a.png [100%]");
  w->UpdateCaption(1);
  EXPECT_EQ(w->Caption(), "a.png");
  main->SetZoomPosition(-1);
  ApplyZoom();
  EXPECT_EQ(w->Caption(), "/pics/a.png [66%]");
}

// Every command ends with the caption: only a new text paints the frame.
TEST_F(ImageFormTest, TheSameCaptionAgainPaintsNothingANewOnePaintsTheFrame) {
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  TImageForm* w = Open({20, 20}, "/pics/a.png");
  w->Doc.FileName = "/pics/a.png";
  w->UpdateCaption(0);
  w->Show();
  QCoreApplication::processEvents();
  w->installEventFilter(&count);
  const QString before = w->Caption();
  w->UpdateCaption(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(count.paints, 0);
  EXPECT_EQ(w->Caption(), before);
  w->Doc.FileName = "/pics/b.png";
  w->UpdateCaption(0);
  QCoreApplication::processEvents();
  EXPECT_GT(count.paints, 0);
  EXPECT_TRUE(w->Caption().startsWith("/pics/b.png"));
  w->removeEventFilter(&count);
}

TEST_F(ImageFormTest, CloseQuestionNamesTheWindowAndAFailedSaveKeepsIt) {
  Open();
  Open();
  TImageForm* third = Open();  // untitled 3
  ActivateImageForm(0);
  // Asked about the third as the first window of the list.
  delete ImgForms[0];
  delete ImgForms[0];
  ASSERT_EQ(third->WindowIndex, 0);
  third->Doc.Modified = 1;
  // Yes saves: an untitled image through Save As, which is cancelled here.
  shell_test::ScriptedSaveDialog dialog;
  int saves = 0;
  dialog.onExecute = [&] {
    ++saves;
    EXPECT_EQ(dialog.SaveDocument, &third->Doc);  // the save works on the window asked about
  };
  boxes.answer = platform::IDYES;
  third->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Untitled 3 [1] " + QString::fromStdString(LangText("Changed")));
  EXPECT_EQ(boxes.shown[0].caption, QString::fromStdString(LangText("Warn")));
  EXPECT_EQ(boxes.shown[0].flags, 35u);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(CloseCancelled);  // still modified: the save did not happen
  EXPECT_EQ(ImgFormCount, 1);

  boxes.answer = platform::IDNO;
  EXPECT_FALSE(AskSave(third));
  EXPECT_EQ(third->Doc.Modified, 0);
}

TEST_F(ImageFormTest, NoCloseWhileAnOperationWithProgressRuns) {
  TImageForm* w = Open();
  Progress().BeginProgress(100);
  bool canClose = true;
  w->FormCloseQuery(w, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_FALSE(main->Enabled());
  Progress().EndProgress();
  w->FormCloseQuery(w, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(main->Enabled());
}

// ---- fitting ----

TEST_F(ImageFormTest, ASmallImageIsEnlargedInTheLeastWindow) {
  TImageForm* w = Open({10, 10});
  EXPECT_GE(Outer(w).width(), 192);
  EXPECT_GE(Outer(w).height(), 96);
  EXPECT_GT(ZoomFactor(), 1);
  EXPECT_EQ(w->ShowBuf->Width(), int(10 * ZoomFactor()));
}

// The least window is 192 x 96 of room for the view, whatever the frame,
// caption and status bar take: a picture smaller than that is enlarged.
TEST_F(ImageFormTest, TheLeastWindowIsOfRoomForTheView) {
  struct Case {
    QSize image;
    int position;
    QSize outer;
  };
  const Case cases[] = {
      {{40, 30}, 3, {192 + 8, 96 + 60}},  // height limits: 96 / 30
      {{10, 10}, 9, {192 + 8, 96 + 60}},  // 96 / 10
      {{19, 13}, 7, {192 + 8, 96 + 60}},  // 96 / 13
      {{200, 30}, 1, {208, 96 + 60}},     // wider than the least room: not enlarged
      {{300, 200}, 1, {308, 260}},        // larger: its own size
  };
  for (const Case& c : cases) {
    TFitRequest r;
    r.image = c.image;
    r.overhead = QSize(8, 60);
    r.topLeft = QPoint(0, 70);
    r.roomEnd = QSize(ScreenWidth, ScreenHeight);
    const TFitResult fit = FitLayout(r);
    EXPECT_EQ(fit.position, c.position) << c.image.width() << "x" << c.image.height();
    EXPECT_EQ(fit.outer, c.outer) << c.image.width() << "x" << c.image.height();
  }
}

TEST_F(ImageFormTest, ALargeImageIsReducedInAWindowEndingBeforeTheScreensEdges) {
  TImageForm* w = Open({4000, 3000});
  EXPECT_LT(ZoomFactor(), 1);
  EXPECT_EQ(Outer(w).right(), ScreenWidth - 2);  // one pixel left before the edge
  EXPECT_EQ(Outer(w).bottom(), ScreenHeight - 2);
  EXPECT_LE(w->ShowBuf->Width(), w->MaxSize->Width());
  EXPECT_LE(w->ShowBuf->Height(), w->MaxSize->Height());
  EXPECT_EQ(w->Caption(), "Untitled 1 [25%]");
}

// A taskbar along the bottom (or a panel at the right) takes its part of the
// screen: the window ends inside the work area, where a window manager
// leaves it (one reaching under the taskbar would be moved up, under the
// main window).
TEST_F(ImageFormTest, ALargeImageIsReducedInAWindowEndingInsideTheWorkArea) {
  const QRect areas[] = {QRect(0, 0, ScreenWidth, ScreenHeight - 26), QRect(0, 0, ScreenWidth - 64, ScreenHeight)};
  for (const QRect& area : areas) {
    platform::SetFixedScreen({ScreenWidth, ScreenHeight}, area);
    TImageForm* w = Open({4000, 3000});
    EXPECT_EQ(Outer(w).right(), area.right() - 1) << area.width() << "x" << area.height();
    EXPECT_EQ(Outer(w).bottom(), area.bottom() - 1) << area.width() << "x" << area.height();
    EXPECT_LE(w->ShowBuf->Height(), w->MaxSize->Height());
    delete w;
  }
}

TEST_F(ImageFormTest, EmptyDocksWidenTheWindowWhenBarsAlwaysDock) {
  TFitRequest r;
  r.image = QSize(300, 200);
  r.overhead = QSize(8, 60);
  r.topLeft = QPoint(0, 70);
  r.roomEnd = QSize(ScreenWidth, ScreenHeight);
  const TFitResult plain = FitLayout(r);
  EXPECT_EQ(plain.outer, QSize(308, 260));
  EXPECT_EQ(plain.position, 1);
  r.emptyDocks = 2;
  EXPECT_EQ(FitLayout(r).outer, QSize(308 + 120, 260));
  // A picture wider than the screen: the docks come out of the screen's width.
  r.image = QSize(4000, 100);
  EXPECT_EQ(FitLayout(r).outer.width(), ScreenWidth - 1);

  // The whole window: a bar that floats and is visible counts, a docked one not.
  AlwaysDock = true;
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(false);
  TImageForm* w = Open({300, 200});
  EXPECT_EQ(Outer(w).width(), 300 + (Outer(w).width() - w->MaxSize->Width() - 60) + 60);
  EXPECT_EQ(w->LeftDock->ToolbarCount(), 1);  // then docked into it
}

TEST_F(ImageFormTest, BarsLeavingAClosedWindowFloatAndStillPaint) {
  AlwaysDock = true;
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(true);
  TImageForm* w = Open({300, 200});
  ASSERT_EQ(w->LeftDock->ToolbarCount(), 1);
  ASSERT_EQ(w->RightDock->ToolbarCount(), 1);
  delete w;
  // The going window stops painting; the bars it gave back do not.
  for (docking::TToolbarEx* bar : {main->Toolbar, main->Palettebar}) {
    EXPECT_EQ(bar->DockedTo(), nullptr);
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(bar->Visible());  // shown with the main window, which this test leaves hidden
    EXPECT_TRUE(bar->updatesEnabled());
    for (QWidget* child : bar->findChildren<QWidget*>()) EXPECT_TRUE(child->updatesEnabled());
  }
}

TEST_F(ImageFormTest, DockedBarsKeepTheWindowHighEnoughForEveryTool) {
  TFitRequest r;
  r.image = QSize(200, 150);
  r.overhead = QSize(8, 60);
  r.topLeft = QPoint(0, 70);
  r.roomEnd = QSize(ScreenWidth, ScreenHeight);
  r.leastHeight = 340;
  const TFitResult fit = FitLayout(r);
  EXPECT_EQ(fit.outer, QSize(208, 340));
  EXPECT_EQ(fit.position, 1);  // the picture keeps its zoom; the view centres it
  r.topLeft = QPoint(0, ScreenHeight - 300);
  EXPECT_EQ(FitLayout(r).outer.height(), 299);  // no further than the screen

  // A small picture with the Tools bar of every tool docked into it.
  AlwaysDock = true;
  main->ToolPanel->SetHeight(ToolPanelHeight(16, false));
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(false);
  TImageForm* w = Open({200, 150});
  ASSERT_EQ(w->LeftDock->ToolbarCount(), 1);
  EXPECT_LE(main->Toolbar->Height(), w->LeftDock->Height());
  EXPECT_EQ(Outer(w).height(), w->LeastHeight());
  FitImageForm(w);
  EXPECT_LE(main->Toolbar->Height(), w->LeftDock->Height());
}

TEST_F(ImageFormTest, MaximisedRectangleFillsTheWorkAreaBelowTheMainWindow) {
  EXPECT_EQ(ImageFormMaximizedRect(QRect(0, 0, 1920, 1040), QRect(0, 0, 500, 60)), QRect(-4, 59, 1930, 987));
  EXPECT_EQ(ImageFormMaximizedRect(QRect(100, 30, 800, 600), QRect(300, 40, 400, 50)), QRect(96, 89, 810, 557));
}

// Maximised by the window manager on a busy machine: its maximised place
// comes before its state, and the place it gives back is that one. The
// program's own maximise still restores to the last normal place.
TEST_F(ImageFormTest, MaximisedByTheWindowManagerRestoresToTheLastNormalPlace) {
  TImageForm* w = Open();
  w->SetBounds(40, 120, 300, 260);
  QCoreApplication::processEvents();
  const QRect normal = w->geometry();
  w->setGeometry(platform::DesktopWorkArea());
  w->setWindowState(w->windowState() | Qt::WindowMaximized);
  ASSERT_TRUE(QTest::qWaitFor([w] { return w->IsZoomed(); }, 3000));
  w->Perform(platform::WM_SYSCOMMAND, platform::SC_RESTORE);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->IsZoomed());
  EXPECT_EQ(w->geometry(), normal);
}

TEST_F(ImageFormTest, NoviceLevelHidesTheTogglesAndMovesPanelAndProgressBy28) {
  TImageForm* expert = Open();
  EXPECT_TRUE(expert->AntiAliasBtn->Visible());
  Level = 0;
  TImageForm* novice = Open();
  EXPECT_FALSE(novice->AntiAliasBtn->Visible());
  EXPECT_FALSE(novice->InstBrushBtn->Visible());
  EXPECT_EQ(novice->StatusBar->Panels()->Items(0)->Width(), expert->StatusBar->Panels()->Items(0)->Width() - 28);
  EXPECT_EQ(novice->ProgressBar->Tag(), expert->ProgressBar->Tag() - 28);
  EXPECT_EQ(novice->CancelProgressBtn->Left(), expert->CancelProgressBtn->Left() - 28);
}

// The status-bar toggles carry pictures of their own, sink while their
// option is on, and a click does what the option's key does (the tools
// follow, every window's button shows the option).
TEST_F(ImageFormTest, TheTogglesShowTheirPicturesAndAClickDoesWhatTheKeyDoes) {
  struct Following : shell_test::RecordingTools {
    void AntiAliasChanged() override { calls.push_back("AntiAliasChanged"); }
    void ApplyInstantBrushOption() override { calls.push_back("ApplyInstantBrushOption"); }
  } link;
  TToolLink* previous = SetToolLink(&link);
  const bool antiAlias = AntiAlias, instBrush = InstBrush;
  AntiAlias = InstBrush = false;
  TImageForm* a = Open();
  TImageForm* b = Open();
  for (docking::TToolbarButtonEx* t : {a->AntiAliasBtn, a->InstBrushBtn}) {
    ASSERT_FALSE(t->Glyph()->Empty()) << t->Name().toStdString();
    EXPECT_EQ(t->Glyph()->Width(), 10);
  }
  EXPECT_NE(a->AntiAliasBtn->Glyph()->Image(), a->InstBrushBtn->Glyph()->Image());

  a->AntiAliasBtn->Click();
  EXPECT_TRUE(AntiAlias);
  a->InstBrushBtn->Click();
  EXPECT_TRUE(InstBrush);
  for (const char* call : {"AntiAliasChanged", "ApplyInstantBrushOption"})
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), call), 1) << call;
  for (TImageForm* w : {a, b}) {
    EXPECT_TRUE(w->AntiAliasBtn->Down());
    EXPECT_TRUE(w->InstBrushBtn->Down());
  }
  a->AntiAliasBtn->Click();
  EXPECT_FALSE(AntiAlias);
  EXPECT_FALSE(b->AntiAliasBtn->Down());

  AntiAlias = antiAlias;
  InstBrush = instBrush;
  SetToolLink(previous);
}

// ---- zoom of the active view ----

TEST_F(ImageFormTest, TinyImagesAreShownAtLeastAtZoomOne) {
  TImageForm* w = Open({3, 3});
  main->SetZoomPosition(-2);
  ApplyZoom();
  EXPECT_EQ(main->ZoomPosition(), 1);
  EXPECT_EQ(w->ShowBuf->Width(), 3);
}

TEST_F(ImageFormTest, AStepPastTheViewLimitIsTakenBackAndTheNextStartsFromThere) {
  TImageForm* w = Open({4000, 10});
  main->SetZoomPosition(8);
  ApplyZoom();
  EXPECT_EQ(w->ShowBuf->Width(), 32000);
  const QRect before = w->ShowBuf->BoundsRect();
  const int scroll = w->MaxSize->HorzPosition();
  main->SetZoomPosition(9);
  ApplyZoom();
  EXPECT_EQ(main->ZoomPosition(), 8);
  EXPECT_EQ(w->ZoomValue, 8);
  EXPECT_EQ(w->ShowBuf->BoundsRect(), before);
  EXPECT_EQ(w->MaxSize->HorzPosition(), scroll);
  main->SetZoomPosition(7);  // the next step down starts from 8
  ApplyZoom();
  EXPECT_EQ(w->ShowBuf->Width(), 28000);
}

TEST_F(ImageFormTest, ThePointUnderTheMouseStaysPut) {
  TImageForm* w = Open({600, 400});
  ASSERT_EQ(main->ZoomPosition(), 1);
  ToolContext().ViewMouse = QPoint(150, 100);
  const QPoint anchor = w->ShowBuf->pos() + QPoint(150, 100);  // box coordinates
  for (int position : {2, 4, 3}) {
    main->SetZoomPosition(position);
    ApplyZoom();
    // Image pixel (150, 100) lies under the anchor at every zoom.
    const QPoint inView = anchor - w->ShowBuf->pos();
    EXPECT_EQ(inView / position, QPoint(150, 100)) << position;
    ToolContext().ViewMouse = inView;
  }
  ToolContext().ViewMouse = QPoint(-1, -1);
}

TEST_F(ImageFormTest, ZoomClickLaysTheViewOutAtTheControlsPosition) {
  TImageForm* w = Open({100, 80});
  main->Zoom->Press(platform::btNext);
  EXPECT_EQ(main->ZoomPosition(), 2);
  EXPECT_EQ(w->ShowBuf->Width(), 200);
  EXPECT_EQ(w->Caption(), "Untitled 1 [200%]");
}

// ---- progress in the window ----

TEST_F(ImageFormTest, TheActiveWindowShowsProgressAfterTheCancelButton) {
  TImageForm* w = Open({400, 300});
  Progress().BeginProgress(50);
  EXPECT_TRUE(w->ProgressBar->Visible());
  EXPECT_EQ(w->ProgressBar->Max(), 50);
  EXPECT_EQ(w->ProgressBar->Left(), w->ProgressBar->Tag());
  ticks.Advance(150);
  Progress().StepProgress(20);
  EXPECT_EQ(w->ProgressBar->Position(), 20);
  ticks.Advance(50);
  Progress().StepProgress(30);  // 50 ms later: not moved
  EXPECT_EQ(w->ProgressBar->Position(), 20);
  Progress().EndProgress();
  EXPECT_FALSE(w->ProgressBar->Visible());
  EXPECT_TRUE(w->StatusBar->Panels()->Items(3)->Text().contains("0.05"));

  w->CancelProgressBtn->SetVisible(true);
  Progress().BeginProgress(100);
  EXPECT_EQ(w->ProgressBar->Left(), w->ProgressBar->Tag() + w->CancelProgressBtn->Width());
  EXPECT_TRUE(ProgressStepProc(10));
  w->CancelProgressBtn->Click();
  EXPECT_FALSE(ProgressStepProc(11));
  ProgressEndProc();
}

}  // namespace image_form_test
