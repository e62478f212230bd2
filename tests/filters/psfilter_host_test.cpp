// The filter host's run through the test filters (tests/filters/plugins):
// the record a filter finds, the selectors' order and results, the working
// buffers AdvanceState builds and writes back, the suites, the colour
// services, DisplayPixels, and faults inside the filter.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPainter>

#include "filters/psfilter/ps_display.h"
#include "filters/psfilter/ps_host_state.h"
#include "filters/psfilter/ps_run.h"
#include "platform/fpu.h"
#include "tests/filters/plugins/psf_probe.h"
#include "tests/filters/plugins/psf_probe_host.h"

namespace psfilter_host_test {

using namespace filters;
using test_support::FilterReports;
using test_support::HostFilterKey;
using test_support::ReportedSelectors;
using test_support::SetProbeScript;

namespace {

// Unequal sides, so that a row and column mixed up in a rectangle or point gives a wrong result.
constexpr int W = 12, H = 8;

// Red tells the column, green the row and blue their sum, each within a byte: at most 11 * 20 =
// 220, 7 * 30 = 210 and 18. Pixel (3, 2) is 0x3C3C05. The top byte stays zero for the mask bit.
std::uint32_t Colour(int x, int y) {
  return std::uint32_t(x * 20) << 16 | std::uint32_t(y * 30) << 8 | std::uint32_t(x + y);
}

// Runs a test filter on a source and a destination of its own, without the shell. A test sets the
// fields below, gives the probe a script and calls Run, which puts the fields into a fresh request
// each time.
class HostRun : public ::testing::Test {
protected:
  HostRun() {
    source.Alloc({W, H});
    destination.Alloc({W, H});
    // Both buffers start with the same picture, so any difference in the destination afterwards
    // was written by the run.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) *source.PixelAt(x, y) = *destination.PixelAt(x, y) = Colour(x, y);
    test_support::ClearFilterReports();
  }
  // The scripts capture locals of the test bodies by reference and must not outlive them.
  ~HostRun() override { SetProbeScript(nullptr); }

  // Returns what RunAdobeFilter returns: 0 for success, -1 for a failure, 1 for a cancel during
  // Continue. The draw and back colours are fixed here, and the record and colour service tests
  // expect these very values.
  int Run(const std::string& filter = "Probe") {
    TAdobeRunRequest r;
    r.source = &source;
    r.destination = &destination;
    r.key = HostFilterKey(filter);
    r.backColour = 0x102030;
    r.drawColour = 0xA0B0C0;
    // A negative right side, the fixture's default, means that no rectangle is passed and the
    // whole image is filtered.
    r.rect = rect.right >= 0 ? &rect : nullptr;
    r.maskBit = maskBit;
    r.interpolate = interpolate;
    r.pickColor = pick;
    return RunAdobeFilter(r);
  }
  std::vector<std::uint32_t> Pixels(const rasteron::Buffer& b) const {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) v.push_back(*b.PixelAt(x, y));
    return v;
  }

  rasteron::Buffer source, destination;
  // Left, top, right, bottom, with the right and bottom sides inclusive, unlike the filter
  // record's rectangles.
  rasteron::Rect rect{0, 0, -1, -1};
  std::uint32_t maskBit = 0;
  bool interpolate = true;
  // Without a picker, a filter's request to choose a colour is refused with -1.
  TPickColorProc pick = nullptr;
};

// The rectangle is top, left, bottom, right with the last two exclusive, while the plane range
// includes both ends: 0 to 2 is three planes.
void RequestInput(FilterRecord& r, PSRect rect, int lo = 0, int hi = 2) {
  r.inRect = rect;
  r.inLoPlane = std::int16_t(lo);
  r.inHiPlane = std::int16_t(hi);
}

void RequestOutput(FilterRecord& r, PSRect rect) {
  r.outRect = rect;
  r.outLoPlane = 0;
  r.outHiPlane = 2;
}

// Three empty rectangles tell the host that the filter has had all it wants. A script's Continue
// must end with this, or it would be called again.
void RequestNothing(FilterRecord& r) { r.inRect = r.outRect = r.maskRect = PSRect{0, 0, 0, 0}; }

// ---- the record ----

TEST_F(HostRun, TheRecordCarriesTheImageTheColoursAndTheHostsRoutines) {
  // The record is copied during the Parameters call, because the run goes on changing it and
  // clears up afterwards.
  FilterRecord seen{};
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector == PSF_SELECTOR_PARAMETERS) seen = r;
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(seen.imageSize.v, H);
  EXPECT_EQ(seen.imageSize.h, W);
  EXPECT_EQ(seen.wholeSize.v, H);
  EXPECT_EQ(seen.planes, 3);
  // Eight bytes for each pixel and 2 MB on top: 12 * 8 * 8 + 2097152 = 2097920.
  EXPECT_EQ(seen.maxSpace, std::int64_t(W) * H * 8 + 0x200000);
  unsigned char sig[4];
  std::memcpy(sig, &seen.hostSig, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(sig), 4), "02XP")
      << "most significant byte first, stored little-endian";
  // Times 257 spreads a byte over 16 bits, so 0x10 becomes 0x1010 and 0xFF would become 0xFFFF.
  EXPECT_EQ(seen.background.red, 0x10 * 257);
  EXPECT_EQ(seen.background.blue, 0x30 * 257);
  EXPECT_EQ(seen.foreground.green, 0xB0 * 257);
  // The same two colours again as bytes in plane order, red first, with an unused fourth.
  EXPECT_EQ(std::vector<int>(seen.backColor, seen.backColor + 4), (std::vector<int>{0x10, 0x20, 0x30, 0}));
  EXPECT_EQ(std::vector<int>(seen.foreColor, seen.foreColor + 4), (std::vector<int>{0xA0, 0xB0, 0xC0, 0}));
  EXPECT_EQ(seen.imageMode, PSF_IMAGE_MODE_RGB);
  // 300 in 16.16 fixed point: the upper half, 0x012C, is the whole part.
  EXPECT_EQ(seen.imageHRes, 0x012C0000);
  EXPECT_EQ(seen.autoMask, 1);
  EXPECT_EQ(seen.samplingSupport, PSF_SAMPLING_INTEGRAL);
  EXPECT_EQ(seen.parameters, nullptr) << "no settings survive a run";
  ASSERT_NE(seen.platformData, nullptr);
  EXPECT_NE(seen.advanceState, nullptr);
  EXPECT_NE(seen.colorServices, nullptr);
  // The copied record's suite pointers are followed after the run has ended, so the tables they
  // point to must outlast it.
  EXPECT_EQ(seen.bufferProcs->numBufferProcs, 5);
  EXPECT_EQ(seen.handleProcs->numHandleProcs, 7);
  EXPECT_EQ(seen.imageServicesProcs->numImageServicesProcs, 1);
  EXPECT_NE(seen.imageServicesProcs->interpolate2DProc, nullptr);
  EXPECT_EQ(seen.propertyProcs->numPropertyProcs, 2);
}

