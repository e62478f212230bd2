// The host's test filters (included by test_psfilter.cpp for one variant).
#include <dlfcn.h>
#include <time.h>

#include "tests/filters/plugins/psf_probe.h"

namespace {

[[maybe_unused]] int16_t Report(const char* filter, int16_t selector, FilterRecord* record, intptr_t* data,
                                const void* note = nullptr, uint32_t size = 0) {
  // Looked up once, at the first call; a null result is kept as well, and each later report then
  // answers 0.
  static const auto probe = reinterpret_cast<PSFPROBEPROC>(dlsym(RTLD_DEFAULT, PSF_PROBE_NAME));
  return probe ? probe(filter, selector, record, data, note, size) : 0;
}

// Rows of the filter rectangle from *data on, planes 0 to 2 in and out.
[[maybe_unused]] void RequestTile(FilterRecord* r, int32_t top, int32_t rows) {
  // The last tile is cut at the rectangle's end: with bottom 40 and 16 rows a tile, the one from
  // row 32 ends at 40, not 48.
  const int16_t bottom = int16_t(top + rows < r->filterRect.bottom ? top + rows : r->filterRect.bottom);
  r->inRect = PSRect{int16_t(top), r->filterRect.left, bottom, r->filterRect.right};
  // Input and output cover the same pixels, so Invert can use one x, y and plane for both buffers.
  r->outRect = r->inRect;
  r->inLoPlane = r->outLoPlane = 0;
  r->inHiPlane = r->outHiPlane = 2;
}

// Empty rectangles tell the host that no further tile is wanted, which ends the run of Continue
// calls.
[[maybe_unused]] void RequestNothing(FilterRecord* r) { r->inRect = r->outRect = r->maskRect = PSRect{0, 0, 0, 0}; }

// Inverts the filter rectangle, rows tiles at a time, with progress and the
// abort test after each tile, pausing pauseMs before each.
[[maybe_unused]] int16_t Invert(int16_t selector, FilterRecord* r, intptr_t* data, int32_t rows, long pauseMs) {
  if (selector == PSF_SELECTOR_START) {
    *data = r->filterRect.top;
    RequestTile(r, r->filterRect.top, rows);
  } else if (selector == PSF_SELECTOR_CONTINUE) {
    if (pauseMs) {
      // tv_nsec must stay below one second, so pauseMs must be under 1000; 40 gives 40000000.
      const timespec pause{0, pauseMs * 1000000L};
      nanosleep(&pause, nullptr);
    }
    // Measured from the record, not from rows, because the last tile can be shorter.
    const int32_t height = r->outRect.bottom - r->outRect.top, width = r->outRect.right - r->outRect.left;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int p = 0; p < 3; ++p)
          static_cast<uint8_t*>(r->outData)[y * r->outRowBytes + x * r->outColumnBytes + p] =
              uint8_t(255 - static_cast<const uint8_t*>(r->inData)[y * r->inRowBytes + x * r->inColumnBytes + p]);
    // The next tile starts where this one ended. *data only mirrors that position and is not read
    // back here.
    const int32_t next = r->outRect.bottom;
    // Progress counts from the rectangle's own top: for rows 10 to 50, a tile ending at 26 reports
    // 16 of 40.
    if (r->progressProc) r->progressProc(next - r->filterRect.top, r->filterRect.bottom - r->filterRect.top);
    // A cancel leaves before *data moves on or another tile is requested, though this tile's
    // pixels are already written.
    if (r->abortProc && r->abortProc()) return PSF_USER_CANCELED;
    *data = next;
    if (next >= r->filterRect.bottom) RequestNothing(r);
    else RequestTile(r, next, rows);
  }
  return PSF_NO_ERROR;
}

}  // namespace

#define PSF_HOST_ENTRY(name) \
  PSF_EXPORT void name(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result)

