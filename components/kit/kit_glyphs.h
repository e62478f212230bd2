// The speed button's glyph painter: lays out glyph and caption, derives the
// disabled and inactive looks of a glyph and keeps every look in image lists
// shared by all buttons (the kit's own, apart from the docking unit's).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include "components/kit/kit_enums.h"
#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/types.h"

namespace kit {

using TKitNumGlyphs = int;  // 1..5

// An image list of one size whose freed slots are reused.
class TGlyphList : public platform::TImageList {
public:
  TGlyphList(int AWidth, int AHeight);
  int AddMasked(platform::TBitmap* Image, platform::TColor MaskColor);
  int Add(platform::TBitmap* Image, platform::TBitmap* Mask);
  void Delete(int Index);
  int UsedCount() const { return count_; }

private:
  int AllocateIndex();
  std::vector<bool> used_;
  int count_ = 0;
};

// The image lists of every size in use.
class TGlyphCache {
public:
  TGlyphList* GetList(int AWidth, int AHeight);
  void ReturnList(TGlyphList* List);
  bool Empty() const { return lists_.empty(); }

private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The cache shared by the glyph painters; null while none exists.
TGlyphCache* GlyphCache();

// The inactive look of a pixel: the transparent colour and the button face
// stay, everything else becomes its grey.
platform::TColor MapColor(platform::TColor Color, platform::TColor TransparentColor);

class TKitButtonGlyph {
public:
  TKitButtonGlyph();
  ~TKitButtonGlyph();
  TKitButtonGlyph(const TKitButtonGlyph&) = delete;
  TKitButtonGlyph& operator=(const TKitButtonGlyph&) = delete;

  platform::TBitmap* Glyph() const { return original_.get(); }
  void SetGlyph(platform::TBitmap* Value);
  TKitNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TKitNumGlyphs Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value) { wordWrap_ = Value; }
  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment Value) { alignment_ = Value; }
  platform::TColor TransparentColor() const { return transparentColor_; }

  // Drops every made look and returns the list to the cache.
  void Invalidate();
  // The index of the look for the state in GlyphList(); -1 for no glyph.
  int CreateButtonGlyph(TKitButtonState State);
  // The index in GlyphList() of the look for the state of an image of an
  // image list; -1 for a list without images.
  int CreateImageGlyph(TKitButtonState State, platform::TImageList* Images, int Index);
  TGlyphList* GlyphList() const { return glyphList_; }
  // Glyph position and caption rectangle for a client rectangle; Caption
  // comes back shortened to what fits. A valid image of Images stands for
  // the glyph.
  void CalcButtonLayout(platform::TCanvas* Canvas, const QRect& Client, const QPoint& Offset, QString& Caption,
                        TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, QPoint& GlyphPos,
                        QRect& TextBounds, unsigned Flags, platform::TImageList* Images = nullptr, int Index = -1);
  QString MinimizeCaption(platform::TCanvas* Canvas, const QString& Caption, int Width) const;
  // Draws glyph, caption and popup mark; returns the caption's rectangle.
  QRect Draw(platform::TCanvas* Canvas, const QRect& Client, const QPoint& Offset, const QString& Caption,
             TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, TKitButtonState State, unsigned Flags);
  // Draw with an image of an image list in place of the glyph, when the
  // list holds that image.
  QRect DrawEx(platform::TCanvas* Canvas, const QRect& Client, const QPoint& Offset, const QString& Caption,
               TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, platform::TImageList* Images, int Index,
               TKitButtonState State, unsigned Flags);
  static void DrawPopupMark(platform::TCanvas* Canvas, int X, int Y, TKitButtonState State);

  std::function<void()> OnChange;

private:
  void GlyphChanged();
  QSize DrawButtonGlyph(platform::TCanvas* Canvas, const QPoint& Pos, TKitButtonState State);
  QSize DrawButtonImage(platform::TCanvas* Canvas, const QPoint& Pos, platform::TImageList* Images, int Index,
                        TKitButtonState State);
  static bool ValidImage(platform::TImageList* Images, int Index) {
    return Images && Index >= 0 && Index < Images->Count() && Images->Width() > 0;
  }
  void DrawButtonText(platform::TCanvas* Canvas, const QString& Caption, QRect TextBounds, TKitButtonState State,
                      unsigned Flags);

  std::unique_ptr<platform::TBitmap> original_;
  TGlyphList* glyphList_ = nullptr;
  int indexes_[5] = {-1, -1, -1, -1, -1};
  // The image the image-list looks were made from: a look made for another
  // image or list is made again.
  platform::TImageList* imageSource_ = nullptr;
  int imageSourceIndex_ = -1;
  platform::TColor transparentColor_;
  TKitNumGlyphs numGlyphs_ = 1;
  bool wordWrap_ = false;
  platform::TAlignment alignment_ = platform::taCenter;
};

}  // namespace kit
