#include "app/forms/view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/messages.h"

namespace pixmora {

std::uint32_t ReduceZoom(std::uint32_t zoom) {
  unsigned f = zoom & 0xFFFF, g = zoom >> 16;
  if (g == 0) return zoom;
  if (f == 0) f = 1;  // a numerator of 0 stands for 1
  const unsigned d = std::gcd(f, g);
  f /= d;
  g /= d;
  return MakeZoom(f, g == 1 ? 0 : g);
}

namespace {
// Rounds toward minus infinity, for cells left of or above the origin.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

TZoomCells ZoomCells(const QRect& update, unsigned f, unsigned g, int imageWidth, int imageHeight) {
  TZoomCells c;
  if (update.isEmpty() || f == 0 || g == 0) return c;
  c.x0 = int(FloorDiv(update.left(), f));
  c.y0 = int(FloorDiv(update.top(), f));
  c.x1 = int(FloorDiv(update.right(), f));
  c.y1 = int(FloorDiv(update.bottom(), f));
  c.screen = QRect(int(std::int64_t(f) * c.x0), int(std::int64_t(f) * c.y0), int(std::int64_t(f) * (c.x1 - c.x0 + 1)),
                   int(std::int64_t(f) * (c.y1 - c.y0 + 1)));
  const std::int64_t l = std::max<std::int64_t>(std::int64_t(g) * c.x0, 0);
  const std::int64_t t = std::max<std::int64_t>(std::int64_t(g) * c.y0, 0);
  const std::int64_t r = std::min<std::int64_t>(std::int64_t(g) * (c.x1 + 1) - 1, imageWidth - 1);
  const std::int64_t b = std::min<std::int64_t>(std::int64_t(g) * (c.y1 + 1) - 1, imageHeight - 1);
  if (l <= r && t <= b) c.source = rasteron::Rect(int(l), int(t), int(r), int(b));
  return c;
}

bool MakeGammaTable(std::uint32_t red, std::uint32_t green, std::uint32_t blue, TGammaTable& table) {
  constexpr std::uint32_t display = 0x23333;  // 2.2, the default of the global values
  if (red == display && green == display && blue == display) return false;
  auto fill = [](std::uint8_t* t, std::uint32_t gamma) {
    const double e = gamma ? double(gamma) / display : 1.0;
    for (int c = 0; c < 256; ++c) t[c] = std::uint8_t(std::lround(255.0 * std::pow(c / 255.0, e)));
  };
  fill(table.red, red);
  fill(table.green, green);
  fill(table.blue, blue);
  return true;
}

namespace {

inline std::uint32_t Opaque(std::uint32_t p) { return p | 0xFF000000u; }

// The 1:1 row copy, the one that must keep up with a plain memory copy.
void CopyOpaque(std::uint32_t* __restrict out, const std::uint32_t* __restrict src, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i top = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 8 <= n; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(a, top));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_or_si128(b, top));
  }
#endif
  for (; i < n; ++i) out[i] = Opaque(src[i]);
}

// Every second pixel of src, the row at zoom 1/2.
void CopyOpaqueHalf(std::uint32_t* __restrict out, const std::uint32_t* __restrict src, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i top = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 < n; i += 4) {  // reads src[2i + 7], short of the last pixel 2n - 2
    const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(src + 2 * i));
    const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(src + 2 * i + 4));
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(even, top));
  }
#endif
  for (; i < n; ++i) out[i] = Opaque(src[2 * i]);
}

// Asks for the image pixels of a later row early: the rows of a large image
// lie far apart, and the processor's own prefetch learns each one too late.
void PrefetchRow(const std::uint32_t* row, const int* cols, int first, int limit, unsigned f, unsigned g) {
  if (g < 16 * f) {
    const char* p = reinterpret_cast<const char*>(row + cols[first]);
    const char* end = reinterpret_cast<const char*>(row + cols[limit - 1]);
    for (; p <= end; p += 64) __builtin_prefetch(p);
  } else {  // a cache line or more between pixels
    for (int i = first; i < limit; ++i) __builtin_prefetch(row + cols[i]);
  }
}

