// The memory of large pixel blocks freed and kept for reuse (see
// imaging/detail/large_block.h).
#pragma once

#include <cstddef>

#include "imaging/base/export.h"

namespace rasteron {

// Gives every kept block back to the system now; returns how many bytes that
// was. The blocks go by themselves a while after they were freed, or when an
// allocation none of them serves comes.
RASTERON_API size_t ReleaseKeptBlocks();

}  // namespace rasteron