TEST_F(HostRun, TheFilterRectangleAndCaseFollowTheRectangleAndTheMask) {
  struct Case {
    rasteron::Rect rect;
    std::uint32_t maskBit;
    PSRect want;
    int filterCase;
  };
  // The host turns inclusive sides into exclusive ones and puts the row first: left 2, top 3,
  // right 5, bottom 6 becomes {3, 2, 7, 6}. A rectangle over the whole image counts as no
  // selection, unless a mask bit is given, which makes it a selection even at full size.
  const Case cases[] = {
      {{0, 0, -1, -1}, 0, {0, 0, H, W}, PSF_FILTER_CASE_FLAT},
      {{0, 0, W - 1, H - 1}, 0, {0, 0, H, W}, PSF_FILTER_CASE_FLAT},
      {{0, 0, W - 1, H - 1}, 0x4000000, {0, 0, H, W}, PSF_FILTER_CASE_FLAT_SELECTION},
      {{2, 3, 5, 6}, 0, {3, 2, 7, 6}, PSF_FILTER_CASE_FLAT_SELECTION},
  };
  for (const Case& c : cases) {
    rect = c.rect;
    maskBit = c.maskBit;
    FilterRecord seen{};
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector == PSF_SELECTOR_PARAMETERS) seen = r;
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(
        std::vector<int>({seen.filterRect.top, seen.filterRect.left, seen.filterRect.bottom, seen.filterRect.right}),
        std::vector<int>({c.want.top, c.want.left, c.want.bottom, c.want.right}));
    EXPECT_EQ(seen.filterCase, c.filterCase);
    EXPECT_EQ(seen.haveMask, c.maskBit ? 1 : 0);
  }
}

// ---- selectors and results ----

TEST_F(HostRun, AFilterAskingForNothingGetsNoContinueButFinishesWithSuccess) {
  // With no script the probe leaves its rectangles empty, so Start (3) is followed directly by
  // Finish (5).
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReportedSelectors("Probe"), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(Pixels(destination), Pixels(source));
}

TEST_F(HostRun, ResultsOfTheSelectorsEndTheRun) {
  struct Case {
    int failingSelector;
    std::int16_t result;
    int want;
    std::vector<int> selectors;
  };
  // A result other than 0 in selectors 1 to 3 ends the run at once, without Finish. One in
  // Continue (4) still gets Finish (5). Only a cancel in Continue is told apart, as 1; a cancel in
  // Parameters gives -1 like any other failure.
  const Case cases[] = {
      {1, PSF_USER_CANCELED, -1, {1}}, {2, -30, -1, {1, 2}},
      {3, -30, -1, {1, 2, 3}},         {4, PSF_USER_CANCELED, 1, {1, 2, 3, 4, 5}},
      {4, -30, -1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // Reports pile up from run to run, and each case compares its own list of selectors.
    test_support::ClearFilterReports();
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      // A small output request, so that the run reaches Continue in the cases that fail there.
      if (selector == PSF_SELECTOR_START) RequestOutput(r, {0, 0, 2, 2});
      if (selector == PSF_SELECTOR_CONTINUE) {
        std::memset(r.outData, 0, 2);
        RequestNothing(r);
      }
      return selector == c.failingSelector ? c.result : 0;
    });
    EXPECT_EQ(Run(), c.want) << c.failingSelector;
    EXPECT_EQ(ReportedSelectors("Probe"), c.selectors) << c.failingSelector;
    EXPECT_EQ(Pixels(destination), Pixels(source)) << "nothing written back after a failure";
  }
}

TEST_F(HostRun, TheFiltersPrivateDataStartsAtZeroAndIsKeptBetweenSelectors) {
  std::vector<intptr_t> seen;
  SetProbeScript([&](std::int16_t, FilterRecord&, intptr_t& data) -> std::int16_t {
    // Four calls make a run here, so the values seen go 0, 10, 20, 30. The second run must start
    // from 0 again rather than at 40.
    seen.push_back(data);
    data += 10;
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(seen, (std::vector<intptr_t>{0, 10, 20, 30, 0, 10, 20, 30}));
}

TEST_F(HostRun, AMissingPlugInEntryPointOrHashFailsWithoutAnyCall) {
  // In turn: a key cut off before its "#", a file that does not exist, and an entry that a present
  // file does not export.
  for (const std::string& key : {HostFilterKey("Probe").substr(0, HostFilterKey("Probe").find('#')),
                                 std::string(PIXMORA_TEST_PSHOST_DIR) + "/Absent.8bf#ProbeMain",
                                 std::string(PIXMORA_TEST_PSHOST_DIR) + "/Probe.8bf#NoSuchEntry"}) {
    // Filled in by hand, because Run makes its key with HostFilterKey and could not pass these
    // broken ones.
    TAdobeRunRequest r;
    r.source = &source;
    r.destination = &destination;
    r.key = key;
    EXPECT_EQ(RunAdobeFilter(r), -1) << key;
  }
  EXPECT_TRUE(FilterReports().empty());
}

// ---- the working buffers ----

TEST_F(HostRun, PaddingAboveTheImageCopiesRowZeroOrFillsAndDummyPlanesCarryTheirValue) {
  // -1 asks for the nearest edge pixel to be repeated; 255 is itself the value to fill with.
  for (const int padding : {-1, 255}) {
    std::vector<std::uint8_t> got;
    std::int32_t rowBytes = 0, columnBytes = 0;
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector == PSF_SELECTOR_START) {
        // Rows -2, -1 and 0 of columns 0 and 1: two rows above the image and one inside.
        RequestInput(r, {-2, 0, 1, 2});
        r.inPreDummyPlanes = 1;
        r.inPostDummyPlanes = 2;
        r.dummyPlaneValue = 7;
        r.inputPadding = std::int16_t(padding);
      } else if (selector == PSF_SELECTOR_CONTINUE) {
        rowBytes = r.inRowBytes;
        columnBytes = r.inColumnBytes;
        // Copied while Continue runs, since the buffer belongs to the host and does not outlast
        // the run.
        got.assign(static_cast<std::uint8_t*>(r.inData), static_cast<std::uint8_t*>(r.inData) + 3 * rowBytes);
        RequestNothing(r);
      }
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    // One dummy before, three colours and two dummies after make 6 bytes a column, and two columns
    // make a row of 12.
    ASSERT_EQ(columnBytes, 6);
    ASSERT_EQ(rowBytes, 12);
    for (int row = 0; row < 3; ++row)
      for (int x = 0; x < 2; ++x) {
        const std::uint8_t* c = &got[std::size_t(row * rowBytes + x * columnBytes)];
        // Row 0 is right for all three rows: the last is row 0 itself, and the two above it repeat
        // it when the padding is -1.
        const std::uint32_t p = Colour(x, 0);
        const bool above = row < 2;
        // Padding fills only the colour planes; the dummies hold 7 outside the image as well as
        // inside.
        const std::vector<int> want = above && padding == 255
                                          ? std::vector<int>{7, 255, 255, 255, 7, 7}
                                          : std::vector<int>{7, int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF), 7, 7};
        EXPECT_EQ(std::vector<int>(c, c + 6), want) << "padding " << padding << " row " << row << " column " << x;
      }
  }
}

