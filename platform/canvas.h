// The class library's canvas over a QPainter: a font, a brush and a pen, a
// pen position, the drawing calls the components make, and DrawText with
// the system's flags. A canvas draws on a paint device (a bitmap's image)
// with a painter of its own for each call, or on a painter lent to it for a
// paint. Lines leave out their end point and rectangles their right and
// bottom edges, as the system draws them.
#pragma once

#include <functional>
#include <memory>

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/colors.h"
#include "platform/dib.h"
#include "platform/graphics.h"

class QPaintDevice;

namespace platform {

class TGraphic;

// StretchDIBits's colour usage and raster operation, and its failure.
enum : unsigned { DIB_RGB_COLORS = 0 };
enum : unsigned { SRCCOPY = 0x00CC0020 };
constexpr int GDI_ERROR = -1;

// DrawText's format flags.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_RTLREADING = 0x20000
};

class TCanvas {
public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont* Font() const { return font_.get(); }
  TBrush* Brush() const { return brush_.get(); }
  TPen* Pen() const { return pen_.get(); }

  // Where the canvas draws: a device, or a painter lent for a paint (which
  // wins while set). Null for neither.
  void SetDevice(QPaintDevice* Device) { device_ = Device; }
  QPaintDevice* Device() const { return device_; }
  void SetPainter(QPainter* Painter) { lent_ = Painter; }
  bool HandleAllocated() const { return lent_ || device_; }

  QPoint PenPos() const { return penPos_; }
  void SetPenPos(QPoint P) { penPos_ = P; }
  void MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }
  // A line from the pen position to (X, Y) without its end point.
  void LineTo(int X, int Y);
  // Lines through the points, each without its end point.
  void Polyline(const QPolygon& Points);
  // Outlined with the pen, filled with the brush; right and bottom edges out.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const QRect& R) { Rectangle(R.left(), R.top(), R.right() + 1, R.bottom() + 1); }
  // With the brush (nothing for bsClear).
  void FillRect(const QRect& R);
  // One pixel frame in the brush's colour.
  void FrameRect(const QRect& R);
  // The dotted focus frame (drawn with XOR on the system, solid dots here).
  void DrawFocusRect(const QRect& R);
  // Text at (X, Y), its cell's top left; with a solid brush over a filled
  // background, else transparently. The pen moves right by its width.
  void TextOut(int X, int Y, const QString& Text);
  // Text clipped to R.
  void TextRect(const QRect& R, int X, int Y, const QString& Text);
  QSize TextExtent(const QString& Text) const;
  int TextWidth(const QString& Text) const { return TextExtent(Text).width(); }
  int TextHeight(const QString& Text) const { return TextExtent(Text).height(); }
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const QRect& R, TGraphic* Graphic);
  // Copies a rectangle of another canvas's image (a bitmap's) here.
  void CopyRect(const QRect& Dest, TCanvas* Source, const QRect& SourceRect);
  // A pixel of a canvas on an image; -1 elsewhere or outside.
  TColor Pixels(int X, int Y) const;
  void SetPixels(int X, int Y, TColor Color);

  // Draws the source rectangle of a 24-bit uncompressed device-independent
  // bitmap (rows of (3 x width + 3) / 4 x 4 bytes, bottom-up for a positive
  // Height; the source rectangle counted from the bitmap's first row in
  // memory) scaled to the destination rectangle, without smoothing. Returns
  // the number of source rows, or GDI_ERROR when the canvas has no target or
  // the bitmap is of another form.
  virtual int StretchDIBits(int XDest, int YDest, int DestWidth, int DestHeight, int XSrc, int YSrc, int SrcWidth,
                            int SrcHeight, const void* Bits, const TBitmapV4Header& Info, unsigned Usage, unsigned Rop);

  // Locking is counted only: one thread draws here.
  void Lock() { ++lockCount_; }
  void Unlock() { --lockCount_; }
  int LockCount() const { return lockCount_; }

  // Runs a drawing call on the canvas's painter; nothing without a target.
  // Calls OnChange afterwards.
  void Paint(const std::function<void(QPainter&)>& Draw);

  // After every drawing call (a bitmap learns that it changed).
  std::function<void()> OnChange;

private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
  QPaintDevice* device_ = nullptr;
  QPainter* lent_ = nullptr;
  QPoint penPos_;
  int lockCount_ = 0;
};

// The system's DrawText on a painter in its current font and pen colour:
// alignment, word breaks, tabs and the "&" prefix (underlined; "&&" is "&")
// as the flags say. With DT_CALCRECT nothing is drawn and Rect's right and
// bottom become those of the text. Returns the text's height.
int DrawText(QPainter& Painter, const QString& Text, QRect& Rect, unsigned Flags);
// On a canvas, with its font (colour included).
int DrawText(TCanvas& Canvas, const QString& Text, QRect& Rect, unsigned Flags);

// The pixels of a line from p0 to p1 without p1, as the system steps it.
QPolygon LinePoints(QPoint p0, QPoint p1);

}  // namespace platform
