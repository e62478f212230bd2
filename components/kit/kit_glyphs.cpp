/*
 * Lays out and paints a button's picture and caption, and keeps the made looks of its glyph as
 * slots in image lists that painters of equal cell size share. A draw measures first, then fetches
 * or makes the look for the state, paints it, and places caption and popup mark from the measured
 * rectangles. Each painter remembers its slot per state in indexes_, and these hold only for the
 * current glyph, cell count and image source. Any change of those must go through Invalidate,
 * which frees the slots before it hands the list back. The cache itself lives from the first
 * painter until the last one leaves it empty.
 */
#include "components/kit/kit_glyphs.h"

#include <algorithm>

#include <QPainter>

#include "components/kit/graph_utils.h"
#include "platform/colors.h"

using namespace platform;

namespace kit {

namespace {

// Made by the first painter's constructor and dropped by the destructor that finds no painter and
// no list left, so a painter can use it without a null check when it makes a look.
std::unique_ptr<TGlyphCache> cache;
int painters = 0;

QRgb OpaqueRgb(TColor c) { return ColorToQColor(c).rgb() | 0xFF000000u; }

}  // namespace

TGlyphList::TGlyphList(int AWidth, int AHeight) : TImageList(nullptr) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Takes the lowest freed slot, or appends a blank image when none is free. A reused slot still
// holds its old picture, so the caller must follow with Replace. The caller also raises count_,
// which this method leaves alone.
int TGlyphList::AllocateIndex() {
  for (std::size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      return int(i);
    }
  QImage blank(Width(), Height(), QImage::Format_ARGB32);
  blank.fill(Qt::transparent);
  const int index = AddImage(blank);
  if (used_.size() <= std::size_t(index)) used_.resize(index + 1, false);
  used_[index] = true;
  return index;
}

// The mask is derived from the pixels that have MaskColor, so those pixels must still carry
// exactly that colour when the picture arrives here.
int TGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const int index = AllocateIndex();
  TBitmap mask;
  mask.SetImage(Image->Mask(MaskColor));
  Replace(index, Image, &mask);
  ++count_;
  return index;
}

int TGlyphList::Add(TBitmap* Image, TBitmap* Mask) {
  const int index = AllocateIndex();
  Replace(index, Image, Mask);
  ++count_;
  return index;
}

// Only marks the slot as free and leaves the image in the list, because removing it would shift
// the indexes that other painters hold. An index out of range or already free is ignored, which
// keeps count_ in step with used_.
void TGlyphList::Delete(int Index) {
  if (Index < 0 || std::size_t(Index) >= used_.size() || !used_[Index]) return;
  used_[Index] = false;
  --count_;
}

// The returned pointer stays valid while other lists are added or erased, since the vector moves
// only the owning pointers and not the lists.
TGlyphList* TGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
  return lists_.back().get();
}

// Destroys the list once nobody has a slot in it. A list with used slots stays for the other
// painters, so a caller must delete its own slots first and must not use its pointer afterwards.
void TGlyphCache::ReturnList(TGlyphList* List) {
  if (!List || List->UsedCount() != 0) return;
  std::erase_if(lists_, [&](const auto& l) { return l.get() == List; });
}

TGlyphCache* GlyphCache() { return cache.get(); }

TColor MapColor(TColor Color, TColor TransparentColor) {
  const TColor rgb = ColorToRGB(Color);
  // These two colours pass through unchanged because the caller masks by one of them afterwards;
  // turned to grey, the background would no longer match the mask colour.
  if (rgb == ColorToRGB(TransparentColor) || rgb == ColorToRGB(clBtnFace)) return Color;
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // The weights add up to 256, so white stays 255 and black stays 0. Pure red gives 77 * 255 / 256
  // = 76.
  const int grey = (77 * r + 150 * g + 29 * b) / 256;
  return TColor(grey | (grey << 8) | (grey << 16));
}

TKitButtonGlyph::TKitButtonGlyph() : original_(std::make_unique<TBitmap>()), transparentColor_(clFuchsia) {
  if (!cache) cache = std::make_unique<TGlyphCache>();
  ++painters;
  // Edits made directly on the bitmap from Glyph() also reach GlyphChanged this way, so looks made
  // from the old pixels are dropped.
  original_->OnChange = [this](TGraphic*) { GlyphChanged(); };
}

