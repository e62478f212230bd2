/*
 * Reads an x86-64 shared object as plain bytes and collects the function names it exports and its
 * resources. ReadElfImage loads the file and hands the bytes to ParseElfImage, which finds the
 * sections, checks their ranges and only then lets Functions walk the symbols. A failure comes
 * back as an image whose Reason is set, not as an exception thrown here.
 */
#include "platform/elf_image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

enum : std::uint64_t {
  SymbolSize = 24,
  STB_GLOBAL = 1,
  STB_WEAK = 2,
  STT_FUNC = 2,
  STT_GNU_IFUNC = 10,
  STV_DEFAULT = 0,
  STV_PROTECTED = 3,
  SHN_UNDEF = 0,
};

// Atomic, so reads made on several threads are all counted.
std::atomic<std::uint64_t> imagesRead{0};

TElfImage Refuse(std::string reason) {
  TElfImage image;
  image.Reason = std::move(reason);
  return image;
}

// The names of the defined functions in a symbol table whose strings are in
// [strings, strings + stringsSize); symbols that do not read are left out.
std::vector<std::string> Functions(const unsigned char* d, const TElfSection& symbols, const TElfSection& strings) {
  std::vector<std::string> out;
  const char* names = reinterpret_cast<const char*>(d + strings.Offset);
  // Both tables must already be known to lie inside the file. An incomplete entry at the end is
  // skipped: 50 bytes hold two symbols.
  for (std::uint64_t at = 0; at + SymbolSize <= symbols.Size; at += SymbolSize) {
    const unsigned char* s = d + symbols.Offset + at;
    const std::uint64_t name = ElfNumber(s, 4), info = s[4], other = s[5], index = ElfNumber(s + 6, 2);
    const std::uint64_t bind = info >> 4, type = info & 0xF, visibility = other & 3;
    // An undefined symbol is one the object imports, not one it offers.
    if (index == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)) continue;
    if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
    if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
    // Also keeps the subtraction below from wrapping around.
    if (name >= strings.Size) continue;
    const std::size_t length = strnlen(names + name, strings.Size - name);
    if (length == strings.Size - name) continue;  // no terminator inside the table
    out.emplace_back(names + name, length);
  }
  // ExportsFunction searches by halves and depends on this order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool TElfImage::ExportsFunction(const std::string& name) const {
  return std::binary_search(Functions.begin(), Functions.end(), name);
}

TElfImage ParseElfImage(const std::vector<unsigned char>& file) {
  const TElfSections sections = ReadElfSections(file, true);
  if (!sections.Ok()) return Refuse(sections.Reason);
  const std::uint64_t size = file.size();
  TElfImage image;
  for (const TElfSection& s : sections.Sections) {
    if (s.Type != ElfDynSym) continue;
    // Link is the index of the section with the names, so it is checked before it is used. An
    // object without a dynamic symbol table is still accepted, with no functions.
    if (!ElfInside(s.Offset, s.Size, size) || s.Link >= sections.Sections.size())
      return Refuse("dynamic symbols beyond the file");
    const TElfSection& strings = sections.Sections[s.Link];
    if (!ElfInside(strings.Offset, strings.Size, size)) return Refuse("dynamic symbol names beyond the file");
    image.Functions = Functions(file.data(), s, strings);
    break;
  }
  // A file without resources just has none.
  image.Resources = ReadResourceSection(file, sections);
  return image;
}

TElfImage ReadElfImage(const std::string& path) {
  // Counted before the open, so a path that cannot be opened counts too.
  ++imagesRead;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse("cannot open " + path);
  // Stream buffer iterators take every byte as it is, white space included. An empty file gives no
  // bytes and is refused by the parser.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Refuse("cannot read " + path);
  return ParseElfImage(bytes);
}

std::uint64_t ElfImagesRead() { return imagesRead; }

}  // namespace platform
