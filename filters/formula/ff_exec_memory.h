// Executable memory, written and then made executable, never both: the code
// is copied into a fresh read-write mapping that mprotect then makes read and
// execute only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace filters {

class FFExecMemory {
public:
  // The bytes in a mapping of their own; null where executable memory is refused.
  static std::unique_ptr<FFExecMemory> Map(const std::vector<std::uint8_t>& bytes);
  ~FFExecMemory();
  FFExecMemory(const FFExecMemory&) = delete;
  FFExecMemory& operator=(const FFExecMemory&) = delete;

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

private:
  FFExecMemory(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace filters
