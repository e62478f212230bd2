/*
 * Decodes the section headers of a 64-bit little-endian ELF file held in memory and finds sections
 * by name. ReadElfSections checks the header and the extent of the header table, but copies each
 * section's own offset and size unchecked. Whoever follows those must first pass them through
 * ElfInside, as FindElfSection does for the name table.
 */
#include "platform/elf_sections.h"

#include <cstring>

namespace platform {

namespace {

enum : std::uint64_t { ElfHeaderSize = 64, SectionHeaderSize = 64, ET_DYN = 3, EM_X86_64 = 62 };

TElfSections Refuse(std::string reason) {
  TElfSections s;
  s.Reason = std::move(reason);
  return s;
}

}  // namespace

// Starts at the highest byte, so the result does not depend on the host's byte order or on
// alignment: 3E 00 gives 62. The caller makes sure the bytes exist.
std::uint64_t ElfNumber(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool ElfInside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
  // Subtracts because offset + size could wrap: offset 16 and size 2^64 - 8 add up to 8, which
  // would seem to fit in 100 bytes.
  return offset <= total && size <= total - offset;
}

TElfSections ReadElfSections(const std::vector<unsigned char>& file, bool sharedObjectForX8664) {
  const unsigned char* d = file.data();
  const std::uint64_t size = file.size();
  // The literal is split because E is a hex digit and would join the escape before it.
  if (size < 4 || std::memcmp(d,
                              "\x7f"
                              "ELF",
                              4) != 0)
    return Refuse("not an ELF file");
  // From here on the fixed header offsets can be read; the last field used ends at byte 64.
  if (size < ElfHeaderSize) return Refuse("truncated ELF header");
  if (d[4] != 2) return Refuse("not a 64-bit ELF file");
  if (d[5] != 1) return Refuse("not a little-endian ELF file");
  if (sharedObjectForX8664) {
    if (ElfNumber(d + 16, 2) != ET_DYN) return Refuse("not a shared object");
    if (ElfNumber(d + 18, 2) != EM_X86_64) return Refuse("not built for x86-64");
  }
  const std::uint64_t shoff = ElfNumber(d + 40, 8), shentsize = ElfNumber(d + 58, 2), shnum = ElfNumber(d + 60, 2);
  if (shnum == 0) return Refuse("no section headers");
  if (shentsize != SectionHeaderSize) return Refuse("section header size " + std::to_string(shentsize));
  // shnum comes from two bytes, so the product cannot overflow.
  if (!ElfInside(shoff, shnum * SectionHeaderSize, size)) return Refuse("section headers beyond the end of the file");
  TElfSections out;
  out.NameTable = ElfNumber(d + 62, 2);
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const unsigned char* h = d + shoff + i * SectionHeaderSize;
    // The values must stay in the order in which TElfSection declares its fields.
    out.Sections.push_back(
        {ElfNumber(h, 4), ElfNumber(h + 4, 4), ElfNumber(h + 24, 8), ElfNumber(h + 32, 8), ElfNumber(h + 40, 4)});
  }
  return out;
}

// The result points into sections and lives only as long as that does. When no section has the
// name, null is returned and reason is left untouched; it is set only when the name table cannot
// be used.
const TElfSection* FindElfSection(const std::vector<unsigned char>& file, const TElfSections& sections,
                                  const std::string& name, std::string& reason) {
  if (sections.NameTable >= sections.Sections.size()) {
    reason = "section name table index out of range";
    return nullptr;
  }
  const TElfSection& names = sections.Sections[sections.NameTable];
  if (!ElfInside(names.Offset, names.Size, file.size())) {
    reason = "section names beyond the end of the file";
    return nullptr;
  }
  // Comparing the NUL too stops a name from matching a longer one that begins with it.
  const std::size_t wanted = name.size() + 1;  // with its NUL
  for (const TElfSection& s : sections.Sections) {
    // The first test keeps the subtraction from wrapping, the second keeps the comparison inside
    // the table.
    if (s.Name >= names.Size || names.Size - s.Name < wanted) continue;
    if (std::memcmp(file.data() + names.Offset + s.Name, name.c_str(), wanted) == 0) return &s;
  }
  return nullptr;
}

}  // namespace platform
