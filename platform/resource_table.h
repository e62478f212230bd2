// The resources of a plug-in: a table in the read-only ELF section ".pxrsrc"
// of its file, read from the file's section headers without loading or
// running it. The section holds, little-endian: the magic "PXRS", the
// entry count, then per entry its type, its number (0xFFFFFFFF for a named
// one), its name (32 bytes, NUL-padded, upper case), and the offset (from
// the section's start) and size of its bytes. Without Qt: the packer that
// builds the section is a build tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/elf_sections.h"

namespace platform {

enum : int { RT_CURSOR = 1, RT_BITMAP = 2, RT_ICON = 3, RT_ANICURSOR = 21 };

// A type named rather than numbered ("PIPL"): its one to four characters as a
// little-endian code, never below 0x10000 as the numbered types are.
constexpr std::uint32_t NamedResourceType(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) | std::uint32_t(std::uint8_t(name[1])) << 8 |
         std::uint32_t(std::uint8_t(name[2])) << 16 | std::uint32_t(std::uint8_t(name[3])) << 24;
}

constexpr char ResourceSectionName[] = ".pxrsrc";
constexpr std::uint32_t ResourceTableMagic = 0x53525850;  // "PXRS"
constexpr std::uint32_t ResourceUnnamed = 0xFFFFFFFF;
constexpr std::size_t ResourceNameSize = 32;

struct TResourceEntry {
  std::uint32_t Type = 0;
  std::uint32_t Number = ResourceUnnamed;  // or the name below
  std::string Name;
  std::vector<unsigned char> Bytes;
};

struct TResourceTable {
  std::vector<TResourceEntry> Entries;
  std::string Reason;  // why the file or table was refused; empty when read
  bool Ok() const { return Reason.empty(); }
  // The entry of that type and number, or name (ignoring case); null if none.
  const TResourceEntry* Find(std::uint32_t type, std::uint32_t number, const std::string& name) const;
};

// The section's table from an ELF file's bytes or from the file.
TResourceTable ReadResourceSection(const std::vector<unsigned char>& file);
// The same from a file whose section headers have been read.
TResourceTable ReadResourceSection(const std::vector<unsigned char>& file, const TElfSections& sections);
TResourceTable ReadResourceFile(const std::string& path);
// The table from the section's own bytes.
TResourceTable ParseResourceTable(const std::vector<unsigned char>& section);
// The section's bytes for these entries (names upper-cased); throws
// std::invalid_argument for a name too long.
std::vector<unsigned char> BuildResourceTable(const std::vector<TResourceEntry>& entries);

}  // namespace platform