TEST_F(HostRun, ColumnsBesideTheImageArePaddedOrRepeatTheEdge) {
  for (const int padding : {-1, 9}) {
    std::vector<std::uint8_t> got;
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector == PSF_SELECTOR_START) {
        // Row 1 from column -2 up to and including column 12: two columns left of the image, its
        // twelve, and one to the right, 45 bytes in all.
        RequestInput(r, {1, -2, 2, W + 1});
        r.inputPadding = std::int16_t(padding);
      } else if (selector == PSF_SELECTOR_CONTINUE) {
        got.assign(static_cast<std::uint8_t*>(r.inData), static_cast<std::uint8_t*>(r.inData) + r.inRowBytes);
        RequestNothing(r);
      }
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    std::vector<std::uint8_t> want;
    for (int x = -2; x < W + 1; ++x) {
      const bool outside = x < 0 || x >= W;
      // The nearest column of the image: -2 and -1 give column 0, and 12 gives column 11.
      const std::uint32_t p = Colour(std::clamp(x, 0, W - 1), 1);
      for (const int shift : {16, 8, 0})
        want.push_back(outside && padding != -1 ? std::uint8_t(padding) : std::uint8_t(p >> shift));
    }
    EXPECT_EQ(got, want) << "padding " << padding;
  }
}

TEST_F(HostRun, AnInputRateOfTwoGivesEverySecondRowAndColumn) {
  std::vector<std::uint8_t> red;
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector == PSF_SELECTOR_START) {
      // With a rate the rectangle counts in reduced pixels, so half the height and width cover the
      // whole image. Only plane 2 is asked for, which leaves one byte per column.
      RequestInput(r, {0, 0, H / 2, W / 2}, 2, 2);
      // 2.0 in 16.16 fixed point.
      r.inputRate = 0x00020000;
    } else if (selector == PSF_SELECTOR_CONTINUE) {
      for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x) red.push_back(static_cast<std::uint8_t*>(r.inData)[y * r.inRowBytes + x]);
      RequestNothing(r);
    }
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  std::vector<std::uint8_t> want;
  // Blue is x + y, so the sample at reduced position (1, 1) is pixel (2, 2) and must read 4.
  for (int y = 0; y < H; y += 2)
    for (int x = 0; x < W; x += 2) want.push_back(std::uint8_t(Colour(x, y)));
  EXPECT_EQ(red, want) << "plane 2 (blue) of every second pixel";
}

TEST_F(HostRun, WithASelectionOnlySelectedPixelsInsideTheRectangleChangeUnlessAutoMaskIsCleared) {
  // Passed to the host by Run, which makes the flagged pixels the selection.
  maskBit = 0x4000000;
  // Selected: the pixels of columns 3..6 of rows 2..5 with x + y even.
  for (int y = 2; y <= 5; ++y)
    for (int x = 3; x <= 6; ++x)
      if ((x + y) % 2 == 0) {
        *source.PixelAt(x, y) |= maskBit;
        *destination.PixelAt(x, y) |= maskBit;
      }
  // Columns 3 to 6 and rows 2 to 5 inclusive, the smallest box around the eight flagged pixels.
  rect = rasteron::Rect(3, 2, 6, 5);
  const std::vector<std::uint32_t> before = Pixels(destination);
  for (const bool autoMask : {true, false}) {
    // The first pass has changed the destination, so the second starts again from the saved
    // pixels, flags included.
    for (int i = 0; i < W * H; ++i) *destination.PixelAt(i % W, i / W) = before[std::size_t(i)];
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector == PSF_SELECTOR_START) {
        RequestOutput(r, {0, 0, H, W});
        // The record arrives with autoMask set to 1; the filter has to clear it to write outside
        // the selection.
        if (!autoMask) r.autoMask = 0;
      } else if (selector == PSF_SELECTOR_CONTINUE) {
        // The filter blackens its whole buffer, so which pixels turn black is up to the host's
        // masking alone.
        std::memset(r.outData, 0, std::size_t(r.outRowBytes) * H);
        RequestNothing(r);
      }
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::uint32_t was = before[std::size_t(y * W + x)];
        // With autoMask a pixel must pass both tests, the rectangle and its own flag: (3, 3) is
        // written, while (4, 3) lies inside the rectangle but has an odd sum and stays.
        const bool written = !autoMask || (x >= 3 && x <= 6 && y >= 2 && y <= 5 && (was & maskBit));
        // Only the colour is replaced. The top byte stays, so a pixel that was selected before the
        // filter is still selected after it.
        EXPECT_EQ(*destination.PixelAt(x, y), written ? (was & 0xFF000000) : was)
            << "autoMask " << autoMask << " at " << x << "," << y;
      }
  }
}

