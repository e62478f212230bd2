// Copies what is left of one open file into another, a chunk at a time,
// retrying interrupted calls and short writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

enum class TCopyResult { Done, ReadFailed, WriteFailed };

// Reads in to its end and writes everything to out. Progress, when given,
// hears the bytes copied so far after each chunk.
TCopyResult CopyDescriptor(int in, int out, std::size_t chunk, const std::function<void(std::int64_t)>& progress = {});

}  // namespace platform
