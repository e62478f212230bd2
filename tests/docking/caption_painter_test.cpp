/*
 * Exercises a painter that draws a form's caption itself: gradient bands, button layout, system
 * menu, title text, mouse handling and what is left after its removal. A test builds a form,
 * creates the painter with that form as owner, and has CalculateCaption or Paint run before it
 * reads rectangles or compares pixels of the form's FrameImage. Positions are window coordinates,
 * counted from the outer corner of the frame, so a sizeable form's caption starts at (4, 4). Mouse
 * tests send press, move and release by hand, and those that depend on time replace the tick
 * source. The painters are left to their owner; only the last test deletes one, to see the form
 * recover.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "components/docking/caption_painter.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/properties.h"
#include "platform/ticks.h"

namespace caption_painter_test {

using namespace platform;
using docking::TCaptionPainter;

namespace {

// A form whose system menu answers without showing itself.
class MenuForm : public TForm {
public:
  using TForm::TForm;
  // Stands in for the modal menu: it takes a snapshot of the menu as it is at this moment and
  // returns the preset answer at once, so a test neither blocks nor needs a user. Whatever updates
  // the menu must have run before this call.
  unsigned TrackSystemMenu(QPoint ScreenPos) override {
    shownAt.push_back(ScreenPos);
    items.clear();
    // Separators carry no command, so they are left out. A command missing from the menu reads as
    // false through items[], just like a disabled one; a test that expects false can't tell the
    // two apart.
    for (QAction* a : GetSystemMenu()->actions())
      if (!a->isSeparator()) items[a->data().toUInt()] = a->isVisible() && a->isEnabled();
    // Zero stands for a menu without a default item.
    defaultItem = GetSystemMenu()->defaultAction() ? GetSystemMenu()->defaultAction()->data().toUInt() : 0;
    return answer;
  }
  std::vector<QPoint> shownAt;
  std::map<unsigned, bool> items;  // command: usable
  unsigned defaultItem = 0;
  unsigned answer = 0;
};

QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// Delivers the event synchronously, so its effects can be checked on the next line. The screen
// position is the window's corner plus the window point. As in Qt's own events, buttons holds the
// state after the event: a release passes none, and a move passes NoButton with the held button in
// buttons.
void SendMouse(QWidget* w, QEvent::Type type, QPoint windowPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(windowPoint), QPointF(windowPoint + w->geometry().topLeft()), button, buttons,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// Half the size is added to the corner, so an even width gives the pixel right of the middle: a 16
// by 14 button at (278, 6) gives (286, 13).
QPoint Centre(const QRect& r) { return r.topLeft() + QPoint(r.width() / 2, r.height() / 2); }

// Activation is up to the window system and arrives later, hence the wait of at most two seconds.
// False means it never came, and callers must stop there, since colours and popups depend on it.
bool Activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitForWindowActive(w, 2000);
}

const char* Name(TFormBorderStyle s) { return QMetaEnum::fromType<TFormBorderStyle>().valueToKey(s); }

}  // namespace

// The constructor refuses by throwing. The count of 0 afterwards shows that the failed painter did
// not stay behind in the panel's component list, where the panel would later meet a dead object.
TEST(CaptionPainter, OwnerMustBeAForm) {
  TPanel panel(nullptr);
  try {
    new TCaptionPainter(&panel);
    FAIL() << "a panel took a caption painter";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The CaptionPainter's owner must be a Form!");
  }
  EXPECT_EQ(panel.ComponentCount(), 0);
  EXPECT_THROW(TCaptionPainter(nullptr), Exception);
  TForm form(nullptr);
  auto* cap = new TCaptionPainter(&form);
  EXPECT_EQ(cap->Owner(), &form);
}

TEST(CaptionPainter, PublishedValuesAtCreation) {
  TForm form(nullptr);
  // Set before the painter is created, because the painter's own font is expected to start from
  // the form's font at that moment.
  form.Font()->SetName("Arial");
  auto* cap = new TCaptionPainter(&form);
  // Read by property name rather than through getters, so a renamed published property fails here
  // as well as a changed default.
  const std::pair<const char*, int> cases[] = {
      {"ActiveBeginColor", clNavy},
      {"ActiveEndColor", clBlue},
      {"ActiveFontColor", clWhite},
      {"InactiveBeginColor", clGray},
      {"InactiveEndColor", clSilver},
      {"InactiveFontColor", clSilver},
      {"NumColors", 64},
      {"AutoSize", 0},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(GetPropertyByName(cap, name).toInt(), value) << name;
  EXPECT_EQ(GetPropertyByName(cap, "ApplicationName").toString(), "");
  EXPECT_EQ(cap->ApplicationNameFont()->Name(), "Arial");  // the form's font, made bold
  EXPECT_TRUE(cap->ApplicationNameFont()->Style().testFlag(fsBold));
  EXPECT_EQ(cap->ApplicationNameFont()->Height(), form.Font()->Height());
}

// A width of 648 less a 4-pixel frame on both sides leaves 640 pixels, which 64 bands share
// evenly. Another width would need rounding of the band edges and the plain 10 * band below would
// no longer hold.
TEST(CaptionPainter, SixtyFourBandsOfTenPixelsOnA640PixelCaption) {
  TForm form(nullptr);
  form.SetBorderIcons({});  // no icon and no buttons over the bands
  form.SetBounds(0, 0, 648, 100);
  auto* cap = new TCaptionPainter(&form);
  // The channels rise by 240, fall by 180 and rise by 100, so both directions and inexact steps
  // are covered.
  const TColor begin = RGB(10, 200, 30), end = RGB(250, 20, 130);
  cap->SetActiveBeginColor(begin);
  cap->SetActiveEndColor(end);
  // The form is never shown and so never active; the argument alone selects the active colours.
  cap->Paint(true);
  ASSERT_EQ(cap->CaptionRect(), QRect(4, 4, 640, 18));
  const QImage& frame = form.FrameImage();
  for (int band = 0; band < 64; ++band) {
    // Dividing by 63, one less than the number of bands, makes the last band land exactly on the
    // end colour. Band 21 gives 10 + 80, 200 - 60 and 30 + 33, that is (90, 140, 63), over x from
    // 214 to 223.
    const QColor want(10 + MulDiv(band, 240, 63), 200 + MulDiv(band, -180, 63), 30 + MulDiv(band, 100, 63));
    for (int x = 4 + 10 * band; x < 14 + 10 * band; ++x)
      for (int y : {4, 21}) ASSERT_EQ(frame.pixel(x, y), want.rgb()) << "band " << band << " x " << x;
  }
  EXPECT_EQ(frame.pixel(4, 10), Rgb(begin));
  EXPECT_EQ(frame.pixel(643, 10), Rgb(end));

  // With a single band there is no step between colours and the divisor used above would be 0; the
  // whole width must take the begin colour.
  cap->SetNumColors(1);
  cap->Paint(true);
  for (int x : {4, 300, 643}) EXPECT_EQ(form.FrameImage().pixel(x, 10), Rgb(begin));
}

TEST(CaptionPainter, LayoutOfEachBorderStyle) {
  struct Button {
    docking::TCaptionPainterSystemButtonKind kind;
    QRect rect;
    bool enabled;
  };
  // The buttons member is the room reserved at the right end of the caption, while shown lists the
  // rectangles of the single buttons. For the sizeable form that room is 3 * 16 + 2 = 50 wide and
  // ends at 296. Close ends 2 pixels before that, another 2 separate it from maximise, and
  // minimise adjoins maximise. Minimise therefore starts at 244, 2 pixels left of the reserved
  // room.
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    int iconWidth;
    QRect buttons;
    std::vector<Button> shown;
  };
  using namespace docking;
  const TBorderIcons all(biSystemMenu | biMinimize | biMaximize | biHelp);
  const Case cases[] = {
      {bsSizeable,
       TBorderIcons(biSystemMenu | biMinimize | biMaximize),
       18,
       QRect(246, 6, 50, 14),
       {{sbClose, QRect(278, 6, 16, 14), true},
        {sbMaximize, QRect(260, 6, 16, 14), true},
        {sbMinimize, QRect(244, 6, 16, 14), true}}},
      // Help never shows beside the boxes.
      {bsSizeable,
       all,
       18,
       QRect(246, 6, 50, 14),
       {{sbClose, QRect(278, 6, 16, 14), true},
        {sbMaximize, QRect(260, 6, 16, 14), true},
        {sbMinimize, QRect(244, 6, 16, 14), true}}},
      // Without maximise the button shows, disabled.
      {platform::bsSingle,
       TBorderIcons(biSystemMenu | biMinimize),
       18,
       QRect(247, 5, 50, 14),
       {{sbClose, QRect(279, 5, 16, 14), true},
        {sbMaximize, QRect(261, 5, 16, 14), false},
        {sbMinimize, QRect(245, 5, 16, 14), true}}},
      {bsDialog,
       all,
       0,
       QRect(263, 5, 34, 14),
       {{sbClose, QRect(279, 5, 16, 14), true}, {sbHelp, QRect(261, 5, 16, 14), true}}},
      // A tool window: close only, filling the buttons' room less 2 a side.
      {bsToolWindow, all, 0, QRect(285, 5, 12, 11), {{sbClose, QRect(287, 5, 8, 11), true}}},
      {bsSizeToolWin, all, 0, QRect(284, 6, 12, 11), {{sbClose, QRect(286, 6, 8, 11), true}}},
      {bsSizeable, TBorderIcons(biMinimize | biMaximize), 0, QRect(296, 6, 0, 14), {}},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(c.border);
    form.SetBorderIcons(c.icons);
    form.SetBounds(0, 0, 300, 100);
    auto* cap = new TCaptionPainter(&form);
    // Works out the layout without painting, so the form can stay hidden.
    cap->CalculateCaption();
    EXPECT_EQ(cap->IconRect().width(), c.iconWidth) << Name(c.border);
    EXPECT_EQ(cap->ButtonsRect(), c.buttons) << Name(c.border);
    EXPECT_EQ(cap->TitleRect().left(), cap->IconRect().left() + c.iconWidth + 2) << Name(c.border);
    // QRect::right() is the last pixel inside, hence the + 1. The title ends 2 pixels before the
    // reserved room, which is exactly where the leftmost 16-pixel button begins.
    EXPECT_EQ(cap->TitleRect().right() + 1, c.buttons.left() - 2) << Name(c.border);
    int shown = 0;
    // The count catches a button that shows without being listed; the loop below catches a listed
    // one that is missing or misplaced.
    for (auto kind : {sbClose, sbMinimize, sbMaximize, sbHelp}) shown += cap->SystemButton(kind)->Shown() ? 1 : 0;
    EXPECT_EQ(shown, int(c.shown.size())) << Name(c.border);
    for (const Button& b : c.shown) {
      EXPECT_TRUE(cap->SystemButton(b.kind)->Shown()) << Name(c.border) << " " << b.kind;
      EXPECT_EQ(cap->SystemButton(b.kind)->DRect(), b.rect) << Name(c.border) << " " << b.kind;
      EXPECT_EQ(cap->SystemButton(b.kind)->Enabled(), b.enabled) << Name(c.border) << " " << b.kind;
    }
    // The frame itself draws no buttons and no icon meanwhile.
    EXPECT_FALSE(form.WindowStyle() & WS_SYSMENU) << Name(c.border);
  }
}

// CaptionPainterGetMenu brings the menu's items up to date and TrackSystemMenu then records them,
// so the two calls must come in this order. The first form covers the normal state with maximise
// taken away, the second the maximised state.
TEST(CaptionPainter, SystemMenuFollowsTheButtonsAndTheState) {
  MenuForm form(nullptr);
  form.SetBorderIcons(TBorderIcons(biSystemMenu | biMinimize));
  form.SetBounds(0, 0, 300, 100);
  auto* cap = new TCaptionPainter(&form);
  cap->CalculateCaption();
  cap->CaptionPainterGetMenu();
  form.TrackSystemMenu(QPoint());
  EXPECT_FALSE(form.items[SC_MAXIMIZE]);  // its button is disabled
  EXPECT_TRUE(form.items[SC_MINIMIZE]);
  EXPECT_FALSE(form.items[SC_RESTORE]);
  EXPECT_TRUE(form.items[SC_MOVE]);
  EXPECT_TRUE(form.items[SC_SIZE]);
  EXPECT_EQ(form.defaultItem, unsigned(SC_CLOSE));

  MenuForm zoomed(nullptr);
  zoomed.SetBounds(0, 0, 300, 100);
  auto* cap2 = new TCaptionPainter(&zoomed);
  zoomed.ShowWindow(SW_MAXIMIZE);
  cap2->CaptionPainterGetMenu();
  zoomed.TrackSystemMenu(QPoint());
  // For a maximised window the default item moves from Close to Restore, and the commands that
  // make no sense in that state are off.
  EXPECT_EQ(zoomed.defaultItem, unsigned(SC_RESTORE));
  EXPECT_TRUE(zoomed.items[SC_RESTORE]);
  EXPECT_FALSE(zoomed.items[SC_MAXIMIZE]);
  EXPECT_FALSE(zoomed.items[SC_MOVE]);
  EXPECT_FALSE(zoomed.items[SC_SIZE]);
  EXPECT_TRUE(zoomed.items[SC_MINIMIZE]);
}

// Two texts are kept apart: the form's caption, which programs read back through Caption and
// WM_GETTEXT, and the application name, which is painted and becomes the real window title.
TEST(CaptionPainter, KeepsTheCaptionTextAndPaintsTheApplicationName) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  form.SetCaption("Old");
  auto* cap = new TCaptionPainter(&form);
  EXPECT_EQ(form.Caption(), "Old");
  cap->SetApplicationName("Limit colours");
  form.RedrawFrame();
  form.UpdateFrame();
  // A deep copy, since the next redraw paints into the form's own image.
  const QImage before = form.FrameImage().copy();
  form.SetCaption("Picture");
  form.RedrawFrame();
  form.UpdateFrame();
  EXPECT_EQ(form.FrameImage(), before);  // nothing visible changed
  EXPECT_EQ(form.Caption(), "Picture");
  EXPECT_EQ(form.windowTitle(), "Limit colours");
  // The x filling makes a missing terminator visible. Room for 5 characters holds 4 of "Picture"
  // and the closing null, and the result counts only the 4. The length query below answers 7, also
  // without the null.
  char16_t buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(form.Perform(WM_GETTEXT, 5, reinterpret_cast<std::intptr_t>(buffer)), 4);
  EXPECT_EQ(QString::fromUtf16(buffer), "Pict");
  EXPECT_EQ(form.Perform(WM_GETTEXTLENGTH), 7);
}

TEST(CaptionPainter, ALongTitleStopsBeforeTheButtons) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* cap = new TCaptionPainter(&form);
  cap->SetApplicationName("Ab");
  cap->Paint(true);
  // Copied because the second Paint overwrites the image; longTitle can be a reference, as nothing
  // paints after it.
  const QImage shortTitle = form.FrameImage().copy();
  cap->SetApplicationName(QString(60, u'W'));
  cap->Paint(true);
  const QImage& longTitle = form.FrameImage();
  // Widened by 2 on the left to take in the leftmost button, which starts before ButtonsRect, and
  // by 2 above and below to cover the caption's full height: rows 6 to 19 become 4 to 21.
  const QRect buttons = cap->ButtonsRect().adjusted(-2, -2, 0, 2);
  for (int y = buttons.top(); y <= buttons.bottom(); ++y)
    for (int x = buttons.left(); x <= buttons.right(); ++x)
      ASSERT_EQ(longTitle.pixel(x, y), shortTitle.pixel(x, y)) << x << "," << y;
  // The title's own room does show more of it.
  EXPECT_NE(longTitle.copy(cap->TitleRect()), shortTitle.copy(cap->TitleRect()));
}

// The button acts on release, not on press. Until then the form holds the mouse capture, so moves
// off the button still arrive and Pressed follows the pointer.
TEST(CaptionPainter, CloseButtonClosesWhenReleasedOnIt) {
  for (const bool moveAway : {false, true}) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 100);
    auto* cap = new TCaptionPainter(&form);
    form.Show();
    cap->CalculateCaption();
    auto* close = cap->SystemButton(docking::sbClose);
    const QPoint p = Centre(close->DRect());
    SendMouse(&form, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(close->Pressed());
    EXPECT_TRUE(form.HasCapture());
    // Either a point in the client area, well below the caption, or a small shift that stays
    // inside the 16 by 14 button: a slight slip of the hand must not cancel the click.
    const QPoint release = moveAway ? QPoint(150, 60) : p + QPoint(1, 2);
    SendMouse(&form, QEvent::MouseMove, release, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(close->Pressed(), !moveAway);
    SendMouse(&form, QEvent::MouseButtonRelease, release, Qt::LeftButton, {});
    EXPECT_FALSE(close->Pressed());
    EXPECT_FALSE(form.HasCapture());
    EXPECT_EQ(form.Visible(), moveAway) << "moved away: " << moveAway;
  }
}

TEST(CaptionPainter, DoubleClickOnTheTitleMaximisesWhenItMay) {
  for (const bool maximize : {true, false}) {
    TForm form(nullptr);
    if (!maximize) form.SetBorderIcons(TBorderIcons(biSystemMenu | biMinimize));
    form.SetBounds(100, 100, 300, 100);
    auto* cap = new TCaptionPainter(&form);
    form.Show();
    cap->CalculateCaption();
    const QPoint title = Centre(cap->TitleRect());
    SendMouse(&form, QEvent::MouseButtonDblClick, title, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(form.IsZoomed(), maximize);
    SendMouse(&form, QEvent::MouseButtonRelease, title, Qt::LeftButton, {});
    if (!maximize) continue;
    // The centre is worked out again because maximising gave the title a new rectangle; the old
    // point need not lie in it.
    SendMouse(&form, QEvent::MouseButtonDblClick, Centre(cap->TitleRect()), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(form.IsZoomed());
  }
}

TEST(CaptionPainter, RightClickOnTheCaptionOpensTheSystemMenu) {
  MenuForm form(nullptr);
  form.SetBounds(100, 100, 300, 100);
  auto* cap = new TCaptionPainter(&form);
  form.Show();
  cap->CalculateCaption();
  form.answer = SC_MAXIMIZE;
  // The screen point is taken before the click, because the chosen command maximises the window
  // and moves its corner.
  const QPoint at(120, 12), screen = form.WindowToScreen(at);
  SendMouse(&form, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(form.shownAt.empty());  // on the release
  SendMouse(&form, QEvent::MouseButtonRelease, at, Qt::RightButton, {});
  ASSERT_EQ(form.shownAt.size(), 1u);
  EXPECT_EQ(form.shownAt[0], screen);
  EXPECT_TRUE(form.IsZoomed());  // the command chosen went to the window
}

TEST(CaptionPainter, TheIconOpensTheMenuAndASecondClickCloses) {
  for (const int wait : {100, 1000}) {
    // Declared before the form, so the form and its painter are destroyed while the tick source
    // still exists. Time stands still at 5000 except where the test advances it.
    TManualTickSource ticks(5000);
    TScopedTickSource scope(&ticks);
    MenuForm form(nullptr);
    form.SetBounds(100, 100, 300, 100);
    auto* cap = new TCaptionPainter(&form);
    form.Show();
    cap->CalculateCaption();
    const QPoint icon = Centre(cap->IconRect());
    SendMouse(&form, QEvent::MouseButtonPress, icon, Qt::LeftButton, Qt::LeftButton);
    // Unlike the right click, the icon opens the menu on the press already.
    ASSERT_EQ(form.shownAt.size(), 1u);
    // Below the icon, at the frame's inner corner.
    EXPECT_EQ(form.shownAt[0], form.WindowToScreen(QPoint(4, 22)));
    ticks.Advance(std::uint64_t(wait));
    SendMouse(&form, QEvent::MouseButtonRelease, icon, Qt::LeftButton, {});
    // The 500 only separates the two waits: a release after 100 ms counts as a double click and
    // closes the form, one after 1000 ms leaves it open.
    EXPECT_EQ(form.Visible(), wait > 500) << wait;
  }
}

TEST(CaptionPainter, ASecondClickOnTheIconClosesThroughTheRealMenu) {
  // The second click comes 100 ms after the first (a double click), or a
  // second later (it only closes the menu); the tick source keeps the time
  // however slowly the menu opens.
  for (const int wait : {100, 1000}) {
    SCOPED_TRACE(wait);
    TManualTickSource ticks(5000);
    TScopedTickSource scope(&ticks);
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 100);
    auto* cap = new TCaptionPainter(&form);
    form.Show();
    ASSERT_TRUE(Activate(&form));
    cap->CalculateCaption();
    const QPoint icon = Centre(cap->IconRect());
    // Taken in screen coordinates because the later clicks go to the menu's window, which has its
    // own origin.
    const QPoint iconOnScreen = form.WindowToScreen(icon);
    // A double click on the icon is no double click on the caption.
    SendMouse(&form, QEvent::MouseButtonDblClick, icon, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(form.IsZoomed());

    // Counts openings, so a menu that closes and comes straight back shows up as 2.
    int menus = 0;
    QObject::connect(form.GetSystemMenu(), &QMenu::aboutToShow, [&] { ++menus; });
    // While the menu is up every click goes to it, as a popup takes them:
    // the first click's release, then the second click, whose press closes it.
    QTimer::singleShot(0, [&] {
      // Runs from the event loop while the menu is up: it was queued before the press below, which
      // does not return until the menu has closed. With no popup there is nothing to click, and
      // the count then fails the test.
      QWidget* menu = QApplication::activePopupWidget();
      if (!menu) return;
      QWindow* w = menu->windowHandle();
      const QPoint at = w->mapFromGlobal(iconOnScreen);
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
      ticks.Advance(std::uint64_t(wait));
      QTest::mousePress(w, Qt::LeftButton, {}, at);
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    });
    // A menu that opened again would wait for the user: close it.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    guard.start(5000);
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, icon);
    // Delivers what is still queued, so that a late reopening or close has happened before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(menus, 1);  // the press that closed it does not open it again
    EXPECT_EQ(form.Visible(), wait > 500);
  }
}

TEST(CaptionPainter, ActivationSwitchesTheColours) {
  TForm a(nullptr), b(nullptr);
  a.SetBounds(0, 0, 300, 100);
  b.SetBounds(320, 0, 300, 100);
  auto* cap = new TCaptionPainter(&a);
  cap->SetActiveBeginColor(RGB(0, 0, 200));
  cap->SetInactiveBeginColor(RGB(100, 0, 0));
  a.Show();
  b.Show();
  // The caption's bottom row in its first band, so the pixel is the begin colour and neither icon
  // nor title covers it.
  const QPoint bandStart(4, 21);  // under the icon
  ASSERT_TRUE(Activate(&a));
  EXPECT_EQ(a.FrameImage().pixel(bandStart), qRgb(0, 0, 200));
  // Activating the second window takes activation from the first, which must repaint its caption
  // without being asked.
  ASSERT_TRUE(Activate(&b));
  EXPECT_EQ(a.FrameImage().pixel(bandStart), qRgb(100, 0, 0));
}

TEST(CaptionPainter, FreeingItGivesTheFormItsOwnCaption) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  auto* cap = new TCaptionPainter(&form);
  form.SetCaption("Kept by the painter");
  // While the painter lives, the window title holds the application name, which is empty here, and
  // not the caption just set.
  EXPECT_EQ(form.windowTitle(), "");
  delete cap;
  EXPECT_TRUE(form.WindowStyle() & WS_SYSMENU);
  EXPECT_EQ(form.ComponentCount(), 0);
  form.SetCaption("Picture");
  EXPECT_EQ(form.windowTitle(), "Picture");
  EXPECT_EQ(form.Caption(), "Picture");
  // With the painter gone the frame has its own close button again, and the hit test, which takes
  // screen coordinates, must find it at this spot.
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(form.WindowToScreen(QPoint(285, 12)))), HTCLOSE);
}

}  // namespace caption_painter_test