#if defined(PSF_TEST_HOST_INVERT)
PSF_HOST_ENTRY(InvertMain) {
  // Reported before Invert runs, so the probe sees the record and *data as the host passed them. A
  // 40-row rectangle takes three Continue calls, of 16, 16 and 8 rows.
  Report("Invert", selector, record, data);
  *result = Invert(selector, record, data, 16, 0);
}
#elif defined(PSF_TEST_HOST_SLOW)
PSF_HOST_ENTRY(SlowMain) {
  // Two rows a tile and 40 ms before each: 40 rows make 20 tiles and rest at least 800 ms.
  Report("Slow", selector, record, data);
  *result = Invert(selector, record, data, 2, 40);
}
#elif defined(PSF_TEST_HOST_PROBE)
// The one filter whose result is the probe's answer, so the test's script decides what it requests
// and returns.
PSF_HOST_ENTRY(ProbeMain) { *result = Report("Probe", selector, record, data); }
#elif defined(PSF_TEST_HOST_FAULT)
// Asks for a tile and holds a handle, then touches memory it has not got.
PSF_HOST_ENTRY(FaultMain) {
  Report("Fault", selector, record, data);
  *result = 0;
  if (selector == PSF_SELECTOR_START) {
    // The handle is not kept or freed here, so it is still outstanding when Continue faults.
    record->handleProcs->newProc(64);
    RequestTile(record, record->filterRect.top, 1);
  } else if (selector == PSF_SELECTOR_CONTINUE) {
    // Volatile keeps the compiler from reasoning about the constant address and dropping or
    // changing the store.
    volatile intptr_t nowhere = 8;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
  }
}
#elif defined(PSF_TEST_HOST_DIVIDE)
PSF_HOST_ENTRY(DivideMain) {
  *result = 0;
  if (selector != PSF_SELECTOR_START) {
    Report("Divide", selector, record, data);
    return;
  }
  // Volatile makes the divisions happen at run time; folded constants would never reach the
  // floating-point unit.
  volatile double one = 1.0, zero = 0.0;
  volatile long double x87One = 1.0L, x87Zero = 0.0L;
  PsfDivideNote note{};
  // Both words are read before the divisions, because mxcsr also holds sticky exception flags and
  // 1 / 0 would set one.
  __asm__ volatile("fnstcw %0" : "=m"(note.x87));
  __asm__ volatile("stmxcsr %0" : "=m"(note.mxcsr));
  note.quotient = one / zero;
  // The long double division exercises the x87 unit, as the double one does SSE on x86-64; only
  // the double quotient goes into the note.
  volatile long double x87Quotient = x87One / x87Zero;
  (void)x87Quotient;
  Report("Divide", selector, record, data, &note, sizeof note);
}
#elif defined(PSF_TEST_HOST_TINT)
// Asks for a colour in Prepare (the filter's own dialog would), then fills
// the filter rectangle with it, all rows at once.
PSF_HOST_ENTRY(TintMain) {
  // Static, so the colour chosen in Prepare is still there in Continue, and the next Prepare
  // offers it as the starting colour.
  static int16_t tint[3] = {40, 160, 90};
  Report("Tint", selector, record, data);
  *result = 0;
  if (selector == PSF_SELECTOR_PREPARE) {
    // A Pascal string: the first byte is the length, 15. The literal is split because the C of
    // "Choose" would otherwise be read as another hex digit of the escape.
    static const uint8_t prompt[] =
        "\x0f"
        "Choose the tint";
    PSColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = PSF_COLOR_CHOOSE;
    info.resultSpace = PSF_SPACE_RGB;
    for (int i = 0; i < 3; ++i) info.colorComponents[i] = tint[i];
    info.selectorParameter.pickerPrompt = prompt;
    // Any nonzero answer cancels the filter and leaves the previous tint unchanged.
    if (record->colorServices(&info) != 0) {
      *result = PSF_USER_CANCELED;
      return;
    }
    for (int i = 0; i < 3; ++i) tint[i] = info.colorComponents[i];
  } else if (selector == PSF_SELECTOR_START) {
    RequestTile(record, record->filterRect.top, record->filterRect.bottom - record->filterRect.top);
    // The fill reads no source pixels, so the input rectangle that RequestTile set is emptied
    // again.
    record->inRect = PSRect{0, 0, 0, 0};
  } else if (selector == PSF_SELECTOR_CONTINUE) {
    const int32_t height = record->outRect.bottom - record->outRect.top;
    const int32_t width = record->outRect.right - record->outRect.left;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int p = 0; p < 3; ++p)
          static_cast<uint8_t*>(record->outData)[y * record->outRowBytes + x * record->outColumnBytes + p] =
              uint8_t(tint[p]);
    RequestNothing(record);
  }
}
#endif
