// The program's own files read back, each a fuzz target: the browser's
// thumbnail cache, the Photoshop-compatible filter cache, language files,
// palette files, brush files and the settings store's files. Each reader
// takes one input and returns a description of a broken contract, or an
// empty string. Shared by the libFuzzer targets and the replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using OwnFileReader = std::string (*)(const uint8_t* data, size_t size);

// The targets by name ("thumbcache"), in a fixed order.
const std::vector<std::string>& OwnFileTargets();
// The reader of a target, or null.
OwnFileReader OwnFileReaderOf(const std::string& name);

}  // namespace fuzz
