// The record, the host state and the suites over plain heap memory: the
// buffer suite, the handle suite over the run's handle table, and the
// property suite.
#include <cstdlib>
#include <cstring>

#include "filters/psfilter/ps_host_state.h"

namespace filters {

namespace {

// The names of the three planes, as 'nmch' gives them.
constexpr char PlaneLetters[3] = {'R', 'G', 'B'};
constexpr std::int32_t PlaneCount = 3;

// A size of 0 still asks malloc for one byte, so a null id always means failure. A negative size
// sets the id to null and fails too.
std::int16_t AllocateBuffer(std::int32_t size, PSBufferID* bufferID) {
  if (!bufferID) return HostCallFailed;
  *bufferID = size >= 0 ? std::malloc(std::size_t(size > 0 ? size : 1)) : nullptr;
  return *bufferID ? 0 : HostCallFailed;
}

// The id is the malloc pointer itself, so locking is a cast and the address holds until
// FreeBuffer; there is nothing for the unlock to undo.
PSPtr LockBuffer(PSBufferID bufferID, PSBoolean) { return static_cast<PSPtr>(bufferID); }
void UnlockBuffer(PSBufferID) {}
void FreeBuffer(PSBufferID bufferID) { std::free(bufferID); }
std::int32_t BufferSpaceProc() { return BufferSpace; }

// A handle is the address of a slot's pointer field, as NewHandle returns it. The cast back to the
// slot is right only while pointer is the first field of PSHandle.
PSHandle* Slot(PSHandleRef handle) { return reinterpret_cast<PSHandle*>(handle); }

// Takes the first slot whose pointer is null, which is what marks a slot as free. The result is
// null when there is no table, the size is negative, the table is full or malloc fails. As the
// handle points into the table, the table must not move while handles are in use.
PSHandleRef NewHandle(std::int32_t size) {
  FilterHostState& state = HostState();
  if (!state.handles || size < 0) return nullptr;
  for (int i = 0; i < HandleSlots; ++i) {
    PSHandle& slot = state.handles[i];
    if (slot.pointer) continue;
    slot.pointer = static_cast<char*>(std::malloc(std::size_t(size > 0 ? size : 1)));
    if (!slot.pointer) return nullptr;
    slot.size = size;
    return &slot.pointer;
  }
  return nullptr;
}

// Free nulls the slot's pointer, which gives the slot back to NewHandle; a handle kept after this
// may later name another block.
void DisposeHandle(PSHandleRef handle) {
  if (handle) Slot(handle)->Free();
}

std::int32_t GetHandleSize(PSHandleRef handle) { return handle ? Slot(handle)->size : 0; }

// The handle stays the same, but realloc may move the block, so a pointer taken from LockHandle
// before this call must be fetched again.
std::int16_t SetHandleSize(PSHandleRef handle, std::int32_t size) {
  if (!handle || size < 0) return HostCallFailed;
  PSHandle* slot = Slot(handle);
  char* grown = static_cast<char*>(std::realloc(slot->pointer, std::size_t(size > 0 ? size : 1)));
  // On failure realloc leaves the old block alone, so the slot keeps its pointer and size.
  if (!grown) return HostCallFailed;
  slot->pointer = grown;
  slot->size = size;
  return 0;
}

PSPtr LockHandle(PSHandleRef handle, PSBoolean) { return handle ? *handle : nullptr; }
void UnlockHandle(PSHandleRef) {}
void RecoverSpace(std::int32_t) {}

// Reports success for every key and stores nothing.
std::int16_t SetProperty(std::uint32_t, std::uint32_t, std::int32_t, intptr_t, PSHandleRef) { return 0; }

}  // namespace

// A second call does no harm, since free accepts null.
void PSHandle::Free() {
  std::free(pointer);
  pointer = nullptr;
  size = 0;
}

// Built at the first call and then shared by all callers for the rest of the run, like the two
// blocks below.
FilterRecord& FilterRec() {
  static FilterRecord record;
  return record;
}

PSPlatformData& PlatformBlock() {
  static PSPlatformData block;
  return block;
}

FilterHostState& HostState() {
  static FilterHostState state;
  return state;
}

void FreeWorkBuffers() {
  FilterHostState& state = HostState();
  for (TWorkBuffer* b : {&state.input, &state.output, &state.mask}) {
    b->data = nullptr;
    b->storage.reset();
    b->capacity = 0;
  }
}

// Plain values go out through simpleProperty; a channel name goes out as a new handle through
// complexProperty, which then belongs to the caller. The index counts for the channel name only.
std::int16_t GetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index, intptr_t* simpleProperty,
                         PSHandleRef* complexProperty) {
  if (signature != PSF_VENDOR_PHOTOSHOP) return HostCallFailed;
  intptr_t simple = 0;
  switch (key) {
    case PSF_PROPERTY_INTERPOLATION: simple = HostState().interpolation; break;
    case PSF_PROPERTY_MODE: simple = PSF_IMAGE_MODE_RGB; break;
    case PSF_PROPERTY_CHANNEL_COUNT: simple = PlaneCount; break;
    case PSF_PROPERTY_CHANNEL_NAME: {
      if (index < 0 || index >= PlaneCount || !complexProperty) return HostCallFailed;
      // One letter and the closing zero: index 1 gives 'G', 0. The handle takes up a slot of the
      // table until it is disposed of.
      PSHandleRef name = NewHandle(2);
      if (!name) return HostCallFailed;
      (*name)[0] = PlaneLetters[index];
      (*name)[1] = 0;
      *complexProperty = name;
      return 0;
    }
    default: return HostCallFailed;
  }
  // A known key succeeds even when the caller passes no place for the value.
  if (simpleProperty) *simpleProperty = simple;
  return 0;
}

// The second number counts the routines that follow: 5 here, 7 in the handle suite, 2 in the
// property suite. The routines are given by position, so their order must match the struct.
const PSBufferProcs BufferSuite = {2, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, BufferSpaceProc};
const PSHandleProcs HandleSuite = {
    1, 7, NewHandle, DisposeHandle, GetHandleSize, SetHandleSize, LockHandle, UnlockHandle, RecoverSpace};
// Both routines are there; the count says one, as filters expect.
const PSImageServicesProcs ImageServicesSuite = {1, 1, Interpolate1D, Interpolate2D};
const PSPropertyProcs PropertySuite = {1, 2, GetProperty, SetProperty};

}  // namespace filters
