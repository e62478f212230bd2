/*
 * Draws bitmaps with a see-through colour, builds derived bitmaps and icons, and paints grid cell
 * text, gradients and shading. The transparent drawing calls that take a canvas meet in
 * StretchBitmapCore, which settles size, source area and key colour before painting. Functions
 * that make a bitmap or icon return a new object the caller must delete. Cell text goes from
 * DrawCellText through DrawCellTextEx to WriteText, which either draws directly or composes the
 * text in one shared off-screen bitmap that is kept until FreeWriteTextBitmap.
 */
#include "components/kit/graph_utils.h"

#include <algorithm>
#include <memory>

#include <QFontMetrics>

#include "platform/customctrl.h"
#include "platform/drawing.h"
#include "platform/graphics.h"

using namespace platform;

namespace kit {

namespace {

QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// The colour the bitmap routines take as see-through; clNone for none.
TColor EffectiveTransparent(TBitmap* Bitmap, TColor TransparentColor) {
  // The order matters: clNone wins even for a monochrome bitmap, and a monochrome bitmap uses
  // white whatever other colour was asked for. clDefault takes the bottom-left pixel.
  if (TransparentColor == clNone) return clNone;
  if (Bitmap->Monochrome()) return clWhite;
  if (TransparentColor == clDefault)
    return Bitmap->Image().isNull() ? clNone
                                    : QColorToColor(QColor::fromRgb(Bitmap->Image().pixel(0, Bitmap->Height() - 1)));
  return ColorToRGB(TransparentColor);
}

void StretchBitmapCore(TCanvas* Dest, int X, int Y, int W, int H, QRect Rect, TBitmap* Bitmap,
                       TColor TransparentColor) {
  if (!Dest || !Bitmap || Bitmap->Empty()) return;
  // Sizes below 1 mean the bitmap's own size, not that of Rect; an empty Rect means the whole
  // bitmap. DrawBitmapTransparent relies on both by passing zeros and an empty QRect.
  if (W < 1) W = Bitmap->Width();
  if (H < 1) H = Bitmap->Height();
  if (Rect.width() < 1 || Rect.height() < 1) Rect = QRect(0, 0, Bitmap->Width(), Bitmap->Height());
  const TColor key = EffectiveTransparent(Bitmap, TransparentColor);
  Bitmap->Canvas()->Lock();
  Dest->Paint([&](QPainter& p) {
    if (key == clNone) p.drawImage(QRect(X, Y, W, H), Bitmap->Image(), Rect);
    else StretchBltTransparent(p, X, Y, W, H, Bitmap->Image(), Rect.x(), Rect.y(), Rect.width(), Rect.height(), key);
  });
  Bitmap->Canvas()->Unlock();
}

std::unique_ptr<TBitmap>& WriteTextBitmap() {
  static std::unique_ptr<TBitmap> bitmap;
  return bitmap;
}

}  // namespace

void StretchBltTransparent(QPainter& Dst, int DstX, int DstY, int DstW, int DstH, const QImage& Src, int SrcX, int SrcY,
                           int SrcW, int SrcH, TColor TransparentColor) {
  const QImage part = Src.copy(SrcX, SrcY, SrcW, SrcH);
  Dst.drawImage(QRect(DstX, DstY, DstW, DstH), MakeTransparent(part, ColorToRGB(TransparentColor)));
}

void DrawTransparentBitmap(QPainter& Dst, const QImage& Bitmap, int DstX, int DstY, TColor TransparentColor) {
  StretchBltTransparent(Dst, DstX, DstY, Bitmap.width(), Bitmap.height(), Bitmap, 0, 0, Bitmap.width(), Bitmap.height(),
                        TransparentColor);
}

void DrawBitmapTransparent(TCanvas* Dest, int XOrigin, int YOrigin, TBitmap* Bitmap, TColor TransparentColor) {
  StretchBitmapCore(Dest, XOrigin, YOrigin, 0, 0, QRect(), Bitmap, TransparentColor);
}

void DrawBitmapRectTransparent(TCanvas* Dest, int XOrigin, int YOrigin, const QRect& Rect, TBitmap* Bitmap,
                               TColor TransparentColor) {
  StretchBitmapCore(Dest, XOrigin, YOrigin, Rect.width(), Rect.height(), Rect, Bitmap, TransparentColor);
}

void StretchBitmapRectTransparent(TCanvas* Dest, int X, int Y, int W, int H, const QRect& Rect, TBitmap* Bitmap,
                                  TColor TransparentColor) {
  StretchBitmapCore(Dest, X, Y, W, H, Rect, Bitmap, TransparentColor);
}

void AssignBitmapCell(TGraphic* Source, TBitmap* Dest, int Cols, int Rows, int Index) {
  if (!Source || !Dest) return;
  Cols = std::max(Cols, 1);
  Rows = std::max(Rows, 1);
  Index = std::max(Index, 0);
  // Integer division drops leftover pixels at the right and bottom. A 64 by 32 source with 4
  // columns and 2 rows has 16 by 16 cells; index 5 is column 1, row 1, so x and y are 16. The
  // caller keeps Index below Cols * Rows.
  const int cw = Source->Width() / Cols, ch = Source->Height() / Rows;
  const int x = (Index % Cols) * cw, y = (Index / Cols) * ch;
  QImage cell(cw, ch, QImage::Format_RGB32);
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    cell = bitmap->Image().copy(x, y, cw, ch);
    Dest->SetImage(cell);
    Dest->SetTransparentColor(bitmap->TransparentColor());
  } else {
    cell.fill(Rgb(clSilver));
    QPainter p(&cell);
    // The graphic is drawn whole, shifted left and up until the wanted cell lies at the origin,
    // and the cell image clips the rest. Where the graphic leaves gaps the silver shows.
    Source->Draw(p, QRect(-x, -y, Source->Width(), Source->Height()));
    p.end();
    Dest->SetImage(cell);
  }
  Dest->SetTransparent(Source->Transparent());
}

