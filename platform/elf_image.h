// What a plug-in file offers, read from the file without loading or running
// it: whether it is an x86-64 shared object, the functions its dynamic
// symbol table defines, and its resource table (resource_table.h). A scan
// learns from this what loading the file would tell it. Without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resource_table.h"

namespace platform {

struct TElfImage {
  // Why the file is not a readable x86-64 ELF shared object; empty when it is.
  std::string Reason;
  bool Ok() const { return Reason.empty(); }
  // The defined functions the dynamic symbol table exports (global or weak,
  // default or protected visibility), sorted.
  std::vector<std::string> Functions;
  // The ".pxrsrc" table; its Reason says why there is none.
  TResourceTable Resources;

  // Whether the object exports a function of exactly that name.
  bool ExportsFunction(const std::string& name) const;
};

// The image of an ELF file's bytes, or of the file.
TElfImage ParseElfImage(const std::vector<unsigned char>& file);
TElfImage ReadElfImage(const std::string& path);

// How many files ReadElfImage has opened in this process: what a scan read
// shows in the difference.
std::uint64_t ElfImagesRead();

}  // namespace platform
