// The font, brush and pen objects that controls publish (Font, Brush, Pen).
// Each tells its owner of a change through OnChange.
#pragma once

#include <functional>

#include <QBrush>
#include <QFont>
#include <QObject>
#include <QPen>

#include "platform/colors.h"
#include "platform/types.h"

namespace platform {

// Fonts are measured at a fixed 96 pixels per inch, so sizes and pixels are
// the same on every screen.
constexpr int PixelsPerInch = 96;

// MulDiv: a * b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c);

class TGraphicsObject : public QObject {
  Q_OBJECT
public:
  std::function<void()> OnChange;

protected:
  void Changed();
};

class TFont : public TGraphicsObject {
  Q_OBJECT
  Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
  Q_PROPERTY(platform::TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
  Q_PROPERTY(QString Name READ Name WRITE SetName)
  Q_PROPERTY(int Size READ Size WRITE SetSize)
  Q_PROPERTY(platform::TFontStyles Style READ Style WRITE SetStyle)
public:
  TFont();
  void Assign(const TFont& source);
  bool Equals(const TFont& other) const;

  int Charset() const { return charset_; }
  void SetCharset(int v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  // Negative: the character height in pixels; positive: the cell height.
  int Height() const { return height_; }
  void SetHeight(int v);
  QString Name() const { return name_; }
  void SetName(const QString& v);
  // Points at PixelsPerInch.
  int Size() const;
  void SetSize(int v);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v);

  QFont ToQFont() const;

private:
  int charset_ = 1;  // DEFAULT_CHARSET
  TColor color_ = clWindowText;
  int height_ = -11;
  QString name_ = QStringLiteral("MS Sans Serif");
  TFontStyles style_;
};

class TBrush : public TGraphicsObject {
  Q_OBJECT
  Q_PROPERTY(platform::TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(platform::TBrushStyle Style READ Style WRITE SetStyle)
public:
  void Assign(const TBrush& source);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle v);
  QBrush ToQBrush() const;

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TPen : public TGraphicsObject {
  Q_OBJECT
  Q_PROPERTY(platform::TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(platform::TPenStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
  void Assign(const TPen& source);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle v);
  int Width() const { return width_; }
  void SetWidth(int v);
  QPen ToQPen() const;

private:
  TColor color_ = clBlack;
  TPenStyle style_ = psSolid;
  int width_ = 1;
};

// The caption font of the classic non-client metrics (the small caption's
// for tool windows): bold "MS Sans Serif" of height -11.
void GetSystemCaptionFont(TFont& Font, bool SmallCaption);
// The message font of the classic non-client metrics: "MS Sans Serif" of
// 8 points, no style, in the window-text colour.
void GetSystemMessageFont(TFont& Font);

}  // namespace platform
