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
    search->ranges->push_back({begin, begin + ph.p_memsz});
  }
  return 1;
}

}  // namespace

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
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = dlerror();
    reason_ = error ? error : "cannot be loaded";
    return false;
  }
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map) {
    TRangeSearch search{map->l_addr, map->l_name, &ranges_};
    dl_iterate_phdr(CollectRanges, &search);
  }
  guardId_ = RegisterGuardedModule(path_, ranges_.data(), int(ranges_.size()));
  return true;
}

void TModule::Close() {
  if (!handle_) return;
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
  WithdrawGuardedModule(std::exchange(guardId_, -1));
  ranges_.clear();
  return std::exchange(handle_, nullptr);
}

// Whether a page can be read is asked of the kernel: it copies one byte
// into a pipe and answers EFAULT for an unmapped page instead of a signal.
// Protection goes by page, so one byte answers for its page.
bool CopyForeignText(const char* text, std::size_t limit, std::string& out) {
  out.clear();
  if (!text) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  bool ok = false;
  const char* at = text;
  while (out.size() < limit) {
    char probe;
    if (write(fds[1], at, 1) != 1 || read(fds[0], &probe, 1) != 1) break;
    std::size_t n = page - reinterpret_cast<std::uintptr_t>(at) % page;
    if (n > limit - out.size()) n = limit - out.size();
    if (const void* nul = std::memchr(at, 0, n)) {
      out.append(at, static_cast<const char*>(nul) - at);
      ok = true;
      break;
    }
    out.append(at, n);
    at += n;
  }
  close(fds[0]);
  close(fds[1]);
  return ok;
}

bool CopyForeignBytes(const void* from, std::size_t size, void* out) {
  if (!from || size > std::size_t(sysconf(_SC_PAGESIZE))) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // The kernel reads the bytes: an unreadable address fails the write
  // instead of faulting here.
  const bool ok = write(fds[1], from, size) == ssize_t(size) && read(fds[0], out, size) == ssize_t(size);
  close(fds[0]);
  close(fds[1]);
  return ok;
}

}  // namespace platform
