// BrushLine printing a 21 x 21 round brush along a 10,000-pixel polyline,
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

}  // namespace

int main() {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer image;
  image.Alloc(Pair<int>(1100, 900));
  if (!image.pixels) return 1;
  c.CurImage = &image;
  c.UserBrush->Alloc(Pair<int>(21, 21));
  Paint(*c.UserBrush, tools::TransparentPixel);
  tools::FilledCircle(*c.UserBrush, 10, 10, 0x00C04020, 10);
  c.Brush.Multicolor = 1;
  tools::UpdatePaintBrush(false);

  std::vector<Pair<int>> points;
  float phase = 1;
  for (size_t i = 1; i < std::size(Polyline); ++i)
    phase = tools::SpacedLine(Polyline[i - 1].x, Polyline[i - 1].y, Polyline[i].x, Polyline[i].y, 1, phase,
                              [&](int x, int y) { points.emplace_back(x, y); }) +
            1;

  Paint(image, 0x00336699);
  const double ours = bench::BestSeconds([&] {
    float p = 1;
    for (size_t i = 1; i < std::size(Polyline); ++i)
      p = tools::BrushLine(Polyline[i - 1].x, Polyline[i - 1].y, Polyline[i].x, Polyline[i].y, 1, p) + 1;
    bench::Consume(image.pixels);
  });

  // The brush with alpha: opaque where it has a colour, clear where it is transparent.
  std::vector<std::uint32_t> argb(21 * 21);
  for (int i = 0; i < 21 * 21; ++i) {
    const unsigned v = c.PaintBrush->pixels[i];
    argb[i] = v == tools::TransparentPixel ? 0 : 0xFF000000u | v;
  }
  Buffer reference;
  reference.Alloc(Pair<int>(1100, 900));
  if (!reference.pixels) return 1;
  Paint(reference, 0x00336699);
  pixman_image_t* brush = pixman_image_create_bits(PIXMAN_a8r8g8b8, 21, 21, argb.data(), 21 * 4);
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, reference.Width(), reference.Height(),
                               reinterpret_cast<std::uint32_t*>(reference.pixels), reference.stride * 4);
  const double theirs = bench::BestSeconds([&] {
    for (const Pair<int> p : points)
      pixman_image_composite32(PIXMAN_OP_OVER, brush, nullptr, target, 0, 0, 0, 0, p.x - 10, p.y - 10, 21, 21);
    bench::Consume(reference.pixels);
  });
  pixman_image_unref(brush);
  pixman_image_unref(target);

  std::printf("%zu prints; the same pixels: %s\n", points.size(), SameColours(image, reference) ? "yes" : "NO");
  bench::Header("pixman (ms)");
  bench::Row("BrushLine 21x21 round, 10000 px", ours, theirs);
  c.UserBrush->Free();
  c.PaintBrush->Free();
  c.ClipView->Free();
  c.CurImage = nullptr;
  return 0;
}
