// A shared object loaded at run time (a plug-in, a library found by name):
// dlopen with RTLD_NOW | RTLD_LOCAL, look-ups of data and functions, close.
// While open, its address ranges are known to the plug-in guard
// (fault_guard.h). Without Qt, so the plug-in hosts' engines can link it.
#pragma once

#include <string>
#include <vector>

#include "platform/fault_guard.h"

namespace platform {

class TModule {
public:
  TModule() = default;
  ~TModule() { Close(); }
  TModule(TModule&& other) noexcept;
  TModule& operator=(TModule&& other) noexcept;
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  // Loads the file (or a library by name, searched as dlopen does); false,
  // with dlerror's text as Reason(), when it does not load.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

  // The address of an exported variable or function; null when absent.
  void* Data(const char* name) const;
  template <class F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Data(name));
  }

  // The loaded segments, in the order of the program headers.
  const std::vector<TAddressRange>& Ranges() const { return ranges_; }
  bool Contains(const void* address) const;
  // Its id with the plug-in guard while open (GuardedInto), else -1.
  int GuardId() const { return guardId_; }

  // The dlopen handle, which the caller now owns and closes itself.
  void* Release();

private:
  void* handle_ = nullptr;
  int guardId_ = -1;
  std::string path_, reason_;
  std::vector<TAddressRange> ranges_;
};

// The loaded segments of the object (the program or a library) that holds
// address; empty when none does.
std::vector<TAddressRange> ObjectRanges(const void* address);

// Copies a NUL-terminated text that a plug-in hands over, at most limit
// bytes, without trusting its address: an unreadable byte ends the copy and
// gives false.
bool CopyForeignText(const char* text, std::size_t limit, std::string& out);
// Copies size bytes (at most a page) that a plug-in points to, without
// trusting the address; false, and out untouched, when any is unreadable.
bool CopyForeignBytes(const void* from, std::size_t size, void* out);

}  // namespace platform
