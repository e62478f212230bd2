// BrushLine printing a 21 x 21 round brush, then a 301 x 301 square one with
// no transparent pixel, along a 10,000-pixel polyline,
// beside pixman compositing the same brush (OVER, alpha 0 where transparent)
// at the same positions, in the same run.
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/document/udbuffer.h"
#include "bench/bench_util.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool_context.h"

using rasteron::Buffer;
using rasteron::Pair;

namespace {

// Ten x-major segments of 1000 steps each but the last: 10,000 points.
const Pair<int> Polyline[] = {{50, 50},  {1050, 400}, {50, 750}, {1050, 850}, {50, 500}, {1050, 150},
                              {50, 300}, {1050, 650}, {50, 800}, {1050, 450}, {51, 100}};

void Paint(Buffer& b, unsigned colour) { b.Box(b.clip, colour); }

bool SameColours(const Buffer& a, const Buffer& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((*a.PixelAt(x, y) ^ *b.PixelAt(x, y)) & 0x00FFFFFFu) return false;
  return true;
}

// Prints the brush now in the context along the polyline, and composites
// it with pixman at the same positions; one row.
bool Compare(const char* name, pixmora::UDBuffer& image, const std::vector<Pair<int>>& points) {
  tools::ToolContext& c = tools::Context();
  Paint(image, 0x00336699);
  const double ours = bench::BestSeconds([&] {
    float p = 1;
    for (size_t i = 1; i < std::size(Polyline); ++i)
      p = tools::BrushLine(Polyline[i - 1].x, Polyline[i - 1].y, Polyline[i].x, Polyline[i].y, 1, p) + 1;
    bench::Consume(image.pixels);
  });

  // The brush with alpha: opaque where it has a colour, clear where it is transparent.
  const int w = c.PaintBrush->Width(), h = c.PaintBrush->Height();
  const Pair<int> handle = tools::BrushHandleOffset();
  std::vector<std::uint32_t> argb(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned v = *c.PaintBrush->PixelAt(x, y);
      argb[std::size_t(y) * w + x] = v == tools::TransparentPixel ? 0 : 0xFF000000u | v;
    }
  Buffer reference;
  reference.Alloc(Pair<int>(image.Width(), image.Height()));
  if (!reference.pixels) return false;
  Paint(reference, 0x00336699);
  pixman_image_t* brush = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, argb.data(), w * 4);
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, reference.Width(), reference.Height(),
                               reinterpret_cast<std::uint32_t*>(reference.pixels), reference.stride * 4);
  const double theirs = bench::BestSeconds([&] {
    for (const Pair<int> p : points)
      pixman_image_composite32(PIXMAN_OP_OVER, brush, nullptr, target, 0, 0, 0, 0, p.x - handle.x, p.y - handle.y, w,
                               h);
    bench::Consume(reference.pixels);
  });
  pixman_image_unref(brush);
  pixman_image_unref(target);

  std::printf("%s: %zu prints; the same pixels: %s\n", name, points.size(),
              SameColours(image, reference) ? "yes" : "NO");
  bench::Header("pixman (ms)");
  bench::Row(name, ours, theirs);
  return true;
}

}  // namespace

int main() {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer image;
  image.Alloc(Pair<int>(1100, 900));
  if (!image.pixels) return 1;
  c.CurImage = &image;
  c.Brush.Multicolor = 1;

  std::vector<Pair<int>> points;
  float phase = 1;
  for (size_t i = 1; i < std::size(Polyline); ++i)
    phase = tools::SpacedLine(Polyline[i - 1].x, Polyline[i - 1].y, Polyline[i].x, Polyline[i].y, 1, phase,
                              [&](int x, int y) { points.emplace_back(x, y); }) +
            1;

  c.UserBrush->Alloc(Pair<int>(21, 21));
  Paint(*c.UserBrush, tools::TransparentPixel);
  tools::FilledCircle(*c.UserBrush, 10, 10, 0x00C04020, 10);
  tools::UpdatePaintBrush(false);
  bool ok = Compare("BrushLine 21x21 round, 10000 px", image, points);
  // A brush the size of a picture, every pixel printed: a gradient, so that
  // which print shows at a pixel is seen.
  c.UserBrush->Alloc(Pair<int>(301, 301));
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 301; ++x) *c.UserBrush->PixelAt(x, y) = 0x00100000u + unsigned(y) * 301 + unsigned(x);
  tools::UpdatePaintBrush(false);
  ok = Compare("BrushLine 301x301 square, 10000 px", image, points) && ok;
  c.UserBrush->Free();
  c.PaintBrush->Free();
  c.ClipView->Free();
  c.CurImage = nullptr;
  return ok ? 0 : 1;
}
