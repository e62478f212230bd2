// Random mouse sequences through the image window's stroke driver, with the
// real undo engine, checking what every tool must keep: undo gives the image
// back exactly and redo the result, nothing outside the step changes, no
// region or new transparency bits are left, feedback shown then hidden
// leaves the pixels as they were, and every pixel a mouse event changed lies
// in view cells it invalidated whole, at any zoom. A tool joins by one line in
// the table of stroke_invariants_test.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace tools {
class P_icon;
}

namespace tools::testing {

struct StrokeCase {
  const char* Name;
  P_icon* Tool;
  // Run once before the sequences, with the harness's context installed:
  // options, brush or colours the tool needs beyond the harness's own.
  std::function<void()> Setup = {};
  // Switch the grid on and off between sequences.
  bool WithGrid = true;
  // A preview that stands in the image between events (the text tool's):
  // taken away (false) while the image is compared, and put back (true).
  std::function<void(bool shown)> Preview = {};
  // A step of the tool's own that some sequences end with after a release
  // (the text dialog's OK).
  std::function<void()> Step = {};
  // Run once after the sequences: what Setup changed beyond the tool's own
  // remembered values goes back.
  std::function<void()> Teardown = {};
  // Run before each sequence, with the harness's context installed.
  std::function<void()> BeforeSequence = {};
  // Choose a brush preset or Clear now and then, between sequences and
  // while one waits for its next click, as a palette click does.
  bool WithCommands = false;
  // A menu command (the Brush menu's) run at random moments between the
  // events; pick, a random number, chooses which.
  std::function<void(int pick)> Command = {};
};

inline void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.Name; }

struct StrokeRun {
  std::uint32_t Seed = 1;
  int Sequences = 60;
};

// Runs the sequences and reports each broken rule as a test failure that
// names the seed, the sequence and the step.
void RunStrokeInvariants(const StrokeCase& tool, const StrokeRun& run);

}  // namespace tools::testing