TEST_F(HostRun, TheMaskIsFullInsideTheRectangleOrFollowsTheSelection) {
  maskBit = 0x4000000;
  *source.PixelAt(4, 3) |= maskBit;
  // A rectangle of three by three pixels with only its middle one, (4, 3), flagged.
  rect = rasteron::Rect(3, 2, 5, 4);
  std::vector<std::uint8_t> mask;
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector == PSF_SELECTOR_START) {
      // Rows 2 to 4 and columns 2 to 5, one column more than the rectangle on the left side.
      r.maskRect = {2, 2, 5, 6};
    } else if (selector == PSF_SELECTOR_CONTINUE) {
      // Rows are stepped by maskRowBytes, as the host may make them longer than the four columns
      // asked for.
      const auto* m = static_cast<std::uint8_t*>(r.maskData);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) mask.push_back(m[y * r.maskRowBytes + x]);
      RequestNothing(r);
    }
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  // Pixel (4, 3) is row 1, column 2 of the request, thus entry 1 * 4 + 2 = 6. The other pixels of
  // the rectangle are not selected and read 0, like those outside it.
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}));
}

TEST_F(HostRun, ARequestInsideTheLastBufferKeepsItsPointerAndTheOutputWaitsUntilTheFilterMovesOn) {
  // Both lists get one entry per Continue: where the output lies, and whether row 0 has reached
  // the destination by then.
  std::vector<void*> outData;
  std::vector<bool> rowZeroWritten;
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t& data) -> std::int16_t {
    if (selector == PSF_SELECTOR_START) {
      RequestOutput(r, {0, 0, 4, W});
    } else if (selector == PSF_SELECTOR_CONTINUE) {
      outData.push_back(r.outData);
      // Pixel (1, 0) starts as 0x140001, so its colour is zero only once the blackened buffer has
      // been written back. Pixel (0, 0) would not do, as it is black from the start.
      rowZeroWritten.push_back((*destination.PixelAt(1, 0) & 0xFFFFFF) == 0);
      if (data == 0) std::memset(r.outData, 0, std::size_t(r.outRowBytes) * 4);
      ++data;
      // Rows 1 and 2 lie inside the buffer for rows 0 to 3, so the host only moves the pointer.
      // Rows 4 to 7 do not, which forces a write-back and a new buffer before the third Continue.
      if (data == 1) RequestOutput(r, {1, 0, 3, W});
      else if (data == 2) RequestOutput(r, {4, 0, 8, W});
      else RequestNothing(r);
    }
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(outData.size(), 3u);
  EXPECT_EQ(static_cast<char*>(outData[1]), static_cast<char*>(outData[0]) + W * 3) << "the same buffer, one row on";
  EXPECT_EQ(rowZeroWritten, (std::vector<bool>{false, false, true}));
}

// ---- the suites ----

TEST_F(HostRun, HandlesRunOutAfter1024AndSetSizeKeepsTheContents) {
  std::vector<PSHandleRef> handles;
  std::string kept;
  std::int32_t size = 0;
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector != PSF_SELECTOR_PARAMETERS) return 0;
    const PSHandleProcs& h = *r.handleProcs;
    // One request more than the table has room for: index 1023 is the last to succeed, and 1024
    // must be null.
    for (int i = 0; i < 1025; ++i) handles.push_back(h.newProc(4));
    // Three letters and the closing zero fill the four bytes of the handle exactly.
    std::memcpy(*handles[0], "abc", 4);
    EXPECT_EQ(h.setSizeProc(handles[0], 100000), 0);
    // The data may have moved when it grew, so it is reached through the handle again. It is
    // copied into a string because the handles are gone after the run.
    kept = h.lockProc(handles[0], 0);
    size = h.getSizeProc(handles[0]);
    // A null handle is tolerated throughout: size 0, a refused resize, and a dispose that does
    // nothing.
    EXPECT_EQ(h.getSizeProc(nullptr), 0);
    EXPECT_EQ(h.setSizeProc(nullptr, 8), -1);
    // Every slot is taken at this point, so the freed one is the only place the next handle can
    // go.
    h.disposeProc(handles[5]);
    h.disposeProc(nullptr);
    EXPECT_EQ(h.newProc(1), handles[5]) << "the first free slot";
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(handles.size(), 1025u);
  EXPECT_NE(handles[1023], nullptr);
  EXPECT_EQ(handles[1024], nullptr);
  EXPECT_EQ(kept, "abc");
  EXPECT_EQ(size, 100000);
  EXPECT_EQ(HostState().handles, nullptr) << "the table and what the filter held are gone";
}

TEST_F(HostRun, PropertiesNameThePlanesAndTellTheInterpolation) {
  for (const bool interpolation : {true, false}) {
    interpolate = interpolation;
    std::vector<std::string> names;
    std::vector<intptr_t> simple;
    std::vector<int> results;
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector != PSF_SELECTOR_PARAMETERS) return 0;
      // One index more than there are planes: 0 to 2 have names, and 3 is refused with -1 and
      // leaves the handle null.
      for (int i = 0; i < 4; ++i) {
        PSHandleRef name = nullptr;
        results.push_back(
            r.propertyProcs->getPropertyProc(PSF_VENDOR_PHOTOSHOP, PSF_PROPERTY_CHANNEL_NAME, i, nullptr, &name));
        // The length comes from the handle's size, so the closing zero is part of the name and the
        // expected strings are two bytes long.
        if (name) names.emplace_back(*name, std::size_t(r.handleProcs->getSizeProc(name)));
      }
      for (const std::uint32_t key : {PSF_PROPERTY_INTERPOLATION, PSF_PROPERTY_MODE, PSF_PROPERTY_CHANNEL_COUNT}) {
        // A value no property gives, so a routine that returns 0 without storing anything would
        // show.
        intptr_t value = -5;
        results.push_back(r.getPropertyObsolete(PSF_VENDOR_PHOTOSHOP, key, 0, &value, nullptr));
        simple.push_back(value);
      }
      intptr_t value = 0;
      results.push_back(
          r.propertyProcs->getPropertyProc(PSF_FOURCC('A', 'B', 'C', 'D'), PSF_PROPERTY_MODE, 0, &value, nullptr));
      results.push_back(
          r.propertyProcs->getPropertyProc(PSF_VENDOR_PHOTOSHOP, PSF_FOURCC('x', 'x', 'x', 'x'), 0, &value, nullptr));
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(names, (std::vector<std::string>{std::string("R\0", 2), std::string("G\0", 2), std::string("B\0", 2)}));
    // In the order of the keys above: 2 with interpolation or 1 without, then the mode and the
    // channel count, both 3.
    EXPECT_EQ(simple, (std::vector<intptr_t>{interpolation ? 2 : 1, 3, 3}));
    // Four names with the last refused, three simple values, then a foreign vendor and an unknown
    // key, both refused.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, -1, 0, 0, 0, -1, -1}));
  }
}

