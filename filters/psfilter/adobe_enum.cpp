#include "filters/psfilter/adobe_enum.h"

#include <cstring>

#include "filters/psfilter/adobe_filters.h"
#include "platform/elf_image.h"

namespace filters {

namespace {

constexpr std::uint32_t ResourcePiPL = platform::NamedResourceType("PIPL");
constexpr std::uint32_t ResourcePiMI = platform::NamedResourceType("PIMI");

// A "PIPL": a 16-bit value, a 32-bit version, the property count, then the
// properties: vendor, key, identifier, data length, data padded to 4 bytes.
constexpr std::uint64_t PiPLCountAt = 6, PiPLPropertiesAt = 10, PropertyHeaderSize = 16;
// A "PIMI" whose first 16-bit value is this holds the category, then the name.
constexpr int PiMIText = 3;
// Marks a "PIMI" block of 18 bytes before the name.
constexpr int PiMISkipBlock = 4;
constexpr std::uint64_t PiMISkipBlockSize = 18;

enum : unsigned { MarkKind = 1, MarkName = 2, MarkCategory = 4, MarkEntryPoint = 8, AllMarks = 15 };

// Every read is checked against the resource's own size by these.
class Bytes {
public:
  explicit Bytes(const std::vector<unsigned char>& b) : d_(b.data()), n_(b.size()) {}
  std::uint64_t Size() const { return n_; }
  bool Has(std::uint64_t at, std::uint64_t count) const { return at <= n_ && count <= n_ - at; }
  std::uint32_t U32(std::uint64_t at) const {
    return std::uint32_t(d_[at]) | std::uint32_t(d_[at + 1]) << 8 | std::uint32_t(d_[at + 2]) << 16 |
           std::uint32_t(d_[at + 3]) << 24;
  }
  // The 16-bit value at, or -1 when it lies past the end.
  int U16(std::uint64_t at) const { return Has(at, 2) ? int(d_[at] | d_[at + 1] << 8) : -1; }
  // A zero-terminated text starting at; false when it runs past the end.
  bool CString(std::uint64_t at, std::string& out) const {
    if (at >= n_) return false;
    const void* end = std::memchr(d_ + at, 0, n_ - at);
    if (!end) return false;
    out.assign(reinterpret_cast<const char*>(d_ + at), static_cast<const unsigned char*>(end) - (d_ + at));
    return true;
  }
  // A length byte and its characters inside [at, at + limit).
  bool PascalString(std::uint64_t at, std::uint64_t limit, std::string& out) const {
    if (limit < 1 || d_[at] > limit - 1) return false;
    out.assign(reinterpret_cast<const char*>(d_ + at + 1), d_[at]);
    return true;
  }
  // The characters of [at, at + length) up to the first zero.
  std::string Text(std::uint64_t at, std::uint64_t length) const {
    const char* p = reinterpret_cast<const char*>(d_ + at);
    return std::string(p, strnlen(p, length));
  }

private:
  const unsigned char* d_;
  std::uint64_t n_;
};

}  // namespace

int EnumPiPLProc(const platform::TElfImage& library, const platform::TResourceEntry& resource, const std::string& path,
                 const TAdobeFilterProc& callback) {
  const Bytes b(resource.Bytes);
  if (!b.Has(0, PiPLPropertiesAt)) return 0;
  const std::uint32_t count = b.U32(PiPLCountAt);
  std::string key = path + "#", category, name;
  unsigned marks = 0;
  std::uint64_t at = PiPLPropertiesAt;
  for (std::uint32_t i = 0; i < count && marks != AllMarks; ++i) {
    if (!b.Has(at, PropertyHeaderSize)) return 0;
    const std::uint32_t vendor = b.U32(at), code = b.U32(at + 4);
    const std::int32_t length = std::int32_t(b.U32(at + 12));
    const std::uint64_t data = at + PropertyHeaderSize;
    if (length < 0 || !b.Has(data, std::uint64_t(length))) return 0;
    const std::uint64_t size = std::uint64_t(length);
    if (vendor == VendorPhotoshop) {
      if (code == PropertyCategory) {
        if (!b.PascalString(data, size, category)) return 0;
        marks |= MarkCategory;
      } else if (code == PropertyName) {
        if (!b.PascalString(data, size, name)) return 0;
        marks |= MarkName;
      } else if (code == PropertyKind) {
        if (size < 4) return 0;
        if (b.U32(data) == KindFilter) marks |= MarkKind;
      } else if (code == PropertyEntryPoint) {
        const std::string entry = b.Text(data, size);
        key = path + "#" + entry;
        if (library.ExportsFunction(entry)) marks |= MarkEntryPoint;
      }
    }
    at = data + (size + 3) / 4 * 4;
  }
  if (!(marks & MarkKind) || !(marks & MarkEntryPoint)) return 0;
  if (name.empty()) name = PlugInBaseName(path);
  return callback(key, category, name);
}

int EnumPiMIProc(const platform::TElfImage& library, const platform::TResourceEntry& resource, const std::string& path,
                 const TAdobeFilterProc& callback) {
  if (resource.Number == platform::ResourceUnnamed) return 0;
  const std::string entry = "ENTRYPOINT" + std::to_string(resource.Number);
  if (!library.ExportsFunction(entry)) return 0;
  std::string category, name = PlugInBaseName(path);
  const Bytes b(resource.Bytes);
  if (b.U16(0) == PiMIText) {
    if (!b.CString(2, category)) return 0;
    std::uint64_t p = 2 + category.size() + 1;
    if (b.U16(p) == PiMISkipBlock) p += PiMISkipBlockSize;
    if (b.U16(p) != PiMIText) p += 1;
    if (b.U16(p) == PiMIText && !b.CString(p + 2, name)) return 0;
  }
  return callback(path + "#" + entry, category, name);
}

void EnumAdobeFilters(const std::string& path, const TAdobeFilterProc& callback) {
  const platform::TElfImage library = platform::ReadElfImage(path);
  if (!library.Ok()) {
    if (!AdobeFailedFiles) AdobeFailedFiles = std::make_unique<std::vector<std::string>>();
    AdobeFailedFiles->push_back(PlugInBaseName(path));
    return;
  }
  int lists = 0;
  for (const platform::TResourceEntry& r : library.Resources.Entries) {
    if (r.Type != ResourcePiPL) continue;
    ++lists;
    if (EnumPiPLProc(library, r, path, callback)) break;
  }
  if (lists) return;
  for (const platform::TResourceEntry& r : library.Resources.Entries)
    if (r.Type == ResourcePiMI && EnumPiMIProc(library, r, path, callback)) break;
}

}  // namespace filters
