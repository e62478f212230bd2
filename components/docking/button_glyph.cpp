/*
 * Prepares a button's glyph for each of its states, stores the finished pictures in image lists
 * shared by size, and lays out and draws glyph, caption and dropdown arrow. DrawContent measures
 * the text, lets CalcButtonLayout place the parts, and asks BuildStateImage for a picture, which
 * BuildImage makes when first needed. Each TButtonGlyph remembers the slots it took from the one
 * global TGlyphCache. A change of source must go through ReleaseImages, which gives those slots
 * back before the next draw builds new ones.
 */
#include "components/docking/button_glyph.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/exceptions.h"

using namespace platform;

namespace docking {

// --- TGlyphList

TGlyphList::TGlyphList(int AWidth, int AHeight) : TImageList(nullptr) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Reuses the first free slot, and appends a blank picture only when all are taken. used_ is then
// resized to Count(), so its indexes keep matching those of the image list.
int TGlyphList::AllocSlot() {
  const auto it = std::find(used_.begin(), used_.end(), false);
  int slot = int(it - used_.begin());
  if (it == used_.end()) {
    QImage empty(Width(), Height(), QImage::Format_ARGB32);
    empty.fill(0);
    slot = TImageList::AddImage(empty);
    used_.resize(size_t(Count()), false);
  }
  used_[size_t(slot)] = true;
  return slot;
}

int TGlyphList::Store(QImage argb) {
  // Only smaller images are refused; a null image has width and height 0 and so fails here in a
  // list of any real size.
  if (argb.width() < Width() || argb.height() < Height()) throw EInvalidOperation(QStringLiteral("Invalid image size"));
  const int slot = AllocSlot();
  if (!ReplaceImage(slot, argb)) {
    // count_ has not risen yet, so clearing the flag is enough to undo AllocSlot and keep the two
    // in step.
    used_[size_t(slot)] = false;
    throw EInvalidOperation(QStringLiteral("Unable to Replace Image"));
  }
  ++count_;
  return slot;
}

int TGlyphList::AddImage(const QImage& Image, const QImage& Mask) {
  QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
  // White in the mask means transparent, as does any pixel the mask does not reach. Writing 0
  // clears the alpha along with the colour.
  if (!Mask.isNull())
    for (int y = 0; y < argb.height(); ++y)
      for (int x = 0; x < argb.width(); ++x)
        if (!Mask.valid(x, y) || (Mask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) argb.setPixel(x, y, 0);
  return Store(argb);
}

int TGlyphList::AddImageMasked(const QImage& Image, TColor TransparentColor) {
  // The key below may be read from the bottom row, which a null image does not have; Store rejects
  // it by size.
  if (Image.isNull()) return Store(Image);
  // clDefault takes the bottom left pixel as the transparent colour. Alpha is masked off on both
  // sides, so only the 24 colour bits are compared.
  const QRgb key = TransparentColor == clDefault ? Image.pixel(0, Image.height() - 1) & 0xFFFFFF
                                                 : ColorToQColor(TransparentColor).rgb() & 0xFFFFFF;
  QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if ((argb.pixel(x, y) & 0xFFFFFF) == key) argb.setPixel(x, y, 0);
  return Store(argb);
}

void TGlyphList::FreeSlot(int Slot) {
  // Slots out of range or already free are ignored; otherwise a second release would lower count_
  // twice, and ReleaseList could drop a list still in use. The old picture stays in the slot until
  // Store replaces it.
  if (Slot < 0 || Slot >= int(used_.size()) || !used_[size_t(Slot)]) return;
  used_[size_t(Slot)] = false;
  --count_;
}

// --- TGlyphCache

namespace {

std::unique_ptr<TGlyphCache>& Cache() {
  static std::unique_ptr<TGlyphCache> cache;
  return cache;
}

TGlyphCache& NeedCache() {
  if (!Cache()) Cache() = std::make_unique<TGlyphCache>();
  return *Cache();
}

}  // namespace

// Null while no cache exists; unlike NeedCache this does not create one.
TGlyphCache* GlyphCache() { return Cache().get(); }

// Glyphs of equal size share one list. The lists are held by pointer, so the address returned
// stays valid while others are added or removed.
TGlyphList* TGlyphCache::ListForSize(int AWidth, int AHeight) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
  return lists_.back().get();
}

void TGlyphCache::ReleaseList(TGlyphList* List) {
  // A list goes only when its last slot has been freed, as other glyphs may still hold slots in
  // it. The caller's pointer is dead afterwards, which is why ReleaseImages sets its own to null.
  if (!List || List->UsedCount() != 0) return;
  lists_.erase(std::remove_if(lists_.begin(), lists_.end(), [List](const auto& l) { return l.get() == List; }),
               lists_.end());
}

// --- TButtonGlyph

TButtonGlyph::TButtonGlyph() : glyph_(std::make_unique<TBitmap>()), glyphMask_(std::make_unique<TBitmap>()) {
  // -1 marks a state whose picture has not been built.
  for (auto& row : indexes_) row.fill(-1);
  NeedCache();
  glyph_->OnChange = [this](TGraphic*) { GlyphChanged(glyph_.get()); };
  glyphMask_->OnChange = [this](TGraphic*) { GlyphChanged(glyphMask_.get()); };
}

TButtonGlyph::~TButtonGlyph() {
  OnChange = nullptr;
  // The slots must go back first: the cache can only be found empty, and then freed, once this
  // glyph's lists are released. If it is freed while other glyphs live, NeedCache makes it anew at
  // their next build.
  ReleaseImages();
  if (Cache() && Cache()->IsEmpty()) Cache().reset();
}

void TButtonGlyph::SetGlyph(const TBitmap* Value) {
  ReleaseImages();
  if (Value) glyph_->Assign(Value);
  else glyph_->SetImage(QImage());
  DeriveNumGlyphs();
}

void TButtonGlyph::SetGlyphMask(const TBitmap* Value) {
  ReleaseImages();
  if (Value) glyphMask_->Assign(Value);
  else glyphMask_->SetImage(QImage());
}

// Reads the number of cells from the strip's shape: 64 x 16 gives 4 square cells, while 96 x 16
// would give 6, over the limit, and counts as one wide glyph. The test for an empty bitmap comes
// first, keeping the division from a zero height.
void TButtonGlyph::DeriveNumGlyphs() {
  const int w = glyph_->Width(), h = glyph_->Height();
  int n = 1;
  if (!glyph_->Empty() && w % h == 0 && w / h < 6) n = w / h;
  SetNumGlyphs(n);
}

void TButtonGlyph::SetNumGlyphs(int Value) {
  ReleaseImages();
  // With an image list there is a single picture for all states, so the count is forced to 1, as
  // it is for values outside 1 to 5.
  numGlyphs_ = HasImages() || Value <= 0 || Value > 5 ? 1 : Value;
  // A null sender matches no bitmap, so transparentColor_ is left as it is while the pictures are
  // dropped and OnChange is called.
  GlyphChanged(nullptr);
}

void TButtonGlyph::SetImageIndex(int Value) {
  imageIndex_ = Value;
  // Pictures cut from the bitmap do not depend on the index and are kept.
  if (HasImages()) ReleaseImages();
}

void TButtonGlyph::SetImages(TImageList* Value) {
  // Through the link: a list being freed has let go of its links already.
  if (imageChangeLink_ && imageChangeLink_->Sender())
    imageChangeLink_->Sender()->UnRegisterChanges(imageChangeLink_.get());
  images_ = Value;
  if (Value) {
    if (!imageChangeLink_) {
      imageChangeLink_ = std::make_unique<TChangeLink>();
      imageChangeLink_->OnChange = [this](TComponent*) { GlyphChanged(images_.data()); };
    }
    Value->RegisterChanges(imageChangeLink_.get());
  } else {
    imageChangeLink_.reset();
  }
  // Run for both cases: it sets the cell count to 1 for a list, or works it out from the bitmap
  // again, and through GlyphChanged drops the old pictures and notifies the owner.
  DeriveNumGlyphs();
}

void TButtonGlyph::GlyphChanged(QObject* Sender) {
  // The bottom left pixel of the whole strip sets the transparent colour, read again whenever the
  // bitmap changes.
  if (Sender == glyph_.get() && !glyph_->Empty())
    transparentColor_ = QColorToColor(QColor(glyph_->Image().pixel(0, glyph_->Height() - 1)));
  // Released before the callback, so that a repaint started from OnChange cannot pick up an
  // outdated picture.
  ReleaseImages();
  if (OnChange) OnChange();
}

// Row 0 of indexes_ and lists_ belongs to the disabled picture, row 1 to the other states. The
// slots are freed before ReleaseList, which keeps any list that still has one in use.
void TButtonGlyph::ReleaseImages() {
  for (size_t i = 0; i < 2; ++i) {
    for (int& slot : indexes_[i]) {
      if (slot != -1 && lists_[i]) lists_[i]->FreeSlot(slot);
      slot = -1;
    }
    if (lists_[i] && Cache()) Cache()->ReleaseList(lists_[i]);
    lists_[i] = nullptr;
  }
}

QSize TButtonGlyph::GlyphSize() const {
  if (HasImages()) {
    // An index outside the list gives an empty size, which BuildStateImage and DrawContent take as
    // no glyph.
    if (imageIndex_ < 0 || imageIndex_ >= images_->Count()) return QSize(0, 0);
    return QSize(images_->Width(), images_->Height());
  }
  if (glyph_->Empty()) return QSize(0, 0);
  return QSize(glyph_->Width() / numGlyphs_, glyph_->Height());
}

// The mask decides if there is one, then the alpha of an image list's picture, and last the
// comparison with transparentColor_.
bool TButtonGlyph::Opaque(const QImage& cell, const QImage& mask, int x, int y) const {
  if (!mask.isNull()) return mask.valid(x, y) && (mask.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  if (HasImages()) return qAlpha(cell.pixel(x, y)) != 0;
  return (cell.pixel(x, y) & 0xFFFFFF) != (ColorToQColor(transparentColor_).rgb() & 0xFFFFFF);
}

TStateImage TButtonGlyph::BuildStateImage(TButtonStateEx State) {
  int cell = int(State);
  // A state without a cell of its own shows cell 0. The disabled state keeps its index, because
  // BuildImage can make its picture from cell 0.
  if (State != bsDisabled && cell >= numGlyphs_) cell = 0;
  for (int which : {1, 0})
    if (indexes_[size_t(which)][size_t(cell)] != -1)
      return TStateImage{lists_[size_t(which)], indexes_[size_t(which)][size_t(cell)]};
  const QSize size = GlyphSize();
  if (size.isEmpty()) return {};
  const int w = size.width(), h = size.height();
  const size_t which = cell == bsDisabled ? 0 : 1;
  // Disabled pictures are one pixel wider and higher, to hold the highlight shifted right and
  // down: a 16 x 16 glyph uses a 17 x 17 list.
  if (!lists_[which]) lists_[which] = NeedCache().ListForSize(which == 0 ? w + 1 : w, which == 0 ? h + 1 : h);
  TGlyphList* list = lists_[which];
  int slot = -1;
  BuildImage(cell, w, h, list, slot);
  indexes_[which][size_t(cell)] = slot;
  if (CallDormant) glyph_->Dormant();
  glyphMask_->Dormant();
  return TStateImage{list, slot};
}

namespace {

QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }
bool Is(QRgb p, int r, int g, int b) { return (p & 0xFFFFFF) == (QRgb(r) << 16 | QRgb(g) << 8 | QRgb(b)); }

}  // namespace

QImage TButtonGlyph::BuildImage(int cell, int w, int h, TGlyphList* list, int& slot) {
  // The source cell: the image list's picture (with its alpha), or the
  // strip's cell; an embossed disabled image is made from cell 0.
  const bool embossed = cell == bsDisabled && numGlyphs_ == 1;
  const int sourceCell = embossed ? 0 : cell;
  QImage source, mask;
  if (HasImages()) {
    source = images_->Image(imageIndex_);
  } else {
    source = glyph_->Image().copy(sourceCell * w, 0, w, h);
    if (!glyphMask_->Empty()) mask = glyphMask_->Image().copy(sourceCell * w, 0, w, h);
  }
  if (cell != bsDisabled) {
    if (HasImages()) slot = list->AddImage(source);
    else if (!mask.isNull()) slot = list->AddImage(source, mask);
    else slot = list->AddImageMasked(source, clDefault);
    return source;
  }
  if (!embossed) {
    // A disabled cell of its own: white and grey in the 3-D colours.
    QImage image(w + 1, h + 1, QImage::Format_ARGB32);
    image.fill(0);
    const QRgb key = Rgb(transparentColor_) & 0xFFFFFF;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        QRgb p = source.pixel(x, y);
        const bool clear = mask.isNull() ? (p & 0xFFFFFF) == key : !Opaque(source, mask, x, y);
        if (clear) continue;
        if (Is(p, 255, 255, 255)) p = Rgb(clBtnHighlight);
        else if (Is(p, 128, 128, 128)) p = Rgb(clBtnShadow);
        // Alpha is forced to full, since AddImage without a mask keeps the alpha it is given;
        // pixels skipped above stay at 0 and so transparent.
        image.setPixel(x, y, p | 0xFF000000u);
      }
    slot = list->AddImage(image);
    return image;
  }
  // Embossed: the shape's pixels in the highlight colour one pixel right and
  // down, then in the shadow colour in place, on the button face.
  auto shape = [&](int x, int y) {
    if (!Opaque(source, mask, x, y)) return false;
    const QRgb p = source.pixel(x, y);
    // The old style embosses pure black only; the other takes every opaque pixel except white and
    // light grey (192).
    if (oldDisabledStyle_) return Is(p, 0, 0, 0);
    return !Is(p, 255, 255, 255) && !Is(p, 192, 192, 192);
  };
  QImage image(w + 1, h + 1, QImage::Format_RGB32);
  image.fill(Rgb(clBtnFace));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shape(x, y)) image.setPixel(x + 1, y + 1, Rgb(clBtnHighlight));
  // Comes after the highlight, so the shadow wins where the two overlap.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shape(x, y)) image.setPixel(x, y, Rgb(clBtnShadow));
  // The face colour used as background is keyed out again, leaving only the two embossed layers.
  slot = list->AddImageMasked(image, clBtnFace);
  return image;
}