// The callback is cut first so that no change of the bitmap can call into a half-destroyed
// painter. Invalidate must run before the cache is tested, as it is what gives this painter's list
// back.
TKitButtonGlyph::~TKitButtonGlyph() {
  original_->OnChange = nullptr;
  Invalidate();
  --painters;
  if (cache && cache->Empty() && painters == 0) cache.reset();
}

void TKitButtonGlyph::Invalidate() {
  // Slots are freed before ReturnList, which keeps a list that still has used ones. The pointer is
  // cleared afterwards because the list may be gone.
  for (int& index : indexes_) {
    if (index >= 0 && glyphList_) glyphList_->Delete(index);
    index = -1;
  }
  if (glyphList_ && cache) cache->ReturnList(glyphList_);
  glyphList_ = nullptr;
  imageSource_ = nullptr;
  imageSourceIndex_ = -1;
}

void TKitButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  if (Value) original_->Assign(Value);
  else original_->SetSize(0, 0);
}

void TKitButtonGlyph::SetNumGlyphs(TKitNumGlyphs Value) {
  if (Value == 0 || Value == numGlyphs_) return;
  Invalidate();
  // Values outside the range are pulled in, so 9 becomes 5 and -3 becomes 1; zero was already
  // ignored above. The count divides the glyph's width, so it must never be zero.
  numGlyphs_ = std::clamp(Value, 1, 5);
}

void TKitButtonGlyph::GlyphChanged() {
  Invalidate();
  if (original_->Height() > 0) {
    transparentColor_ = original_->TransparentColor() & 0xFFFFFF;
    // Square cells are assumed when the width is a multiple of the height: 64 by 16 gives 4 cells,
    // while 96 by 16 would give 6 and falls back to 1. Any other shape keeps the present count. A
    // count set by hand before such a change is therefore overwritten.
    if (original_->Width() % original_->Height() == 0) {
      const int n = original_->Width() / original_->Height();
      numGlyphs_ = n > 5 ? 1 : std::max(n, 1);
    }
  }
  if (OnChange) OnChange();
}

// Makes a look on first request and answers later requests from indexes_. A state without a cell
// of its own is derived from the first cell or shows it unchanged.
int TKitButtonGlyph::CreateButtonGlyph(TKitButtonState State) {
  if (imageSource_) Invalidate();  // the looks are an image list's
  // The down cell is the third, so with fewer cells the up look serves, and shares its slot
  // instead of taking another.
  if (State == rbsDown && numGlyphs_ < 3) State = rbsUp;
  if (indexes_[State] != -1) return indexes_[State];
  if (original_->Width() == 0 || original_->Height() == 0 || original_->Empty()) return -1;
  const int iw = original_->Width() / numGlyphs_, ih = original_->Height();
  if (iw <= 0) return -1;
  // One list serves all states because their cells are equally large. A change of cell size passes
  // through Invalidate, which clears the pointer.
  if (!glyphList_) glyphList_ = cache->GetList(iw, ih);
  TBitmap work;
  QImage img(iw, ih, QImage::Format_RGB32);
  img.fill(ColorToQColor(clBtnFace));
  // The state's number is the cell's position. With 3 cells, rbsExclusive (3) has none and shows
  // cell 0.
  const int cell = int(State) < numGlyphs_ ? int(State) : 0;
  const QImage& src = original_->Image();
  int index;
  if (State == rbsDisabled && numGlyphs_ == 1) {
    std::unique_ptr<TBitmap> dis(kit::CreateDisabledBitmap(original_.get(), clBlack));
    index = glyphList_->AddMasked(dis.get(), clBtnFace);
  } else if (State == rbsInactive && numGlyphs_ < 5) {
    // Reads only the first cell, since x stays below iw.
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < iw; ++x) {
        const QColor c(src.pixel(x, y));
        img.setPixel(x, y, OpaqueRgb(MapColor(QColorToColor(c), transparentColor_)));
      }
    work.SetImage(img);
    index = glyphList_->AddMasked(&work, transparentColor_);
  } else {
    work.SetImage(src.copy(cell * iw, 0, iw, ih));
    index = glyphList_->AddMasked(&work, transparentColor_);
  }
  indexes_[State] = index;
  original_->Dormant();
  return index;
}