// A 4 x 3 plane of bytes at (left, top) = (10, 20).
struct Plane {
  // The plane's data pointer leads into this vector, so a copied Plane would go on reading the
  // bytes of the one it was copied from.
  std::vector<std::uint8_t> bytes;
  PSImagePlane plane{};
  // The pointer is taken only after the bytes have moved into the member. There is no padding, so
  // the row length equals the width.
  Plane(std::vector<std::uint8_t> b, int width, int height) : bytes(std::move(b)) {
    plane.data = bytes.data();
    plane.bounds = {20, 10, std::int16_t(20 + height), std::int16_t(10 + width)};
    plane.rowBytes = width;
    plane.colBytes = 1;
  }
};

// 16.16 fixed point: Fx(10, 0x8000) is 10.5 and Fx(11, 0x4000) is 11.25.
constexpr PSFixed Fx(int whole, int fraction) { return PSFixed(whole * 65536 + fraction); }

TEST(ImageServices, Interpolate1DBlendsWithTheRightNeighbourAndLeavesTheAreaAsItWas) {
  // Row 21, the one read below, is the second group of four: 10, 20, 30, 40 at columns 10 to 13.
  Plane source({0, 100, 200, 255, 10, 20, 30, 40, 0, 0, 0, 0}, 4, 3);
  Plane destination(std::vector<std::uint8_t>(12, 9), 4, 3);
  // Area: row 21, columns 13..16; and row 30, outside the source, using up
  // its coordinates.
  const PSRect area{21, 13, 22, 17};
  // 10.5, 11.25, 13.5 and 9, one for each column of the area. Column 13 takes the first: halfway
  // between 10 and 20 is 15. Columns 14 to 16 lie beyond the destination's last column and write
  // nothing.
  const PSFixed coords[] = {Fx(10, 0x8000), Fx(11, 0x4000), Fx(13, 0x8000), Fx(9, 0)};
  const PSRect before = area;
  for (const int method : {0, 1}) {
    EXPECT_EQ(Interpolate1D(&source.plane, &destination.plane, &area, coords, std::int16_t(method)), 0);
    const std::vector<std::uint8_t> row(destination.bytes.begin() + 4, destination.bytes.begin() + 8);
    if (method) {
      EXPECT_EQ(row, (std::vector<std::uint8_t>{9, 9, 9, 15})) << "only column 13 lies in the destination";
    }
    EXPECT_EQ(std::memcmp(&area, &before, sizeof area), 0);
  }
  // Destination and source over the same columns.
  Plane wide(std::vector<std::uint8_t>(12, 9), 4, 3);
  // Now all four coordinates land in the destination. 13.5 has no right neighbour to blend with,
  // and 9 lies left of the source, so its pixel keeps the 9 it had.
  const PSRect all{21, 10, 22, 14};
  EXPECT_EQ(Interpolate1D(&source.plane, &wide.plane, &all, coords, 1), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(wide.bytes.begin() + 4, wide.bytes.begin() + 8),
            (std::vector<std::uint8_t>{15, 23, 40, 9}))
      << "(10*32768+20*32768+32768)>>16, (20*49152+30*16384+32768)>>16, the last column unblended, 9 outside";
  // Method 0 drops the fraction: 10.5 reads column 10 and 11.25 reads column 11, without blending.
  EXPECT_EQ(Interpolate1D(&source.plane, &wide.plane, &all, coords, 0), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(wide.bytes.begin() + 4, wide.bytes.begin() + 8),
            (std::vector<std::uint8_t>{10, 20, 40, 9}));
}

TEST(ImageServices, Interpolate2DBlendsByBothFractionsForAnyLeftEdge) {
  Plane source({0, 100, 200, 255, 10, 20, 30, 40, 50, 60, 70, 80}, 4, 3);
  // The coordinates name places in the source, so moving the destination and the area together
  // must not change the result.
  for (const int left : {10, 13}) {
    Plane destination(std::vector<std::uint8_t>(12, 9), 4, 3);
    destination.plane.bounds.left = std::int16_t(left);
    destination.plane.bounds.right = std::int16_t(left + 4);
    const PSRect area{20, std::int16_t(left), 21, std::int16_t(left + 4)};
    const PSRect before = area;
    // (row, column) pairs: both fractions, row only, column only, the last
    // row and column unblended.
    const PSFixed coords[] = {Fx(20, 0x8000), Fx(10, 0x8000), Fx(21, 0x4000), Fx(11, 0),
                              Fx(20, 0),      Fx(12, 0xC000), Fx(22, 0x8000), Fx(13, 0x8000)};
    EXPECT_EQ(Interpolate2D(&source.plane, &destination.plane, &area, coords, 1), 0);
    // (0+100)/2=50, (10+20)/2=15 -> (50+15)/2 = 33 (rounded: 32.5 -> 33);
    // 20*0.75+60*0.25 = 30; 200*0.25+255*0.75 = 241.25 -> 241; 80.
    EXPECT_EQ(std::vector<std::uint8_t>(destination.bytes.begin(), destination.bytes.begin() + 4),
              (std::vector<std::uint8_t>{33, 30, 241, 80}))
        << "left " << left;
    EXPECT_EQ(std::memcmp(&area, &before, sizeof area), 0);
    // The fraction is dropped, not rounded: column 12.75 of row 20 gives column 12's 200 and not
    // column 13's 255.
    EXPECT_EQ(Interpolate2D(&source.plane, &destination.plane, &area, coords, 0), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(destination.bytes.begin(), destination.bytes.begin() + 4),
              (std::vector<std::uint8_t>{0, 20, 200, 80}));
  }
}

// ---- the colour services ----

