// The filter host's working buffers over a 12-megapixel image: every tile
// of 256 rows packed from 32-bit pixels into three planes for the filter
// and written back when it moves on, beside OpenCV's cvtColor (BGRA to RGB
// and back, one thread) and memcpy of the same tiles, in the same run.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_util.h"
#include "filters/psfilter/ps_host_state.h"

namespace {

constexpr int W = 4000, H = 3000, TileRows = 256;

void SetUpHost(std::vector<std::uint32_t>& source, std::vector<std::uint32_t>& destination) {
  FilterRecord& rec = filters::FilterRec();
  std::memset(&rec, 0, sizeof rec);
  rec.imageSize = {H, W};
  rec.filterRect = {0, 0, H, W};
  rec.autoMask = 1;
  rec.outLoPlane = 0;
  rec.outHiPlane = 2;
  filters::FilterHostState& state = filters::HostState();
  state.source = source.data();
  state.sourceRowBytes = std::int64_t(W) * 4;
  state.destination = destination.data();
  state.destinationRowBytes = std::int64_t(W) * 4;
  state.width = W;
  state.height = H;
}

}  // namespace

int main() {
  cv::setNumThreads(1);
  std::vector<std::uint32_t> source(std::size_t(W) * H), destination;
  std::mt19937 random(116);
  for (std::uint32_t& p : source) p = random() & 0xFFFFFF;
  destination = source;
  SetUpHost(source, destination);
  FilterRecord& rec = filters::FilterRec();

  const auto ours = [&] {
    for (int top = 0; top < H; top += TileRows) {
      rec.outRect = {std::int16_t(top), 0, std::int16_t(std::min(top + TileRows, H)), W};
      filters::AdvanceState();
      bench::Consume(rec.outData);
    }
    rec.outRect = {0, 0, 0, 0};
    filters::AdvanceState();  // the last tile written back
  };
  ours();
  const bool same = destination == source;
  if (!same) std::printf("the pixels came back changed\n");

  std::vector<std::uint8_t> tile(std::size_t(W) * TileRows * 3);
  cv::Mat image(H, W, CV_8UC4, destination.data());
  const auto theirs = [&] {
    for (int top = 0; top < H; top += TileRows) {
      const int rows = std::min(TileRows, H - top);
      cv::Mat in = image.rowRange(top, top + rows);
      cv::Mat packed(rows, W, CV_8UC3, tile.data());
      cv::cvtColor(in, packed, cv::COLOR_BGRA2RGB);
      cv::cvtColor(packed, in, cv::COLOR_RGB2BGRA);
      bench::Consume(tile.data());
    }
  };

  std::vector<std::uint32_t> scratch(std::size_t(W) * TileRows);
  const auto copies = [&] {
    for (int top = 0; top < H; top += TileRows) {
      const std::size_t bytes = std::size_t(std::min(TileRows, H - top)) * W * 4;
      std::memcpy(scratch.data(), destination.data() + std::size_t(top) * W, bytes);
      bench::Consume(scratch.data());
      std::memcpy(destination.data() + std::size_t(top) * W, scratch.data(), bytes);
    }
  };

  // All three go through the same 48 MB, more than the caches hold, so the
  // memory traffic sets their pace: they take turns, each warmed up once.
  const auto best = bench::BestSecondsTogether<3>({ours, theirs, copies});
  bench::Header("cvtColor (ms)");
  bench::Row("pack and write back, 256-row tiles", best[0], best[1]);
  bench::Header("memcpy (ms)");
  bench::Row("pack and write back, 256-row tiles", best[0], best[2]);
  return same ? 0 : 1;
}
