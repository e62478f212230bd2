/*
 * Binds font handles to entries of the shared registry and counts the handles on each entry, so
 * that the glyphs Prepare loads are freed when the last handle leaves. SetName has InitReg fill
 * the registry on first need, from the cache or else from the font files, and picks a family;
 * SetSize then moves within it. Handles keep raw pointers into the entry vector, so it must not
 * change while one is bound.
 */
#include "imaging/text/rfont.h"

#include <cstdlib>
#include <new>

#include "imaging/base/exception.h"
#include "imaging/base/strings.h"
#include "imaging/text/fontreg.h"

namespace rasteron {

using detail::FontRegistry;
using detail::Registry;

char RFont::path[260] = {};

void RFontEntry::Unload() {
  widths.reset();
  index.reset();
  glyphs.reset();
  glyph_count = 0;
  max_width = 0;
}

void RFont::InitReg() {
  FontRegistry& reg = Registry();
  if (reg.built || !path[0]) return;
  const std::string folder = path;
  try {
    FontRegistry fresh;
    const std::vector<RFontFile> listed = detail::ListFontFiles(folder);
    if (!detail::ReadFontCache(folder + "fonts.bin", fresh) || !detail::CacheMatches(fresh.files, listed)) {
      // A rejected cache may already have left files, names or entries behind, so the build starts
      // from an empty registry.
      fresh = FontRegistry();
      fresh.files = listed;
      detail::BuildRegistry(folder, fresh);
      // A cache of no files would never be believed: it is not written.
      if (!fresh.files.empty()) detail::WriteFontCache(folder + "fonts.bin", fresh);
    }
    // Moving keeps the files' and names' addresses that the entries hold.
    reg = std::move(fresh);
    // Set after the move, which brings over a false flag. An exception before this leaves it
    // false, and the next call tries again.
    reg.built = true;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("RFontInit");
  }
}

RFontEntry* RFont::GetReg() { return Registry().entries.data(); }

int RFont::GetCount() { return static_cast<int>(Registry().entries.size()); }

bool RFont::ResetReg() {
  FontRegistry& reg = Registry();
  for (const RFontEntry& e : reg.entries)
    if (e.use_count > 0) return false;
  reg = FontRegistry();
  return true;
}

RFont::RFont(const RFont& other) : mode(other.mode), space_size(other.space_size), spacing(other.spacing) {
  Use(other.entry);
}

RFont& RFont::operator=(const RFont& other) {
  mode = other.mode;
  space_size = other.space_size;
  spacing = other.spacing;
  // Releasing an entry only to take it again could drop its count to zero and unload its glyphs.
  if (entry != other.entry) {
    RFontEntry* e = other.entry;
    Release();
    Use(e);
  }
  return *this;
}

RFont::~RFont() { Release(); }

void RFont::Use(RFontEntry* e) {
  entry = e;
  if (e) ++e->use_count;
}

void RFont::Release() {
  if (entry && --entry->use_count <= 0) {
    entry->use_count = 0;
    entry->Unload();
  }
  entry = nullptr;
}

std::string RFont::GetName() const { return entry ? std::string(entry->name) : std::string(); }

void RFont::SetName(const std::string& name) {
  InitReg();
  if (entry && SameText(entry->name, name)) return;
  // Noted before Release clears the entry. A name not found leaves the handle without one.
  const bool had = entry != nullptr;
  const int old_height = had ? entry->height : 0;
  Release();
  RFontEntry* reg = GetReg();
  const int count = GetCount();
  for (int i = 0; i < count; i += reg[i].family_count) {
    if (!SameText(reg[i].name, name)) continue;
    int pick = i;
    // The strict comparison keeps the smaller height on a tie: coming from 12, sizes 10 and 14
    // give 10.
    if (had)
      for (int j = i + 1; j < i + reg[i].family_count; ++j)
        if (std::abs(reg[j].height - old_height) < std::abs(reg[pick].height - old_height)) pick = j;
    Use(&reg[pick]);
    return;
  }
}

int RFont::GetSize() const { return entry ? entry->height : 0; }

void RFont::SetSize(int size) {
  if (!entry) return;
  RFontEntry* reg = GetReg();
  // All sizes of a family share one name pointer, so comparing addresses finds its first entry.
  int first = static_cast<int>(entry - reg);
  while (first > 0 && reg[first - 1].name == entry->name) --first;
  const int end = first + reg[first].family_count;
  // In 64 bits the difference cannot overflow, even for extreme sizes.
  const int64_t want = size;
  auto dist = [&](int i) { return std::llabs(reg[i].height - want); };
  // With heights 8, 10 and 14, a request for 12 ends at 10 from either side.
  int i = static_cast<int>(entry - reg);
  // A tie goes to the smaller height.
  while (i > first && dist(i - 1) <= dist(i)) --i;
  while (i + 1 < end && dist(i + 1) < dist(i)) ++i;
  if (&reg[i] == entry) return;
  Release();
  Use(&reg[i]);
}

int RFont::GetSpacing() const { return spacing != kOwn ? spacing : entry ? entry->spacing : 0; }

int RFont::GetSpaceSize() const { return space_size != kOwn ? space_size : entry ? entry->space_width : 0; }

void RFont::Prepare() {
  if (!entry || entry->glyphs) return;
  detail::LoadEntry(path, *entry);
}

// Affects every handle on the entry; their counts stay, and the next Prepare loads it again.
void RFont::Unprepare() {
  if (entry) entry->Unload();
}

}  // namespace rasteron