inline std::uint32_t Corrected(std::uint32_t p, const TGammaTable& t) {
  return 0xFF000000u | std::uint32_t(t.red[(p >> 16) & 0xFF]) << 16 | std::uint32_t(t.green[(p >> 8) & 0xFF]) << 8 |
         t.blue[p & 0xFF];
}

}  // namespace

void RenderZoomed(const rasteron::Buffer& buffer, unsigned f, unsigned g, const QRect& screen, std::uint32_t* dest,
                  std::ptrdiff_t destStride, std::uint32_t background, const TGammaTable* gamma) {
  const int w = screen.width(), h = screen.height();
  if (w <= 0 || h <= 0) return;
  const int W = buffer.pixels ? buffer.Width() : 0, H = buffer.pixels ? buffer.Height() : 0;
  background = Opaque(background);

  // Image column of every screen column; the image's columns form one
  // stretch [first, limit) of the screen columns since the mapping grows.
  std::vector<int> cols(std::size_t(w), -1);
  int first = std::min<std::int64_t>(w, std::max<std::int64_t>(0, -std::int64_t(screen.left())));
  int limit = first;
  {
    // X * g / f stepped by whole and remainder parts, without a division per pixel.
    const std::int64_t X0 = std::int64_t(screen.left()) + first;
    std::int64_t q = X0 * g / f, r = X0 * g % f;
    const std::int64_t gq = g / f, gr = g % f;
    for (; limit < w && q < W; ++limit) {
      cols[std::size_t(limit)] = int(q);
      q += gq;
      r += gr;
      if (r >= f) r -= f, ++q;
    }
  }

  std::int64_t lastRow = -1;
  for (int j = 0; j < h; ++j) {
    std::uint32_t* out = dest + std::ptrdiff_t(j) * destStride;
    const std::int64_t Y = std::int64_t(screen.top()) + j;
    const std::int64_t sy = Y < 0 ? -1 : Y * g / f;
    if (sy < 0 || sy >= H || first >= limit) {
      std::fill(out, out + w, background);
      lastRow = -1;
      continue;
    }
    if (sy == lastRow) {  // a magnified row repeats the one above
      std::memcpy(out, out - destStride, std::size_t(w) * 4);
      continue;
    }
    lastRow = sy;
    const std::uint32_t* src = buffer.pixels + std::ptrdiff_t(sy) * buffer.stride;
    // Two rows ahead (at least the next image row): far enough to arrive in time.
    const std::int64_t ahead = std::max((Y + 2) * g / f, sy + 1);
    if (ahead < H) PrefetchRow(buffer.pixels + std::ptrdiff_t(ahead) * buffer.stride, cols.data(), first, limit, f, g);
    std::fill(out, out + first, background);
    std::fill(out + limit, out + w, background);
    if (gamma) {
      for (int i = first; i < limit; ++i) out[i] = Corrected(src[cols[std::size_t(i)]], *gamma);
    } else if (f == g) {
      CopyOpaque(out + first, src + cols[std::size_t(first)], limit - first);
    } else if (f == 1 && g == 2) {
      CopyOpaqueHalf(out + first, src + cols[std::size_t(first)], limit - first);
    } else if (f == 1) {  // 1/g: every g-th pixel
      const std::uint32_t* s = src + cols[std::size_t(first)];
      for (int i = first; i < limit; ++i, s += g) out[i] = Opaque(*s);
    } else {
      const int* c = cols.data();
      for (int i = first; i < limit; ++i) out[i] = Opaque(src[c[i]]);
    }
  }
}

// ---- TBuffer ----

bool TBuffer::GlobalICM = false;
bool TBuffer::GlobalGammaCorr = false;
std::uint32_t TBuffer::GlobalGammaRed = 0x23333;
std::uint32_t TBuffer::GlobalGammaGreen = 0x23333;
std::uint32_t TBuffer::GlobalGammaBlue = 0x23333;
namespace {
constexpr std::int32_t Fx2_30(double v) { return std::int32_t(v * (1 << 30) + 0.5); }
}  // namespace
const std::int32_t TBuffer::ciexyzRed[3] = {Fx2_30(0.64), Fx2_30(0.33), Fx2_30(0.03)};
const std::int32_t TBuffer::ciexyzGreen[3] = {Fx2_30(0.30), Fx2_30(0.60), Fx2_30(0.10)};
const std::int32_t TBuffer::ciexyzBlue[3] = {Fx2_30(0.15), Fx2_30(0.06), Fx2_30(0.79)};
bool TBuffer::StretchPatch = false;
int TBuffer::StretchPatchMin = 32;
int TBuffer::StretchPatchMax = 32;