int TKitButtonGlyph::CreateImageGlyph(TKitButtonState State, TImageList* Images, int Index) {
  if (!Images || Images->Width() <= 0 || Images->Height() <= 0 || Images->Count() == 0) return -1;
  // indexes_ has room for one source at a time, so another list or index drops all looks,
  // including those made from the painter's own glyph.
  if (imageSource_ != Images || imageSourceIndex_ != Index) {
    Invalidate();
    imageSource_ = Images;
    imageSourceIndex_ = Index;
  }
  if (State == rbsDown) State = rbsUp;
  if (indexes_[State] != -1) return indexes_[State];
  const int iw = Images->Width(), ih = Images->Height();
  if (!glyphList_) glyphList_ = cache->GetList(iw, ih);
  QImage img(iw, ih, QImage::Format_RGB32);
  img.fill(ColorToQColor(clBtnFace));
  TBitmap work;
  int index;
  if (State == rbsDisabled || State == rbsInactive) {
    // The image is drawn over a button face background, which then serves as the mask colour.
    QImage drawn = img;
    {
      // The block ends the canvas before the pixels of its target image are read and changed
      // directly.
      TCanvas canvas;
      canvas.SetDevice(&drawn);
      canvas.Brush()->SetColor(clBtnFace);
      if (State == rbsDisabled)
        kit::ImageListDrawDisabled(Images, &canvas, 0, 0, Index, clBtnHighlight, clBtnShadow, true);
      else Images->Draw(&canvas, 0, 0, Index);
    }
    if (State == rbsInactive)
      for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
          drawn.setPixel(x, y, OpaqueRgb(MapColor(QColorToColor(QColor(drawn.pixel(x, y))), clBtnFace)));
    work.SetImage(drawn);
    index = glyphList_->AddMasked(&work, clBtnFace);
  } else {
    work.SetImage(Images->Image(Index).convertToFormat(QImage::Format_RGB32));
    // The plain look needs no mask colour, as the image list supplies the mask itself.
    TBitmap mask;
    mask.SetImage(Images->MaskImage(Index));
    index = glyphList_->Add(&work, &mask);
  }
  indexes_[State] = index;
  return index;
}

// Shortens each line on its own to Width. Both kinds of line end are accepted and come back as CR
// LF, and blanks and line ends at the tail are cut. With word wrap the text is only limited to 255
// characters, as wrapping makes it fit instead.
QString TKitButtonGlyph::MinimizeCaption(TCanvas* Canvas, const QString& Caption, int Width) const {
  QString text = Caption.left(255);
  if (wordWrap_) return text;
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
    line = kit::MinimizeText(line, Canvas, Width);
  }
  QString joined = lines.join(QStringLiteral("\r\n"));
  while (!joined.isEmpty() && (joined.back() == u' ' || joined.back() == u'\r' || joined.back() == u'\n'))
    joined.chop(1);
  return joined;
}

