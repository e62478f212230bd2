/*
 * Carries bitmaps to and from the system clipboard as packed bytes. Writing offers the caller's
 * bytes and an image in one data object; reading tries the forms from the most exact to the least,
 * and ImageToDib builds packed bytes when only an image is left.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/dib.h"

namespace platform {

const char* const DibMimeType = "application/x-pixmora-dib";

namespace {

constexpr int FileHeaderSize = 14;

// Null without a clipboard or data; the object stays the clipboard's, so callers only read it.
const QMimeData* Offered() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

}  // namespace

QByteArray ImageToDib(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width(), h = rgb.height();
  if (w <= 0 || h <= 0) return {};
  TBitmapV4Header header;
  header.Width = w;
  header.Height = h;
  // Four bytes a pixel need no row padding: a 3 x 2 image takes 24 bytes after the header.
  QByteArray dib(DIB_INFO_HEADER_SIZE + qsizetype(w) * 4 * h, '\0');
  std::memcpy(dib.data(), &header, DIB_INFO_HEADER_SIZE);
  auto* out = reinterpret_cast<std::uint32_t*>(dib.data() + DIB_INFO_HEADER_SIZE);
  // A positive Height means bottom-up, so the last scan line goes first.
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    // Format_RGB32 holds 0xFF in the top byte; 0xFF102030 is stored as 0x00102030.
    for (int x = 0; x < w; ++x) *out++ = row[x] & 0xFFFFFFu;
  }
  return dib;
}

void SetClipboardDib(const QByteArray& dib, const QImage& image) {
  auto* data = new QMimeData;
  data->setData(QLatin1String(DibMimeType), dib);
  if (!image.isNull()) data->setImageData(image);
  // The clipboard takes ownership of data.
  QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardHasBitmap() {
  const QMimeData* data = Offered();
  return data && (data->hasFormat(QLatin1String(DibMimeType)) || data->hasFormat(QStringLiteral("image/bmp")) ||
                  data->hasImage());
}

QByteArray ClipboardDib(bool* own) {
  if (own) *own = false;
  const QMimeData* data = Offered();
  if (!data) return {};
  if (data->hasFormat(QLatin1String(DibMimeType))) {
    if (own) *own = true;
    return data->data(QLatin1String(DibMimeType));
  }
  if (data->hasFormat(QStringLiteral("image/bmp"))) {
    const QByteArray file = data->data(QStringLiteral("image/bmp"));
    // Bytes without the "BM" mark, or with nothing after the file header, fall through to the
    // image form.
    if (file.size() > FileHeaderSize && file.startsWith("BM")) return file.mid(FileHeaderSize);
  }
  if (data->hasImage()) return ImageToDib(qvariant_cast<QImage>(data->imageData()));
  return {};
}

}  // namespace platform
