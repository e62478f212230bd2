/*
 * Keeps the palette's colours and shows them as a grid of cells in a picture drawn at zoom 2. A
 * build fixes the entry count, derives the grid from it and paints each entry from the shared
 * colour array. Mouse positions are halved to picture pixels and then mapped back through the same
 * grid. A click moves a colour between an entry and a swatch, and a changed swatch is announced
 * through ColorsChanged.
 */
#include "tools/colour/palette_bar.h"

#include <algorithm>

#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "platform/extctrls.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"

using namespace platform;

namespace tools {

std::uint32_t PaletteColors[PaletteCapacity];

const std::uint32_t DefaultPaletteColors[16] = {0x000000, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                                0xFF0000, 0xFFFFFF, 0x808080, 0x008080, 0x000080, 0x800080,
                                                0x008000, 0x808000, 0x800000, 0xAAAAAA};

namespace {

// Rounds down for negatives too: -1 gives -1, where plain division would give 0 and take a point
// just outside for the first pixel.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

}  // namespace

rasteron::Rect TPaletteLayout::Cell(int i) const {
  // Entries run down each column first; EntryAt inverts this order, so the two must change
  // together.
  const int left = i / PerColumn * CellWidth, top = i % PerColumn * CellHeight;
  return {left, top, left + CellWidth - 1, top + CellHeight - 1};
}

int TPaletteLayout::EntryAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= PictureWidth() || y >= PictureHeight()) return -1;
  const int i = x / CellWidth * PerColumn + y / CellHeight;
  return i < Count ? i : -1;
}

TPaletteLayout PaletteLayout(int count) {
  TPaletteLayout l;
  l.Count = count;
  l.PerColumn = count > 32 && count % 16 == 0 ? 16 : count > 16 && count % 8 == 0 ? 8 : 4;
  l.CellHeight = 64 / l.PerColumn;
  l.Columns = std::max(count / l.PerColumn, 1);
  // This is 28 / Columns rounded up: 16 entries make 4 columns 7 wide. 256 entries make 16
  // columns, whose width of 2 is too narrow, so the cells become 4 x 4 squares.
  l.CellWidth = (l.Columns + 27) / l.Columns;
  if (l.CellWidth < 4) l.CellWidth = l.CellHeight;
  return l;
}

int PaletteCount(int size) {
  const int count = std::clamp(size, 8, PaletteCapacity);
  // Rounds up to a multiple of 4, 18 to 20 for instance, so that PaletteLayout always fills whole
  // columns.
  return (count + 3) / 4 * 4;
}

void ResetPaletteColors() {
  std::copy(std::begin(DefaultPaletteColors), std::end(DefaultPaletteColors), PaletteColors);
  struct Ramp {
    std::uint32_t step, limit;
  };
  // Each step adds 16 to the channels it covers. Only the sixteenth passes the limit, 256 against
  // 255 in the first ramp, so capping the whole number never disturbs a neighbouring channel.
  static constexpr Ramp ramps[7] = {{16, 255},
                                    {0x1000, 0xFF00},
                                    {0x1010, 0xFFFF},
                                    {0x100000, 0xFF0000},
                                    {0x100010, 0xFF00FF},
                                    {0x101000, 0xFFFF00},
                                    {0x101010, 0xFFFFFF}};
  for (int k = 0; k < 7; ++k)
    for (std::uint32_t j = 1; j <= 16; ++j)
      PaletteColors[16 + k * 16 + (j - 1)] = std::min(j * ramps[k].step, ramps[k].limit);
  for (int k = 0; k < 32; ++k) {
    // As k goes from 0 to 31, e rises from 0 to 255 and d falls from 255 to 0, so the first blend
    // runs from blue to red. The last one ends at index 255, which PaletteColors must have room
    // for.
    const int e = k * 255 / 31, d = (31 - k) * 255 / 31;
    PaletteColors[128 + k] = Pixel(e, 0, d);
    PaletteColors[160 + k] = Pixel(d, e, 0);
    PaletteColors[192 + k] = Pixel(e, 255, 0);
    PaletteColors[224 + k] = Pixel(d, d, e);
  }
}

