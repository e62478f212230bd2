// A compiled formula: the setup and the three channel routines as x86-64
// bytes (what Make copies into a component, with their real sizes), run from
// one executable mapping, or through the evaluator where executable memory is
// refused.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "filters/formula/ff_compiler.h"
#include "filters/formula/ff_context.h"
#include "filters/formula/ff_eval.h"
#include "filters/formula/ff_exec_memory.h"

namespace filters {

using FFChannelRoutine = std::int32_t (*)(std::uint8_t* origin);
using FFSetupRoutine = void (*)(const std::uint32_t* pixel, std::uint8_t* origin);
using FFRowRoutine = void (*)(std::uint8_t* origin, const std::uint32_t* source, std::uint32_t* target,
                              std::intptr_t width, std::intptr_t selectedOnly);

// Compiling makes the bytes; the mapping is made the first time the routines
// are asked for or run (the dialog compiles on every edit of a text, and runs
// far less often).
class FFRoutines {
public:
  // native false: the evaluator runs everything (the bytes are still made).
  explicit FFRoutines(FFProgram program, bool native = true);

  const FFProgram& Program() const { return program_; }
  // The routines' bytes: 0 to 2 the channels, 3 the setup; their sizes are the real ones.
  const std::vector<std::uint8_t>& Bytes(int routine) const { return bytes_[std::size_t(routine)]; }
  // Whether the machine code runs.
  bool Native() const { return Load().memory != nullptr; }
  FFChannelRoutine ChannelEntry(int ch) const { return Load().channel[std::size_t(ch)]; }
  FFSetupRoutine SetupEntry() const { return Load().setup; }
  // The whole row with the routines inline, for the runner.
  FFRowRoutine RowEntry() const { return Load().row; }
  const FFExecMemory* Memory() const { return Load().memory.get(); }

  // A channel's stream as the evaluator runs it (where the machine code does not).
  const FFEvalCode& Evaluated(int ch) const { return Load().evaluated[std::size_t(ch)]; }

  void Setup(const std::uint32_t* pixel, FFContext& c) const;
  std::int32_t Channel(int ch, FFContext& c) const;

private:
  struct Loaded {
    std::unique_ptr<FFExecMemory> memory;
    std::array<FFChannelRoutine, 3> channel{};
    FFSetupRoutine setup = nullptr;
    FFRowRoutine row = nullptr;
    std::array<FFEvalCode, 3> evaluated;
    std::atomic<bool> done{false};
  };
  const Loaded& Load() const {
    if (!loaded_.done.load(std::memory_order_acquire)) LoadOnce();
    return loaded_;
  }
  void LoadOnce() const;

  FFProgram program_;
  bool native_;
  std::array<std::vector<std::uint8_t>, 4> bytes_;
  mutable std::once_flag loadOnce_;
  mutable Loaded loaded_;
};

// The x87 control word of a run: every exception masked, 64-bit precision,
// rounding to nearest (halves to even).
constexpr std::uint16_t FFControlWord = 0x037F;

// One row of a run, under FFControlWord: for each pixel the setup and the
// red, green and blue routines (all inline in the row routine where the
// machine code runs), each result clamped to 0..255, stored as 0x00RRGGBB.
// With selectedOnly, pixels whose flag byte is 0 are left as they are.
void FFRunRow(const FFRoutines& routines, FFContext& c, const std::uint32_t* source, std::uint32_t* target, int y,
              int width, bool selectedOnly);

}  // namespace filters
