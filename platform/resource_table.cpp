/*
 * Reads and writes a table of resources kept in one section of an ELF file. Reading goes from a
 * path to the file's bytes, to the section found among its headers, to ParseResourceTable, and any
 * step can end in a table that carries just a reason. BuildResourceTable writes the same layout:
 * header, fixed-size entries, then the data. It stores names in upper case, which Find relies on
 * when it compares.
 */
#include "platform/resource_table.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

// Type, number, name field, data offset and data length, in that order.
constexpr std::size_t EntrySize = 4 + 4 + ResourceNameSize + 4 + 4;
constexpr std::size_t HeaderSize = 8;

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

TResourceTable Refuse(std::string reason) {
  TResourceTable t;
  t.Reason = std::move(reason);
  return t;
}

}  // namespace

// A given number decides alone and the name is ignored; with ResourceUnnamed, entries that have a
// number are passed over.
const TResourceEntry* TResourceTable::Find(std::uint32_t type, std::uint32_t number, const std::string& name) const {
  const std::string wanted = Upper(name);
  for (const TResourceEntry& e : Entries)
    if (e.Type == type &&
        (number != ResourceUnnamed ? e.Number == number : e.Number == ResourceUnnamed && e.Name == wanted))
      return &e;
  return nullptr;
}

TResourceTable ReadResourceSection(const std::vector<unsigned char>& file) {
  return ReadResourceSection(file, ReadElfSections(file, false));
}

TResourceTable ReadResourceSection(const std::vector<unsigned char>& file, const TElfSections& sections) {
  if (!sections.Ok()) return Refuse(sections.Reason);
  std::string reason;
  const TElfSection* s = FindElfSection(file, sections, ResourceSectionName, reason);
  if (s == nullptr) return Refuse(reason.empty() ? "no resource section" : reason);
  if (s->Type != ElfProgBits) return Refuse("resource section holds no data");
  // Must precede the pointer arithmetic below, which trusts offset and size.
  if (!ElfInside(s->Offset, s->Size, file.size())) return Refuse("resource section beyond the end of the file");
  return ParseResourceTable(std::vector<unsigned char>(file.data() + s->Offset, file.data() + s->Offset + s->Size));
}

TResourceTable ReadResourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse("cannot open " + path);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Refuse("cannot read " + path);
  return ReadResourceSection(bytes);
}

TResourceTable ParseResourceTable(const std::vector<unsigned char>& section) {
  const unsigned char* d = section.data();
  const std::uint64_t size = section.size();
  if (size < HeaderSize) return Refuse("truncated resource table");
  if (ElfNumber(d, 4) != ResourceTableMagic) return Refuse("bad resource table magic");
  const std::uint64_t count = ElfNumber(d + 4, 4);
  // The product is formed in 64 bits, so a huge count cannot wrap round to a small size.
  if (!ElfInside(HeaderSize, count * EntrySize, size)) return Refuse("resource entries beyond the section");
  TResourceTable table;
  std::uint64_t total = 0;  // entries do not share bytes, so they fit the section together
  for (std::uint64_t i = 0; i < count; ++i) {
    const unsigned char* e = d + HeaderSize + i * EntrySize;
    TResourceEntry entry;
    entry.Type = std::uint32_t(ElfNumber(e, 4));
    entry.Number = std::uint32_t(ElfNumber(e + 4, 4));
    const char* name = reinterpret_cast<const char*>(e + 8);
    // Stops at the field's end when a name fills it without a closing zero.
    entry.Name.assign(name, strnlen(name, ResourceNameSize));
    const std::uint64_t offset = ElfNumber(e + 8 + ResourceNameSize, 4),
                        length = ElfNumber(e + 12 + ResourceNameSize, 4);
    if (!ElfInside(offset, length, size)) return Refuse("resource " + std::to_string(i) + " beyond the section");
    total += length;
    // In a section of 100 bytes, two entries of 60 can each fit, but their total of 120 is
    // refused. This also bounds the memory copied.
    if (total > size) return Refuse("resources overlap");
    entry.Bytes.assign(d + offset, d + offset + length);
    table.Entries.push_back(std::move(entry));
  }
  return table;
}

std::vector<unsigned char> BuildResourceTable(const std::vector<TResourceEntry>& entries) {
  std::vector<unsigned char> out;
  Put32(out, ResourceTableMagic);
  Put32(out, std::uint32_t(entries.size()));
  // Offsets count from the section's start; the first data follows the last entry.
  std::uint64_t at = HeaderSize + entries.size() * EntrySize;
  for (const TResourceEntry& e : entries) {
    // Leaves room for at least one closing zero.
    if (e.Name.size() >= ResourceNameSize) throw std::invalid_argument("resource name too long: " + e.Name);
    Put32(out, e.Type);
    Put32(out, e.Number);
    char name[ResourceNameSize] = {};
    std::memcpy(name, Upper(e.Name).data(), e.Name.size());
    out.insert(out.end(), name, name + ResourceNameSize);
    Put32(out, std::uint32_t(at));
    Put32(out, std::uint32_t(e.Bytes.size()));
    at += e.Bytes.size();
  }
  // Must keep the order in which the offsets were given out above.
  for (const TResourceEntry& e : entries) out.insert(out.end(), e.Bytes.begin(), e.Bytes.end());
  return out;
}

}  // namespace platform
