/*
 * Supplies the 32-bit tick count from one replaceable global source, which starts as the steady
 * clock and stays in use until SetTickSource swaps it.
 */
#include "platform/ticks.h"

#include <chrono>

namespace platform {

namespace {

class TSystemTickSource : public TTickSource {
public:
  std::uint64_t Milliseconds() override {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

TSystemTickSource systemSource;
// The one tick source of the program.
TTickSource* tickSource = &systemSource;

}  // namespace

TTickSource::~TTickSource() = default;

std::uint32_t GetTickCount() { return std::uint32_t(tickSource->Milliseconds()); }

TTickSource* SetTickSource(TTickSource* source) {
  // The built-in source is reported as null, so passing the result back to SetTickSource restores
  // it too.
  TTickSource* previous = tickSource == &systemSource ? nullptr : tickSource;
  tickSource = source ? source : &systemSource;
  return previous;
}

}  // namespace platform
