/*
 * Gives machine code a page-aligned home of its own, released with munmap when the owner goes.
 */
#include "filters/formula/ff_exec_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace filters {

std::unique_ptr<FFExecMemory> FFExecMemory::Map(const std::vector<std::uint8_t>& bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages: with 4096-byte pages 4097 bytes take 8192. Empty input gives 0,
  // which mmap would refuse, so null comes back first.
  const std::size_t size = (bytes.size() + page - 1) / page * page;
  if (size == 0) return nullptr;
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  std::memcpy(m, bytes.data(), bytes.size());
  if (mprotect(m, size, PROT_READ | PROT_EXEC) != 0) {
    munmap(m, size);
    return nullptr;
  }
  return std::unique_ptr<FFExecMemory>(new FFExecMemory(static_cast<std::uint8_t*>(m), size));
}

FFExecMemory::~FFExecMemory() { munmap(data_, size_); }

}  // namespace filters
