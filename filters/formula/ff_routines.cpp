#include "filters/formula/ff_routines.h"

#include <algorithm>
#include <cstring>

#include "filters/formula/ff_codegen.h"
#include "filters/formula/ff_eval.h"

namespace filters {

FFRoutines::FFRoutines(FFProgram program, bool native) : program_(std::move(program)) {
  for (std::size_t ch = 0; ch < 3; ++ch) evaluated_[ch] = FFEvalPrepare(program_.channel[ch].stream);
  for (int ch = 0; ch < 3; ++ch) bytes_[std::size_t(ch)] = FFGenerateChannel(program_.channel[std::size_t(ch)].stream);
  bytes_[3] = FFGenerateSetup(program_.used);
  if (!native) return;
  // One mapping: the setup block, then the three channel blocks.
  const auto setupBlock = static_cast<std::size_t>(FFSetupBlockBytes());
  const auto channelBlock = static_cast<std::size_t>(FFChannelBlockBytes());
  std::vector<std::uint8_t> image(setupBlock + 3 * channelBlock, 0xCC);
  std::memcpy(image.data(), bytes_[3].data(), bytes_[3].size());
  for (std::size_t ch = 0; ch < 3; ++ch)
    std::memcpy(image.data() + setupBlock + ch * channelBlock, bytes_[ch].data(), bytes_[ch].size());
  memory_ = FFExecMemory::Map(image);
  if (!memory_) return;
  const std::uint8_t* base = memory_->Data();
  setup_ = reinterpret_cast<FFSetupRoutine>(const_cast<std::uint8_t*>(base));
  for (std::size_t ch = 0; ch < 3; ++ch)
    channel_[ch] = reinterpret_cast<FFChannelRoutine>(const_cast<std::uint8_t*>(base + setupBlock + ch * channelBlock));
}

void FFRoutines::Setup(const std::uint32_t* pixel, FFContext& c) const {
  if (setup_) setup_(pixel, FFOrigin(c));
  else FFEvalSetup(program_.used, pixel, c);
}

std::int32_t FFRoutines::Channel(int ch, FFContext& c) const {
  if (channel_[std::size_t(ch)]) return channel_[std::size_t(ch)](FFOrigin(c));
  return FFEvalChannel(evaluated_[std::size_t(ch)], c);
}

void FFRunRow(const FFRoutines& routines, FFContext& c, const std::uint32_t* source, std::uint32_t* target, int y,
              int width, bool selectedOnly) {
  c.y = y;
  if (routines.Native()) {
    for (int x = 0; x < width; ++x) {
      if (selectedOnly && (source[x] >> 24) == 0) continue;
      c.x = x;
      routines.Setup(source + x, c);
      std::uint32_t out = 0;
      for (int ch = 0; ch < 3; ++ch) out = out << 8 | std::uint32_t(std::clamp(routines.Channel(ch, c), 0, 255));
      target[x] = out;
    }
    return;
  }
  // The evaluator's loop, with nothing asked per pixel that a row can answer.
  const unsigned used = routines.Program().used;
  const FFEvalCode &red = routines.Evaluated(0), &green = routines.Evaluated(1), &blue = routines.Evaluated(2);
  for (int x = 0; x < width; ++x) {
    if (selectedOnly && (source[x] >> 24) == 0) continue;
    c.x = x;
    FFEvalSetup(used, source + x, c);
    const auto byte = [](std::int32_t v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    const std::uint32_t r = byte(FFEvalChannel(red, c));
    const std::uint32_t g = byte(FFEvalChannel(green, c));
    target[x] = r << 16 | g << 8 | byte(FFEvalChannel(blue, c));
  }
}

}  // namespace filters
