// What the save optimiser keeps for the run and the arithmetic of its views:
// the four slot records, the depth choices a format offers, the stored
// configurations' value text, the zoom steps and the shared pan.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QString>

#include "app/forms/save_plus.h"
#include "imaging/gfxfile.h"

namespace filters {

constexpr int SlotCount = 4;
constexpr int NeverSet = -1;
constexpr int DefaultColourLimit = 234;

// One slot's settings, kept for the whole run of the program.
struct TSaveOptimSlot {
  int Format = NeverSet;  // position in the dialog's format list
  int Depth = 0;          // position in the format's depth list
  int LimitOn = 0;
  int Limit = DefaultColourLimit;
  int Dither = 0;
  int Transparent = 0;
  int Interlaced = 1;
  int Quality = 75;
};
extern std::array<TSaveOptimSlot, SlotCount> SaveOptimSlot;
// The accepted slot's settings, its depth as a code; valid after a result of 1.
extern pixmora::TSaveOptimResult SaveOptimResult;

// The qualities a never-set slot starts with, slot 1 to 4.
constexpr std::array<int, SlotCount> DefaultQuality{75, 65, 55, 45};
// Fills a never-set record with the defaults; jpeg is the position of "JPEG".
void SetSlotDefaults(TSaveOptimSlot& slot, int index, int jpeg);

// ---- depths ----
enum TDepthCode : int {
  dcTrueColor = 24,
  dcHiColor16 = 16,
  dcHiColor15 = 15,
  dc256 = 8,
  dc16 = 4,
  dcGrey = -8,
  dcMono = 1,
  dcAdaptive = -1,
};
struct TDepthChoice {
  const char* Key;  // message key of the text shown
  TDepthCode Code;
};
// In the order the depth list shows them.
extern const std::array<TDepthChoice, 8> DepthChoices;
// The choices a format writes, in list order.
std::vector<TDepthChoice> DepthChoicesOf(const rasteron::GFXFile& format);
// The save parameters' depth for a code: -8 is 8-bit grey.
void ApplyDepthCode(int code, rasteron::GFXSaveParams& params);

// ---- stored configurations ----
// Typing a name: the character after every blank upper case, at most 255
// characters, the first "@" removed; caret moves back over a removal.
QString EditConfigName(const QString& text, int& caret);
// A name the store keeps as one key: not empty, no "\" or "/".
bool ValidConfigName(const QString& name);
// "description@depth@limit on@limit@dither@transparent@interlaced@quality".
QString SlotValueText(const QString& description, int depthCode, const TSaveOptimSlot& slot);
// Splits a stored value; false unless it has a description and seven numbers.
struct TStoredSlot {
  QString Description;
  int DepthCode = 0;
  TSaveOptimSlot Slot;
};
bool ParseSlotValue(const QString& text, TStoredSlot& stored);

// ---- the shared view ----
constexpr int BoxWidth4 = 178, BoxWidth2 = 358, BoxHeight = 189;
constexpr int MinZoom = 10, MaxZoom = 3200;
// The zoom that fits an image into a box at first.
int InitialZoom(int width, int height);
// Numeric-pad plus (up) and minus.
int ZoomStep(int zoom, bool up);
// A view's offset on one axis after panning by d, for a box of boxSize.
int PanOffset(int offset, int d, int boxSize, int viewSize);
// A view's offset on one axis after a zoom change: the point under the
// box's centre (half = half its client size) stays there.
int ZoomOffset(int offset, int half, int zoom, int lastZoom, int boxSize, int viewSize);
// The zoom an image is shown at: one with a side below 4 pixels never below 100%.
int ShownZoom(int zoom, int width, int height);

}  // namespace filters