TBuffer::TBuffer(platform::TComponent* AOwner, QWidget* AParent) : TCustomControl(AOwner, AParent) {
  // The view paints every pixel of the update region itself: no erasing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  GammaRed = GlobalGammaRed;
  GammaGreen = GlobalGammaGreen;
  GammaBlue = GlobalGammaBlue;
}

TBuffer::~TBuffer() = default;

void TBuffer::SetBuffer(rasteron::Buffer* Value) {
  if (Value == buffer_) return;
  buffer_ = Value;
  Invalidate();
}

void TBuffer::SetZoom(std::uint32_t Value) {
  const std::uint32_t z = ReduceZoom(Value);
  if (z == zoom_) return;
  zoom_ = z;
  Invalidate();
}

bool TBuffer::PrepareHeader() {
  header_.Width = int(buffer_->stride);
  if (!(useGlobalICM_ ? GlobalICM : icm_)) return false;  // the header keeps its last form
  if (!(useGlobalGammaCorr_ ? GlobalGammaCorr : gammaCorr_)) {
    header_.Size = platform::DIB_INFO_HEADER_SIZE;
    return true;
  }
  header_.Size = platform::DIB_V4_HEADER_SIZE;
  header_.CSType = platform::DIB_LCS_CALIBRATED_RGB;
  auto point = [](const std::int32_t(&xyz)[3]) { return platform::TCIEXYZ{xyz[0], xyz[1], xyz[2]}; };
  header_.EndpointRed = point(ciexyzRed);
  header_.EndpointGreen = point(ciexyzGreen);
  header_.EndpointBlue = point(ciexyzBlue);
  header_.GammaRed = useGlobalGammaCorr_ ? GlobalGammaRed : GammaRed;
  header_.GammaGreen = useGlobalGammaCorr_ ? GlobalGammaGreen : GammaGreen;
  header_.GammaBlue = useGlobalGammaCorr_ ? GlobalGammaBlue : GammaBlue;
  return true;
}

QImage& TBuffer::Scratch(int width, int height) {
  if (scratch_.width() < width || scratch_.height() < height)
    scratch_ = QImage(std::max(width, scratch_.width()), std::max(height, scratch_.height()), QImage::Format_RGB32);
  return scratch_;
}

namespace {
constexpr int BandBytes = 128 * 1024;

// Bands of whole cell rows, small enough to stay in the cache between
// rendering and drawing: their height on the screen.
int BandHeight(const QRect& screen, unsigned f) {
  const int cellRows = std::max(1, BandBytes / (screen.width() * 4) / int(f));
  return std::min(cellRows * int(f), screen.height());
}

// Each band of the screen rectangle in turn; the header's height follows the
// band, in image rows, as the drawing of a band leaves it.
template <class Draw>
void ForEachBand(const QRect& screen, int band, unsigned f, unsigned g, std::int32_t& headerHeight, Draw draw) {
  for (int top = screen.top(); top <= screen.bottom(); top += band) {
    const QRect part(screen.left(), top, screen.width(), std::min(band, screen.bottom() + 1 - top));
    headerHeight = -int(std::int64_t(part.height()) / f * g);
    draw(part);
  }
}

std::uint32_t BackgroundPixel(platform::TColor color) {
  const platform::TColor c = platform::ColorToRGB(color);
  return std::uint32_t(platform::GetRValue(c)) << 16 | std::uint32_t(platform::GetGValue(c)) << 8 |
         std::uint32_t(platform::GetBValue(c));
}
}  // namespace

