// The non-client control: margins from WM_NCCALCSIZE, frame painting and
// presses on the frame, as a child window and as a top-level one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/frame_geometry.h"
#include "platform/ncontrol.h"

namespace ncontrol_test {

using namespace platform;

namespace {

// A frame of 3 pixels left, 5 on top, none elsewhere; the top strip is a
// "caption" answering HTCAPTION.
class Framed : public TNonClientControl {
public:
  using TNonClientControl::TNonClientControl;
  std::vector<std::pair<unsigned, int>> presses;
  int paints = 0;

protected:
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_NCCALCSIZE: reinterpret_cast<QRect*>(m.LParam)->adjust(3, 5, 0, 0); return;
      case WM_NCPAINT:
        ++paints;
        NCCanvas()->fillRect(rect(), Qt::red);
        return;
      case WM_NCHITTEST:
        if (mapFromGlobal(LParamToPoint(m.LParam)).y() < 5) {
          m.Result = HTCAPTION;
          return;
        }
        break;
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK: presses.emplace_back(m.Msg, int(m.WParam)); return;
    }
    TNonClientControl::Dispatch(m);
  }
};

TEST(NonClientControl, ClientAreaFollowsTheMarginsInBothKindsOfWindow) {
  QWidget host;
  for (QWidget* parent : {&host, static_cast<QWidget*>(nullptr)}) {
    Framed c(nullptr, parent);
    c.SetBounds(10, 10, 50, 40);
    EXPECT_EQ(c.WindowClientRect(), QRect(3, 5, 47, 35));
    EXPECT_EQ(c.ClientWidth(), 47);
    EXPECT_EQ(c.ClientHeight(), 35);
    c.SetBounds(10, 10, 2, 2);  // margins larger than the window: an empty client
    EXPECT_EQ(c.ClientWidth(), 0);
  }
}

TEST(NonClientControl, PressesOnTheFrameArriveWithTheirHitCode) {
  QWidget host;
  host.resize(200, 200);
  Framed c(nullptr, &host);
  c.SetBounds(10, 10, 50, 40);
  host.show();
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(20, 2));
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(1, 20));
  QTest::mouseDClick(&c, Qt::LeftButton, {}, QPoint(20, 2));
  ASSERT_GE(c.presses.size(), 3u);
  EXPECT_EQ(c.presses[0], std::make_pair(unsigned(WM_NCLBUTTONDOWN), int(HTCAPTION)));
  EXPECT_EQ(c.presses[1], std::make_pair(unsigned(WM_NCLBUTTONDOWN), int(HTBORDER)));
  EXPECT_EQ(c.presses.back(), std::make_pair(unsigned(WM_NCLBUTTONDBLCLK), int(HTCAPTION)));
}

TEST(NonClientControl, FramePaintsAreCoalesced) {
  QWidget host;
  host.resize(200, 200);
  Framed c(nullptr, &host);
  c.SetBounds(10, 10, 50, 40);
  host.show();
  QApplication::processEvents();
  const int before = c.paints;
  for (int i = 0; i < 10; ++i) c.RedrawFrame();
  QApplication::processEvents();
  EXPECT_EQ(c.paints, before + 1);
  const QImage shot = c.grab().toImage();
  EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(20, 20), QColor(Qt::red));  // the client area is not the frame's
}

}  // namespace

}  // namespace ncontrol_test
