// Reading the filters a plug-in file describes, from its "PIPL" property
// lists or, lacking those, its "PIMI" resources, without loading or running
// it (platform/elf_image.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
struct TElfImage;
struct TResourceEntry;
}  // namespace platform

namespace filters {

// Given each filter's key (path "#" entry point), category and name; a
// non-zero result stops the enumeration of that resource type.
using TAdobeFilterProc =
    std::function<int(const std::string& key, const std::string& category, const std::string& name)>;

// Four-character codes as the property lists store them (little-endian).
constexpr std::uint32_t FourCharCode(const char (&c)[5]) {
  return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
         std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}
constexpr std::uint32_t VendorPhotoshop = FourCharCode("8BIM");
constexpr std::uint32_t PropertyCategory = FourCharCode("catg");
constexpr std::uint32_t PropertyName = FourCharCode("name");
constexpr std::uint32_t PropertyKind = FourCharCode("kind");
constexpr std::uint32_t PropertyEntryPoint = FourCharCode("wx86");
constexpr std::uint32_t KindFilter = FourCharCode("8BFM");

// Lists the filters of one file. A file that is not a readable x86-64
// shared object adds its base name to AdobeFailedFiles and gives none.
void EnumAdobeFilters(const std::string& path, const TAdobeFilterProc& callback);

// One resource each: the callback's result, or 0 when the resource does not
// describe a filter the library exports, or runs past its own end.
int EnumPiPLProc(const platform::TElfImage& library, const platform::TResourceEntry& resource, const std::string& path,
                 const TAdobeFilterProc& callback);
int EnumPiMIProc(const platform::TElfImage& library, const platform::TResourceEntry& resource, const std::string& path,
                 const TAdobeFilterProc& callback);

}  // namespace filters