TBitmap* ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor) {
  if (!Bitmap) return nullptr;
  auto out = std::make_unique<TBitmap>();
  out->SetImage(ReplaceColor(Bitmap->Image(), Color, NewColor));
  return out.release();
}

TBitmap* CreateDisabledBitmapEx(TBitmap* FOriginal, TColor OutlineColor, TColor BackColor, TColor HighlightColor,
                                TColor ShadowColor, bool DrawHighlight) {
  if (!FOriginal) return nullptr;
  const QImage& src = FOriginal->Image();
  const int w = src.width(), h = src.height();
  // The mask: the pixels that count (a monochrome source's black ones).
  const QRgb outline = (FOriginal->Monochrome() ? Rgb(clBlack) : Rgb(OutlineColor)) & 0xFFFFFF;
  // One flag per pixel, row by row; only the low 24 bits are compared, so alpha plays no part.
  std::vector<bool> mask(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[size_t(y) * w + x] = (src.pixel(x, y) & 0xFFFFFF) == outline;
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(Rgb(BackColor));
  auto paint = [&](int dx, int dy, QRgb color) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (mask[size_t(y) * w + x] && out.valid(x + dx, y + dy)) out.setPixel(x + dx, y + dy, color);
  };
  // Highlight first, shadow second: a marked pixel at (3, 3) gives highlight at (4, 4) and shadow
  // at (3, 3). The shadow covers the highlight where they overlap, leaving a light edge at the
  // lower right.
  if (DrawHighlight) paint(1, 1, Rgb(HighlightColor));
  paint(0, 0, Rgb(ShadowColor));
  auto result = std::make_unique<TBitmap>();
  result->SetImage(out);
  return result.release();
}

