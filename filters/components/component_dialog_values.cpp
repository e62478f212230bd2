// The parameter controls and the value block: reading every control into
// the session's CompValues in the protocol's packing, and setting them from
// a block, each value at its row's place.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_values.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// Copied bytewise, so a row's Offset need not be aligned for a 32-bit access.
void Put32(unsigned char* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

std::uint32_t Get32(const unsigned char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// Without a current image, points are converted against a size of 1 by 1, so callers need no null
// check of their own.
QSize ImageSize() {
  if (!tools::Context().CurImage) return {1, 1};
  return {tools::Context().CurImage->Width(), tools::Context().CurImage->Height()};
}

// An I spin edit's value as its 32-bit number: its limits keep it within,
// and nothing out of range is converted.
std::int32_t IntValue(long double v) {
  // Only NaN differs from itself. std::clamp would let it through, and converting it to an integer
  // is undefined, so it becomes 0 here.
  if (!(v == v)) return 0;
  // Truncates toward zero before clamping: -2.7 gives -2, and 3000000000 gives 2147483647.
  return std::int32_t(std::clamp<long double>(std::trunc(v), INT32_MIN, INT32_MAX));
}

}  // namespace

// Writes only the rows whose controls exist; the others keep the bytes CompValues already held.
// ChangeValues in component_messages.cpp relies on this when it reads the block before and after a
// change and compares the two.
void ReadParamControls(TCompSession& session) {
  const PXCDSTR& entry = session.Entry();
  const QSize image = ImageSize();
  for (int i = 0; i < MaxParams; ++i) {
    const TParamRow& row = session.Row(i);
    unsigned char* at = session.CompValues.data() + row.Offset;
    const TParamControls& slot = entry.Controls[std::size_t(i)];
    switch (row.Type) {
      case PXCT_INT:
        if (slot.Spin) Put32(at, std::uint32_t(IntValue(slot.Spin->Value())));
        break;
      case PXCT_FLOAT:
        if (slot.Spin) {
          const double v = double(slot.Spin->Value());
          std::memcpy(at, &v, 8);
        }
        break;
      case PXCT_CHECK:
        if (slot.Check) Put32(at, slot.Check->Checked() ? 1 : 0);
        break;
      case PXCT_SLIDER:
        if (slot.Slider) {
          Put32(at, std::uint32_t(slot.Slider->Position()));
          // Reading also refreshes the number shown beside the slider, so the text matches the
          // position just packed.
          if (slot.ValueText) slot.ValueText->SetCaption(QString::number(slot.Slider->Position()));
        }
        break;
      case PXCT_LIST:
        // The block counts list entries from 1: ItemIndex 0 is stored as 1, and an index of -1 as
        // 0.
        if (slot.List) Put32(at, std::uint32_t(slot.List->ItemIndex() + 1));
        break;
      case PXCT_COLOR:
        if (slot.Swatch) Put32(at, SwatchToPixel(std::uint32_t(slot.Swatch->Brush()->Color())));
        break;
      case PXCT_POINT:
        if (slot.Spin && slot.SpinY) {
          const int x = int(std::trunc(double(slot.Spin->Value())));
          const int y = int(std::trunc(double(slot.SpinY->Value())));
          // x goes in the low half and y in the high half: words 0x1234 and 0x0010 pack to
          // 0x00101234. The x word must fit in 16 bits, or it would spill into y.
          Put32(at, std::uint32_t(PixelToWord(x, image.width())) | std::uint32_t(PixelToWord(y, image.height())) << 16);
        }
        break;
      case PXCT_IMAGE:
        if (slot.Thumb) Put32(at, std::uint32_t(slot.Thumb->Tag()));
        break;
      default: break;
    }
  }
}

// The reverse of ReadParamControls, using the same row offsets, so values must reach to the end of
// the last row's value. Rows without controls are skipped.
void SetParamControls(TCompSession& session, const unsigned char* values) {
  const PXCDSTR& entry = session.Entry();
  const QSize image = ImageSize();
  for (int i = 0; i < MaxParams; ++i) {
    const TParamRow& row = session.Row(i);
    const unsigned char* at = values + row.Offset;
    const TParamControls& slot = entry.Controls[std::size_t(i)];
    // Only four-byte values are fetched here; other rows get 0 without touching the block, and
    // PXCT_FLOAT copies its own eight bytes below.
    const std::uint32_t word = ValueSize(row.Type) == 4 ? Get32(at) : 0;
    switch (row.Type) {
      case PXCT_INT:
        // The signed cast restores negative numbers: 0xFFFFFFFF becomes -1.
        if (slot.Spin) slot.Spin->SetValue(std::int32_t(word));
        break;
      case PXCT_FLOAT:
        if (slot.Spin) {
          double v;
          std::memcpy(&v, at, 8);
          slot.Spin->SetValue(v);
        }
        break;
      case PXCT_CHECK:
        if (slot.Check) slot.Check->SetChecked(word != 0);
        break;
      case PXCT_SLIDER:
        if (slot.Slider) slot.Slider->SetPosition(std::int32_t(word));
        break;
      case PXCT_LIST:
        if (slot.List) slot.List->SetItemIndex(ListIndex(std::int32_t(word)));
        break;
      case PXCT_COLOR:
        if (slot.Swatch) slot.Swatch->Brush()->SetColor(TColor(PixelToSwatch(word)));
        break;
      case PXCT_POINT:
        if (slot.Spin && slot.SpinY) {
          // Unpacks the halves in the order they were packed, x low and y high.
          slot.Spin->SetValue(WordToShownPixel(word & 0xFFFF, image.width()));
          slot.SpinY->SetValue(WordToShownPixel(word >> 16, image.height()));
        }
        break;
      case PXCT_IMAGE:
        if (slot.Thumb) {
          // The lower bound is applied last, so the number is at least 1 even with no image
          // windows. With three windows, 7 becomes 3 and 0 becomes 1.
          const int number = std::max(1, std::min(std::int32_t(word), tools::Host().ImageWindowCount()));
          // The Tag is what ReadParamControls later packs as this row's value.
          slot.Thumb->SetTag(number);
          if (slot.WindowNumber) slot.WindowNumber->SetValue(number);
          ShowImageParamThumb(session, i);
          slot.Thumb->Invalidate();
        }
        break;
      default: break;
    }
  }
}

bool ComponentSwatchLabel(const TCompSession& session, const TComponent* swatch, QString& label) {
  // A null swatch must be turned away here, as it would match a PXCT_COLOR row whose own Swatch is
  // null.
  if (!session.CompForm || !swatch) return false;
  const PXCDSTR& entry = session.Entry();
  for (int i = 0; i < MaxParams; ++i) {
    if (session.Row(i).Type != PXCT_COLOR || entry.Controls[std::size_t(i)].Swatch != swatch) continue;
    const TLabel* caption = entry.CaptionLabels[std::size_t(i)];
    // A matching row without a caption label still counts as found, with an empty label; when
    // nothing matches, label is left untouched.
    label = caption ? caption->Caption() : QString();
    return true;
  }
  return false;
}

}  // namespace filters
