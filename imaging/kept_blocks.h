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

// Gives the whole pages within [from, from + bytes) of a live block back to
// the system (the memory stays valid and reads as zeros). A kept block whose
// pages went back is faulted in again before it serves another image, and
// blocks kept whole are served first.
RASTERON_API void GiveBackPages(void* from, size_t bytes);

// Whether fresh large blocks ask for huge pages (off at start). In a virtual
// machine a huge page costs a fraction of the first touches of its small
// pages, so a short-lived process that writes its blocks once (a conversion
// on the command line) turns this on. A long-running program leaves it off:
// a host that took back freed memory during a user's pause makes a fresh
// huge page slower than small ones, and kept blocks serve it anyway. (It
// turns it on while it opens the files named at its start, before any pause.)
RASTERON_API void SetFreshBlocksHuge(bool on);

// A buffer of width x height pixels will be allocated soon (a picture just
// opened: its first whole-picture step, an undo copy or a filter's work
// copy, takes one of its size). Unless a kept block would serve it, a
// background thread maps a block of that size and touches its pages now,
// then keeps it as a freed block is kept (and lets it go as one). In a
// virtual machine the first touch of fresh memory costs several times the
// work done in it; the block is memory the program holds after that first
// step anyway.
RASTERON_API void PrepareBlock(int width, int height);

}  // namespace rasteron
