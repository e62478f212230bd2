#include "components/kit/method_table.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kit {

namespace {

struct Lookup {
  std::uintptr_t address;
  bool executable = false;  // the address lies in a loaded module's code
  bool readable = false;    // ... in any of its loaded segments
};

int FindSegment(dl_phdr_info* info, size_t, void* data) {
  auto* lookup = static_cast<Lookup*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (lookup->address < start || lookup->address - start >= ph.p_memsz) continue;
    lookup->readable = (ph.p_flags & PF_R) != 0;
    lookup->executable = (ph.p_flags & PF_X) != 0;
    return 1;
  }
  return 0;
}

Lookup Locate(const void* address) {
  Lookup lookup{reinterpret_cast<std::uintptr_t>(address)};
  dl_iterate_phdr(FindSegment, &lookup);
  return lookup;
}

// The primary table of Object, or null when its first word does not point
// into a loaded module.
void* const* Table(const void* Object) {
  if (!Object) return nullptr;
  void* const* table = *static_cast<void* const* const*>(Object);
  return Locate(table).readable ? table : nullptr;
}

// The word that ends the table lies past it, in what the compiler laid out
// next (the address sanitizer guards it as another object's): it is read on
// purpose, and only once its own place is known to be loaded, so the walk
// stops at the module's end as well as at the table's.
__attribute__((no_sanitize_address)) int Count(void* const* table) {
  if (!table) return 0;
  int n = 0;
  while (n < kMaxVirtualMethods && Locate(table + n).readable && Locate(table[n]).executable) ++n;
  return n;
}

// The protection of the page holding Address, from the process's own map.
bool PageProtection(const void* address, int* protection) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &start, &end, perms) != 3) continue;
    if (at < start || at >= end) continue;
    *protection =
        (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) | (perms[2] == 'x' ? PROT_EXEC : 0);
    found = true;
  }
  std::fclose(maps);
  return found;
}

}  // namespace

int VirtualMethodCount(const void* Object) { return Count(Table(Object)); }

void* GetVirtualMethodAddress(const void* Object, int Index) {
  void* const* table = Table(Object);
  if (Index < 1 || Index > Count(table)) return nullptr;
  return table[Index - 1];
}

void* SetVirtualMethodAddress(const void* Object, int Index, void* Address) {
  void* const* table = Table(Object);
  if (Index < 1 || Index > Count(table)) return nullptr;
  void** entry = const_cast<void**>(table + Index - 1);
  void* old = *entry;
  int former = 0;
  if (!PageProtection(entry, &former)) return old;
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(entry) & ~(pageSize - 1));
  // Tables lie in data pages: writable for the write, never executable.
  if (mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0) return old;
  *entry = Address;
  mprotect(page, pageSize, former);
  return old;
}

int FindVirtualMethodIndex(const void* Object, const void* Address) {
  void* const* table = Table(Object);
  const int n = Count(table);
  for (int i = 0; i < n; ++i)
    if (table[i] == Address) return i + 1;
  return 0;
}

}  // namespace kit
