// Scale and XFormLin beside pixman's nearest and bilinear transforms of the
// same images, in the same run.
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/buffer.h"

using rasteron::Buffer;
using rasteron::Matrix2D;
using rasteron::Pair;

namespace {

void FillNoise(Buffer& b) {
  uint32_t s = 0x12345678u;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    unsigned* row = b.PixelAt(b.clip.left, y);
    for (int x = 0; x < b.Width(); ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      row[x] = s & 0x00FFFFFFu;
    }
  }
}

pixman_image_t* Wrap(Buffer& b) {
  return pixman_image_create_bits(PIXMAN_x8r8g8b8, b.Width(), b.Height(), reinterpret_cast<uint32_t*>(b.pixels),
                                  b.stride * 4);
}

// Time of pixman drawing src through a destination-to-source transform into
// the whole of dst, with the given filter.
double Pixman(Buffer& src, Buffer& dst, const pixman_f_transform& to_src, pixman_filter_t filter) {
  pixman_image_t* s = Wrap(src);
  pixman_image_t* d = Wrap(dst);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &to_src);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, filter, nullptr, 0);
  const double secs = bench::BestSeconds([&] {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, dst.Width(), dst.Height());
    bench::Consume(dst.pixels);
  });
  pixman_image_unref(s);
  pixman_image_unref(d);
  return secs;
}

// Share of pixels (red, green, blue) on which two equally sized buffers agree.
double Agreement(const Buffer& a, const Buffer& b) {
  long same = 0, all = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x, ++all) same += ((*a.PixelAt(x, y) ^ *b.PixelAt(x, y)) & 0x00FFFFFFu) == 0;
  return 100.0 * same / all;
}

}  // namespace

int main() {
  bench::Header("pixman (ms)");

  {  // Scale 4000 x 3000 -> 1000 x 750, automatic mode (averages at 1/4)
    Buffer src, ours, ref;
    src.Alloc(Pair<int>(4000, 3000));
    ours.Alloc(Pair<int>(1000, 750));
    ref.Alloc(Pair<int>(1000, 750));
    if (!src.pixels || !ours.pixels || !ref.pixels) return 1;
    FillNoise(src);
    const double t = bench::BestSeconds([&] {
      ours.Scale(src, Pair<int>(1000, 750), Pair<int>(0, 0), 0xFFFFFFFFu, -1);
      bench::Consume(ours.pixels);
    });
    pixman_f_transform f;
    pixman_f_transform_init_scale(&f, 4.0, 4.0);
    const double nearest = Pixman(src, ref, f, PIXMAN_FILTER_NEAREST);
    const double bilinear = Pixman(src, ref, f, PIXMAN_FILTER_BILINEAR);
    bench::Row("Scale 4000x3000->1000x750 vs nearest", t, nearest);
    bench::Row("Scale 4000x3000->1000x750 vs bilinear", t, bilinear);
  }

  {  // XFormLin: 1024 x 1024 turned by 30 degrees into its bounding box
    const double a = M_PI / 6, c = std::cos(a), s = std::sin(a);
    const Matrix2D m(c, s, -s, c);
    const int side = static_cast<int>(std::ceil(1024 * (c + s)));
    const Pair<int> offset(512, 0);  // x' = x cos - y sin starts at -1024 sin 30 = -512
    Buffer src, ours, ref;
    src.Alloc(Pair<int>(1024, 1024));
    ours.Alloc(Pair<int>(side, side));
    ref.Alloc(Pair<int>(side, side));
    if (!src.pixels || !ours.pixels || !ref.pixels) return 1;
    FillNoise(src);
    ours.Box(ours.clip, 0);
    // Destination to source: the inverse matrix after removing the offset.
    const double det = m.xx * m.yy - m.xy * m.yx;
    const double ixx = m.yy / det, ixy = -m.xy / det, iyx = -m.yx / det, iyy = m.xx / det;
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = ixx;
    f.m[0][1] = iyx;
    f.m[0][2] = -(ixx * offset.x + iyx * offset.y);
    f.m[1][0] = ixy;
    f.m[1][1] = iyy;
    f.m[1][2] = -(ixy * offset.x + iyy * offset.y);

    for (int mode : {-1, 1}) {
      const double t = bench::BestSeconds([&] {
        ours.XFormLin(src, m, offset, 0xFFFFFFFFu, mode);
        bench::Consume(ours.pixels);
      });
      const double nearest = Pixman(src, ref, f, PIXMAN_FILTER_NEAREST);
      const double agree = mode < 0 ? Agreement(ours, ref) : 0;
      const double bilinear = Pixman(src, ref, f, PIXMAN_FILTER_BILINEAR);
      const char* name = mode < 0 ? "XFormLin 1024^2 30deg auto" : "XFormLin 1024^2 30deg mode 1";
      char label[96];
      std::snprintf(label, sizeof label, "%s vs nearest", name);
      bench::Row(label, t, nearest);
      std::snprintf(label, sizeof label, "%s vs bilinear", name);
      bench::Row(label, t, bilinear);
      if (mode < 0) std::printf("  (pixels equal to pixman nearest: %.2f%%)\n", agree);
    }
  }
  return 0;
}
