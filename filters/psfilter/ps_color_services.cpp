// The colour services a filter calls: a colour from the user, a conversion,
// a pixel of the source, or the drawing or background colour, delivered in
// the colour space the filter asks for. CMYK is the plain complement with no
// black: C = 255 - R, M = 255 - G, Y = 255 - B, K = 0, and back R = 255 -
// min(255, C + K) and so on, so white is (0, 0, 0, 0) either way.
#include <algorithm>
#include <string>

#include "filters/psfilter/ps_host_state.h"

namespace filters {

namespace {

constexpr int Full = 255;

struct TRgb {
  int red = 0, green = 0, blue = 0;
};

int Component(std::int16_t c) { return std::clamp<int>(c, 0, Full); }

TRgb FromPixel(std::uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }
std::uint32_t ToPixel(const TRgb& c) {
  return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue);
}

bool ReadSpace(const PSColorServicesInfo& info, TRgb& c) {
  const std::int16_t* k = info.colorComponents;
  if (info.sourceSpace == PSF_SPACE_RGB || info.sourceSpace < 0) {
    c = {Component(k[0]), Component(k[1]), Component(k[2])};
  } else if (info.sourceSpace == PSF_SPACE_CMYK) {
    const int black = Component(k[3]);
    c = {Full - std::min(Full, Component(k[0]) + black), Full - std::min(Full, Component(k[1]) + black),
         Full - std::min(Full, Component(k[2]) + black)};
  } else if (info.sourceSpace == PSF_SPACE_GRAY) {
    c.red = c.green = c.blue = Component(k[0]);
  } else {
    return false;
  }
  return true;
}

bool WriteSpace(PSColorServicesInfo& info, const TRgb& c) {
  std::int16_t* k = info.colorComponents;
  if (info.resultSpace == PSF_SPACE_RGB || info.resultSpace < 0) {
    info.resultSpace = PSF_SPACE_RGB;
    k[0] = std::int16_t(c.red);
    k[1] = std::int16_t(c.green);
    k[2] = std::int16_t(c.blue);
  } else if (info.resultSpace == PSF_SPACE_CMYK) {
    k[0] = std::int16_t(Full - c.red);
    k[1] = std::int16_t(Full - c.green);
    k[2] = std::int16_t(Full - c.blue);
    k[3] = 0;
  } else if (info.resultSpace == PSF_SPACE_GRAY) {
    k[0] = std::int16_t((3 * c.red + 4 * c.green + c.blue) >> 3);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::int16_t ColorServices(PSColorServicesInfo* info) {
  if (!info || info->infoSize < std::int32_t(sizeof(PSColorServicesInfo))) return HostCallFailed;
  FilterHostState& state = HostState();
  TRgb colour;
  switch (info->selector) {
    case PSF_COLOR_CHOOSE: {
      const std::int16_t* k = info->colorComponents;
      colour = {Component(k[0]), Component(k[1]), Component(k[2])};
      if (!state.pickColor) return HostCallFailed;
      const std::uint8_t* prompt = info->selectorParameter.pickerPrompt;
      const std::string text = prompt ? std::string(reinterpret_cast<const char*>(prompt + 1), prompt[0]) : "";
      std::uint32_t picked = std::uint32_t(-1);
      try {
        picked = state.pickColor(ToPixel(colour), prompt ? text.c_str() : nullptr);
      } catch (...) {
        // Never through the filter's frames: the run raises it after its clean-up.
        if (!HostState().pending) HostState().pending = std::current_exception();
      }
      if (picked == std::uint32_t(-1)) return HostCallFailed;
      colour = FromPixel(picked);
      break;
    }
    case PSF_COLOR_CONVERT:
      if (!ReadSpace(*info, colour)) return HostCallFailed;
      break;
    case PSF_COLOR_SAMPLE_POINT: {
      const PSPoint* at = info->selectorParameter.globalSamplePoint;
      if (!at || at->h < 0 || at->h >= state.width || at->v < 0 || at->v >= state.height) return HostCallFailed;
      colour = FromPixel(state.SourcePixel(at->h, at->v));
      break;
    }
    case PSF_COLOR_SPECIAL:
      colour = FromPixel(info->selectorParameter.specialColorID == 0 ? state.drawColour : state.backColour);
      break;
    default: return HostCallFailed;
  }
  info->resultGamutInfoValid = 0;
  return WriteSpace(*info, colour) ? 0 : HostCallFailed;
}

}  // namespace filters