bool TBuffer::PaintStretchPatch(QPainter& painter, const QRect& screen, unsigned f, unsigned g,
                                const TGammaTable* gamma) {
  const std::int64_t sw = std::int64_t(f) * buffer_->Width() / g;
  const std::int64_t sh = std::int64_t(f) * buffer_->Height() / g;
  if (sw < 1 || sh < 1 || sw > INT_MAX || sh > INT_MAX) return false;
  rasteron::Buffer part;
  part.Alloc({screen.width(), screen.height()});
  if (!part.pixels) return false;
  const std::uint32_t back = BackgroundPixel(Color());
  for (int y = 0; y < screen.height(); ++y) std::fill_n(part.PixelAt(0, y), screen.width(), back);
  part.Scale(*buffer_, {int(sw), int(sh)}, {-screen.left(), -screen.top()}, 0xFFFFFFFFu, 0);
  header_.Width = int(part.stride);
  header_.Height = -screen.height();
  QImage& img = Scratch(screen.width(), screen.height());
  RenderZoomed(part, 1, 1, QRect(0, 0, screen.width(), screen.height()), reinterpret_cast<std::uint32_t*>(img.bits()),
               img.bytesPerLine() / 4, back, gamma);
  painter.drawImage(screen.topLeft(), img, QRect(0, 0, screen.width(), screen.height()));
  return true;
}

namespace {
// The painter's surface when it is a 32-bit RGB image (the window's backing
// store), else null.
const QImage* RGB32Surface(QPainter& painter) {
  const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const QImage* image = static_cast<const QImage*>(device);
  return image->format() == QImage::Format_RGB32 ? image : nullptr;
}
}  // namespace

bool TBuffer::PaintDirect(QPainter& painter, const QRect& screen) {
  // Only onto a 32-bit RGB surface (the window's backing store): Qt copies
  // such pixels as they stand, and the screen ignores the top byte where the
  // flags live. A surface with alpha would take the flags for transparency,
  // so it gets the opaque copy.
  if (!RGB32Surface(painter)) return false;
  header_.Height = -screen.height();  // one band: every row of the rectangle
  const QRect image(0, 0, buffer_->Width(), buffer_->Height());
  const QRect inside = screen & image;
  if (inside != screen) {
    const QColor back(QRgb(BackgroundPixel(Color())));
    for (const QRect& r : QRegion(screen) - QRegion(inside)) painter.fillRect(r, back);
  }
  if (!inside.isEmpty()) {
    const QImage pixels(reinterpret_cast<const uchar*>(buffer_->pixels), image.width(), image.height(),
                        qsizetype(buffer_->stride) * 4, QImage::Format_RGB32);
    painter.drawImage(inside.topLeft(), pixels, inside);
  }
  return true;
}

bool TBuffer::PaintZoomedDirect(QPainter& painter, const TZoomCells& cells, unsigned f, unsigned g) {
  // Straight into the surface only where a drawImage would copy the opaque
  // pixels unchanged to the same place: an RGB32 image, a whole-pixel
  // translation, full opacity, plain drawing.
  const QImage* surface = RGB32Surface(painter);
  if (!surface) return false;
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || painter.opacity() != 1.0 ||
      (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
       painter.compositionMode() != QPainter::CompositionMode_Source))
    return false;
  const int dx = int(std::lround(t.dx())), dy = int(std::lround(t.dy()));
  if (double(dx) != t.dx() || double(dy) != t.dy()) return false;

  // Where the painter may draw, in view coordinates: the surface, the clip
  // the widget system set for this paint (other widgets share the surface)
  // and the painter's own clip.
  QRegion clip(surface->rect().translated(-dx, -dy));
  const QRegion system = painter.paintEngine()->systemClip();
  if (!system.isEmpty()) clip &= system.translated(-dx, -dy);
  if (painter.hasClipping()) clip &= painter.clipRegion();
  clip &= cells.screen;

  auto* bits = const_cast<uchar*>(surface->constBits());  // the memory the painter draws into
  const qsizetype stride = surface->bytesPerLine() / 4;
  const std::uint32_t back = BackgroundPixel(Color());
  // The bands of the drawImage path, for the header's last band.
  ForEachBand(cells.screen, BandHeight(cells.screen, f), f, g, header_.Height, [&](const QRect& part) {
    for (const QRect& r : clip) {
      const QRect piece = r & part;
      if (piece.isEmpty()) continue;
      auto* dest = reinterpret_cast<std::uint32_t*>(bits) + qsizetype(piece.top() + dy) * stride + piece.left() + dx;
      RenderZoomed(*buffer_, f, g, piece, dest, stride, back, nullptr);
    }
  });
  return true;
}

