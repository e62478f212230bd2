/*
 * Loads shared objects at run time and answers which addresses belong to them. Opening finds the
 * object's loaded segments by walking the program headers and hands them to the plug-in guard;
 * closing or releasing ends that registration before the handle is given up. Two further functions
 * copy data from addresses that may be unmapped, by letting the kernel read them through a pipe.
 */
#include "platform/module.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace platform {

namespace {

struct TRangeSearch {
  std::uintptr_t base;
  const char* name;
  std::vector<TAddressRange>* ranges;
};

int CollectRanges(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<TRangeSearch*>(data);
  if (info->dlpi_addr != search->base || !info->dlpi_name || std::string(info->dlpi_name) != search->name) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    // p_memsz, unlike the size in the file, includes zero-filled data such as .bss. The end is
    // exclusive: base 0x10000, p_vaddr 0x1000 and p_memsz 0x2000 give 0x11000 to 0x13000.
    search->ranges->push_back({begin, begin + ph.p_memsz});
  }
  return 1;
}

struct TObjectSearch {
  std::uintptr_t address;
  std::vector<TAddressRange>* ranges;
};

int CollectObject(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<TObjectSearch*>(data);
  // Gathered locally and handed over only when a segment holds the address, so objects passed over
  // leave the caller's list empty.
  std::vector<TAddressRange> ranges;
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    ranges.push_back({begin, begin + ph.p_memsz});
    holds = holds || (search->address >= begin && search->address < begin + ph.p_memsz);
  }
  if (!holds) return 0;
  *search->ranges = std::move(ranges);
  return 1;
}

}  // namespace

std::vector<TAddressRange> ObjectRanges(const void* address) {
  std::vector<TAddressRange> ranges;
  TObjectSearch search{reinterpret_cast<std::uintptr_t>(address), &ranges};
  dl_iterate_phdr(CollectObject, &search);
  return ranges;
}

TModule::TModule(TModule&& other) noexcept { *this = std::move(other); }

TModule& TModule::operator=(TModule&& other) noexcept {
  if (this == &other) return *this;
  Close();
  handle_ = std::exchange(other.handle_, nullptr);
  guardId_ = std::exchange(other.guardId_, -1);
  path_ = std::move(other.path_);
  reason_ = std::move(other.reason_);
  ranges_ = std::move(other.ranges_);
  return *this;
}

bool TModule::Open(const std::string& path) {
  Close();
  path_ = path;
  reason_.clear();
  // Clears an error left by an earlier dl call, so the text read below belongs to this dlopen.
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = dlerror();
    reason_ = error ? error : "cannot be loaded";
    return false;
  }
  link_map* map = nullptr;
  // Without a link map the module still opens, but with no ranges, and Contains then answers
  // false.
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map) {
    TRangeSearch search{map->l_addr, map->l_name, &ranges_};
    dl_iterate_phdr(CollectRanges, &search);
  }
  guardId_ = RegisterGuardedModule(path_, ranges_.data(), int(ranges_.size()));
  return true;
}

void TModule::Close() {
  if (!handle_) return;
  // Withdrawn before dlclose, since the addresses may be unmapped and reused after it. Path and
  // reason stay readable.
  WithdrawGuardedModule(std::exchange(guardId_, -1));
  dlclose(std::exchange(handle_, nullptr));
  ranges_.clear();
}

void* TModule::Data(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

bool TModule::Contains(const void* address) const {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  for (const TAddressRange& r : ranges_)
    if (a >= r.Begin && a < r.End) return true;
  return false;
}

void* TModule::Release() {
  // The object stays loaded but is no longer guarded, and with handle_ null the destructor will
  // not close it.
  WithdrawGuardedModule(std::exchange(guardId_, -1));
  ranges_.clear();
  return std::exchange(handle_, nullptr);
}

namespace {

// Whether a page can be read is asked of the kernel: it copies one byte
// into a pipe and answers EFAULT for an unmapped page instead of a signal.
// Protection goes by page, so one byte answers for its page.
class TForeignReader {
public:
  TForeignReader() { ok_ = pipe2(fds_, O_CLOEXEC) == 0; }
  ~TForeignReader() {
    if (ok_) {
      close(fds_[0]);
      close(fds_[1]);
    }
  }
  TForeignReader(const TForeignReader&) = delete;
  TForeignReader& operator=(const TForeignReader&) = delete;
  // size bytes (at most the pipe's buffer) from from into out.
  bool Read(const void* from, std::size_t size, void* out) {
    // The read runs only after a full write, so a failed write leaves out untouched; it also
    // empties the pipe for the next call.
    return ok_ && write(fds_[1], from, size) == ssize_t(size) && read(fds_[0], out, size) == ssize_t(size);
  }

private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

}  // namespace

bool CopyForeignText(const char* text, std::size_t limit, std::string& out) {
  out.clear();
  if (!text) return false;
  TForeignReader reader;
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const char* at = text;
  while (out.size() < limit) {
    // One readable byte makes its whole page readable.
    char probe;
    if (!reader.Read(at, 1, &probe)) return false;
    // Up to the end of the page: with 4096-byte pages, a text at offset 4090 gives a first piece
    // of 6 bytes, then the next page is probed. The terminator has to lie within limit: "hello"
    // needs 6, and with 5 the result is false though out holds all five letters.
    std::size_t n = page - reinterpret_cast<std::uintptr_t>(at) % page;
    if (n > limit - out.size()) n = limit - out.size();
    if (const void* nul = std::memchr(at, 0, n)) {
      out.append(at, static_cast<const char*>(nul) - at);
      return true;
    }
    out.append(at, n);
    at += n;
  }
  return false;
}

bool CopyForeignBytes(const void* from, std::size_t size, void* out) {
  if (!from || size > std::size_t(sysconf(_SC_PAGESIZE))) return false;
  return TForeignReader().Read(from, size, out);
}

}  // namespace platform
