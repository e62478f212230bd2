// The image view's repaint beside QPainter::drawImage: a full 1920 x 1080
// repaint (less where the zoomed image is smaller) of an 8000 x 6000 image,
// scrolled to its middle, at several zooms. Both draw the same rectangle of
// the same pixels into an RGB32 image, nearest-pixel, in the same run.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QImage>
#include <QPainter>

#include "app/forms/view.h"
#include "bench/bench_util.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::TApplication app(argc, argv);

  constexpr int W = 8000, H = 6000;
  rasteron::Buffer image;
  image.Alloc({W, H});
  if (!image.pixels) {
    std::fprintf(stderr, "no memory for the image\n");
    return 1;
  }
  for (int y = 0; y < H; ++y) {
    unsigned* row = image.PixelAt(0, y);
    for (int x = 0; x < W; ++x) row[x] = (unsigned(x * 7 + y * 3) & 0xFFFFFF) ^ unsigned(y << 8);
  }
  // Qt reads the same memory; it takes the top byte as it stands.
  const QImage source(reinterpret_cast<const uchar*>(image.pixels), W, H, qsizetype(image.stride) * 4,
                      QImage::Format_RGB32);

  struct Zoom {
    const char* name;
    unsigned f, g;
  };
  const Zoom zooms[] = {{"1/10", 1, 10}, {"1/2", 1, 2}, {"1", 1, 1}, {"3/2", 3, 2}, {"8", 8, 1}};

  std::printf("Repaint of an %d x %d image, nearest pixel, into RGB32\n", W, H);
  bench::Header("drawImage (ms)");
  for (const Zoom& z : zooms) {
    const int zw = int(std::int64_t(W) * z.f / z.g), zh = int(std::int64_t(H) * z.f / z.g);
    const int w = std::min(1920, zw), h = std::min(1080, zh);
    const QRect rect((zw - w) / 2, (zh - h) / 2, w, h);
    QImage ours(w, h, QImage::Format_RGB32), theirs(w, h, QImage::Format_RGB32);

    pixmora::TBuffer view(nullptr);
    view.SetBounds(0, 0, zw, zh);
    view.SetBuffer(&image);
    view.SetZoom(pixmora::MakeZoom(z.f, z.g));
    // The image pixels under the rectangle, as the view maps them.
    const QRectF src(double(rect.left()) * z.g / z.f, double(rect.top()) * z.g / z.f, double(w) * z.g / z.f,
                     double(h) * z.g / z.f);
    // Timed in shuffled rounds: a drift of the machine falls on both alike.
    const auto best =
        bench::BestSecondsTogether<2>({[&] {
                                         view.render(&ours, QPoint(), QRegion(rect), QWidget::DrawChildren);
                                         bench::Consume(ours.constBits());
                                       },
                                       [&] {
                                         QPainter p(&theirs);
                                         p.drawImage(QRectF(0, 0, w, h), source, src);
                                         p.end();
                                         bench::Consume(theirs.constBits());
                                       }});
    const double t1 = best[0], t2 = best[1];

    char name[64];
    std::snprintf(name, sizeof name, "zoom %s, %d x %d", z.name, w, h);
    bench::Row(name, t1, t2);
    // Both show the same picture apart from Qt's own rounding at the
    // fractional zooms; say how much differs.
    long differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differ += (ours.pixel(x, y) & 0xFFFFFF) != (theirs.pixel(x, y) & 0xFFFFFF);
    if (differ) std::printf("%40s %.2f%% of the pixels differ\n", "", 100.0 * double(differ) / (double(w) * h));
  }
  return 0;
}