void TBuffer::PaintPixels(QPainter& painter, const QRect& rect, const TGammaTable* gamma) {
  const unsigned f = ZoomNumerator(zoom_), g = ZoomDenominator(zoom_);
  const TZoomCells cells = ZoomCells(rect, f, g, buffer_->Width(), buffer_->Height());
  if (cells.screen.isEmpty()) return;
  // 1:1 the buffer's memory is shown as it stands, without a copy.
  if (f == g && !gamma && PaintDirect(painter, cells.screen)) return;
  if (StretchPatch && f != g && std::int64_t(f) <= std::int64_t(g) * StretchPatchMax &&
      std::int64_t(g) <= std::int64_t(f) * StretchPatchMin && PaintStretchPatch(painter, cells.screen, f, g, gamma))
    return;
  if (!gamma && PaintZoomedDirect(painter, cells, f, g)) return;
  const int band = BandHeight(cells.screen, f);
  QImage& img = Scratch(cells.screen.width(), band);
  const std::uint32_t back = BackgroundPixel(Color());
  ForEachBand(cells.screen, band, f, g, header_.Height, [&](const QRect& part) {
    RenderZoomed(*buffer_, f, g, part, reinterpret_cast<std::uint32_t*>(img.bits()), img.bytesPerLine() / 4, back,
                 gamma);
    painter.drawImage(part.topLeft(), img, QRect(0, 0, part.width(), part.height()));
  });
}

void TBuffer::paintEvent(QPaintEvent* event) {
  if (!refresh_) return;  // the screen keeps what it shows
  paintRect_ = event->rect();
  QPainter painter(this);
  if (buffer_ && buffer_->pixels && !buffer_->clip.Empty()) {
    platform::Guarded(this, [&] {
      // With colour management the header's colour space decides: the
      // 108-byte form carries the gamma the pixels were made for.
      TGammaTable table;
      const bool icm = PrepareHeader();
      const TGammaTable* gamma = icm && header_.Size == platform::DIB_V4_HEADER_SIZE &&
                                         MakeGammaTable(header_.GammaRed, header_.GammaGreen, header_.GammaBlue, table)
                                     ? &table
                                     : nullptr;
      const QRegion& region = event->region();
      // Many small rectangles cost more than their bounding one.
      if (region.rectCount() > 10) {
        PaintPixels(painter, region.boundingRect(), gamma);
      } else {
        for (const QRect& r : region) PaintPixels(painter, r, gamma);
      }
    });
  }
  PaintOn(painter);  // Paint: the empty picture or nothing, then OnPaint
  paintRect_ = QRect();
}

void TBuffer::Paint() {
  QPainter& c = *Canvas();
  if (!buffer_ || !buffer_->pixels || buffer_->clip.Empty()) {
    c.fillRect(rect(), Qt::black);
    c.setPen(QPen(Qt::white, 0));
    c.setRenderHint(QPainter::Antialiasing, false);
    const int r = width() - 1, b = height() - 1;
    c.drawRect(0, 0, r, b);
    c.drawLine(0, 0, r, b);
    c.drawLine(r, 0, 0, b);
  }
  if (OnPaint) OnPaint(this);
}

void TBuffer::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
  else if (TControl* parent = Parent())
    platform::SendMessage(parent, CM_MOUSEENTER, 0, reinterpret_cast<std::intptr_t>(this));
}

void TBuffer::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
  else if (TControl* parent = Parent())
    platform::SendMessage(parent, CM_MOUSELEAVE, 0, reinterpret_cast<std::intptr_t>(this));
}

}  // namespace pixmora

#include "moc_view.cpp"
