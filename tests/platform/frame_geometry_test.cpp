/*
 * Pins down the arithmetic of a window frame without creating a window. A border style and a set
 * of icons go through FormWindowStyle, and the resulting style bits feed the functions for the
 * caption, the client area, the buttons and the hit test, so a wrong style shows up in several
 * tests at once. The later tests cover the rectangles of sizing and maximising. The tests are
 * tables of literal pixel values worked out for one window size, so a change to a frame metric
 * means going through them together.
 */
#include <gtest/gtest.h>

#include <QMetaEnum>

#include "platform/frame_geometry.h"

namespace frame_geometry_test {

using namespace platform;

namespace {

// The right and bottom pixels of this window are x = 299 and y = 199, which the tables use for the
// far edges.
const QSize kWindow(300, 200);
constexpr TBorderIcons kAllIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize | biHelp);
constexpr TBorderIcons kDefaultIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize);

// Gives the enumerator's own name for failure messages, which works because the enum is registered
// with Qt's meta-object system.
const char* Name(TFormBorderStyle s) { return QMetaEnum::fromType<TFormBorderStyle>().valueToKey(s); }

}  // namespace

TEST(FrameGeometry, StyleOfEachBorderStyle) {
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    unsigned style, exStyle;
  };
  const Case cases[] = {
      {bsNone, kAllIcons, WS_POPUP, 0},
      {bsSingle, kDefaultIcons, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
      {bsSizeable, kDefaultIcons, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
      // Help only where neither box is; dialogs never have the boxes.
      {bsSizeable, kAllIcons, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
      {bsSingle, TBorderIcons(biSystemMenu | biHelp), WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP},
      {bsDialog, kAllIcons, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP},
      {bsToolWindow, kAllIcons, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
      {bsSizeToolWin, kDefaultIcons, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_EX_TOOLWINDOW},
      // No button at all without the system menu.
      {bsSizeable, TBorderIcons(biMinimize | biMaximize), WS_CAPTION | WS_THICKFRAME, 0},
  };
  // Style and extended style are compared whole, so a stray extra bit fails as surely as a missing
  // one.
  for (const Case& c : cases) {
    const TWindowStyle s = FormWindowStyle(c.border, c.icons);
    EXPECT_EQ(s.Style, c.style) << Name(c.border) << " " << int(c.icons);
    EXPECT_EQ(s.ExStyle, c.exStyle) << Name(c.border) << " " << int(c.icons);
  }
}

TEST(FrameGeometry, FrameCaptionAndClientOfEachBorderStyle) {
  struct Case {
    TFormBorderStyle border;
    // Both rectangles count from the window's own top-left corner. For bsSizeable the client area
    // starts at 4 + 18 + 1 = 23 and is 200 - 23 - 4 = 173 high; its width is 300 - 2 * 4 = 292.
    QRect caption, client;
  };
  // Sizing frames are 4 pixels, fixed ones 3; the caption is 19 with the
  // line under it, 16 for tool windows.
  const Case cases[] = {
      {bsNone, QRect(), QRect(0, 0, 300, 200)},
      {bsSingle, QRect(3, 3, 294, 18), QRect(3, 22, 294, 175)},
      {bsSizeable, QRect(4, 4, 292, 18), QRect(4, 23, 292, 173)},
      {bsDialog, QRect(3, 3, 294, 18), QRect(3, 22, 294, 175)},
      {bsToolWindow, QRect(3, 3, 294, 15), QRect(3, 19, 294, 178)},
      {bsSizeToolWin, QRect(4, 4, 292, 15), QRect(4, 20, 292, 176)},
  };
  for (const Case& c : cases) {
    const TWindowStyle s = FormWindowStyle(c.border, kDefaultIcons);
    EXPECT_EQ(CaptionRectOf(s, kWindow), c.caption) << Name(c.border);
    EXPECT_EQ(ClientRectOf(s, kWindow), c.client) << Name(c.border);
  }
  // A window smaller than its frame has an empty client area, not a negative one.
  EXPECT_EQ(ClientRectOf(FormWindowStyle(bsSizeable, kDefaultIcons), QSize(6, 10)).size(), QSize(0, 0));
}

TEST(FrameGeometry, CaptionButtonsOfEachBorderStyle) {
  struct Button {
    int hit;
    QRect rect;
    bool enabled;
  };
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    // Listed from the right edge leftwards, the order in which CaptionButtons must return them,
    // since the loop compares by index.
    std::vector<Button> buttons;
  };
  // The close button of a sizeable window starts at 300 - 4 - 2 - 16 = 278. Another gap of 2 puts
  // maximise at 260, and minimise touches it at 244. Tool windows have a narrower button: 300 - 3
  // - 2 - 10 = 285.
  const Case cases[] = {
      {bsSizeable,
       kDefaultIcons,
       {{HTCLOSE, QRect(278, 6, 16, 14), true},
        {HTMAXBUTTON, QRect(260, 6, 16, 14), true},
        {HTMINBUTTON, QRect(244, 6, 16, 14), true}}},
      // One box asked for: both shown, the other disabled.
      {bsSingle,
       TBorderIcons(biSystemMenu | biMinimize),
       {{HTCLOSE, QRect(279, 5, 16, 14), true},
        {HTMAXBUTTON, QRect(261, 5, 16, 14), false},
        {HTMINBUTTON, QRect(245, 5, 16, 14), true}}},
      {bsDialog, kAllIcons, {{HTCLOSE, QRect(279, 5, 16, 14), true}, {HTHELP, QRect(261, 5, 16, 14), true}}},
      {bsDialog, kDefaultIcons, {{HTCLOSE, QRect(279, 5, 16, 14), true}}},
      {bsToolWindow, kAllIcons, {{HTCLOSE, QRect(285, 5, 10, 11), true}}},
      {bsSizeToolWin, kDefaultIcons, {{HTCLOSE, QRect(284, 6, 10, 11), true}}},
      {bsSizeable, TBorderIcons(biMinimize | biMaximize), {}},
      {bsNone, kAllIcons, {}},
  };
  for (const Case& c : cases) {
    const auto buttons = CaptionButtons(FormWindowStyle(c.border, c.icons), kWindow);
    // Stops the test on a wrong count, because the loop below indexes both lists by the same i.
    ASSERT_EQ(buttons.size(), c.buttons.size()) << Name(c.border);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i].Hit, c.buttons[i].hit) << Name(c.border) << " " << i;
      EXPECT_EQ(buttons[i].Rect, c.buttons[i].rect) << Name(c.border) << " " << i;
      EXPECT_EQ(buttons[i].Enabled, c.buttons[i].enabled) << Name(c.border) << " " << i;
    }
  }
}

