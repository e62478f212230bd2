/*
 * Keeps the pixels of bitmaps, icons and image lists in QImages of known formats: RGB32 for a
 * bitmap, images with alpha for icons and list cells. Incoming images are converted first, so the
 * loops that read lines as QRgb can rely on the layout. Drawing on a bitmap's canvas ends in the
 * same Changed() as its setters, through the canvas's own OnChange. An image list turns masks into
 * alpha while cutting its cells, so drawing needs no mask later. Lists and change links hold plain
 * pointers to each other, which their destructors undo.
 */
#include "platform/bitmaps.h"

#include <algorithm>

#include "platform/drawing.h"
#include "platform/exceptions.h"

namespace platform {

void TGraphic::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// --- TBitmap

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  // Old pixels stay at the top left: shrinking cuts the right and bottom edges, growing leaves
  // white there.
  QImage next(AWidth, AHeight, QImage::Format_RGB32);
  next.fill(Qt::white);
  if (!image_.isNull() && !next.isNull()) {  // nothing to keep in an empty bitmap
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  Changed();
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == monochrome_) return;
  monochrome_ = Value;
  if (Value && !image_.isNull()) {
    for (int y = 0; y < image_.height(); ++y) {
      // scanLine() detaches shared pixel data, so a bitmap this one was assigned from keeps its
      // colours. Red (255, 0, 0) has a qGray of 87 and turns black; yellow (255, 255, 0) has 215
      // and turns white.
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < image_.width(); ++x) line[x] = qGray(line[x]) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  if (image_.isNull()) return clDefault;
  return QColorToColor(QColor::fromRgb(image_.pixel(0, image_.height() - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == transparentColor_) return;
  transparentColor_ = Value;
  transparentMode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == transparentMode_) return;
  transparentMode_ = Value;
  // Forgetting the colour lets SetTransparentColor() take the same one again; otherwise it would
  // return early and leave the mode at tmAuto.
  if (Value == tmAuto) transparentColor_ = clDefault;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    canvas_->OnChange = [this] { Changed(); };
  }
  // The image may have been replaced since.
  canvas_->SetDevice(&image_);
  return canvas_.get();
}

void TBitmap::Assign(const TBitmap* Source) {
  if (!Source) {
    image_ = QImage();
  } else {
    image_ = Source->image_;
    monochrome_ = Source->monochrome_;
    transparentColor_ = Source->transparentColor_;
    transparentMode_ = Source->transparentMode_;
    TGraphic::SetTransparent(Source->Transparent());
  }
  if (canvas_) canvas_->SetDevice(&image_);
  Changed();
}

void TBitmap::Draw(QPainter& Painter, const QRect& R) {
  if (image_.isNull()) return;
  if (Transparent()) Painter.drawImage(R, MakeTransparent(image_, TransparentColor()));
  else Painter.drawImage(R, image_);
}

void TBitmap::SetImage(const QImage& Value) {
  image_ = Value.isNull() ? QImage() : Value.convertToFormat(QImage::Format_RGB32);
  // Taken from the incoming image, since the stored one has 32 bits a pixel whatever came in.
  monochrome_ = Value.depth() == 1;
  if (canvas_) canvas_->SetDevice(&image_);
  Changed();
}

QImage TBitmap::Mask(TColor Color) const {
  QImage mask(image_.size(), QImage::Format_Mono);
  mask.setColor(0, 0xFF000000u);
  mask.setColor(1, 0xFFFFFFFFu);
  // The top byte is masked off on both sides, so only red, green and blue are compared.
  const QRgb key = ColorToQColor(Color).rgb() & 0xFFFFFF;
  for (int y = 0; y < image_.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    for (int x = 0; x < image_.width(); ++x) mask.setPixel(x, y, (line[x] & 0xFFFFFF) == key ? 1 : 0);
  }
  return mask;
}

void TBitmap::LoadResource(HINSTANCE Instance, const TResID& Id) {
  const auto data = FindResourceData(Instance, RT_BITMAP, Id);
  const QImage image = data ? BitmapFromResourceData(*data) : QImage();
  // Thrown before SetImage(), so a failed load leaves the old pixels. Data that doesn't decode
  // counts as not found too.
  if (image.isNull()) throw EResNotFound(QStringLiteral("Resource %1 not found").arg(Id.Text()));
  SetImage(image);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const QString& ResName) {
  LoadResource(Instance, TResID(ResName));
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, int ResID) { LoadResource(Instance, TResID(ResID)); }

// --- TIcon

void TIcon::Draw(QPainter& Painter, const QRect& R) {
  if (!image_.isNull()) Painter.drawImage(R, image_);
}

void TIcon::SetImage(const QImage& Value) {
  image_ = Value.isNull() ? QImage() : Value.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

void TIcon::Assign(const TIcon* Source) { SetImage(Source ? Source->image_ : QImage()); }

void TIcon::LoadFromResourceName(HINSTANCE Instance, const QString& ResName) {
  const auto data = FindResourceData(Instance, RT_ICON, TResID(ResName));
  const auto icon = data ? IconFromResourceData(*data) : std::nullopt;
  if (!icon) throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
  SetImage(icon->Image);
}

// --- TImageList

TImageList::TImageList(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

void TImageList::SetWidth(int Value) {
  // Sizes below 1 are ignored, which keeps Add()'s division by the width valid.
  if (Value == width_ || Value < 1) return;
  width_ = Value;
  Clear();
}

void TImageList::SetHeight(int Value) {
  if (Value == height_ || Value < 1) return;
  height_ = Value;
  Clear();
}

QImage TImageList::MakeCell(const QImage& image, int x0, const QImage* mask) const {
  QImage cell(width_, height_, QImage::Format_ARGB32);
  // Cleared to see-through, so whatever the source doesn't reach stays clear.
  cell.fill(0);
  QPainter p(&cell);
  p.drawImage(0, 0, image, x0, 0, width_, height_);
  // The painter has to let go of the cell before its pixels are set directly.
  p.end();
  if (mask && !mask->isNull())
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const int mx = x0 + x;
        // Columns are counted in the whole strip, as mask and image share one layout. Past the
        // mask's edge the image stays as drawn.
        if (mask->valid(mx, y) && (mask->pixel(mx, y) & 0xFFFFFF) == 0xFFFFFF) cell.setPixel(x, y, 0);
      }
  return cell;
}

int TImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  const int first = Count();
  // With 16-pixel cells, a 48-pixel bitmap gives 3 images, a 40-pixel one gives 2 and drops its
  // last 8 columns, and a 10-pixel one gives 1, padded.
  const int n = std::max(1, Image->Width() / width_);
  const QImage* mask = Mask && !Mask->Empty() ? &Mask->Image() : nullptr;
  for (int i = 0; i < n; ++i) images_.push_back(MakeCell(Image->Image(), i * width_, mask));
  Changed();
  return first;
}

int TImageList::AddImage(const QImage& Image) {
  // A null image still takes a slot, as a fully see-through cell; ReplaceImage() refuses one.
  images_.push_back(MakeCell(Image.convertToFormat(QImage::Format_ARGB32), 0, nullptr));
  Changed();
  return Count() - 1;
}

bool TImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index >= Count() || !Image || Image->Empty()) return false;
  // Only the first cell of a wider bitmap is used.
  images_[size_t(Index)] = MakeCell(Image->Image(), 0, Mask && !Mask->Empty() ? &Mask->Image() : nullptr);
  Changed();
  return true;
}

