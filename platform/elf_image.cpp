#include "platform/elf_image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

enum : std::uint64_t {
  ElfHeaderSize = 64,
  SectionHeaderSize = 64,
  SymbolSize = 24,
  ET_DYN = 3,
  EM_X86_64 = 62,
  SHT_PROGBITS = 1,
  SHT_DYNSYM = 11,
  STB_GLOBAL = 1,
  STB_WEAK = 2,
  STT_FUNC = 2,
  STT_GNU_IFUNC = 10,
  STV_DEFAULT = 0,
  STV_PROTECTED = 3,
  SHN_UNDEF = 0,
};

std::atomic<std::uint64_t> imagesRead{0};

std::uint64_t Get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
  return offset <= total && size <= total - offset;
}

TElfImage Refuse(std::string reason) {
  TElfImage image;
  image.Reason = std::move(reason);
  return image;
}

struct Section {
  std::uint64_t name, type, offset, size, link;
};

// The names of the defined functions in a symbol table whose strings are in
// [strings, strings + stringsSize); symbols that do not read are left out.
std::vector<std::string> Functions(const unsigned char* d, const Section& symbols, const Section& strings) {
  std::vector<std::string> out;
  const char* names = reinterpret_cast<const char*>(d + strings.offset);
  for (std::uint64_t at = 0; at + SymbolSize <= symbols.size; at += SymbolSize) {
    const unsigned char* s = d + symbols.offset + at;
    const std::uint64_t name = Get(s, 4), info = s[4], other = s[5], index = Get(s + 6, 2);
    const std::uint64_t bind = info >> 4, type = info & 0xF, visibility = other & 3;
    if (index == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)) continue;
    if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
    if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
    if (name >= strings.size) continue;
    const std::size_t length = strnlen(names + name, strings.size - name);
    if (length == strings.size - name) continue;  // no terminator inside the table
    out.emplace_back(names + name, length);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool TElfImage::ExportsFunction(const std::string& name) const {
  return std::binary_search(Functions.begin(), Functions.end(), name);
}

TElfImage ParseElfImage(const std::vector<unsigned char>& file) {
  const unsigned char* d = file.data();
  const std::uint64_t size = file.size();
  if (size < 4 || std::memcmp(d,
                              "\x7f"
                              "ELF",
                              4) != 0)
    return Refuse("not an ELF file");
  if (size < ElfHeaderSize) return Refuse("truncated ELF header");
  if (d[4] != 2) return Refuse("not a 64-bit ELF file");
  if (d[5] != 1) return Refuse("not a little-endian ELF file");
  if (Get(d + 16, 2) != ET_DYN) return Refuse("not a shared object");
  if (Get(d + 18, 2) != EM_X86_64) return Refuse("not built for x86-64");
  const std::uint64_t shoff = Get(d + 40, 8), shentsize = Get(d + 58, 2), shnum = Get(d + 60, 2);
  if (shnum == 0) return Refuse("no section headers");
  if (shentsize != SectionHeaderSize) return Refuse("section header size " + std::to_string(shentsize));
  if (!Inside(shoff, shnum * SectionHeaderSize, size)) return Refuse("section headers beyond the end of the file");

  std::vector<Section> sections;
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const unsigned char* h = d + shoff + i * SectionHeaderSize;
    sections.push_back({Get(h, 4), Get(h + 4, 4), Get(h + 24, 8), Get(h + 32, 8), Get(h + 40, 4)});
  }

  TElfImage image;
  for (const Section& s : sections) {
    if (s.type != SHT_DYNSYM) continue;
    if (!Inside(s.offset, s.size, size) || s.link >= shnum) return Refuse("dynamic symbols beyond the file");
    const Section& strings = sections[s.link];
    if (!Inside(strings.offset, strings.size, size)) return Refuse("dynamic symbol names beyond the file");
    image.Functions = Functions(d, s, strings);
    break;
  }

  // The resource section is found by name; a file without one just has none.
  image.Resources.Reason = "no resource section";
  const std::uint64_t shstrndx = Get(d + 62, 2);
  if (shstrndx >= shnum) return image;
  const Section& names = sections[shstrndx];
  if (!Inside(names.offset, names.size, size)) return image;
  const std::size_t wanted = sizeof ResourceSectionName;  // with its NUL
  for (const Section& s : sections) {
    if (s.name >= names.size || names.size - s.name < wanted) continue;
    if (std::memcmp(d + names.offset + s.name, ResourceSectionName, wanted) != 0) continue;
    if (s.type != SHT_PROGBITS) image.Resources.Reason = "resource section holds no data";
    else if (!Inside(s.offset, s.size, size)) image.Resources.Reason = "resource section beyond the end of the file";
    else image.Resources = ParseResourceTable(std::vector<unsigned char>(d + s.offset, d + s.offset + s.size));
    break;
  }
  return image;
}

TElfImage ReadElfImage(const std::string& path) {
  ++imagesRead;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse("cannot open " + path);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Refuse("cannot read " + path);
  return ParseElfImage(bytes);
}

std::uint64_t ElfImagesRead() { return imagesRead; }

}  // namespace platform