TEST_F(HostRun, ColourServicesConvertSampleAndNameTheColours) {
  struct Case {
    int selector, sourceSpace, resultSpace;
    std::vector<int> components;
    int result;
    std::vector<int> want;
  };
  // CMYK to RGB takes ink and black off 255 and stops at 0: 255 - 10 - 100 = 145, 255 - 20 - 100 =
  // 135, and 255 - 200 - 100 would be -45. The fourth component is left alone there, so the 100
  // stays. A result space of -1 leaves the choice to the host, and space 7 is refused on either
  // side.
  const Case cases[] = {
      {PSF_COLOR_CONVERT, PSF_SPACE_RGB, PSF_SPACE_CMYK, {255, 0, 0, 0}, 0, {0, 255, 255, 0}},
      {PSF_COLOR_CONVERT, PSF_SPACE_RGB, PSF_SPACE_GRAY, {255, 0, 0, 0}, 0, {95, 0, 0, 0}},
      {PSF_COLOR_CONVERT, PSF_SPACE_RGB, PSF_SPACE_CMYK, {255, 255, 255, 0}, 0, {0, 0, 0, 0}},
      {PSF_COLOR_CONVERT, PSF_SPACE_CMYK, PSF_SPACE_RGB, {0, 255, 255, 0}, 0, {255, 0, 0, 0}},
      {PSF_COLOR_CONVERT, PSF_SPACE_CMYK, PSF_SPACE_RGB, {0, 0, 0, 0}, 0, {255, 255, 255, 0}},
      {PSF_COLOR_CONVERT, PSF_SPACE_CMYK, PSF_SPACE_RGB, {10, 20, 200, 100}, 0, {145, 135, 0, 100}},
      {PSF_COLOR_CONVERT, PSF_SPACE_GRAY, -1, {77, 0, 0, 0}, 0, {77, 77, 77, 0}},
      {PSF_COLOR_CONVERT, 7, PSF_SPACE_RGB, {1, 2, 3, 4}, -1, {1, 2, 3, 4}},
      {PSF_COLOR_CONVERT, PSF_SPACE_RGB, 7, {1, 2, 3, 4}, -1, {1, 2, 3, 4}},
      {PSF_COLOR_SPECIAL, 0, PSF_SPACE_RGB, {0, 0, 0, 0}, 0, {0xA0, 0xB0, 0xC0, 0}},
      {PSF_COLOR_SPECIAL, 0, PSF_SPACE_RGB, {1, 0, 0, 0}, 0, {0x10, 0x20, 0x30, 0}},
      {PSF_COLOR_CHOOSE, 0, PSF_SPACE_RGB, {1, 2, 3, 0}, -1, {1, 2, 3, 0}},
      {9, 0, PSF_SPACE_RGB, {1, 2, 3, 0}, -1, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    PSColorServicesInfo info{};
    // No service answers 99, so it would show that the script never made the request.
    int result = 99;
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector != PSF_SELECTOR_PARAMETERS) return 0;
      info.infoSize = sizeof info;
      info.selector = std::int16_t(c.selector);
      info.sourceSpace = std::int16_t(c.sourceSpace);
      info.resultSpace = std::int16_t(c.resultSpace);
      // Set beforehand, so that the check after the run proves a successful request clears it.
      info.resultGamutInfoValid = 1;
      for (int i = 0; i < 4; ++i) info.colorComponents[i] = std::int16_t(c.components[std::size_t(i)]);
      // For a special colour the first component of the case doubles as the ID: 0 gives the draw
      // colour and 1 the back colour that Run puts into the request.
      if (c.selector == PSF_COLOR_SPECIAL) info.selectorParameter.specialColorID = c.components[0];
      result = r.colorServices(&info);
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    const std::vector<int> got(info.colorComponents, info.colorComponents + 4);
    EXPECT_EQ(result, c.result) << c.selector << " " << c.sourceSpace << " -> " << c.resultSpace;
    if (result == 0) {
      EXPECT_EQ(got, c.want) << c.selector << " " << c.sourceSpace << " -> " << c.resultSpace;
      EXPECT_EQ(info.resultGamutInfoValid, 0);
    }
  }
}

TEST_F(HostRun, ASamplePointMustLieInTheImageAndAShortBlockIsRefused) {
  struct Case {
    PSPoint at;
    int result;
  };
  // Points are row first. The bottom left and top right pixels are the last valid ones; one step
  // further down or right, or a row above the image, is refused.
  const Case cases[] = {{{H - 1, 0}, 0}, {{0, W - 1}, 0}, {{H, 0}, -1}, {{0, W}, -1}, {{-1, 0}, -1}};
  for (const Case& c : cases) {
    PSColorServicesInfo info{};
    int result = 99, shortResult = 99;
    SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
      if (selector != PSF_SELECTOR_PARAMETERS) return 0;
      info.infoSize = sizeof info;
      info.selector = PSF_COLOR_SAMPLE_POINT;
      info.resultSpace = PSF_SPACE_RGB;
      info.selectorParameter.globalSamplePoint = &c.at;
      result = r.colorServices(&info);
      // Only the declared size differs from the request just made, so the refusal is due to the
      // missing byte, even where the point is valid.
      PSColorServicesInfo small = info;
      small.infoSize = sizeof info - 1;
      shortResult = r.colorServices(&small);
      return 0;
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(result, c.result) << c.at.v << "," << c.at.h;
    EXPECT_EQ(shortResult, -1);
    if (result == 0) {
      // The point has its row first and Colour takes the column first, hence h before v.
      const std::uint32_t p = Colour(c.at.h, c.at.v);
      EXPECT_EQ(std::vector<int>(info.colorComponents, info.colorComponents + 3),
                (std::vector<int>{int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)}));
    }
  }
}

// Picker is a plain function and can capture nothing, so it leaves the prompt here for the test to
// read.
std::string g_prompt;
std::uint32_t Picker(std::uint32_t colour, const char* prompt) {
  g_prompt = prompt ? prompt : "(none)";
  // The inverted colour shows both that the picker received the filter's colour and that its
  // answer went back.
  return colour ^ 0xFFFFFF;
}

