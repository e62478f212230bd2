/*
 * Tests a paint device that stores just the part of a window outside its client area. The main
 * test runs the same painting twice, once on the store and once on an ordinary image of the
 * window's size, and demands equal pixels after the client area has been blanked in the image. The
 * store must be given its layout before a painter opens on it, and the painter must have ended
 * before the layout can change. The remaining tests cover the memory it takes and what survives a
 * new layout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/frame_store.h"

namespace frame_store_test {

using platform::TFrameStore;

namespace {

const QSize kWindow(240, 160);
// This leaves a band of 23 rows on top and strips of 4 pixels at the left, right and bottom: 240 -
// 4 - 232 = 4 and 160 - 23 - 133 = 4.
const QRect kClient(4, 23, 232, 133);  // a sizeable frame's client area
const QColor kFace(192, 192, 192);

// What a window-sized image shows of the painting outside the client area.
QImage Reference(const std::function<void(QPainter&)>& paint, const QRect& client = kClient) {
  QImage image(kWindow, QImage::Format_RGB32);
  // The same colour that Layout gets, so pixels that no painting touches agree as well.
  image.fill(kFace);
  {
    // The inner scope ends this painter before the next one opens, since an image takes one active
    // painter at a time.
    QPainter p(&image);
    paint(p);
  }
  // Blanks the client area last, because Compose shows the face colour there whatever was painted.
  QPainter(&image).fillRect(client, kFace);
  return image;
}

QImage Stored(TFrameStore& store, const std::function<void(QPainter&)>& paint) {
  {
    // The scope makes sure the painting is finished before the parts are put together.
    QPainter p(&store);
    paint(p);
  }
  return store.Compose(kFace);
}

QImage Pattern() {
  QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
  // Neighbouring pixels differ in both directions, so an image drawn one pixel off in some part of
  // the store changes the result.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 36, y * 60, 200 - x * 20, 255));
  // One transparent hole, through which the earlier painting has to show.
  image.setPixel(3, 2, qRgba(0, 0, 0, 0));
  return image;
}

// Where two pictures first differ, for the message.
std::string FirstDifference(const QImage& a, const QImage& b) {
  // Guards the loop, which reads b at the coordinates of a.
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("at %1,%2: %3 against %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16)
            .toStdString();
  return "none";
}

struct Case {
  const char* name;
  std::function<void(QPainter&)> paint;
};

}  // namespace

TEST(FrameStore, EveryPartHoldsThePixelsAWindowSizedImageWould) {
  // Each painting crosses from one stored part into another, where an offset or a clip applied to
  // one part alone would show.
  const Case cases[] = {
      {"a column of colour at every x",
       [](QPainter& p) {
         for (int x = 0; x < kWindow.width(); ++x) p.fillRect(x, 0, 1, kWindow.height(), QColor(x, 255 - x, x / 2));
       }},
      {"text over the caption's band and the left strip",
       [](QPainter& p) {
         QFont f = p.font();
         f.setPixelSize(17);
         f.setUnderline(true);
         p.setFont(f);
         p.setPen(QColor(0, 0, 128));
         // The rectangle starts left of the window and spans y = 10 to 37, so the glyphs run
         // across the lower edge of the band at 23 into the client area.
         p.drawText(QRect(-3, 10, 230, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Frame Wgjy 123"));
         p.drawText(QPointF(200, 158), QStringLiteral("Qy"));
       }},
      {"a smoothly scaled image over both strips and the bottom",
       [](QPainter& p) {
         p.setRenderHint(QPainter::SmoothPixmapTransform);
         // Reaches from x = 1 to 238 and from y = 60 to 158, touching the left, right and bottom
         // strips with one scaled image.
         p.drawImage(QRect(1, 60, 238, 99), Pattern());
         p.drawImage(QPoint(233, 2), Pattern());
         p.drawPixmap(QRect(-2, 19, 13, 9), QPixmap::fromImage(Pattern()));
         p.drawTiledPixmap(QRect(0, 150, 240, 10), QPixmap::fromImage(Pattern()), QPoint(2, 1));
       }},
      {"clips saved and restored",
       [](QPainter& p) {
         const QRect all(QPoint(0, 0), kWindow);
         p.save();
         p.setClipRect(0, 0, 120, 160);
         p.fillRect(all, Qt::red);
         p.save();
         p.translate(5, 0);
         // Moved by the translation, the region covers x = 100 to 139; intersected with the first
         // clip, 100 to 119 remains.
         p.setClipRegion(QRegion(95, 0, 40, 160), Qt::IntersectClip);
         p.fillRect(all, Qt::blue);
         p.restore();
         p.fillRect(0, 150, 240, 10, Qt::green);  // the first clip again
         // Switching clipping off keeps the clip itself, so switching it on again brings back the
         // first rectangle and the magenta line ends at x = 119.
         p.setClipping(false);
         p.fillRect(200, 10, 40, 3, Qt::darkCyan);
         p.setClipping(true);
         p.fillRect(0, 0, 240, 2, Qt::magenta);
         p.restore();
         p.fillRect(200, 0, 40, 30, Qt::yellow);  // no clip
         p.setClipPath([] {
           QPainterPath path;
           path.addEllipse(QRectF(150, 10, 90, 150));
           return path;
         }());
         p.fillRect(all, Qt::darkGreen);
       }},
      {"an antialiased path turned and scaled",
       [](QPainter& p) {
         // Turned drawing has no edges along the parts' borders, so the fractions of the
         // antialiasing must agree there as well.
         p.setRenderHint(QPainter::Antialiasing);
         p.translate(120, 80);
         p.rotate(30);
         p.scale(1.1, 0.9);
         p.setPen(QPen(Qt::darkRed, 3));
         p.setBrush(QColor(0, 0, 255, 128));
         p.drawEllipse(QRectF(-110, -70, 220, 140));
         p.drawLine(QLineF(-120, 0, 120, 3));
         const QPointF points[] = {{-100, -60}, {0, 75}, {100, -60}};
         p.drawPolyline(points, 3);
         p.drawPolygon(points, 3, Qt::WindingFill);
         p.drawConvexPolygon(points, 3);
         p.drawPoints(points, 3);
         p.setFont(QFont(p.font().family(), 30));
         p.drawText(QPointF(-115, 10), QStringLiteral("Turned text"));
       }},
      {"patterns, gradients, opacity and composition",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrushOrigin(3, 1);
         p.setBrush(QBrush(QColor(0, 90, 0), Qt::Dense5Pattern));
         p.drawRect(-1, -1, 242, 162);
         p.setBrush(QColor(250, 120, 0));
         p.drawRect(QRect(230, 60, 30, 95));
         p.setBrush(Qt::NoBrush);
         // A gradient's steps depend on where each span starts, so across a
         // part's edge they may fall a level apart: it stays in the band,
         // which starts where the window does.
         QLinearGradient g(0, 0, 240, 40);
         g.setColorAt(0, Qt::white);
         g.setColorAt(1, QColor(20, 40, 200));
         p.fillRect(0, 0, 240, 23, g);
         // Blends with what is already stored, so an error in an earlier step would carry through
         // to the result.
         p.setOpacity(0.5);
         p.fillRect(0, 0, 240, 160, QColor(255, 0, 0));
         p.setOpacity(1);
         p.setCompositionMode(QPainter::CompositionMode_Difference);
         p.fillRect(0, 100, 240, 60, Qt::white);
         p.setCompositionMode(QPainter::CompositionMode_SourceOver);
         p.setBackgroundMode(Qt::OpaqueMode);
         p.setBackground(Qt::yellow);
         p.setPen(Qt::black);
         p.drawText(QPointF(150, 16), QStringLiteral("bg"));
         const QLine lines[] = {{0, 159, 239, 150}, {238, 0, 238, 159}};
         p.setPen(QPen(Qt::darkBlue, 2));
         p.drawLines(lines, 2);
       }},
  };
  for (const Case& c : cases) {
    TFrameStore store;
    store.Layout(kWindow, kClient, kFace);
    const QImage stored = Stored(store, c.paint), reference = Reference(c.paint);
    EXPECT_TRUE(stored == reference) << c.name << ": " << FirstDifference(stored, reference);
  }
}

TEST(FrameStore, KeepsOnlyTheNonClientArea) {
  TFrameStore store;
  store.Layout(QSize(1400, 950), QRect(4, 23, 1392, 923), kFace);
  // Four bytes a pixel for 1330000 - 1284816 = 45184 pixels, about 180 kilobytes where a whole
  // window would take over 5 megabytes.
  EXPECT_EQ(store.Bytes(), std::size_t(4 * (1400 * 950 - 1392 * 923)));
  // No client area (a window too small for one): all of it.
  store.Layout(QSize(30, 20), QRect(4, 23, 22, 0), kFace);
  EXPECT_EQ(store.Bytes(), std::size_t(4 * 30 * 20));
}

TEST(FrameStore, ANewClientAreaKeepsWhatWasPaintedAtTheSameSize) {
  const auto paint = [](QPainter& p) {
    // Two painted rows and one bare row by turns, with a colour that depends on y, so content kept
    // at a wrong height is noticed.
    for (int y = 0; y < kWindow.height(); y += 3) p.fillRect(0, y, kWindow.width(), 2, QColor(y, 100, 255 - y));
  };
  TFrameStore store;
  store.Layout(kWindow, kClient, kFace);
  const QImage before = Stored(store, paint);
  // A thicker frame: what it covers of the old client area shows the face.
  const QRect thicker(8, 30, 224, 122);
  // Layout returns true when it has changed something and false, as below, when the same layout is
  // asked for again.
  EXPECT_TRUE(store.Layout(kWindow, thicker, kFace));
  QImage expected = before;
  QPainter(&expected).fillRect(thicker, kFace);
  EXPECT_EQ(store.Compose(kFace), expected);
  EXPECT_FALSE(store.Layout(kWindow, thicker, kFace));
  // Another size starts anew.
  EXPECT_TRUE(store.Layout(QSize(200, 160), thicker, kFace));
  QImage blank(200, 160, QImage::Format_RGB32);
  blank.fill(kFace);
  EXPECT_EQ(store.Compose(kFace), blank);
}

TEST(FrameStore, StaysLaidOutWhileAPainterIsOnIt) {
  TFrameStore store;
  store.Layout(kWindow, kClient, kFace);
  {
    QPainter p(&store);
    // Refused, because the open painter still draws into the parts as they are laid out now.
    EXPECT_FALSE(store.Layout(QSize(100, 80), QRect(4, 23, 92, 53), kFace));
    EXPECT_EQ(store.Size(), kWindow);
    p.fillRect(QRect(QPoint(0, 0), kWindow), Qt::red);
  }
  // The last pixel of the old size is red, so the painter went on working after the refused call.
  EXPECT_EQ(store.Compose(kFace).pixel(kWindow.width() - 1, kWindow.height() - 1), qRgb(255, 0, 0));
  // The same request goes through once the painter has ended.
  EXPECT_TRUE(store.Layout(QSize(100, 80), QRect(4, 23, 92, 53), kFace));
}

}  // namespace frame_store_test
