// The section headers of a 64-bit little-endian ELF file, read from its bytes
// without loading it: what the plug-in scan (elf_image.h) and the resource
// reader (resource_table.h) both start from. Without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TElfSection {
  std::uint64_t Name = 0, Type = 0, Offset = 0, Size = 0, Link = 0;
};

struct TElfSections {
  // Why the file's headers do not read; empty when they do.
  std::string Reason;
  bool Ok() const { return Reason.empty(); }
  std::vector<TElfSection> Sections;
  // The index of the section that holds the sections' names.
  std::uint64_t NameTable = 0;
};

// Section types (named apart from <elf.h>'s macros).
enum : std::uint64_t { ElfProgBits = 1, ElfDynSym = 11 };

// The little-endian number of 1 to 8 bytes at p.
std::uint64_t ElfNumber(const unsigned char* p, int bytes);
// Whether [offset, offset + size) lies inside a block of total bytes.
bool ElfInside(std::uint64_t offset, std::uint64_t size, std::uint64_t total);

// The section headers; with sharedObjectForX8664, a file of another type or
// machine is refused before its sections are looked at.
TElfSections ReadElfSections(const std::vector<unsigned char>& file, bool sharedObjectForX8664);

// The section of that name, or null: reason then says what is wrong with the
// file's section names, and stays empty when they read and lack the name.
const TElfSection* FindElfSection(const std::vector<unsigned char>& file, const TElfSections& sections,
                                  const std::string& name, std::string& reason);

}  // namespace platform