TEST_F(HostRun, ChoosingAColourAsksThePickerWithThePrompt) {
  pick = Picker;
  PSColorServicesInfo info{};
  int result = 99;
  // The length byte says 8 but nine characters follow, so the "!" must not reach the picker: the
  // length decides, not the closing zero.
  static const std::uint8_t prompt[] = "\x08Pick one!";
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector != PSF_SELECTOR_PARAMETERS) return 0;
    info.infoSize = sizeof info;
    info.selector = PSF_COLOR_CHOOSE;
    // Leaves the result space to the host, which must fill in RGB.
    info.resultSpace = -1;
    info.colorComponents[0] = 0x12;
    info.colorComponents[1] = 0x34;
    info.colorComponents[2] = 0x56;
    info.selectorParameter.pickerPrompt = prompt;
    result = r.colorServices(&info);
    return 0;
  });
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(g_prompt, "Pick one");
  EXPECT_EQ(info.resultSpace, PSF_SPACE_RGB);
  EXPECT_EQ(std::vector<int>(info.colorComponents, info.colorComponents + 3),
            (std::vector<int>{0xFF - 0x12, 0xFF - 0x34, 0xFF - 0x56}));
}

// ---- DisplayPixels ----

// The common request (planes 0 to 2, no dummies) takes a faster road through
// the rows; at every width around its steps of 4, 8 and 16 pixels the planes
// hold the pixels' bytes, and the written-back planes keep the flag bytes
// and touch nothing beyond the row.
TEST(PlainPlanes, PackAndWriteBackAtEveryWidthAroundTheVectorSteps) {
  // Covers widths below, at and just past 4, 8, 16 and 32, so that whole steps are tried with many
  // different remainders left for the end of the row.
  for (int width = 1; width <= 41; ++width) {
    SCOPED_TRACE(width);
    const int height = 2;
    // One pixel beyond the last row shows a write past the image.
    std::vector<std::uint32_t> pixels(std::size_t(width) * height + 1);
    // The multiplier spreads the index over all four bytes, so the flag bytes differ too and a
    // lost or shifted one is noticed.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 0x9E3779B1u);
    const std::vector<std::uint32_t> before = pixels;
    // No filter is loaded: the test fills in the shared record and host state itself and calls
    // AdvanceState as a filter would.
    FilterRecord& rec = FilterRec();
    std::memset(&rec, 0, sizeof rec);
    rec.imageSize = {std::int16_t(height), std::int16_t(width)};
    rec.filterRect = {0, 0, std::int16_t(height), std::int16_t(width)};
    rec.autoMask = 1;
    rec.outHiPlane = 2;
    FilterHostState& state = HostState();
    state.source = state.destination = pixels.data();
    state.sourceRowBytes = state.destinationRowBytes = std::int64_t(width) * 4;
    state.width = width;
    state.height = height;
    // The same pixels serve as source and destination, so the buffer built next must show them and
    // the write-back must change them in place.
    rec.outRect = {0, 0, std::int16_t(height), std::int16_t(width)};
    ASSERT_EQ(AdvanceState(), 0);
    auto* planes = static_cast<std::uint8_t*>(rec.outData);
    // Rows follow each other without padding, which lets the loops below index the planes by pixel
    // number across both rows.
    ASSERT_EQ(rec.outRowBytes, width * 3);
    bool same = true;
    for (int i = 0; i < width * height; ++i)
      for (int p = 0; p < 3; ++p) {
        same = same && planes[i * 3 + p] == std::uint8_t(before[std::size_t(i)] >> (16 - 8 * p));
        // Inverting in the same pass as the check means the write-back has to flip exactly the
        // three colour bytes of each pixel.
        planes[i * 3 + p] = std::uint8_t(~planes[i * 3 + p]);
      }
    EXPECT_TRUE(same);
    // An empty request means the filter has moved on, and that is what makes the host write the
    // last output back.
    rec.outRect = {0, 0, 0, 0};
    ASSERT_EQ(AdvanceState(), 0);
    for (int i = 0; i < width * height; ++i)
      ASSERT_EQ(pixels[std::size_t(i)], before[std::size_t(i)] ^ 0xFFFFFFu) << "pixel " << i;
    EXPECT_EQ(pixels.back(), before.back());
    // Forgets this width's buffer; otherwise the next request could be taken for one inside it.
    state.output = {};
  }
}

TEST(DisplayPixelsBands, BandsHoldWhatFitsIn32KAndAtLeastOneRow) {
  struct Case {
    int width, rows, band;
  };
  // A row is three bytes a pixel rounded up to a multiple of four: 100 pixels take 300 bytes and
  // 101 take 304 instead of 303. 10922 pixels take 32768, exactly one row, and 10923 take 32772,
  // so not even one fits. A band is never higher than the rows there are.
  const Case cases[] = {{1, 100, 100}, {100, 1000, 32768 / 300}, {101, 1000, 32768 / 304}, {10922, 5, 1}, {10923, 5, 0},
                        {3, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DisplayBandHeight(c.width, c.rows), c.band) << c.width;
}

TEST(DisplayPixelsDraw, PlanesBecomeRedGreenBlueAtTheDestinationOrNothingWhenTooWide) {
  // A 3 x 2 map with four bytes per column (a dummy fourth) and planar
  // offsets of one byte.
  std::vector<std::uint8_t> bytes;
  // Column x of row y holds red 10x, green 100 + y, blue 200 and the dummy, so each pixel tells
  // where it came from.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bytes.insert(bytes.end(), {std::uint8_t(10 * x), std::uint8_t(100 + y), 200, 0});
  PSPixelMap map{};
  // The map's own coordinates start at row 5, column 5, so the part to draw is given in those and
  // not from zero.
  map.bounds = {5, 5, 7, 8};
  map.rowBytes = 12;
  map.colBytes = 4;
  map.planeBytes = 1;
  map.baseAddr = bytes.data();
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The painter ends with this block, before the image's pixels are read.
    QPainter painter(&image);
    const PSRect part{5, 6, 7, 8};  // columns 1 and 2
    EXPECT_EQ(DisplayPixels(&map, &part, 3, 4, &painter), 0);
  }
  // The part's first pixel, map column 1 of row 0, lands at x 4, y 3: 10, 100, 200 is 0x0A64C8.
  // Its last, column 2 of row 1, is 20, 101, 200.
  EXPECT_EQ(image.pixel(4, 3) & 0xFFFFFF, 0x0A64C8u);
  EXPECT_EQ(image.pixel(5, 4) & 0xFFFFFF, 0x1465C8u);
  // Just right of the part and just above it the image stays black.
  EXPECT_EQ(image.pixel(6, 3) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(4, 2) & 0xFFFFFF, 0u);

  // Column bytes below 3: nothing.
  map.colBytes = 2;
  QImage untouched(8, 8, QImage::Format_RGB32);
  untouched.fill(Qt::black);
  {
    QPainter painter(&untouched);
    const PSRect all{5, 5, 7, 8};
    DisplayPixels(&map, &all, 0, 0, &painter);
  }
  EXPECT_EQ(untouched.pixel(0, 0) & 0xFFFFFF, 0u);

  // The widest row that fits a band and the first that does not; the latter draws nothing at all.
  for (const int width : {10922, 10923}) {
    std::vector<std::uint8_t> row(std::size_t(width) * 3, 0xFF);
    PSPixelMap wide{};
    wide.bounds = {0, 0, 1, std::int16_t(width)};
    wide.rowBytes = width * 3;
    wide.colBytes = 3;
    wide.planeBytes = 1;
    wide.baseAddr = row.data();
    QImage target(width, 1, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
      QPainter painter(&target);
      const PSRect all{0, 0, 1, std::int16_t(width)};
      DisplayPixels(&wide, &all, 0, 0, &painter);
    }
    // The last pixel is checked, so a row drawn only in part would fail as well.
    EXPECT_EQ(target.pixel(width - 1, 0) & 0xFFFFFF, width == 10922 ? 0xFFFFFFu : 0u) << width;
  }
}

