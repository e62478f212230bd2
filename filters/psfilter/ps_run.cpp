/*
 * Runs one plug-in filter from load to unload over a pair of equally sized 32-bit buffers. The
 * request is checked and the module opened before the program-wide record and host state are
 * touched, so an early refusal leaves both as they were. The record is then filled and the
 * selectors sent in order; between continue calls the filter asks for pixels through the record's
 * rectangles and AdvanceState serves them. Exceptions and faults are held until buffers, handles
 * and module are released, then raised to the caller. Because that state is shared, runs must not
 * overlap.
 */
#include "filters/psfilter/ps_run.h"

#include <cstring>
#include <exception>
#include <memory>

#include "filters/psfilter/ps_host_state.h"
#include "platform/fpu.h"
#include "platform/module.h"

namespace filters {

namespace {

// 255 * 257 = 65535, so full 8-bit intensity becomes full 16-bit intensity and 0 stays 0.
constexpr std::int32_t ColourScale = 257;  // 8 bits to 16
constexpr std::int64_t SpaceReserve = 0x200000;
constexpr std::int64_t SpacePerPixel = 8;
// 16.16 fixed: 0x012C is 300.
constexpr PSFixed Resolution300 = 0x012C0000;
constexpr std::uint32_t HeaderPlain = 40, HeaderWithColourSpace = 108;
constexpr std::uint32_t DefaultGamma = 0x00023333;  // 2.2
constexpr std::int32_t DefaultEndPoints[9] = {0x28F5C28F, 0x151EB852, 0x01EB851F, 0x13333333, 0x26666666,
                                              0x06666666, 0x0999999A, 0x03D70A3D, 0x328F5C29};

PSColor16 Colour16(std::uint32_t c) {
  return {std::uint16_t((c >> 16 & 0xFF) * ColourScale), std::uint16_t((c >> 8 & 0xFF) * ColourScale),
          std::uint16_t((c & 0xFF) * ColourScale)};
}

void ColourBytes(std::uint32_t c, std::uint8_t* out) {
  out[0] = std::uint8_t(c >> 16);
  out[1] = std::uint8_t(c >> 8);
  out[2] = std::uint8_t(c);
  out[3] = 0;
}

// The colour fields count only with icm on and at least one of gamma and endPoints given; the one
// left null takes its default. Otherwise the shorter size is announced and those fields stay zero.
void FillDisplayHeader(const TAdobeRunRequest& r, TDisplayHeader& h) {
  h = TDisplayHeader{};
  const bool colourSpace = r.icm && (r.gamma || r.endPoints);
  h.size = colourSpace ? HeaderWithColourSpace : HeaderPlain;
  h.planes = 1;
  h.bitCount = 24;
  if (!colourSpace) return;
  h.gammaRed = r.gamma ? std::uint32_t(r.gamma[0]) : DefaultGamma;
  h.gammaGreen = r.gamma ? std::uint32_t(r.gamma[1]) : DefaultGamma;
  h.gammaBlue = r.gamma ? std::uint32_t(r.gamma[2]) : DefaultGamma;
  for (int i = 0; i < 9; ++i) h.endpoints[i] = r.endPoints ? r.endPoints[i] : DefaultEndPoints[i];
}

// The record keeps plain pointers into the request and the host state keeps the buffers' pixel
// pointers, so all of them must outlive the run.
void FillRecord(const TAdobeRunRequest& r, FilterRecord& rec, FilterHostState& state) {
  const rasteron::Buffer& source = *r.source;
  const std::int32_t width = source.Width(), height = source.Height();
  // Clearing first makes every field not set below zero, including the three request rectangles,
  // which therefore start out empty.
  std::memset(&rec, 0, sizeof rec);
  std::memset(&PlatformBlock(), 0, sizeof(PSPlatformData));
  PlatformBlock().hwnd = r.window;

  rec.abortProc = r.abortProc;
  rec.progressProc = r.progressProc;
  rec.imageSize = {std::int16_t(height), std::int16_t(width)};
  rec.planes = 3;
  // The request's rectangle is inclusive, the record's ends one past: right 99 becomes 100.
  if (r.rect)
    rec.filterRect = {std::int16_t(r.rect->top), std::int16_t(r.rect->left), std::int16_t(r.rect->bottom + 1),
                      std::int16_t(r.rect->right + 1)};
  else rec.filterRect = {0, 0, std::int16_t(height), std::int16_t(width)};
  rec.background = Colour16(r.backColour);
  rec.foreground = Colour16(r.drawColour);
  // A 1000 x 1000 image gives 8,000,000 + 2,097,152 = 10,097,152.
  rec.maxSpace = std::int64_t(width) * height * SpacePerPixel + SpaceReserve;
  rec.haveMask = r.maskBit ? 1 : 0;
  rec.autoMask = 1;
  ColourBytes(r.backColour, rec.backColor);
  ColourBytes(r.drawColour, rec.foreColor);
  rec.hostSig = PSF_HOST_SIGNATURE;
  rec.imageMode = PSF_IMAGE_MODE_RGB;
  rec.imageHRes = rec.imageVRes = Resolution300;
  rec.wholeSize = rec.imageSize;
  rec.platformData = &PlatformBlock();
  rec.bufferProcs = &BufferSuite;
  rec.displayPixels = DisplayPixels;
  rec.handleProcs = &HandleSuite;
  rec.supportsDummyChannels = 1;
  // Compares the finished rectangle, so a request that spells out the full image counts as whole,
  // just like a null one.
  const bool whole = rec.filterRect.top == 0 && rec.filterRect.left == 0 && rec.filterRect.bottom == height &&
                     rec.filterRect.right == width;
  rec.filterCase = !r.maskBit && whole ? PSF_FILTER_CASE_FLAT : PSF_FILTER_CASE_FLAT_SELECTION;
  rec.advanceState = AdvanceState;
  rec.supportsAbsolute = 1;
  rec.getPropertyObsolete = GetProperty;
  rec.supportsPadding = 1;
  rec.samplingSupport = PSF_SAMPLING_INTEGRAL;
  rec.colorServices = ColorServices;
  rec.imageServicesProcs = &ImageServicesSuite;
  rec.propertyProcs = &PropertySuite;

  state.interpolation = r.interpolate ? 2 : 1;
  state.source = source.pixels;
  // The stride counts pixels; the state wants bytes.
  state.sourceRowBytes = std::int64_t(source.stride) * 4;
  state.destination = r.destination->pixels;
  state.destinationRowBytes = std::int64_t(r.destination->stride) * 4;
  state.width = width;
  state.height = height;
  state.maskBit = r.maskBit;
  state.pickColor = r.pickColor;
  state.drawColour = r.drawColour & 0xFFFFFF;
  state.backColour = r.backColour & 0xFFFFFF;
  state.icm = r.icm;
  state.pending = nullptr;
  FillDisplayHeader(r, state.display);
}

bool AnyRequest(const FilterRecord& rec) {
  const auto nonEmpty = [](const PSRect& r) { return r.left < r.right && r.top < r.bottom; };
  return nonEmpty(rec.inRect) || nonEmpty(rec.outRect) || nonEmpty(rec.maskRect);
}

// One selector under the guard; a fault or a call-back's exception leaves
// as an exception here, outside the filter's frames.
std::int16_t Call(PSFilterEntryProc entry, std::int16_t selector, intptr_t& data) {
  // An entry that never writes its result counts as successful.
  std::int16_t result = 0;
  FilterRecord* rec = &FilterRec();
  const platform::TFault fault = platform::Guarded([&] { entry(selector, rec, &data, &result); });
  if (fault) throw EFilterFault(fault);
  // Left set here; RunAdobeFilter clears it once the clean-up is done.
  if (HostState().pending) std::rethrow_exception(HostState().pending);
  return result;
}

}  // namespace

EFilterFault::EFilterFault(const platform::TFault& fault) : rasteron::Exception(fault.Text, fault.Text), Fault(fault) {}

int RunAdobeFilter(const TAdobeRunRequest& request) {
  // The last "#" splits the key, so the path may contain one: "a#b#Main" opens "a#b" and looks up
  // "Main".
  const std::size_t hash = request.key.rfind('#');
  if (hash == std::string::npos || !request.source || !request.destination) return arrFailed;
  const rasteron::Buffer& source = *request.source;
  if (source.Width() < 1 || source.Height() < 1 || source.Width() > MaxFilterImageSide ||
      source.Height() > MaxFilterImageSide || request.destination->Width() != source.Width() ||
      request.destination->Height() != source.Height())
    return arrFailed;
  platform::TModule module;
  if (!module.Open(request.key.substr(0, hash))) return arrFailed;
  const auto entry = module.Function<PSFilterEntryProc>(request.key.c_str() + hash + 1);
  if (!entry) return arrFailed;

  FilterRecord& rec = FilterRec();
  FilterHostState& state = HostState();
  FreeWorkBuffers();
  FillRecord(request, rec, state);

  int result = arrFailed;
  std::exception_ptr failure;
  {
    const platform::Fpu::TMaskedFloatingPoint masked;
    state.handles = std::make_unique<PSHandle[]>(HandleSlots);
    // The same variable goes to each selector, so what the filter stores in it lasts through the
    // run.
    intptr_t data = 0;
    try {
      std::int16_t last = Call(entry, PSF_SELECTOR_PARAMETERS, data);
      if (last == 0) last = Call(entry, PSF_SELECTOR_PREPARE, data);
      if (last == 0) {
        const std::int16_t started = Call(entry, PSF_SELECTOR_START, data);
        last = started;
        while (last == 0 && AnyRequest(rec)) {
          AdvanceState();
          // Call looks at pending only after its own selector, so a failure in this direct call
          // has to be raised here.
          if (state.pending) std::rethrow_exception(state.pending);
          last = Call(entry, PSF_SELECTOR_CONTINUE, data);
        }
        // Settled before the finish selector, whose own result is ignored.
        result = last == 0 ? arrDone : last == PSF_USER_CANCELED ? arrCancelled : arrFailed;
        // Finish pairs with a successful start, even if a later continue failed or cancelled:
        // start 0, then PSF_USER_CANCELED, still gets its finish and returns arrCancelled. An
        // exception skips it.
        if (started == 0) Call(entry, PSF_SELECTOR_FINISH, data);
      }
    } catch (...) {
      failure = std::current_exception();
      result = arrFailed;
    }
    state.handles.reset();
  }
  if (result == arrDone) {
    // With all three rectangles empty, AdvanceState has nothing new to fetch. Failed and cancelled
    // runs skip this and drop the output still held.
    rec.inRect = rec.outRect = rec.maskRect = PSRect{0, 0, 0, 0};
    AdvanceState();  // writes the last output back
    if (state.pending) failure = state.pending;
  }
  // Must follow the write-back above, since freeing discards the contents.
  FreeWorkBuffers();
  state.pending = nullptr;
  module.Close();
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace filters