// --- layout and drawing

TButtonContentLayout CalcButtonLayout(const QRect& Client, QSize GlyphSize, bool ShowText, const TMeasureText& Measure,
                                      int ArrowWidth, bool ShowArrow, int Spacing, int Margin, TButtonLayout Layout,
                                      bool WordWrap, QPoint Offset) {
  const int cw = Client.width(), ch = Client.height();
  const bool hasGlyph = GlyphSize.width() > 0 && GlyphSize.height() > 0;
  const int gw = hasGlyph ? GlyphSize.width() : 0, gh = hasGlyph ? GlyphSize.height() : 0;
  const int aw = ShowArrow ? ArrowWidth : 0, ah = ShowArrow ? 3 : 0;
  // With no glyph to stand above or below, the text is laid out as for a glyph on the left.
  if (!hasGlyph && (Layout == blGlyphTop || Layout == blGlyphBottom)) Layout = blGlyphLeft;
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;

  QSize text(0, 0);
  if (ShowText && Measure) {
    int width = horizontal ? cw - aw : cw;
    if (WordWrap) {
      if (horizontal && hasGlyph) {
        const int s = Spacing == -1 ? 4 : Spacing;
        // For wrapped text the glyph, the gap and both margins are taken off first, with 4
        // standing in for a spacing of -1: client 100, glyph 16, spacing 4 and margin -1 leave 100
        // - (16 + 4 + 8) = 72.
        width -= gw + s + 2 * (Margin == -1 ? s : Margin);
      } else {
        width -= 8;
      }
    }
    text = Measure(width, WordWrap);
  }
  const int tw = std::max(text.width(), 0), th = std::max(text.height(), 0);
  const bool hasText = tw > 0 || th > 0;

  QPoint glyph, textPos, arrow;
  if (horizontal) {
    glyph.setY((ch - gh + 1) / 2);
    textPos.setY((ch - th + 1) / 2);
  } else {
    glyph.setX((cw - gw - aw + 1) / 2);
    textPos.setX((cw - tw + 1) / 2);
  }
  int spacing = Spacing, margin = Margin;
  // A gap needs both parts. Setting 0 also replaces a spacing of -1, so a lone glyph or text with
  // margin -1 is centred below instead of being placed by thirds.
  if (!hasText || !hasGlyph) spacing = 0;
  const int client = horizontal ? cw : ch;
  if (margin == -1 && spacing == -1) {
    const int total = horizontal ? gw + tw + aw : gh + th;
    // Margin, gap and far side share the free space: client 100, glyph 16 and text 54 leave 30, so
    // 10 each.
    spacing = margin = (client - total) / 3;
  } else if (margin == -1) {
    const int total = horizontal ? gw + spacing + tw + aw : gh + spacing + th;
    // Centres the whole group, an odd pixel going before it: with spacing 4 the same sizes total
    // 74, and (26 + 1) / 2 gives 13.
    margin = (client - total + 1) / 2;
  } else if (spacing == -1) {
    // The margin is fixed here, so the text is centred in what remains beyond the glyph: margin 5
    // leaves 79 for a text of 54, a gap of 12.
    spacing = horizontal ? (cw - (margin + gw + aw) - tw) / 2 : (ch - (margin + gh) - th) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      glyph.setX(margin);
      textPos.setX(margin + gw + spacing);
      arrow.setX(textPos.x() + tw);
      break;
    case blGlyphRight:
      // Worked out from the right edge inwards, each position depending on the one before: arrow,
      // glyph, then text.
      arrow.setX(cw - margin - aw);
      glyph.setX(arrow.x() - gw);
      textPos.setX(glyph.x() - spacing - tw);
      break;
    case blGlyphTop:
      glyph.setY(margin);
      textPos.setY(margin + gh + spacing);
      break;
    case blGlyphBottom:
      glyph.setY(ch - margin - gh);
      textPos.setY(glyph.y() - spacing - th);
      break;
  }
  if (!horizontal) arrow.setX(hasGlyph ? glyph.x() + gw : textPos.x() + tw);
  arrow.rx() += 1;
  arrow.setY(hasGlyph ? glyph.y() + (gh - ah) / 2 : textPos.y() + (th - ah) / 2);

  // Everything so far is relative to the client's corner; position and Offset are added once, to
  // all three parts alike.
  const QPoint shift = Client.topLeft() + Offset;
  return TButtonContentLayout{glyph + shift, QRect(textPos + shift, QSize(tw, th)), arrow + shift};
}

