// The palette bar of the main window: the colour table PaletteColors, its
// picture PaletteImage (one filled cell per shown entry, 64 pixels tall)
// shown at zoom 2 by the view PaletteHolder, and the mouse rules that move
// colours between the palette and the drawing and background swatches.
#pragma once

#include <cstdint>

#include <QPointer>
#include <QString>

#include "imaging/buffer.h"
#include "platform/types.h"

namespace platform {
class TComponent;
}
namespace pixmora {
class TBuffer;
}

namespace tools {

constexpr int PaletteCapacity = 256;
// Pixels 0x00RRGGBB; the first Palette (preference) entries are shown.
extern std::uint32_t PaletteColors[PaletteCapacity];
extern const std::uint32_t DefaultPaletteColors[16];

// Where the cells of a palette of count entries lie: count / PerColumn
// columns of PerColumn cells.
struct TPaletteLayout {
  int Count = 0;
  int PerColumn = 4;
  int Columns = 0;
  int CellWidth = 0;
  int CellHeight = 0;
  // Inclusive corners of entry i's cell.
  rasteron::Rect Cell(int i) const;
  // The bottom-right corner of the last cell plus 1.
  int PictureWidth() const { return Columns * CellWidth; }
  int PictureHeight() const { return PerColumn * CellHeight; }
  // The entry at a picture point; -1 outside the shown entries.
  int EntryAt(int x, int y) const;
};
TPaletteLayout PaletteLayout(int count);

// The count a Palette setting shows: within 8..256, rounded up to a
// multiple of 4.
int PaletteCount(int size);
// The default 16 colours, the seven ramps and the four blends.
void ResetPaletteColors();

// The text of status panel 2 for a picture colour: "r:255 g:0 b:16", or
// each as two hexadecimal digits.
QString PaletteReadout(std::uint32_t pixel, bool hex);

class TPaletteBar {
public:
  // Takes over the view's mouse handlers and shows PaletteImage on it.
  explicit TPaletteBar(pixmora::TBuffer* holder);
  ~TPaletteBar();
  TPaletteBar(const TPaletteBar&) = delete;
  TPaletteBar& operator=(const TPaletteBar&) = delete;

  // Reloads the defaults with reset, stores the count as the Palette
  // setting, sizes the picture and the view and paints every cell.
  void BuildPalette(int size, bool reset);
  void SetPaletteColor(int index, std::uint32_t colour);
  const TPaletteLayout& Layout() const { return layout_; }

  void PaletteHolderMouseMove(platform::TComponent* Sender, platform::TShiftState Shift, int X, int Y);
  void PaletteHolderMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                              int X, int Y);
  void PaletteHolderMouseLeave(platform::TComponent* Sender);

  rasteron::Buffer PaletteImage;
  pixmora::TBuffer* PaletteHolder;

private:
  TPaletteLayout layout_;
  // The view may go first when its window is destroyed.
  QPointer<QObject> holderAlive_;
};

}  // namespace tools
