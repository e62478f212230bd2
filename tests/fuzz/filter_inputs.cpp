#include "filter_inputs.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "filters/components/desc_text.h"
#include "filters/components/param_limits.h"
#include "filters/components/param_lines.h"
#include "filters/components/param_rows.h"
#include "filters/convolution/acf_file.h"
#include "filters/convolution/convolution_kernels.h"
#include "filters/convolution/convolution_rows.h"
#include "filters/formula/afs_file.h"
#include "filters/formula/ff_compiler.h"
#include "filters/formula/ff_context.h"
#include "filters/formula/ff_routines.h"
#include "platform/resource_table.h"

namespace fuzz {

namespace {

using namespace filters;

std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A file of the input's bytes for the readers that take a path, removed
// when it goes.
class TempFile {
public:
  TempFile(const void* data, std::size_t size) {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/pixmora-fuzz-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
      if (n <= 0) std::abort();
      done += std::size_t(n);
    }
    close(fd);
  }
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

// A small seeded generator for the contexts and pictures.
class Random {
public:
  explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Pick(int n) { return int(Next() % unsigned(n)); }
  std::int32_t Value() {
    static constexpr std::int32_t special[] = {INT32_MIN, -1, 0, 1, 2, 255, 256, 1023, INT32_MAX, -256};
    switch (Pick(3)) {
      case 0: return special[Pick(10)];
      case 1: return std::int32_t(Next());
      default: return Pick(600) - 300;
    }
  }

private:
  std::uint32_t state_;
};

// The description's keys and parameter lines as the scan reads them, and
// the limits, decimals and page steps the dialog would give each control:
// within what the controls hold.
std::string RunCompDesc(const std::uint8_t* data, std::size_t size) {
  const std::string desc = Text(data, size);
  const float version = DescVersion(desc);
  if (!std::isfinite(version)) return "a version that is not finite";
  std::array<std::string, MaxParams> lines;
  for (int i = 0; i < MaxParams; ++i) lines[std::size_t(i)] = DescValue(desc, "Par" + std::to_string(i + 1));
  std::array<std::uint8_t, MaxParams> types{};
  PXCVALUES block{};
  const int used = ParseParamDefaults(lines, types, block);
  if (used < 0 || used > PXC_VALUES_SIZE) return "a value block of " + std::to_string(used) + " bytes";
  for (int i = 0; i < MaxParams; ++i) {
    if (types[std::size_t(i)] == PXCT_NONE) continue;
    TParamLine line;
    if (!SplitParamLine(lines[std::size_t(i)], line)) return "a line that packed but does not split";
    std::int32_t a = 0, b = 0, decimals = 0;
    double fa = 0, fb = 0;
    switch (line.Type) {
      case PXCT_INT: {
        ParamField(line, 0, a);
        ParamField(line, 1, b);
        const TIntLimits limits = IntSpinLimits(a, b);
        if (limits.Min > limits.Max) return "integer limits out of order";
        break;
      }
      case PXCT_FLOAT: {
        ParamField(line, 0, decimals);
        ParamField(line, 2, fa);
        ParamField(line, 3, fb);
        const int shown = FloatDecimals(decimals);
        const TFloatLimits limits = FloatSpinLimits(fa, fb);
        if (shown < 0 || shown > MaxDecimals) return "decimals out of range";
        if (!(limits.Min <= limits.Max) || !std::isfinite(limits.Min) || !std::isfinite(limits.Max))
          return "float limits out of order or not finite";
        break;
      }
      case PXCT_SLIDER: {
        ParamField(line, 0, a);
        ParamField(line, 1, b);
        const TSliderLimits fit = FitSliderLimits(a, b, SliderPage(a, b), TSliderKeep::Both);
        if (fit.Min > fit.Max || fit.Page < 1 || std::int64_t(fit.Max) - fit.Min + fit.Page > INT32_MAX)
          return "a slider range and page step beyond an int";
        break;
      }
      default: break;
    }
  }
  return {};
}

// A plug-in file's resource table, from the file and from the section's
// bytes alone.
std::string RunResourceSection(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  for (const platform::TResourceTable& table :
       {platform::ReadResourceSection(bytes), platform::ParseResourceTable(bytes)}) {
    if (!table.Ok()) continue;
    for (const platform::TResourceEntry& e : table.Entries) {
      if (e.Bytes.size() > size) return "an entry larger than the file";
      // Names are upper case in a table the packer wrote; a foreign table's
      // other names need not be found, only looked for.
      const platform::TResourceEntry* found = table.Find(e.Type, e.Number, e.Name);
      if (e.Number != platform::ResourceUnnamed && !found) return "a numbered entry that Find does not find";
    }
  }
  return {};
}

// The first four bytes seed the contexts; the rest is the expression, for
// the channel they pick. Where it compiles, the machine code gives what the
// evaluator gives and leaves the same record, on single pixels and on a
// small picture row by row.
std::string RunFormula(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return {};
  std::uint32_t seed;
  std::memcpy(&seed, data, 4);
  Random gen(seed);
  const int channel = int(seed % 3);
  std::array<std::string, 3> texts{"r", "g", "b"};
  texts[std::size_t(channel)] = Text(data + 4, size - 4);
  FFCompiler compiler;
  const FFProgram program = compiler.FFCompileAll(texts);
  if (!program.channel[std::size_t(channel)].ok) return {};
  const FFRoutines native(program), evaluated(program, false);
  if (!native.Native()) return {};

  constexpr std::size_t recordBytes = FFPrefix + 18028;
  auto base = std::make_unique<FFContext>();
  std::memset(base.get(), 0, sizeof(FFContext));
  FFFillConstants(*base);
  auto a = std::make_unique<FFContext>(), b = std::make_unique<FFContext>();
  const int width = 1 + gen.Pick(7), height = 1 + gen.Pick(5);
  std::vector<std::uint32_t> pixels(std::size_t(width * height));
  for (auto& p : pixels) p = gen.Next();
  FFSetPicture(*base, pixels.data(), width, width, height);
  for (auto& v : base->ctl) v = gen.Value();
  for (int k = 0; k < 64; ++k) base->cells[std::size_t(gen.Pick(FFCellCount))] = gen.Value();
  base->random = gen.Value();
  for (int k = 0; k < 4; ++k) {
    *a = *base;
    *b = *base;
    a->x = b->x = gen.Pick(width);
    a->y = b->y = gen.Pick(height);
    const std::uint32_t* pixel = pixels.data() + std::size_t(a->y) * std::size_t(width) + std::size_t(a->x);
    evaluated.Setup(pixel, *a);
    native.Setup(pixel, *b);
    for (int ch = 0; ch < 3; ++ch)
      if (evaluated.Channel(ch, *a) != native.Channel(ch, *b))
        return "channel " + std::to_string(ch) + " differs from the evaluator";
    if (std::memcmp(a.get(), b.get(), recordBytes) != 0) return "the record differs from the evaluator's";
  }
  *a = *base;
  *b = *base;
  const bool selectedOnly = gen.Pick(2);
  std::vector<std::uint32_t> want(pixels.size()), got(pixels.size());
  for (int y = 0; y < height; ++y) {
    const std::size_t row = std::size_t(y) * std::size_t(width);
    FFRunRow(evaluated, *a, pixels.data() + row, want.data() + row, y, width, selectedOnly);
    FFRunRow(native, *b, pixels.data() + row, got.data() + row, y, width, selectedOnly);
  }
  if (got != want) return "the rows differ from the evaluator's";
  return {};
}

// A source as Load reads it; where it reads, Save writes what Load reads
// back to the same source, and saving that again gives the same bytes.
std::string RunAFS(const std::uint8_t* data, std::size_t size) {
  TAFSSource first;
  {
    const TempFile file(data, size);
    if (LoadAFS(file.Path(), first).Result != TAFSResult::Ok) return {};
  }
  const std::string text = AFSText(first);
  TAFSSource second;
  const TempFile file(text.data(), text.size());
  if (LoadAFS(file.Path(), second).Result != TAFSResult::Ok) return "what Save wrote does not load";
  for (std::size_t ch = 0; ch < 3; ++ch) {
    // An expression without lines comes back as one empty line.
    const auto& was = first.Channels[ch];
    const auto& is = second.Channels[ch];
    if (is != was && !(was.empty() && is == std::vector<std::string>{""}))
      return "expression " + std::to_string(ch) + " differs after Save and Load";
  }
  if (second.Fourth != first.Fourth) return "the fourth expression differs after Save and Load";
  if (second.Info != first.Info) return "an information text differs after Save and Load";
  if (second.Names != first.Names) return "a slider name differs after Save and Load";
  if (second.Values != first.Values) return "a slider value differs after Save and Load";
  if (AFSText(second) != text) return "a second Save writes other bytes";
  return {};
}

// A kernel file as the dialog takes it (its values within the dialog's
// ranges), run over a small picture: the vector code gives the scalar
// code's pixels; Save and Load give back the values.
std::string RunACF(const std::uint8_t* data, std::size_t size) {
  TACFContents contents;
  {
    const TempFile file(data, size);
    if (!LoadACF(file.Path(), contents)) return {};
  }
  for (int& c : contents.Cells) c = std::clamp(c, -KernelCellLimit, KernelCellLimit);
  contents.Divisor = std::clamp(contents.Divisor, 1, KernelDivisorMax);
  contents.Bias = std::clamp(contents.Bias, -KernelBiasLimit, KernelBiasLimit);
  Random gen(std::uint32_t(size) * 2654435761u + std::uint32_t(contents.Cells[0]));
  const int width = 1 + gen.Pick(23), height = 1 + gen.Pick(9);
  std::vector<std::uint32_t> pixels(std::size_t(width * height));
  for (auto& p : pixels) p = gen.Next();
  const TKernelWeights weights = PrepareWeights(contents.Cells, contents.Divisor, contents.Bias);
  TConvolver fast(weights, pixels.data(), width, height, width);
  TConvolver scalar(weights, pixels.data(), width, height, width, TConvolver::TPath::Scalar);
  std::vector<std::uint32_t> a(static_cast<std::size_t>(width)), b(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    fast.Row(y, 0, width - 1, a.data());
    scalar.Row(y, 0, width - 1, b.data());
    if (a != b) return "row " + std::to_string(y) + " of the vector code differs from the scalar code's";
  }
  const TempFile saved(nullptr, 0);
  TACFContents back;
  if (!SaveACF(saved.Path(), contents) || !LoadACF(saved.Path(), back)) return "a kernel that does not save and load";
  if (back.Cells != contents.Cells || back.Divisor != contents.Divisor || back.Bias != contents.Bias)
    return "a kernel that loads back other values";
  return {};
}

struct Named {
  const char* name;
  TInputRun run;
};
constexpr Named Runs[] = {
    {"compdesc", RunCompDesc}, {"pxrsrc", RunResourceSection}, {"ffexpr", RunFormula}, {"afs", RunAFS}, {"acf", RunACF},
};

}  // namespace

TInputRun FilterInputRun(const std::string& name) {
  for (const Named& n : Runs)
    if (name == n.name) return n.run;
  return nullptr;
}

std::vector<std::string> FilterInputNames() {
  std::vector<std::string> out;
  for (const Named& n : Runs) out.push_back(n.name);
  return out;
}

}  // namespace fuzz
