// The host's side of one filter run beside the record: the handle table,
// where the filter reads and writes pixels, the colours and the picker for
// the colour services, the three working buffers the filter sees through
// AdvanceState, and the display header. One of each for the program: one
// filter runs at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "filters/psfilter/ps_filter_api.h"

namespace filters {

// The caller's colour request: the colour (0x00RRGGBB) and the prompt (or
// null); the chosen colour.
using TPickColorProc = std::uint32_t (*)(std::uint32_t colour, const char* prompt);

constexpr int HandleSlots = 1024;

// A slot of the handle table. A handle is the slot's address, so the filter
// dereferencing it finds the memory.
struct PSHandle {
  char* pointer = nullptr;  // null: a free slot
  std::int32_t size = 0;
  PSHandle() = default;
  ~PSHandle() { Free(); }
  PSHandle(const PSHandle&) = delete;
  PSHandle& operator=(const PSHandle&) = delete;
  void Free();
};
static_assert(offsetof(PSHandle, pointer) == 0, "a handle dereferences to its memory");

// A rectangle in the filter's coordinates, as 32-bit values, bottom and
// right one past.
struct TRect32 {
  std::int32_t left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return left >= right || top >= bottom; }
  bool Contains(const TRect32& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
  bool operator==(const TRect32&) const = default;
};

// One of the three working buffers and what it was built for. Its memory
// stays for the run: the next buffer takes it when it fits, so tile after
// tile costs no allocation.
struct TWorkBuffer {
  std::uint8_t* data = nullptr;  // null: no buffer
  std::unique_ptr<std::uint8_t[]> storage;
  std::int64_t capacity = 0;
  TRect32 rect;
  std::int32_t rate = 1;
  std::int32_t loPlane = 0, hiPlane = -1, preDummy = 0, postDummy = 0;
  std::int32_t ColumnBytes() const { return hiPlane - loPlane + 1 + preDummy + postDummy; }
};

// The Windows BITMAPV4HEADER layout, 108 bytes.
struct TDisplayHeader {
  std::uint32_t size;
  std::int32_t width, height;
  std::uint16_t planes, bitCount;
  std::uint32_t compression, sizeImage;
  std::int32_t xPelsPerMeter, yPelsPerMeter;
  std::uint32_t clrUsed, clrImportant;
  std::uint32_t redMask, greenMask, blueMask, alphaMask, csType;
  std::int32_t endpoints[9];                      // red, green, blue x, y, z, 2.30 fixed
  std::uint32_t gammaRed, gammaGreen, gammaBlue;  // 16.16 fixed
};
static_assert(sizeof(TDisplayHeader) == 108, "the display header");

struct FilterHostState {
  std::unique_ptr<PSHandle[]> handles;  // HandleSlots, during a run
  std::int32_t interpolation = 1;       // 'intp': 2 with interpolation
  // The source the filter reads, the destination its output goes to; the
  // same size, width x height.
  const std::uint32_t* source = nullptr;
  std::int64_t sourceRowBytes = 0;
  std::uint32_t* destination = nullptr;
  std::int64_t destinationRowBytes = 0;
  std::int32_t width = 0, height = 0;
  std::uint32_t maskBit = 0;
  TPickColorProc pickColor = nullptr;
  std::uint32_t drawColour = 0, backColour = 0;  // 0x00RRGGBB
  TWorkBuffer input, output, mask;
  TDisplayHeader display{};
  bool icm = false;
  // An exception a call-back could not let through the filter's frames:
  // the run raises it again after its clean-up.
  std::exception_ptr pending;

  std::uint32_t SourcePixel(std::int32_t x, std::int32_t y) const {
    return source[std::int64_t(y) * (sourceRowBytes / 4) + x];
  }
  std::uint32_t& DestinationPixel(std::int32_t x, std::int32_t y) const {
    return destination[std::int64_t(y) * (destinationRowBytes / 4) + x];
  }
};

// The program's one record, platform block and host state.
FilterRecord& FilterRec();
PSPlatformData& PlatformBlock();
FilterHostState& HostState();

// Frees the three working buffers without writing anything back.
void FreeWorkBuffers();

// The routines the record and its suites point to.
std::int16_t AdvanceState();
std::int16_t ColorServices(PSColorServicesInfo* info);
std::int16_t DisplayPixels(const PSPixelMap* source, const PSRect* srcRect, std::int32_t dstRow, std::int32_t dstCol,
                           void* platformContext);
std::int16_t Interpolate1D(const PSImagePlane* source, PSImagePlane* destination, const PSRect* area,
                           const PSFixed* coords, std::int16_t method);
std::int16_t Interpolate2D(const PSImagePlane* source, PSImagePlane* destination, const PSRect* area,
                           const PSFixed* coords, std::int16_t method);
std::int16_t GetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index, intptr_t* simpleProperty,
                         PSHandleRef* complexProperty);

// The suites as the record offers them.
extern const PSBufferProcs BufferSuite;
extern const PSHandleProcs HandleSuite;
extern const PSImageServicesProcs ImageServicesSuite;
extern const PSPropertyProcs PropertySuite;

// What the buffer suite's space answers.
constexpr std::int32_t BufferSpace = 0xA00000;
// A call-back's answer when it failed inside the host.
constexpr std::int16_t HostCallFailed = -1;

}  // namespace filters
