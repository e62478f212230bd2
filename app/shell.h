// What the document and view code asks of the parts of the program built over
// it: the main window's activity timer, the current zoom, the views that show
// a document and the language's texts. The main window installs its own
// services; until then the defaults answer as a program without those parts:
// no timer, zoom 1, texts that are their keys.
#pragma once

#include <cstdint>
#include <string>

class QPainter;
class QRect;

namespace rasteron {
class Buffer;
}

namespace pixmora {

// A zoom ratio f/g packed as the view stores it: the numerator in the low 16
// bits, the denominator in the high ones.
constexpr std::uint32_t MakeZoom(unsigned f, unsigned g) { return (f & 0xFFFF) | (g & 0xFFFF) << 16; }
// The parts of a packed zoom ratio, 0 meaning 1.
constexpr unsigned ZoomNumerator(std::uint32_t zoom) { return (zoom & 0xFFFF) ? (zoom & 0xFFFF) : 1; }
constexpr unsigned ZoomDenominator(std::uint32_t zoom) { return (zoom >> 16) ? (zoom >> 16) : 1; }

// A view showing a document, as the document code draws on it; the image
// view (app/forms/view.h) is one.
class TDocumentView {
public:
  virtual ~TDocumentView();
  // The pixels shown, or null.
  virtual const rasteron::Buffer* ShownDocument() const = 0;
  // The whole view painted again.
  virtual void InvalidateView() = 0;
  // Inside the view's paint: the painter and the rectangle being painted;
  // null outside a paint.
  virtual QPainter* PaintCanvas() const = 0;
  virtual QRect PaintArea() const = 0;
  // The part in sight, and a repaint of a part (view pixels).
  virtual QRect VisibleArea() const = 0;
  virtual void UpdateArea(const QRect& area) = 0;
};

class TShellServices {
public:
  virtual ~TShellServices();

  // Starts or stops the main window's ActivityTimer.
  virtual void SetActivityTimer(bool enabled);
  // The current zoom as a packed ratio (numerator in the low 16 bits,
  // denominator in the high 16 bits, 0 meaning 1).
  virtual std::uint32_t ZoomRatio();
  // The view of the active image window, or null.
  virtual TDocumentView* ActiveView();
  // The view showing the document with these pixels, or null. The default
  // looks through every view of the application.
  virtual TDocumentView* ViewOf(const rasteron::Buffer& document);
  // The text of a message key; a key without a text is the text.
  virtual std::string LangText(const std::string& key);
  // A message box with the texts of two keys; returns the button's ID.
  virtual int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags);
};

TShellServices& Shell();
// Installs services (null: the defaults) and returns the ones replaced, or
// null for the defaults. The caller keeps ownership.
TShellServices* SetShellServices(TShellServices* services);

}  // namespace pixmora