TEST(FrameGeometry, HitTestOfEachBorderStyle) {
  struct Case {
    TFormBorderStyle border;
    bool zoomed;
    QPoint p;
    int hit;
  };
  // The corner reach is 4 + 18 = 22 pixels from either end: y = 21 on the left side still belongs
  // to the corner and y = 22 does not, while at the far end the corner begins at x = 300 - 22 =
  // 278.
  const Case cases[] = {
      {bsSizeable, false, {0, 0}, HTTOPLEFT},
      {bsSizeable, false, {150, 0}, HTTOP},
      {bsSizeable, false, {299, 0}, HTTOPRIGHT},
      {bsSizeable, false, {0, 100}, HTLEFT},
      {bsSizeable, false, {299, 100}, HTRIGHT},
      {bsSizeable, false, {0, 199}, HTBOTTOMLEFT},
      {bsSizeable, false, {150, 199}, HTBOTTOM},
      {bsSizeable, false, {299, 199}, HTBOTTOMRIGHT},
      // The corners reach along the sides by a caption button's size.
      {bsSizeable, false, {0, 21}, HTTOPLEFT},
      {bsSizeable, false, {0, 22}, HTLEFT},
      {bsSizeable, false, {21, 0}, HTTOPLEFT},
      {bsSizeable, false, {278, 199}, HTBOTTOMRIGHT},
      {bsSizeable, false, {277, 199}, HTBOTTOM},
      {bsSizeable, false, {6, 10}, HTSYSMENU},
      {bsSizeable, false, {150, 10}, HTCAPTION},
      {bsSizeable, false, {150, 22}, HTCAPTION},  // the line under the caption
      {bsSizeable, false, {285, 10}, HTCLOSE},
      {bsSizeable, false, {265, 10}, HTMAXBUTTON},
      {bsSizeable, false, {250, 10}, HTMINBUTTON},
      {bsSizeable, false, {277, 10}, HTCAPTION},  // between close and maximise
      {bsSizeable, false, {150, 23}, HTCLIENT},
      {bsSizeable, false, {-1, 5}, HTNOWHERE},
      {bsSizeable, false, {300, 5}, HTNOWHERE},
      // Maximised, the borders size nothing.
      {bsSizeable, true, {0, 100}, HTBORDER},
      {bsSizeable, true, {150, 0}, HTBORDER},
      {bsSizeable, true, {150, 10}, HTCAPTION},
      {bsSingle, false, {0, 0}, HTBORDER},
      {bsSingle, false, {150, 2}, HTBORDER},
      {bsSingle, false, {150, 3}, HTCAPTION},
      {bsSingle, false, {6, 10}, HTSYSMENU},
      {bsDialog, false, {6, 10}, HTCAPTION},  // no icon
      {bsDialog, false, {285, 10}, HTCLOSE},
      {bsDialog, false, {265, 10}, HTCAPTION},  // no help asked for
      {bsToolWindow, false, {290, 8}, HTCLOSE},
      {bsToolWindow, false, {6, 8}, HTCAPTION},
      {bsToolWindow, false, {150, 19}, HTCLIENT},
      {bsSizeToolWin, false, {0, 100}, HTLEFT},
      {bsSizeToolWin, false, {299, 199}, HTBOTTOMRIGHT},
      {bsNone, false, {0, 0}, HTCLIENT},
      {bsNone, false, {299, 199}, HTCLIENT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameHitTest(FormWindowStyle(c.border, kDefaultIcons), kWindow, c.p, c.zoomed), c.hit)
        << Name(c.border) << (c.zoomed ? " zoomed" : "") << " at " << c.p.x() << "," << c.p.y();
}

TEST(FrameGeometry, SizeTrackKeepsTheOppositeEdgeAndTheTrackSizes) {
  const QRect start(100, 100, 300, 200);
  // Points used as sizes: x is the width and y the height, as in the fields of TMinMaxInfo.
  const QPoint minTrack(112, 27), maxTrack(1000, 800);
  struct Case {
    unsigned edge;
    QPoint delta;
    QRect result;
  };
  // The part of the delta that the edge does not concern is ignored, as with the 7 in the first
  // case. Where a limit applies, the dragged edge gives way: pulling the left edge by 250 would
  // leave a width of 50, so the width becomes 112 and the left edge 400 - 112 = 288.
  const Case cases[] = {
      {WMSZ_RIGHT, {50, 7}, QRect(100, 100, 350, 200)},     {WMSZ_LEFT, {-20, 0}, QRect(80, 100, 320, 200)},
      {WMSZ_LEFT, {250, 0}, QRect(288, 100, 112, 200)},  // the right edge stays
      {WMSZ_TOPLEFT, {-20, -30}, QRect(80, 70, 320, 230)},  {WMSZ_TOP, {0, 190}, QRect(100, 273, 300, 27)},
      {WMSZ_BOTTOM, {0, -190}, QRect(100, 100, 300, 27)},   {WMSZ_BOTTOMRIGHT, {900, 900}, QRect(100, 100, 1000, 800)},
      {WMSZ_TOPRIGHT, {10, -10}, QRect(100, 90, 310, 210)}, {WMSZ_BOTTOMLEFT, {10, 10}, QRect(110, 100, 290, 210)},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeTrackRect(start, c.edge, c.delta, minTrack, maxTrack), c.result) << c.edge;
  EXPECT_EQ(SizingEdgeOfHit(HTBOTTOMLEFT), unsigned(WMSZ_BOTTOMLEFT));
  // Zero stands for a hit that sizes nothing.
  EXPECT_EQ(SizingEdgeOfHit(HTCAPTION), 0u);
}

TEST(FrameGeometry, MaximisedTheFrameLiesOutsideTheWorkArea) {
  const TWindowStyle sizeable = FormWindowStyle(bsSizeable, kDefaultIcons);
  // The work area starts 30 pixels below the top of the screen, so that a result taken from the
  // screen size instead would differ.
  TMinMaxInfo info = DefaultMinMaxInfo(sizeable, QRect(0, 30, 1024, 738), QSize(1024, 768));
  // The work area grown by the frame of 4 on each side: 30 - 4 = 26 for the top, 1024 + 8 = 1032
  // for the width.
  EXPECT_EQ(info.ptMaxPosition, QPoint(-4, 26));
  EXPECT_EQ(info.ptMaxSize, QPoint(1032, 746));
  EXPECT_EQ(info.ptMinTrackSize, QPoint(112, 27));
  EXPECT_EQ(MaximizedRect(info), QRect(-4, 26, 1032, 746));
  // The track sizes bound the maximised size too.
  info.ptMaxTrackSize = QPoint(500, 400);
  // The position stays as it was; just the size is cut down.
  EXPECT_EQ(MaximizedRect(info), QRect(-4, 26, 500, 400));
  const TWindowStyle dialog = FormWindowStyle(bsDialog, kDefaultIcons);
  // A dialog's fixed frame is 3 pixels thick, so it reaches out by 3 instead of 4.
  EXPECT_EQ(DefaultMinMaxInfo(dialog, QRect(0, 0, 800, 600), QSize(800, 600)).ptMaxPosition, QPoint(-3, -3));
}

TEST(FrameGeometry, MaximisedWindowKeepsOnlyWhatLiesOnTheWorkArea) {
  // Its right edge lies at x = 1024 and its bottom at y = 30 + 738 = 768.
  const QRect area(0, 30, 1024, 738);
  // The second case runs from x = -4 to 1030 and down to y = 775, so 4, 6 and 7 pixels lie
  // outside; its top at 100 is already inside, which gives 0.
  const struct {
    QRect maximised;
    QMargins cut;
  } cases[] = {
      // The system's answer: the frame all round goes.
      {QRect(-4, 26, 1032, 746), QMargins(4, 4, 4, 4)},
      // Below a main window, wider than the area: the sides and the bottom go.
      {QRect(-4, 100, 1034, 675), QMargins(4, 0, 6, 7)},
      // Within the area nothing goes; one that misses it stays whole.
      {QRect(10, 40, 500, 400), QMargins()},
      {QRect(2000, 40, 500, 400), QMargins()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaximizedCut(c.maximised, area), c.cut) << c.maximised.x() << "," << c.maximised.y();
    // A null cut is left out because the rectangle that misses the area keeps its whole size and
    // is not contained in it.
    if (!c.cut.isNull()) {
      EXPECT_TRUE(area.contains(c.maximised.marginsRemoved(c.cut)));
    }
  }
}

}  // namespace frame_geometry_test
