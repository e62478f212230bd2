// One fuzz input through one format's test and load, or through the front
// end's Test and Load with the whole format list. Shared by the libFuzzer
// targets and by the test that replays the inputs they found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rasteron {
class GFXFile;
}

namespace fuzz {

// Images above this many pixels are refused before loading, as the usual
// fuzzing harnesses do: they are legal, only slow.
constexpr int64_t kMaxPixels = 100'000'000;
// A metafile's picture size is not bound by its data, and each of its records
// may paint the whole picture: a few hundred bytes asking for a hundred
// million pixels keep the instrumented player busy for many seconds, which
// the fuzzer reports as a hang. Their bound is smaller.
constexpr int64_t kMaxMetafilePixels = 1 << 20;

// The format a selection names: its index in the list, or its first extension
// without "*." in any case ("bmp", "JPG"). Null for "all" (and sets *all) or
// for a selection that names nothing.
rasteron::GFXFile* SelectFormat(const std::string& selection, bool* all);

// The name of a format as SelectFormat takes it ("bmp").
std::string FormatName(const rasteron::GFXFile* format);

// Runs the input through format (null: the whole list through the front end).
// Exceptions of the library are the expected refusals and are swallowed; any
// other exception passes on. Returns a description of a broken contract
// (the stream not put back, a write outside the target's clip rectangle, ...),
// or an empty string.
std::string RunOne(rasteron::GFXFile* format, const uint8_t* data, size_t size);

}  // namespace fuzz
