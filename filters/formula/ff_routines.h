// A compiled formula: the setup and the three channel routines as x86-64
// bytes (what Make copies into a component, with their real sizes), run from
// one executable mapping, or through the evaluator where executable memory is
// refused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "filters/formula/ff_compiler.h"
#include "filters/formula/ff_context.h"
#include "filters/formula/ff_eval.h"
#include "filters/formula/ff_exec_memory.h"

namespace filters {

using FFChannelRoutine = std::int32_t (*)(std::uint8_t* origin);
using FFSetupRoutine = void (*)(const std::uint32_t* pixel, std::uint8_t* origin);

class FFRoutines {
public:
  // native false: the evaluator runs everything (the bytes are still made).
  explicit FFRoutines(FFProgram program, bool native = true);

  const FFProgram& Program() const { return program_; }
  // The routines' bytes: 0 to 2 the channels, 3 the setup; their sizes are the real ones.
  const std::vector<std::uint8_t>& Bytes(int routine) const { return bytes_[std::size_t(routine)]; }
  // Whether the machine code runs.
  bool Native() const { return memory_ != nullptr; }
  FFChannelRoutine ChannelEntry(int ch) const { return channel_[std::size_t(ch)]; }
  FFSetupRoutine SetupEntry() const { return setup_; }
  const FFExecMemory* Memory() const { return memory_.get(); }

  // A channel's stream as the evaluator runs it.
  const FFEvalCode& Evaluated(int ch) const { return evaluated_[std::size_t(ch)]; }

  void Setup(const std::uint32_t* pixel, FFContext& c) const;
  std::int32_t Channel(int ch, FFContext& c) const;

private:
  FFProgram program_;
  std::array<FFEvalCode, 3> evaluated_;
  std::array<std::vector<std::uint8_t>, 4> bytes_;
  std::unique_ptr<FFExecMemory> memory_;
  std::array<FFChannelRoutine, 3> channel_{};
  FFSetupRoutine setup_ = nullptr;
};

// One row of a run: for each pixel the setup and the red, green and blue
// routines, each result clamped to 0..255, stored as 0x00RRGGBB. With
// selectedOnly, pixels whose flag byte is 0 are left as they are.
void FFRunRow(const FFRoutines& routines, FFContext& c, const std::uint32_t* source, std::uint32_t* target, int y,
              int width, bool selectedOnly);

}  // namespace filters
