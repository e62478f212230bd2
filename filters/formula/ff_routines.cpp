/*
 * Turns a compiled program into something that can run, by machine code or by the evaluator. The
 * constructor generates the bytes; the first request for an entry goes through Load to LoadOnce,
 * which maps the code or prepares the evaluator's steps. From then on a null entry pointer is what
 * sends Setup, Channel and FFRunRow to the evaluator.
 */
#include "filters/formula/ff_routines.h"

#include <algorithm>
#include <cstring>

#include "filters/formula/ff_codegen.h"
#include "filters/formula/ff_eval.h"

namespace filters {

FFRoutines::FFRoutines(FFProgram program, bool native) : program_(std::move(program)), native_(native) {
  // Reads program_, not the parameter, which has been moved from by now.
  for (int ch = 0; ch < 3; ++ch) bytes_[std::size_t(ch)] = FFGenerateChannel(program_.channel[std::size_t(ch)].stream);
  bytes_[3] = FFGenerateSetup(program_.used);
}

void FFRoutines::LoadOnce() const {
  // Threads that ask at the same time wait here for a single load.
  std::call_once(loadOnce_, [this] {
    Loaded& l = loaded_;
    if (native_) {
      // One mapping: the setup, the three channels and the row, each at a
      // 16-byte boundary.
      const std::vector<std::uint8_t> row = FFGenerateRow(
          {&program_.channel[0].stream, &program_.channel[1].stream, &program_.channel[2].stream}, program_.used);
      const std::vector<std::uint8_t>* parts[5] = {&bytes_[3], &bytes_[0], &bytes_[1], &bytes_[2], &row};
      std::size_t at[5], size = 0;
      for (int k = 0; k < 5; ++k) {
        at[k] = size;
        // Rounds the end up to the next multiple of 16: a 35-byte setup puts the red channel at
        // 48.
        size = (size + parts[k]->size() + 15) / 16 * 16;
      }
      // The gaps are filled with the breakpoint opcode, so a jump astray traps instead of running
      // on.
      std::vector<std::uint8_t> image(size, 0xCC);
      for (int k = 0; k < 5; ++k) std::memcpy(image.data() + at[k], parts[k]->data(), parts[k]->size());
      l.memory = FFExecMemory::Map(image);
      if (l.memory) {
        auto* base = const_cast<std::uint8_t*>(l.memory->Data());
        l.setup = reinterpret_cast<FFSetupRoutine>(base + at[0]);
        for (std::size_t ch = 0; ch < 3; ++ch) l.channel[ch] = reinterpret_cast<FFChannelRoutine>(base + at[1 + ch]);
        l.row = reinterpret_cast<FFRowRoutine>(base + at[4]);
        // The release store comes after the other fields are set; it pairs with the acquire in
        // Load, so whoever sees done also sees them.
        l.done.store(true, std::memory_order_release);
        return;
      }
    }
    // Reached when native code is off or the mapping was refused. The entry pointers are still
    // null here; after a successful mapping it is evaluated that stays empty.
    for (std::size_t ch = 0; ch < 3; ++ch) l.evaluated[ch] = FFEvalPrepare(program_.channel[ch].stream);
    l.done.store(true, std::memory_order_release);
  });
}

void FFRoutines::Setup(const std::uint32_t* pixel, FFContext& c) const {
  if (const FFSetupRoutine setup = SetupEntry()) setup(pixel, FFOrigin(c));
  else FFEvalSetup(program_.used, pixel, c);
}

std::int32_t FFRoutines::Channel(int ch, FFContext& c) const {
  if (const FFChannelRoutine channel = ChannelEntry(ch)) return channel(FFOrigin(c));
  return FFEvalChannel(Evaluated(ch), c);
}

namespace {

// Holds the x87 control word the routines and the evaluator's long doubles are
// written for while a row runs, and puts the caller's back after.
class ControlWordScope {
public:
  ControlWordScope() {
    asm volatile("fnstcw %0" : "=m"(saved_));
    // The control word is loaded only if it differs, here and on the way out.
    if (saved_ != FFControlWord) Load(FFControlWord);
  }
  ~ControlWordScope() {
    if (saved_ != FFControlWord) Load(saved_);
  }
  ControlWordScope(const ControlWordScope&) = delete;
  ControlWordScope& operator=(const ControlWordScope&) = delete;

private:
  static void Load(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
  std::uint16_t saved_;
};

}  // namespace

void FFRunRow(const FFRoutines& routines, FFContext& c, const std::uint32_t* source, std::uint32_t* target, int y,
              int width, bool selectedOnly) {
  // Declared first, so that both returns restore the caller's word.
  const ControlWordScope controlWord;
  // The row routine takes no row number, so y has to be in the record before the call.
  c.y = y;
  if (const FFRowRoutine row = routines.RowEntry()) {
    row(FFOrigin(c), source, target, width, selectedOnly);
    return;
  }
  FFEvalRow({&routines.Evaluated(0), &routines.Evaluated(1), &routines.Evaluated(2)}, routines.Program().used, c,
            source, target, width, selectedOnly);
}

}  // namespace filters
