// The kit's drawing helpers: transparent bitmaps, embossed disabled images,
// bitmap cells, icons and bitmaps, what lies under a windowless control,
// text shortened or written into cells, gradients, shading, rectangles,
// dialog units, rotated fonts, and the screen canvas.
#pragma once

#include <vector>

#include <QFont>
#include <QPainter>
#include <QPolygon>

#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/controls.h"

namespace kit {

enum TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };
enum TVertAlignment { vaTopJustify, vaCenter, vaBottomJustify };

// The screen as a canvas: nothing can be drawn on the desktop here, so it
// only measures (text extents in its font).
class TScreenCanvas : public platform::TCanvas {
public:
  ~TScreenCanvas() override { FreeHandle(); }
  void CreateHandle() { held_ = true; }
  void FreeHandle() { held_ = false; }
  bool Held() const { return held_; }
  void SetOrigin(int X, int Y) { origin_ = QPoint(-X, -Y); }
  QPoint Origin() const { return origin_; }

private:
  bool held_ = false;
  QPoint origin_;
};

// A source rectangle stretched into a destination rectangle; the source's
// pixels of the transparent colour leave the destination as it was.
void StretchBltTransparent(QPainter& Dst, int DstX, int DstY, int DstW, int DstH, const QImage& Src, int SrcX, int SrcY,
                           int SrcW, int SrcH, platform::TColor TransparentColor);
void DrawTransparentBitmap(QPainter& Dst, const QImage& Bitmap, int DstX, int DstY, platform::TColor TransparentColor);
// For these three, clNone draws without transparency and clDefault takes
// the bitmap's bottom-left pixel; a monochrome bitmap's white is see-through.
void DrawBitmapTransparent(platform::TCanvas* Dest, int XOrigin, int YOrigin, platform::TBitmap* Bitmap,
                           platform::TColor TransparentColor);
void DrawBitmapRectTransparent(platform::TCanvas* Dest, int XOrigin, int YOrigin, const QRect& Rect,
                               platform::TBitmap* Bitmap, platform::TColor TransparentColor);
void StretchBitmapRectTransparent(platform::TCanvas* Dest, int X, int Y, int W, int H, const QRect& Rect,
                                  platform::TBitmap* Bitmap, platform::TColor TransparentColor);

// The cell Index (row by row) of a source cut into Cols x Rows cells.
void AssignBitmapCell(platform::TGraphic* Source, platform::TBitmap* Dest, int Cols, int Rows, int Index);
platform::TBitmap* ChangeBitmapColor(platform::TBitmap* Bitmap, platform::TColor Color, platform::TColor NewColor);
// An embossed copy: BackColor, HighlightColor one pixel right of and below
// the pixels of OutlineColor (when DrawHighlight), ShadowColor on them.
platform::TBitmap* CreateDisabledBitmapEx(platform::TBitmap* FOriginal, platform::TColor OutlineColor,
                                          platform::TColor BackColor, platform::TColor HighlightColor,
                                          platform::TColor ShadowColor, bool DrawHighlight);
platform::TBitmap* CreateDisabledBitmap(platform::TBitmap* FOriginal, platform::TColor OutlineColor);
void ImageListDrawDisabled(platform::TImageList* Images, platform::TCanvas* Canvas, int X, int Y, int Index,
                           platform::TColor HighlightColor, platform::TColor GrayColor, bool DrawHighlight);
platform::TBitmap* CreateTwoColorsBrushPattern(platform::TColor Color1, platform::TColor Color2);
platform::TBitmap* CreateBitmapFromIcon(platform::TIcon* Icon, platform::TColor BackColor);
platform::TIcon* CreateIconFromBitmap(platform::TBitmap* Bitmap, platform::TColor TransparentColor);

// Paints what lies under a control - its parent and the windowless siblings
// before it that overlap it - onto Dest at the control's origin.
void CopyParentImage(platform::TControl* Control, platform::TCanvas* Dest);

inline int WidthOf(const QRect& R) { return R.width(); }
inline int HeightOf(const QRect& R) { return R.height(); }
// All four edges count as inside.
bool PointInRect(QPoint P, const QRect& R);
// The winding rule.
bool PointInPolyRgn(QPoint P, const QPolygon& Points);
platform::TColor PaletteColor(platform::TColor Color);
int PaletteEntries(const std::vector<platform::TColor>& Palette);
// The classic dialog base units: 8 pixels across, 16 down.
int DialogUnitsToPixelsX(int DlgUnits);
int DialogUnitsToPixelsY(int DlgUnits);
int PixelsToDialogUnitsX(int PixUnits);
int PixelsToDialogUnitsY(int PixUnits);
// Darkens with diagonal lines: the set bits of the rows 0x11, 0x22, 0x44,
// 0x88 (repeated, from the device's origin) turn black.
void ShadeRect(QPainter& Painter, const QRect& Rect);
// Average width of the 52 letters, and their height.
QPoint GetAveCharSize(platform::TCanvas* Canvas);
struct TRotatedFont {
  QFont Font;
  int Escapement = 0;  // tenths of a degree
  int Orientation = 0;
  int Weight = 400;
};
TRotatedFont CreateRotatedFont(platform::TFont* Font, int Angle);

// Text cut to "..." at the end, a character at a time, until it fits.
QString MinimizeText(const QString& Text, platform::TCanvas* Canvas, int MaxWidth);
void GradientFillRect(platform::TCanvas* Canvas, const QRect& ARect, platform::TColor StartColor,
                      platform::TColor EndColor, TFillDirection Direction, int Colors);
void WriteText(platform::TCanvas* ACanvas, const QRect& ARect, int DX, int DY, const QString& Text,
               platform::TAlignment Alignment, bool WordWrap, bool ARightToLeft = false);
void DrawCellTextEx(platform::TCanvas* Canvas, int ACol, int ARow, const QString& S, const QRect& ARect,
                    platform::TAlignment Align, TVertAlignment VertAlign, bool WordWrap, bool ARightToLeft = false);
void DrawCellText(platform::TCanvas* Canvas, int ACol, int ARow, const QString& S, const QRect& ARect,
                  platform::TAlignment Align, TVertAlignment VertAlign, bool ARightToLeft = false);
void DrawCellBitmap(platform::TCanvas* Canvas, int ACol, int ARow, platform::TGraphic* Graphic, const QRect& Rect);
// Frees the shared bitmap WriteText draws through (the kit's shut-down).
void FreeWriteTextBitmap();

}  // namespace kit
