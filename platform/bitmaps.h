// Graphics objects: TBitmap over a QImage (with a canvas, a monochrome form
// and a transparent colour), TIcon (an image with alpha) and TImageList (a
// row of equal-sized images with their masks). Each tells of a change
// through OnChange.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPainter>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/component.h"
#include "platform/resources.h"

namespace platform {

class TGraphic : public QObject {
  Q_OBJECT
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  // Draws the graphic stretched into R.
  virtual void Draw(QPainter& Painter, const QRect& R) = 0;
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool Value);

  std::function<void(TGraphic* Sender)> OnChange;

protected:
  void Changed();

private:
  bool transparent_ = false;
};

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
  Q_OBJECT
public:
  TBitmap();
  ~TBitmap() override;

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  // New pixels are white, as the canvas's brush fills them.
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  void SetSize(int AWidth, int AHeight);

  // Black and white only; turning it on keeps the pixels nearer black as
  // black and the rest white.
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool Value);

  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode Value);

  // Draws on the bitmap; every drawing call raises OnChange.
  TCanvas* Canvas();
  // Frees the system's handle of the image; nothing to free here.
  void Dormant() {}

  void Assign(const TBitmap* Source);
  void Draw(QPainter& Painter, const QRect& R) override;

  // The pixels (RGB32). Setting replaces them (size and all) and tells.
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& Value);
  // Monochrome mask: white where the pixels have the colour, black elsewhere.
  QImage Mask(TColor Color) const;

  // A bitmap resource of a module; EResNotFound when there is none.
  void LoadFromResourceName(HINSTANCE Instance, const QString& ResName);
  void LoadFromResourceID(HINSTANCE Instance, int ResID);

private:
  void LoadResource(HINSTANCE Instance, const TResID& Id);
  QImage image_;
  std::unique_ptr<TCanvas> canvas_;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
  bool monochrome_ = false;
};

class TIcon : public TGraphic {
  Q_OBJECT
public:
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void Draw(QPainter& Painter, const QRect& R) override;
  // The image with its alpha (ARGB32).
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& Value);
  void Assign(const TIcon* Source);
  // An icon resource of a module; EResNotFound when there is none.
  void LoadFromResourceName(HINSTANCE Instance, const QString& ResName);

private:
  QImage image_;
};

class TImageList;

// One watcher of an image list's changes; any number may watch one list.
// Unregisters itself when it goes first.
class TChangeLink {
public:
  TChangeLink() = default;
  ~TChangeLink();
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  // The list it is registered with; null for none.
  TImageList* Sender() const { return sender_; }
  TNotifyEvent OnChange;

private:
  friend class TImageList;
  TImageList* sender_ = nullptr;
};

// Images of one size, each with a mask; drawn through the mask.
class TImageList : public TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size empties the list.
  void SetWidth(int Value);
  void SetHeight(int Value);
  int Count() const { return int(images_.size()); }

  // Adds as many images as fit the bitmap's width; the mask's white pixels
  // (or none) are see-through. Returns the index of the first.
  int Add(TBitmap* Image, TBitmap* Mask);
  // See-through where the bitmap has the colour (clDefault: its bottom-left).
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Icon);
  // An image with alpha (ARGB32), cut or padded to the list's size.
  int AddImage(const QImage& Image);
  // Puts an image into a slot (cut or padded to the list's size); false for
  // an index out of range or no image.
  bool Replace(int Index, TBitmap* Image, TBitmap* Mask);
  bool ReplaceImage(int Index, const QImage& Image);
  void Delete(int Index);
  void Clear();

  // The image drawn over the list's background (clWindow) at its size.
  void GetBitmap(int Index, TBitmap* Image) const;
  // The image with alpha (ARGB32); null for a bad index.
  QImage Image(int Index) const;
  // The mask as the list draws it: black where the image is, white elsewhere.
  QImage MaskImage(int Index) const;
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

  TNotifyEvent OnChange;
  // Every change is told to OnChange and then to each registered link.
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);

private:
  void Changed();
  // A list-sized cell of an image from column x0; white mask pixels clear.
  QImage MakeCell(const QImage& image, int x0, const QImage* mask) const;
  std::vector<TChangeLink*> links_;
  int width_ = 16;
  int height_ = 16;
  std::vector<QImage> images_;
};

}  // namespace platform