bool TImageList::ReplaceImage(int Index, const QImage& Image) {
  if (Index < 0 || Index >= Count() || Image.isNull()) return false;
  images_[size_t(Index)] = MakeCell(Image.convertToFormat(QImage::Format_ARGB32), 0, nullptr);
  Changed();
  return true;
}

void TImageList::RegisterChanges(TChangeLink* Value) {
  if (Value && std::find(links_.begin(), links_.end(), Value) == links_.end()) {
    links_.push_back(Value);
    Value->sender_ = this;
  }
}

void TImageList::UnRegisterChanges(TChangeLink* Value) {
  const auto it = std::find(links_.begin(), links_.end(), Value);
  if (it == links_.end()) return;
  links_.erase(it);
  Value->sender_ = nullptr;
}

TImageList::~TImageList() {
  // Links that outlive the list must not call back into it from their destructor.
  for (TChangeLink* link : links_) link->sender_ = nullptr;
}

TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

int TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  TBitmap mask;
  // clDefault means the bitmap's own transparent colour: the fixed one if set, else its
  // bottom-left pixel.
  const TColor key = MaskColor == clDefault ? Image->TransparentColor() : MaskColor;
  mask.SetImage(Image->Mask(key));
  return Add(Image, &mask);
}

int TImageList::AddIcon(TIcon* Icon) {
  if (!Icon || Icon->Empty()) return -1;
  // Stretched to the list's size without keeping proportions, where bitmaps are cut or padded.
  images_.push_back(Icon->Image().scaled(width_, height_));
  Changed();
  return Count() - 1;
}

void TImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  images_.erase(images_.begin() + Index);
  Changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Changed();
}

QImage TImageList::Image(int Index) const { return Index >= 0 && Index < Count() ? images_[size_t(Index)] : QImage(); }

void TImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return;
  QImage out(width_, height_, QImage::Format_RGB32);
  out.fill(ColorToQColor(clWindow));
  QPainter p(&out);
  p.drawImage(0, 0, images_[size_t(Index)]);
  p.end();
  Image->SetImage(out);
}

QImage TImageList::MaskImage(int Index) const {
  const QImage image = this->Image(Index);
  if (image.isNull()) return image;
  QImage mask(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) mask.setPixel(x, y, qAlpha(image.pixel(x, y)) ? 0xFF000000u : 0xFFFFFFFFu);
  return mask;
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  const QImage image = this->Image(Index);
  if (!Canvas || image.isNull()) return;
  Canvas->Paint([&](QPainter& p) {
    if (Enabled) {
      p.drawImage(X, Y, image);
      return;
    }
    // Disabled: the image's shape in the shadow colour.
    QImage grey = image;
    // Pixels with any alpha get the opaque shadow colour, so soft edges come out solid. The list's
    // own cell is unharmed, since writing detaches the copy.
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x)
        if (qAlpha(grey.pixel(x, y))) grey.setPixel(x, y, ColorToQColor(clBtnShadow).rgb());
    p.drawImage(X, Y, grey);
  });
}

void TImageList::Changed() {
  if (OnChange) OnChange(this);
  const std::vector<TChangeLink*> links = links_;  // a link may go while told
  // The copy survives handlers that register or unregister links. Each pointer is looked up in the
  // live list before it is followed, so a link destroyed by an earlier handler is skipped; one
  // added meanwhile waits for the next change.
  for (TChangeLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange) link->OnChange(this);
}

}  // namespace platform

#include "moc_bitmaps.cpp"