// Works relative to the client's corner and adds the corner and Offset at the end. A Margin or
// Spacing of -1 asks for a computed value.
void TKitButtonGlyph::CalcButtonLayout(TCanvas* Canvas, const QRect& Client, const QPoint& Offset, QString& Caption,
                                       TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, QPoint& GlyphPos,
                                       QRect& TextBounds, unsigned Flags, TImageList* Images, int Index) {
  const QPoint C(Client.width(), Client.height());
  QPoint G(0, 0);
  if (ValidImage(Images, Index)) G = QPoint(Images->Width(), Images->Height());
  else if (original_->Width() > 0 && original_->Height() > 0)
    G = QPoint(original_->Width() / numGlyphs_, original_->Height());
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  QPoint M;
  if (horizontal) {
    M = QPoint(C.x() - G.x(), C.y());
    if (Margin != -1) M.rx() -= Margin;
    if (Spacing != -1) M.rx() -= Spacing;
    if (PopupMark) M.rx() -= 9;
  } else {
    M = QPoint(C.x(), C.y() - G.y());
    if (Margin != -1) M.ry() -= Margin;
    if (Spacing != -1) M.ry() -= Spacing;
  }
  // A glyph larger than the client would leave a negative room for the text.
  M = QPoint(std::max(0, M.x()), std::max(0, M.y()));
  Caption = MinimizeCaption(Canvas, Caption, M.x());
  QPoint T(0, 0);
  if (!Caption.isEmpty()) {
    QRect r(0, 0, M.x(), 0);
    DrawText(*Canvas, Caption, r,
             DT_CALCRECT | DT_CENTER | DT_VCENTER | (wordWrap_ ? unsigned(DT_WORDBREAK) : 0u) | Flags);
    T = QPoint(std::min(r.width(), M.x()), std::min(r.height(), M.y()));
  }
  if (PopupMark) {
    // The mark's room is added to whichever part it follows: the caption when there is no glyph or
    // the glyph is on the left, otherwise the glyph.
    if (G.x() == 0 || G.y() == 0 || Layout == blGlyphLeft) T.rx() += 9;
    else G.rx() += 6;
  }
  QPoint glyph, text;
  if (horizontal) {
    glyph.setY(C.y() / 2 - G.y() / 2);
    text.setY(C.y() / 2 - T.y() / 2);
  } else {
    glyph.setX(C.x() / 2 - G.x() / 2);
    text.setX(C.x() / 2 - T.x() / 2);
  }
  // With only one part present there is no gap to keep, and a Spacing of -1 must not reach the
  // formulas below.
  if (T.x() == 0 || G.x() == 0) Spacing = 0;
  auto axis = [&](const QPoint& p) { return horizontal ? p.x() : p.y(); };
  // Example with 100 pixels, a glyph of 16 and a text of 30. Both at -1 give (100 - 46) / 3 = 18
  // for each of the three gaps. A spacing of 4 gives a margin of 50 - 25 = 25, which centres the
  // pair. A margin of 4 gives a spacing of 40 - 15 = 25, which centres the text in the rest.
  if (Margin == -1) {
    if (Spacing == -1) {
      const int total = axis(G) + axis(T);
      Margin = Spacing = (axis(C) - total) / 3;
    } else {
      const int total = axis(G) + Spacing + axis(T);
      Margin = axis(C) / 2 - total / 2;
    }
  } else if (Spacing == -1) {
    const int R = axis(C) - (Margin + axis(G));
    Spacing = R / 2 - axis(T) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      glyph.setX(Margin);
      text.setX(glyph.x() + G.x() + Spacing);
      break;
    case blGlyphRight:
      glyph.setX(C.x() - Margin - G.x());
      text.setX(glyph.x() - Spacing - T.x());
      break;
    case blGlyphTop:
      glyph.setY(Margin);
      text.setY(glyph.y() + G.y() + Spacing);
      break;
    case blGlyphBottom:
      glyph.setY(C.y() - Margin - G.y());
      text.setY(glyph.y() - Spacing - T.y());
      break;
  }
  const QPoint origin = Client.topLeft() + Offset;
  GlyphPos = glyph + origin;
  TextBounds = QRect(text + origin, QSize(T.x(), T.y()));
}

// The returned size tells DrawEx where the popup mark goes; an empty size means that nothing was
// painted.
QSize TKitButtonGlyph::DrawButtonGlyph(TCanvas* Canvas, const QPoint& Pos, TKitButtonState State) {
  const int index = CreateButtonGlyph(State);
  if (index < 0 || !glyphList_) return QSize(0, 0);
  const QImage image = glyphList_->Image(index);
  Canvas->Paint([&](QPainter& p) { p.drawImage(Pos, image); });
  return image.size();
}

QSize TKitButtonGlyph::DrawButtonImage(TCanvas* Canvas, const QPoint& Pos, TImageList* Images, int Index,
                                       TKitButtonState State) {
  if (!ValidImage(Images, Index)) return QSize(0, 0);
  if (State == rbsDisabled) {
    kit::ImageListDrawDisabled(Images, Canvas, Pos.x(), Pos.y(), Index, clBtnHighlight, clBtnShadow, true);
  } else if (State == rbsInactive) {
    // Only this look goes through the shared lists; the other states are drawn straight from
    // Images.
    const int look = CreateImageGlyph(State, Images, Index);
    if (look < 0) return QSize(0, 0);
    const QImage image = glyphList_->Image(look);
    Canvas->Paint([&](QPainter& p) { p.drawImage(Pos, image); });
  } else {
    Images->Draw(Canvas, Pos.x(), Pos.y(), Index);
  }
  return QSize(Images->Width(), Images->Height());
}