// ---- faults ----

class FloatingPointWords {
public:
  // Division by zero unmasked in both units, as a host might have it.
  FloatingPointWords() : x87_(platform::Fpu::GetFPUCW()), mxcsr_(platform::Fpu::GetMXCSR()) {
    // In both words a set bit masks its exception, so clearing bit 2 here and bit 9 below makes a
    // division by zero trap.
    platform::Fpu::SetFPUCW(std::uint16_t(x87_ & ~0x4));
    platform::Fpu::SetMXCSR(mxcsr_ & ~0x200u);
  }
  ~FloatingPointWords() {
    // Put back even when a test ends early, or later tests would run with the trap still armed.
    platform::Fpu::SetFPUCW(x87_);
    platform::Fpu::SetMXCSR(mxcsr_);
  }

private:
  std::uint16_t x87_;
  std::uint32_t mxcsr_;
};

bool Loaded(const std::string& filter) {
  const std::string path = std::string(PIXMORA_TEST_PSHOST_DIR) + "/" + filter + ".8bf";
  // RTLD_NOLOAD gives a handle only if the library is already in the process. That handle counts
  // as one more reference, so it is closed at once to leave the count as it was.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST_F(HostRun, AFilterDividingByZeroRunsOnWithEveryExceptionMaskedAndTheWordsComeBack) {
  const FloatingPointWords words;
  // Read after the guard has changed them: these are the words the host has to bring back, not the
  // defaults.
  const std::uint16_t x87 = platform::Fpu::GetFPUCW();
  const std::uint32_t mxcsr = platform::Fpu::GetMXCSR();
  ASSERT_EQ(Run("Divide"), 0);
  EXPECT_EQ(platform::Fpu::GetFPUCW(), x87);
  // The lowest six bits are sticky flags that the filter's division may set, so only the masks and
  // modes above them are compared.
  EXPECT_EQ(platform::Fpu::GetMXCSR() & 0xFFC0, mxcsr & 0xFFC0);
  PsfDivideNote note{};
  // The filter writes down the words it saw in Start; a report of another size is not taken for
  // that note.
  for (const test_support::TFilterReport& r : FilterReports())
    if (r.selector == PSF_SELECTOR_START && r.note.size() == sizeof note)
      std::memcpy(&note, r.note.data(), sizeof note);
  // 0x3F are the six exception masks of the x87 word, and 0x1F80 below the same six in MXCSR. The
  // other bits must reach the filter as the host had them.
  EXPECT_EQ(note.x87, x87 | 0x3F);
  EXPECT_EQ(note.mxcsr & 0xFFC0, (mxcsr | 0x1F80) & 0xFFC0);
  // Dividing by zero with the exception masked gives infinity, which shows that the filter really
  // divided and ran on.
  EXPECT_TRUE(std::isinf(note.quotient));
  EXPECT_EQ(ReportedSelectors("Divide"), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(HostRun, AnInvalidAccessInContinueBecomesAnExceptionAfterTheCleanUp) {
  const FloatingPointWords words;
  const std::uint16_t x87 = platform::Fpu::GetFPUCW();
  const std::uint32_t mxcsr = platform::Fpu::GetMXCSR();
  try {
    // The exception must leave RunAdobeFilter itself; the checks after the catch show that the
    // cleaning up was done before it got here.
    Run("Fault");
    ADD_FAILURE() << "no exception";
  } catch (const EFilterFault& e) {
    EXPECT_EQ(e.Fault.Kind, platform::TFault::Signal);
    EXPECT_EQ(e.Fault.Module, "Fault.8bf");
  }
  // The fault comes in Continue (4), and the filter is not called again for Finish.
  EXPECT_EQ(ReportedSelectors("Fault"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(platform::Fpu::GetFPUCW(), x87);
  EXPECT_EQ(platform::Fpu::GetMXCSR() & 0xFFC0, mxcsr & 0xFFC0);
  // The plug-in is unloaded although it never finished.
  EXPECT_FALSE(Loaded("Fault"));
  // Handles and output buffer are shared by all runs, so anything left behind here would be met by
  // the next filter.
  EXPECT_EQ(HostState().handles, nullptr);
  EXPECT_EQ(HostState().output.data, nullptr);
  EXPECT_EQ(HostState().output.storage, nullptr);
  EXPECT_EQ(Pixels(destination), Pixels(source));
  // The host runs the next filter as before.
  EXPECT_EQ(Run("Invert"), 0);
  // Pixel (3, 2) goes from 0x3C3C05 to 0xC3C3FA, so the host has loaded, run and written back a
  // whole filter after the fault.
  EXPECT_EQ(*destination.PixelAt(3, 2), Colour(3, 2) ^ 0xFFFFFF);
}

}  // namespace

}  // namespace psfilter_host_test
