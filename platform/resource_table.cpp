#include "platform/resource_table.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::size_t EntrySize = 4 + 4 + ResourceNameSize + 4 + 4;
constexpr std::size_t HeaderSize = 8;

std::uint64_t Get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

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

// Whether [offset, offset + size) lies inside a block of total bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
  return offset <= total && size <= total - offset;
}

}  // namespace

const TResourceEntry* TResourceTable::Find(std::uint32_t type, std::uint32_t number, const std::string& name) const {
  const std::string wanted = Upper(name);
  for (const TResourceEntry& e : Entries)
    if (e.Type == type &&
        (number != ResourceUnnamed ? e.Number == number : e.Number == ResourceUnnamed && e.Name == wanted))
      return &e;
  return nullptr;
}

TResourceTable ReadResourceSection(const std::vector<unsigned char>& file) {
  const unsigned char* d = file.data();
  const std::uint64_t size = file.size();
  if (size < 4 || std::memcmp(d,
                              "\x7f"
                              "ELF",
                              4) != 0)
    return Refuse("not an ELF file");
  if (size < 64) return Refuse("truncated ELF header");
  if (d[4] != 2) return Refuse("not a 64-bit ELF file");
  if (d[5] != 1) return Refuse("not a little-endian ELF file");
  const std::uint64_t shoff = Get(d + 40, 8);
  const std::uint64_t shentsize = Get(d + 58, 2), shnum = Get(d + 60, 2), shstrndx = Get(d + 62, 2);
  if (shnum == 0) return Refuse("no section headers");
  if (shentsize != 64) return Refuse("section header size " + std::to_string(shentsize));
  if (!Inside(shoff, shnum * 64, size)) return Refuse("section headers beyond the end of the file");
  if (shstrndx >= shnum) return Refuse("section name table index out of range");
  auto header = [&](std::uint64_t i) { return d + shoff + i * 64; };
  const unsigned char* names = header(shstrndx);
  const std::uint64_t namesOffset = Get(names + 24, 8), namesSize = Get(names + 32, 8);
  if (!Inside(namesOffset, namesSize, size)) return Refuse("section names beyond the end of the file");
  const std::size_t wantedSize = sizeof ResourceSectionName;  // with its NUL
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const unsigned char* h = header(i);
    const std::uint64_t name = Get(h, 4);
    if (name >= namesSize || namesSize - name < wantedSize) continue;
    if (std::memcmp(d + namesOffset + name, ResourceSectionName, wantedSize) != 0) continue;
    if (Get(h + 4, 4) != 1 /* SHT_PROGBITS */) return Refuse("resource section holds no data");
    const std::uint64_t offset = Get(h + 24, 8), length = Get(h + 32, 8);
    if (!Inside(offset, length, size)) return Refuse("resource section beyond the end of the file");
    return ParseResourceTable(std::vector<unsigned char>(d + offset, d + offset + length));
  }
  return Refuse("no resource section");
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
  if (Get(d, 4) != ResourceTableMagic) return Refuse("bad resource table magic");
  const std::uint64_t count = Get(d + 4, 4);
  if (!Inside(HeaderSize, count * EntrySize, size)) return Refuse("resource entries beyond the section");
  TResourceTable table;
  std::uint64_t total = 0;  // entries do not share bytes, so they fit the section together
  for (std::uint64_t i = 0; i < count; ++i) {
    const unsigned char* e = d + HeaderSize + i * EntrySize;
    TResourceEntry entry;
    entry.Type = std::uint32_t(Get(e, 4));
    entry.Number = std::uint32_t(Get(e + 4, 4));
    const char* name = reinterpret_cast<const char*>(e + 8);
    entry.Name.assign(name, strnlen(name, ResourceNameSize));
    const std::uint64_t offset = Get(e + 8 + ResourceNameSize, 4), length = Get(e + 12 + ResourceNameSize, 4);
    if (!Inside(offset, length, size)) return Refuse("resource " + std::to_string(i) + " beyond the section");
    total += length;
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
  std::uint64_t at = HeaderSize + entries.size() * EntrySize;
  for (const TResourceEntry& e : entries) {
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
  for (const TResourceEntry& e : entries) out.insert(out.end(), e.Bytes.begin(), e.Bytes.end());
  return out;
}

}  // namespace platform