TBitmap* CreateDisabledBitmap(TBitmap* FOriginal, TColor OutlineColor) {
  return CreateDisabledBitmapEx(FOriginal, OutlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

void ImageListDrawDisabled(TImageList* Images, TCanvas* Canvas, int X, int Y, int Index, TColor HighlightColor,
                           TColor GrayColor, bool DrawHighlight) {
  if (!Images || !Canvas) return;
  const QImage mask = Images->MaskImage(Index);  // black where the image is
  if (mask.isNull()) return;
  const TColor brush = Canvas->Brush()->Color();
  Canvas->Paint([&](QPainter& p) {
    auto paint = [&](int ox, int oy, TColor color) {
      const QColor c = ColorToQColor(color);
      for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
          if ((mask.pixel(x, y) & 0xFFFFFF) == 0) p.fillRect(ox + x, oy + y, 1, 1, c);
    };
    if (DrawHighlight) paint(X + 1, Y + 1, HighlightColor);
    paint(X, Y, GrayColor);
  });
  Canvas->Brush()->SetColor(brush);
}

TBitmap* CreateTwoColorsBrushPattern(TColor Color1, TColor Color2) {
  QImage image(8, 8, QImage::Format_RGB32);
  // A checkerboard: (0, 0) gets Color2 and (1, 0) gets Color1. The even size lets copies tile
  // without a seam.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, (x % 2) == (y % 2) ? Rgb(Color2) : Rgb(Color1));
  auto out = std::make_unique<TBitmap>();
  out->SetImage(image);
  return out.release();
}

TBitmap* CreateBitmapFromIcon(TIcon* Icon, TColor BackColor) {
  if (!Icon) return nullptr;
  QImage image(Icon->Width(), Icon->Height(), QImage::Format_RGB32);
  image.fill(Rgb(BackColor));
  QPainter p(&image);
  // Half-transparent icon pixels blend with BackColor here. The same colour is then set as the
  // see-through one, so an icon pixel of exactly that colour drops out too.
  p.drawImage(0, 0, Icon->Image());
  p.end();
  auto out = std::make_unique<TBitmap>();
  out->SetImage(image);
  out->SetTransparentColor(BackColor);
  out->SetTransparent(true);
  return out.release();
}

TIcon* CreateIconFromBitmap(TBitmap* Bitmap, TColor TransparentColor) {
  if (!Bitmap) return nullptr;
  const TColor key = TransparentColor == clDefault ? Bitmap->TransparentColor() : TransparentColor;
  // The image list serves as a converter: sized to the bitmap, it masks the key colour, and its
  // image 0 becomes the icon. An empty bitmap still gets a list of at least 1 by 1.
  TImageList list(nullptr);
  list.SetWidth(std::max(1, Bitmap->Width()));
  list.SetHeight(std::max(1, Bitmap->Height()));
  list.AddMasked(Bitmap, key);
  auto icon = std::make_unique<TIcon>();
  icon->SetImage(list.Image(0));
  return icon.release();
}

void CopyParentImage(TControl* Control, TCanvas* Dest) {
  if (!Control || !Dest) return;
  QWidget* parent = Control->ParentWidget();
  if (!parent) return;
  // Drawing is shifted by -at: with the control at (10, 5), the parent's point (10, 5) lands at
  // the origin of Dest.
  const QPoint at = Control->Widget()->pos();
  Dest->Paint([&](QPainter& p) {
    // The parent's own painting only, then the windowless siblings before
    // the control that overlap it.
    p.save();
    p.setClipRect(QRect(QPoint(0, 0), Control->Widget()->size()));
    // Leaving out DrawChildren also keeps the control itself from being rendered, which would
    // recurse when it calls this while painting.
    parent->render(&p, -at, QRegion(parent->rect()), QWidget::DrawWindowBackground);
    p.restore();
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w == Control->Widget()) break;
      if (!dynamic_cast<TGraphicControl*>(w) || !w->isVisible()) continue;
      if (!w->geometry().intersects(Control->Widget()->geometry())) continue;
      p.save();
      // Sibling positions are taken relative to the control: one at (12, 9) with the control at
      // (10, 5) is drawn at (2, 4).
      p.setClipRect(QRect(w->pos() - at, w->size()));
      w->render(&p, w->pos() - at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
      p.restore();
    }
  });
}

bool PointInRect(QPoint P, const QRect& R) {
  // QRect's right and bottom are one less than the class library's.
  return P.x() >= R.left() && P.x() <= R.left() + R.width() && P.y() >= R.top() && P.y() <= R.top() + R.height();
}

bool PointInPolyRgn(QPoint P, const QPolygon& Points) { return Points.containsPoint(P, Qt::WindingFill); }

TColor PaletteColor(TColor Color) { return ColorToRGB(Color) | 0x02000000; }

int PaletteEntries(const std::vector<TColor>& Palette) { return int(Palette.size()); }

namespace {
constexpr int kBaseX = 8, kBaseY = 16;
}

// With the fixed base, 4 horizontal units make 8 pixels and 8 vertical units make 16. The way back
// truncates, so 7 pixels become 3 units, which are 6 pixels again.
int DialogUnitsToPixelsX(int DlgUnits) { return DlgUnits * kBaseX / 4; }
int DialogUnitsToPixelsY(int DlgUnits) { return DlgUnits * kBaseY / 8; }
int PixelsToDialogUnitsX(int PixUnits) { return PixUnits * 4 / kBaseX; }
int PixelsToDialogUnitsY(int PixUnits) { return PixUnits * 8 / kBaseY; }

void ShadeRect(QPainter& Painter, const QRect& Rect) {
  static const unsigned char rows[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
  QPolygon dots;
  // The pattern is picked by the low three bits of the absolute coordinates, not by the distance
  // from Rect's corner, so neighbouring rectangles shade without a visible join.
  for (int y = Rect.top(); y <= Rect.bottom(); ++y)
    for (int x = Rect.left(); x <= Rect.right(); ++x)
      if ((rows[y & 7] >> (7 - (x & 7))) & 1) dots << QPoint(x, y);
  Painter.save();
  Painter.setPen(QPen(Qt::black, 1));
  Painter.drawPoints(dots);
  Painter.restore();
}

QPoint GetAveCharSize(TCanvas* Canvas) {
  QString letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += QChar(c);
  for (char c = 'a'; c <= 'z'; ++c) letters += QChar(c);
  const QSize size = Canvas->TextExtent(letters);
  return QPoint(size.width() / 52, size.height());
}

TRotatedFont CreateRotatedFont(TFont* Font, int Angle) {
  TRotatedFont out;
  out.Font = Font->ToQFont();
  if (Font->Name() == QLatin1String("Default")) out.Font.setFamily(QStringLiteral("MS Sans Serif"));
  // Escapement is in tenths of a degree, so an Angle of 45 gives 450.
  out.Escapement = Angle * 10;
  out.Weight = Font->Style().testFlag(fsBold) ? 700 : 400;
  return out;
}

QString MinimizeText(const QString& Text, TCanvas* Canvas, int MaxWidth) {
  QString result = Text;
  int cuts = 0;
  // Each pass rebuilds from Text. For 10 characters the first pass keeps 8 and adds the dots, the
  // next keeps 7. It ends when the width fits or only the dots are left, which may still be wider
  // than MaxWidth.
  while (Canvas->TextWidth(result) > MaxWidth && cuts < Text.size()) {
    ++cuts;
    result = Text.left(std::max<qsizetype>(0, Text.size() - 1 - cuts)) + QStringLiteral("...");
  }
  return result;
}

void GradientFillRect(TCanvas* Canvas, const QRect& ARect, TColor StartColor, TColor EndColor, TFillDirection Direction,
                      int Colors) {
  if (ARect.isEmpty()) return;
  Canvas->Pen()->SetStyle(psSolid);
  if (Colors < 2) {
    Canvas->Paint([&](QPainter& p) { p.fillRect(ARect, ColorToQColor(StartColor)); });
    return;
  }
  TColor first = ColorToRGB(StartColor), last = ColorToRGB(EndColor);
  // Swapping the end colours lets the reverse directions share the loop below, which paints from
  // the top or left.
  if (Direction == fdBottomToTop || Direction == fdRightToLeft) std::swap(first, last);
  const bool vertical = Direction == fdTopToBottom || Direction == fdBottomToTop;
  const int size = vertical ? ARect.height() : ARect.width();
  const int bands = std::max(2, std::min(Colors, size));
  // With Colors 64 on 100 pixels there are 64 bands of 1 pixel, and 36 pixels are left over for
  // the last colour.
  const int band = size / bands;
  if (band == 0) return;
  // Dividing by bands - 1 makes the first and last band hit the end colours exactly: from 0 to 255
  // in 4 bands gives 0, 85, 170, 255.
  auto component = [&](int a, int b, int i) { return std::clamp(a + MulDiv(i, b - a, bands - 1), 0, 255); };
  Canvas->Paint([&](QPainter& p) {
    // Declared outside the loop because the leftover strip below reuses the last band's colour.
    QColor c;
    for (int i = 0; i < bands; ++i) {
      c = QColor(component(GetRValue(first), GetRValue(last), i), component(GetGValue(first), GetGValue(last), i),
                 component(GetBValue(first), GetBValue(last), i));
      const QRect r = vertical ? QRect(ARect.left(), ARect.top() + i * band, ARect.width(), band)
                               : QRect(ARect.left() + i * band, ARect.top(), band, ARect.height());
      p.fillRect(r, c);
    }
    const int rest = size - bands * band;
    if (rest > 0)
      p.fillRect(vertical ? QRect(ARect.left(), ARect.top() + bands * band, ARect.width(), rest)
                          : QRect(ARect.left() + bands * band, ARect.top(), rest, ARect.height()),
                 c);
  });
}

void WriteText(TCanvas* ACanvas, const QRect& ARect, int DX, int DY, const QString& Text, TAlignment Alignment,
               bool WordWrap, bool ARightToLeft) {
  if (!ACanvas) return;
  const TColor brush = ACanvas->Brush()->Color();
  const bool pure = (ColorToRGB(brush) & 0xFF000000) == 0;
  // The bitmap route serves word wrap, carriage returns and brush colours with anything in the
  // high byte; other text goes straight to the canvas further down.
  if (WordWrap || !pure || Text.contains(u'\r')) {
    auto& shared = WriteTextBitmap();
    if (!shared) shared = std::make_unique<TBitmap>();
    // The shared bitmap only grows, so it can be larger than ARect; filling and copying therefore
    // name just the ARect-sized corner.
    shared->SetSize(std::max(shared->Width(), ARect.width()), std::max(shared->Height(), ARect.height()));
    TCanvas* c = shared->Canvas();
    c->Lock();
    c->Font()->Assign(*ACanvas->Font());
    c->Brush()->Assign(*ACanvas->Brush());
    c->FillRect(QRect(0, 0, ARect.width(), ARect.height()));
    QRect r(DX, DY, ARect.width() - 1 - DX, ARect.height() - 1 - DY);
    unsigned flags = DT_EXPANDTABS | DT_NOPREFIX;
    flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    if (ARightToLeft) flags |= DT_RTLREADING;
    if (WordWrap) flags |= DT_WORDBREAK;
    DrawText(*c, Text, r, flags);
    ACanvas->CopyRect(ARect, c, QRect(0, 0, ARect.width(), ARect.height()));
    c->Unlock();
    return;
  }
  // DX counts only for left-aligned text here. With ARect starting at 10, 100 wide, and text of
  // 40, right alignment starts at 110 - 40 - 3 = 67 and centring at 10 + 50 - 20 = 40.
  int x = ARect.left() + DX;
  if (Alignment == taRightJustify) x = ARect.right() + 1 - ACanvas->TextWidth(Text) - 3;
  else if (Alignment == taCenter) x = ARect.left() + ARect.width() / 2 - ACanvas->TextWidth(Text) / 2;
  ACanvas->TextRect(ARect, x, ARect.top() + DY, Text);
}

void DrawCellTextEx(TCanvas* Canvas, int, int, const QString& S, const QRect& ARect, TAlignment Align,
                    TVertAlignment VertAlign, bool WordWrap, bool ARightToLeft) {
  if (!Canvas) return;
  // A row of 24 with text 16 high leaves 8: centred text starts at 4, bottom text at 8, top text
  // at 2. The lower bounds keep text off the top edge in rows too low for it.
  const int free = ARect.height() - Canvas->TextHeight(QStringLiteral("W"));
  int dy = 2;
  if (VertAlign == vaCenter) dy = std::max(1, free / 2);
  else if (VertAlign == vaBottomJustify) dy = std::max(2, free);
  WriteText(Canvas, ARect, 2, dy, S, Align, WordWrap, ARightToLeft);
}

void DrawCellText(TCanvas* Canvas, int ACol, int ARow, const QString& S, const QRect& ARect, TAlignment Align,
                  TVertAlignment VertAlign, bool ARightToLeft) {
  DrawCellTextEx(Canvas, ACol, ARow, S, ARect, Align, VertAlign, Align == taCenter, ARightToLeft);
}

void DrawCellBitmap(TCanvas* Canvas, int, int, TGraphic* Graphic, const QRect& Rect) {
  if (!Canvas || !Graphic) return;
  Canvas->Draw(Rect.left() + (Rect.width() - Graphic->Width()) / 2,
               Rect.top() + (Rect.height() - Graphic->Height()) / 2, Graphic);
}

// Gives back the memory only; the next WriteText that needs the bitmap makes a new one.
void FreeWriteTextBitmap() { WriteTextBitmap().reset(); }

}  // namespace kit
