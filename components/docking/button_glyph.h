// The pictures of a toolbar button: its glyph strip (or an image of an image
// list) turned into one ready-made image per button state - up, disabled
// (supplied by the strip or embossed from it in the 3-D colours), pressed,
// held down and hot - kept in image lists that every button with pictures of
// the same size shares through one process-wide cache; and the layout and
// drawing of picture, caption and drop-down arrow inside a button.
//
// Images are ARGB: alpha stands for the masks, and the pixels that stay are
// those of the picture unchanged.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>

#include "components/docking/docking_enums.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/graphics.h"
#include "platform/types.h"

namespace docking {

// An image list of one image size whose slots are handed out and given back.
class TGlyphList : public platform::TImageList {
  Q_OBJECT
public:
  TGlyphList(int AWidth, int AHeight);

  // The lowest free slot, appending an empty image when all are used.
  int AllocSlot();
  // A slot holding the image; Mask (white: see-through) or, when null, the
  // image's own alpha. EInvalidOperation "Invalid image size" for an image
  // smaller than the list's.
  int AddImage(const QImage& Image, const QImage& Mask = QImage());
  // A slot holding the image with every pixel of the colour see-through
  // (clDefault: the colour of the image's bottom-left pixel).
  int AddImageMasked(const QImage& Image, platform::TColor TransparentColor);
  // The slot's image stays until the slot is handed out again.
  void FreeSlot(int Slot);
  // Slots in use.
  int UsedCount() const { return count_; }

private:
  int Store(QImage argb);
  std::vector<bool> used_;
  int count_ = 0;
};

class TGlyphCache {
public:
  // The list of that image size, made when there is none.
  TGlyphList* ListForSize(int AWidth, int AHeight);
  // Frees a list that no longer holds a used slot.
  void ReleaseList(TGlyphList* List);
  bool IsEmpty() const { return lists_.empty(); }
  int ListCount() const { return int(lists_.size()); }

private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The process-wide cache while a button picture exists; null otherwise.
TGlyphCache* GlyphCache();

// Where the image of a state is: its list and slot; Index -1 is none.
struct TStateImage {
  TGlyphList* List = nullptr;
  int Index = -1;
};

// What the layout needs of the caption: its size measured with the font in
// a box Width wide, on one line or wrapped.
using TMeasureText = std::function<QSize(int Width, bool WordWrap)>;

struct TButtonContentLayout {
  QPoint GlyphPos;
  QRect TextBounds;
  QPoint ArrowPos;
};

// Lays out picture (GlyphSize, 0 x 0 for none), caption (measured only when
// ShowText) and arrow (ArrowWidth wide when ShowArrow) in Client, moved by
// Offset. Margin and Spacing -1 are automatic.
TButtonContentLayout CalcButtonLayout(const QRect& Client, QSize GlyphSize, bool ShowText, const TMeasureText& Measure,
                                      int ArrowWidth, bool ShowArrow, int Spacing, int Margin, TButtonLayout Layout,
                                      bool WordWrap, QPoint Offset);

// The small drop-down triangle centred in a box ArrowWidth wide at (Left,
// Top); disabled, embossed in the 3-D colours.
void DrawDropdownArrow(QPainter& Painter, int Left, int Top, int ArrowWidth, bool Disabled, platform::TColor Color);

class TButtonGlyph {
public:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  // The picture: a strip of NumGlyphs equal cells (up, disabled, pressed,
  // down, hot). Drawing on it rebuilds the images.
  platform::TBitmap* Glyph() const { return glyph_.get(); }
  // Copies the bitmap and derives NumGlyphs from its shape.
  void SetGlyph(const platform::TBitmap* Value);
  // Monochrome strip of the same layout: white see-through, black opaque.
  platform::TBitmap* GlyphMask() const { return glyphMask_.get(); }
  void SetGlyphMask(const platform::TBitmap* Value);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int Value);
  // With an image list the picture is its image ImageIndex.
  platform::TImageList* Images() const { return images_; }
  void SetImages(platform::TImageList* Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool OldDisabledStyle() const { return oldDisabledStyle_; }
  void SetOldDisabledStyle(bool Value) { oldDisabledStyle_ = Value; }
  // The colour of the strip's bottom-left pixel.
  platform::TColor TransparentColor() const { return transparentColor_; }

  // After building, let the picture give back its system handle.
  bool CallDormant = true;
  // The images were dropped (the button repaints).
  std::function<void()> OnChange;

  // Drops every built image, handing the slots and lists back.
  void ReleaseImages();
  // The image of a state, built on first need; none for an empty picture or
  // an index outside the image list.
  TStateImage BuildStateImage(TButtonStateEx State);
  // The list (0: of the disabled image, 1: of the others) and the slot of a
  // cell; null and -1 while not built.
  TGlyphList* ImageList(int Which) const { return lists_[size_t(Which)]; }
  int ImageIndexOf(int Which, int Cell) const { return indexes_[size_t(Which)][size_t(Cell)]; }
  // The size of one picture cell: 0 x 0 when there is no picture.
  QSize GlyphSize() const;

  // Lays out and draws picture, caption and drop-down arrow; returns the
  // rectangle of the caption.
  QRect DrawContent(QPainter& Canvas, const platform::TFont& Font, const QRect& Client, TButtonStateEx State,
                    int ArrowWidth, bool ShowArrow, int Spacing, int Margin, TButtonLayout Layout,
                    platform::TAlignment Alignment, bool WordWrap, const QString& Caption, bool ShowText,
                    bool ShowPicture, QPoint Offset);

private:
  void GlyphChanged(QObject* Sender);
  void DeriveNumGlyphs();
  bool HasImages() const { return images_ != nullptr; }
  QImage BuildImage(int cell, int w, int h, TGlyphList* list, int& slot);
  bool Opaque(const QImage& cell, const QImage& mask, int x, int y) const;

  std::unique_ptr<platform::TBitmap> glyph_;
  std::unique_ptr<platform::TBitmap> glyphMask_;
  std::array<TGlyphList*, 2> lists_{};
  std::array<std::array<int, 5>, 2> indexes_;
  QPointer<platform::TImageList> images_;
  std::unique_ptr<platform::TChangeLink> imageChangeLink_;
  int imageIndex_ = -1;
  platform::TColor transparentColor_ = platform::clDefault;
  int numGlyphs_ = 1;
  bool oldDisabledStyle_ = false;
};

}  // namespace docking