QString PaletteReadout(std::uint32_t pixel, bool hex) {
  const auto part = [hex](unsigned v) {
    return hex ? QString("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper() : QString::number(v);
  };
  return "r:" + part(pixel >> 16 & 0xFF) + " g:" + part(pixel >> 8 & 0xFF) + " b:" + part(pixel & 0xFF);
}

TPaletteBar::TPaletteBar(pixmora::TBuffer* holder) : PaletteHolder(holder), holderAlive_(holder) {
  PaletteHolder->SetZoom(2);
  // The readout follows the mouse with no button down.
  PaletteHolder->setMouseTracking(true);
  PaletteHolder->OnMouseMove = [this](TComponent* s, TShiftState sh, int x, int y) {
    PaletteHolderMouseMove(s, sh, x, y);
  };
  PaletteHolder->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    PaletteHolderMouseDown(s, b, sh, x, y);
  };
  PaletteHolder->OnMouseLeave = [this](TComponent* s) { PaletteHolderMouseLeave(s); };
  // The main window's picture until the first BuildPalette.
  PaletteImage.Alloc({28, 64});
  PaletteImage.Box({0, 0, 27, 63}, 0);
  PaletteHolder->SetBuffer(&PaletteImage);
}

TPaletteBar::~TPaletteBar() {
  // The holder must not keep pointing at a picture that dies with this object; a buffer someone
  // else has set since is left alone.
  if (holderAlive_ && PaletteHolder->GetBuffer() == &PaletteImage) PaletteHolder->SetBuffer(nullptr);
}

void TPaletteBar::BuildPalette(int size, bool reset) {
  if (reset) ResetPaletteColors();
  const int count = PaletteCount(size);
  pixmora::Palette = count;
  layout_ = PaletteLayout(count);
  // The holder lets go of the picture while Alloc replaces its pixels.
  PaletteHolder->SetBuffer(nullptr);
  PaletteImage.Alloc({layout_.PictureWidth(), layout_.PictureHeight()});
  PaletteHolder->SetBuffer(&PaletteImage);
  PaletteHolder->SetBounds(PaletteHolder->Left(), PaletteHolder->Top(), 2 * layout_.PictureWidth(),
                           2 * layout_.PictureHeight());
  // Needs the new layout and picture in place, since SetPaletteColor draws through both.
  for (int i = 0; i < count; ++i) SetPaletteColor(i, PaletteColors[i]);
}

void TPaletteBar::SetPaletteColor(int index, std::uint32_t colour) {
  if (index < 0 || index >= PaletteCapacity) return;
  PaletteColors[index] = colour;
  // An entry beyond the current count is stored but not drawn; a later, larger build shows it.
  if (index < layout_.Count) PaletteImage.Box(layout_.Cell(index), colour & 0xFFFFFF);
  PaletteHolder->Invalidate();
}

void TPaletteBar::PaletteHolderMouseMove(TComponent*, TShiftState, int X, int Y) {
  const int x = FloorHalf(X), y = FloorHalf(Y);
  if (x < 0 || y < 0 || x >= PaletteImage.Width() || y >= PaletteImage.Height()) return;
  const TColourHooks& hooks = ColourHooks();
  // Reads the picture rather than the array, so it needs no entry lookup.
  if (hooks.SetStatusPanel2) hooks.SetStatusPanel2(PaletteReadout(*PaletteImage.PixelAt(x, y), pixmora::ColorInHex));
}

void TPaletteBar::PaletteHolderMouseLeave(TComponent*) {
  const TColourHooks& hooks = ColourHooks();
  if (hooks.SetStatusPanel2) hooks.SetStatusPanel2(QString());
}

void TPaletteBar::PaletteHolderMouseDown(TComponent*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TColourHooks& hooks = ColourHooks();
  TShape* swatch = Button == mbLeft ? hooks.DrawCol : Button == mbRight ? hooks.BackCol : nullptr;
  const int entry = layout_.EntryAt(FloorHalf(X), FloorHalf(Y));
  if (!swatch || entry < 0) return;
  if (Shift & (ssShift | ssCtrl | ssAlt)) {
    // With a modifier key the swatch's colour goes into the entry; no swatch changes, so
    // ColorsChanged is not called.
    SetPaletteColor(entry, SwatchPixel(swatch));
    return;
  }
  // The swatch is set first because the hooks that ColorsChanged runs take their colours from it.
  SetSwatchColour(swatch, PaletteColors[entry]);
  ColorsChanged();
}

}  // namespace tools