void TKitButtonGlyph::DrawButtonText(TCanvas* Canvas, const QString& Caption, QRect TextBounds, TKitButtonState State,
                                     unsigned Flags) {
  const unsigned flags = DT_VCENTER | (wordWrap_ ? unsigned(DT_WORDBREAK) : 0u) | Flags;
  const QString text = Caption.left(255);
  const TColor fontColor = Canvas->Font()->Color();
  if (State == rbsDisabled) {
    // The highlight copy goes down first, one pixel right and down, so that the shadow-coloured
    // text lies over it and looks engraved.
    QRect shifted = TextBounds.translated(1, 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawText(*Canvas, text, shifted, flags);
    Canvas->Font()->SetColor(clBtnShadow);
    DrawText(*Canvas, text, TextBounds, flags);
    Canvas->Font()->SetColor(fontColor);
  } else {
    DrawText(*Canvas, text, TextBounds, flags);
  }
}

// Paints a triangle pointing down, in rows of 7, 5, 3 and 1 pixels. For X 10 and Y 20 the top row
// covers 10 to 16 at height 19, and the tip is at 13, 22.
void TKitButtonGlyph::DrawPopupMark(TCanvas* Canvas, int X, int Y, TKitButtonState State) {
  auto mark = [&](int x, int y, TColor c) {
    for (int row = 0; row < 4; ++row)
      for (int i = 0; i < 7 - 2 * row; ++i) Canvas->SetPixels(x + row + i, y - 1 + row, c);
  };
  if (State == rbsDisabled) {
    mark(X + 1, Y + 1, clBtnHighlight);
    mark(X, Y, clBtnShadow);
  } else {
    mark(X, Y, clBtnText);
  }
}

QRect TKitButtonGlyph::Draw(TCanvas* Canvas, const QRect& Client, const QPoint& Offset, const QString& Caption,
                            TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, TKitButtonState State,
                            unsigned Flags) {
  return DrawEx(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, PopupMark, nullptr, -1, State, Flags);
}

QRect TKitButtonGlyph::DrawEx(TCanvas* Canvas, const QRect& Client, const QPoint& Offset, const QString& Caption,
                              TButtonLayout Layout, int Margin, int Spacing, bool PopupMark, TImageList* Images,
                              int Index, TKitButtonState State, unsigned Flags) {
  QString caption = Caption;
  QPoint glyphPos;
  QRect textBounds;
  CalcButtonLayout(Canvas, Client, Offset, caption, Layout, Margin, Spacing, PopupMark, glyphPos, textBounds, Flags,
                   Images, Index);
  // The same test as in CalcButtonLayout, so the picture painted is the one that was measured.
  const QSize drawn = ValidImage(Images, Index) ? DrawButtonImage(Canvas, glyphPos, Images, Index, State)
                                                : DrawButtonGlyph(Canvas, glyphPos, State);
  DrawButtonText(Canvas, caption, textBounds, State, Flags);
  if (PopupMark) {
    if (Layout != blGlyphLeft && drawn.width() > 0 && drawn.height() > 0) {
      DrawPopupMark(Canvas, glyphPos.x() + drawn.width() + 1, glyphPos.y() + drawn.height() / 2, State);
    } else {
      // Without a caption the 7 pixel mark is centred in the client: a width of 23 from 0 gives
      // (22 + 1 - 7) / 2 = 8, leaving 8 pixels on either side.
      const int x = !caption.isEmpty() ? textBounds.right() + 1 + 3 : (Client.left() + Client.right() + 1 - 7) / 2;
      DrawPopupMark(Canvas, x, textBounds.top() + textBounds.height() / 2, State);
    }
  }
  return textBounds;
}

}  // namespace kit
