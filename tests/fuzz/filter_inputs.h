// The filters' readers of outside input, one fuzz input at a time: component
// descriptions, a plug-in's resource section, Formula Filter expressions
// (the machine code against the evaluator), Formula Filter sources (*.afs)
// and custom filter kernels (*.acf). Without Qt: shared by the libFuzzer
// targets and by the test that replays what they found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Runs one input; returns a description of a broken contract, or an empty
// string.
using TInputRun = std::string (*)(const std::uint8_t* data, std::size_t size);

// The runs by name: "compdesc", "pxrsrc", "ffexpr", "afs", "acf"; null for
// another name.
TInputRun FilterInputRun(const std::string& name);
std::vector<std::string> FilterInputNames();

}  // namespace fuzz
