/*
 * Holds the four slot records and the accepted result as globals, and supplies the plain functions
 * the save optimiser works with: filling a record, mapping depth codes to save parameters, turning
 * a configuration into text and back, and computing zoom and offsets. SlotValueText and
 * ParseSlotValue must agree on field order, and the description must hold no "@", because the
 * first one ends it. The view functions keep no state, so the caller passes in the current offset
 * and zoom and stores what comes back.
 */
#include "filters/saveoptim/save_optim_slots.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "app/commands/file_dialogs.h"

namespace filters {

std::array<TSaveOptimSlot, SlotCount> SaveOptimSlot;
pixmora::TSaveOptimResult SaveOptimResult;

void SetSlotDefaults(TSaveOptimSlot& slot, int index, int jpeg) {
  // The whole record is reset first, so Depth, Limit and the switches lose earlier values too;
  // index must be 0 to 3, as it is not checked.
  slot = TSaveOptimSlot{};
  slot.Format = jpeg;
  slot.Quality = DefaultQuality[size_t(index)];
}

const std::array<TDepthChoice, 8> DepthChoices{{
    {"SOTC", dcTrueColor},
    {"SOHC16", dcHiColor16},
    {"SOHC15", dcHiColor15},
    {"SO256", dc256},
    {"SO16", dc16},
    {"SOGS", dcGrey},
    {"SOMC", dcMono},
    {"SOAD", dcAdaptive},
}};

std::vector<TDepthChoice> DepthChoicesOf(const rasteron::GFXFile& format) {
  // The save panel's depth buttons follow the same rules in the same order.
  std::vector<TDepthChoice> offered;
  // The loop position doubles as the TDepthButton value, so reordering DepthChoices would test the
  // wrong button.
  for (size_t i = 0; i < DepthChoices.size(); ++i)
    if (pixmora::DepthButtonEnabled(format, pixmora::TDepthButton(i))) offered.push_back(DepthChoices[i]);
  return offered;
}

void ApplyDepthCode(int code, rasteron::GFXSaveParams& params) {
  if (code == dcGrey) {
    params.bits = 8;
    params.grey = true;
  } else {
    params.bits = std::int8_t(code);
    params.grey = false;
  }
}

QString EditConfigName(const QString& text, int& caret) {
  QString s = text;
  for (int i = 0; i + 1 < s.size(); ++i)
    if (s[i] == QLatin1Char(' ')) s[i + 1] = s[i + 1].toUpper();
  // Cutting comes before the "@" is removed, so 256 characters with an "@" among the first 255 end
  // up as 254.
  if (s.size() > 255) s.truncate(255);
  if (const int at = int(s.indexOf(QLatin1Char('@'))); at >= 0) {
    s.remove(at, 1);
    // With "@" at 4, a caret at 5 moves to 4, while a caret at 4 stays.
    if (caret > at) --caret;
  }
  caret = std::clamp(caret, 0, int(s.size()));
  return s;
}

bool ValidConfigName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'));
}

// The depth is passed as a code because slot.Depth is a position in one format's list. Description
// "Web", code 24 and an otherwise default slot give "Web@24@0@234@0@0@1@75".
QString SlotValueText(const QString& description, int depthCode, const TSaveOptimSlot& slot) {
  return QStringLiteral("%1@%2@%3@%4@%5@%6@%7@%8")
      .arg(description)
      .arg(depthCode)
      .arg(slot.LimitOn)
      .arg(slot.Limit)
      .arg(slot.Dither)
      .arg(slot.Transparent)
      .arg(slot.Interlaced)
      .arg(slot.Quality);
}

bool ParseSlotValue(const QString& text, TStoredSlot& stored) {
  const int at = int(text.indexOf(QLatin1Char('@')));
  if (at < 0) return false;
  const QStringList parts = text.mid(at + 1).split(QLatin1Char('@'));
  // Fields after the seventh are ignored.
  if (parts.size() < 7) return false;
  int n[7];
  for (int i = 0; i < 7; ++i) {
    // Read as the C format "%d" would: leading blanks, a sign and digits; a
    // field with no digits is no number.
    const QString f = parts[i].trimmed();
    int end = 0;
    if (end < f.size() && (f[end] == QLatin1Char('-') || f[end] == QLatin1Char('+'))) ++end;
    const int digits = end;
    while (end < f.size() && f[end].isDigit()) ++end;
    if (end == digits) return false;
    bool ok = false;
    // Text after the digits is dropped, so "12abc" reads as 12; a number too large for int fails
    // here.
    n[i] = f.left(end).toInt(&ok);
    if (!ok) return false;
  }
  // Nothing is stored until all seven numbers have parsed, so a failure leaves the caller's record
  // as it was. Slot.Format and Slot.Depth are not touched.
  stored.Description = text.left(at);
  stored.DepthCode = n[0];
  stored.Slot.LimitOn = n[1];
  stored.Slot.Limit = n[2];
  stored.Slot.Dither = n[3];
  stored.Slot.Transparent = n[4];
  stored.Slot.Interlaced = n[5];
  stored.Slot.Quality = n[6];
  return true;
}

int InitialZoom(int width, int height) {
  if (width < 1 || height < 1) return 100;
  const double fit = std::min(double(BoxWidth4) / width, double(BoxHeight) / height);
  // Rounds down to a zoom the steps can reach: 400 x 300 fits at 44 and starts at 40, 50 x 50 fits
  // at 356 and starts at 300.
  int zoom = int(std::clamp(std::trunc(100 * fit), double(MinZoom), double(MaxZoom)));
  if (zoom < 100) zoom -= zoom % 10;
  else if (zoom > 100) zoom -= zoom % 100;
  return zoom;
}

int ZoomStep(int zoom, bool up) {
  if (up) {
    if (zoom >= MaxZoom) return zoom;
    // At exactly 100 the step depends on direction: up gives 200, down gives 90.
    return std::min(MaxZoom, zoom + (zoom >= 100 ? 100 : 10));
  }
  if (zoom <= MinZoom) return zoom;
  return std::max(MinZoom, zoom - (zoom <= 100 ? 10 : 100));
}

int PanOffset(int offset, int d, int boxSize, int viewSize) {
  if (viewSize < boxSize) return (boxSize - viewSize) / 2;
  // The lower bound cannot exceed 0 here, as clamp requires. Box 178, view 400, offset -200 and d
  // -50 give -222, where the far edges meet.
  return std::clamp(offset + d, boxSize - viewSize, 0);
}

int ZoomOffset(int offset, int half, int zoom, int lastZoom, int boxSize, int viewSize) {
  if (viewSize < boxSize) return (boxSize - viewSize) / 2;
  // p is the distance from the view's edge to the box's centre at the old zoom. Offset -100, half
  // 89 and a change from 100 to 200 give p 189, moved 378 and left -289.
  const long long p = half - offset;
  const long long moved = lastZoom > 0 ? p * zoom / lastZoom : p;
  int left = -int(std::max(0LL, moved - half));
  // Pulls the view back when its far edge would leave a gap in the box.
  if (left + viewSize < boxSize) left = boxSize - viewSize;
  return left;
}

int ShownZoom(int zoom, int width, int height) { return (width < 4 || height < 4) ? std::max(zoom, 100) : zoom; }

}  // namespace filters