namespace {

// The filled triangle (x - 2, y), (x + 2, y), (x, y + 2), row by row.
void Triangle(QPainter& p, int x, int y, TColor color) {
  const QColor c = ColorToQColor(color);
  // The rows are 5, 3 and 1 pixels wide, each starting one pixel further right.
  for (int row = 0; row < 3; ++row) p.fillRect(x - 2 + row, y + row, 5 - 2 * row, 1, c);
}

}  // namespace

void DrawDropdownArrow(QPainter& Painter, int Left, int Top, int ArrowWidth, bool Disabled, TColor Color) {
  const int x = Left + ArrowWidth / 2;
  if (Disabled) {
    // The highlight goes first, one pixel right and down, so that the shadow triangle covers it
    // where they meet.
    Triangle(Painter, x + 1, Top + 1, clBtnHighlight);
    Triangle(Painter, x, Top, clBtnShadow);
  } else {
    Triangle(Painter, x, Top, Color);
  }
}

QRect TButtonGlyph::DrawContent(QPainter& Canvas, const TFont& Font, const QRect& Client, TButtonStateEx State,
                                int ArrowWidth, bool ShowArrow, int Spacing, int Margin, TButtonLayout Layout,
                                TAlignment Alignment, bool WordWrap, const QString& Caption, bool ShowText,
                                bool ShowPicture, QPoint Offset) {
  const QFont font = Font.ToQFont();
  const bool text = ShowText && !Caption.isEmpty();
  auto measure = [&](int width, bool wrap) {
    QRect r(0, 0, std::max(width, 0), 0);
    Canvas.save();
    Canvas.setFont(font);
    // DT_CALCRECT only resizes r to fit the text and draws nothing; save and restore keep the font
    // change from the caller's painter.
    DrawText(Canvas, Caption, r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    Canvas.restore();
    return r.size();
  };
  const QSize glyphSize = ShowPicture ? GlyphSize() : QSize(0, 0);
  const TButtonContentLayout at = CalcButtonLayout(Client, glyphSize, text, measure, ArrowWidth, ShowArrow, Spacing,
                                                   Margin, Layout, WordWrap, Offset);
  if (!glyphSize.isEmpty()) {
    const TStateImage image = BuildStateImage(State);
    // A disabled picture reaches one pixel past the size used for the layout, because of its
    // shifted highlight.
    if (image.List && image.Index >= 0) Canvas.drawImage(at.GlyphPos, image.List->Image(image.Index));
  }
  if (text) {
    unsigned flags = Alignment == taLeftJustify ? DT_LEFT : Alignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    flags |= WordWrap ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
    Canvas.save();
    Canvas.setFont(font);
    // r is a copy, so whatever DrawText does to it leaves at.TextBounds intact for the second pass
    // and for the return value.
    auto draw = [&](QRect r, TColor color) {
      Canvas.setPen(ColorToQColor(color));
      DrawText(Canvas, Caption, r, flags);
    };
    if (State == bsDisabled) {
      draw(at.TextBounds.translated(1, 1), clBtnHighlight);
      draw(at.TextBounds, clBtnShadow);
    } else {
      draw(at.TextBounds, Font.Color());
    }
    Canvas.restore();
  }
  if (ShowArrow)
    DrawDropdownArrow(Canvas, at.ArrowPos.x(), at.ArrowPos.y(), ArrowWidth, State == bsDisabled, Font.Color());
  return at.TextBounds;
}

}  // namespace docking

#include "moc_button_glyph.cpp"
