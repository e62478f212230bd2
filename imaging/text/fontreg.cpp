#include "imaging/text/fontreg.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"
#include "imaging/base/stream.h"
#include "imaging/base/strings.h"
#include "imaging/detail/byte_order.h"

namespace rasteron::detail {

namespace {

// Seconds from 1601-01-01 to 1970-01-01, the epoch of the stored write times.
constexpr uint64_t kEpochDelta = 11644473600ull;

using byte_order::Get32;
using byte_order::GetBE32;

uint64_t Get64(const uint8_t* p) { return uint64_t{Get32(p + 4)} << 32 | Get32(p); }

void PutLE32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

bool IsFontFileName(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && SameText(std::string_view(name + n - 4, 4), ".rfn");
}

// Where a new entry of family `name` and height h goes, creating the family
// when it is new.
void Insert(FontRegistry& reg, const std::string& name, RFontEntry&& e) {
  auto& v = reg.entries;
  size_t fs = 0;
  while (fs < v.size() && CompareText(v[fs].name, name.c_str()) < 0) fs += v[fs].family_count;
  if (fs < v.size() && CompareText(v[fs].name, name.c_str()) == 0) {
    const size_t fe = fs + v[fs].family_count;
    size_t at = fs;
    while (at < fe && v[at].height < e.height) ++at;  // before sizes of equal height
    e.name = v[fs].name;
    if (at == fs) {
      e.family_count = v[fs].family_count + 1;
      v[fs].family_count = 0;
    } else {
      ++v[fs].family_count;
      e.family_count = 0;
    }
    v.insert(v.begin() + static_cast<ptrdiff_t>(at), std::move(e));
    return;
  }
  reg.names.push_back(name);
  e.name = reg.names.back().c_str();
  e.family_count = 1;
  v.insert(v.begin() + static_cast<ptrdiff_t>(fs), std::move(e));
}

// Reads a font file's header and chunks and registers its sizes. A file that
// cannot be opened or is not a font of ours is left out.
void RegisterFile(const std::string& folder, RFontFile& record, FontRegistry& reg) {
  std::unique_ptr<TFileStream> in;
  try {
    in = std::make_unique<TFileStream>(folder + record.name, fmOpenRead);
  } catch (const EStreamError&) {
    return;
  }
  try {
    const int64_t file_size = in->Size();
    uint8_t head[12];
    if (in->Read(head, 12) != 12 || std::memcmp(head, "FONT", 4) != 0) return;
    record.version = Get32(head + 8);
    if ((record.version >> 16) > 2) return;
    const int64_t total = GetBE32(head + 4);
    int64_t used = 4;  // the version word
    bool named = false;
    std::string family;
    while (used < total) {
      uint8_t ch[8];
      if (in->Read(ch, 8) != 8) break;
      const int64_t len = GetBE32(ch + 4);
      const int64_t start = in->Position(), end = start + len;
      used += 8 + len;
      if (std::memcmp(ch, "NAME", 4) == 0 && !named) {
        // A name longer than the file is a damaged length: take what is there.
        std::string s(static_cast<size_t>(std::min(len, std::max<int64_t>(0, file_size - start))), '\0');
        s.resize(static_cast<size_t>(in->Read(s.data(), static_cast<int64_t>(s.size()))));
        family = s.substr(0, s.find('\0'));  // the cache stores names NUL-terminated
        named = true;
      } else if (std::memcmp(ch, "DESC", 4) == 0 && named && len >= 10) {
        uint8_t d[10];
        if (in->Read(d, 10) != 10) break;
        // A size whose last character lies below its first has no characters,
        // and a data position past 2 GiB cannot be stored.
        if (d[3] >= d[2] && end <= INT32_MAX) {
          RFontEntry e;
          e.file = &record;
          e.data_offset = static_cast<int32_t>(end);
          e.height = d[0], e.row_bytes = d[1], e.first = d[2], e.last = d[3];
          e.spacing = d[4], e.space_width = d[5], e.extra = d[9];
          e.bytes_per_glyph = e.height * e.row_bytes;
          Insert(reg, family, std::move(e));
        }
      }
      if (end > file_size) break;
      in->Seek(end, soBeginning);
    }
  } catch (const EStreamError&) {
    // A read error ends the file's chunks; what was registered stays.
  }
}

struct Cursor {
  const uint8_t* p;
  size_t left;
  bool Take(size_t n, const uint8_t*& at) {
    if (n > left) return false;
    at = p;
    p += n;
    left -= n;
    return true;
  }
};

// A name block: NUL-terminated names, each reached from the one before by a
// link of its length plus one. Checks that a name starts inside the block.
bool NameAt(const std::string& block, size_t prev, int32_t link, size_t& at) {
  if (link != static_cast<int32_t>(std::strlen(block.c_str() + prev) + 1)) return false;
  at = prev + static_cast<size_t>(link);
  return at < block.size();
}

}  // namespace

FontRegistry& Registry() {
  // Never freed: an RFont that outlives the other statics (a global one) is
  // still released into it at exit.
  static FontRegistry& reg = *new FontRegistry;
  return reg;
}

int CompareText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

std::vector<RFontFile> ListFontFiles(const std::string& folder) {
  std::vector<RFontFile> r;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return r;
  while (const dirent* d = ::readdir(dir)) {
    if (!IsFontFileName(d->d_name)) continue;
    struct stat st;
    // Regular files only: opening a pipe or device could block or never end.
    if (::stat((folder + d->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    RFontFile f;
    f.name = d->d_name;
    f.size = static_cast<uint32_t>(st.st_size);
    f.time = (static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochDelta) * 10000000ull +
             static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
    r.push_back(std::move(f));
  }
  ::closedir(dir);
  return r;
}

bool ReadFontCache(const std::string& file, FontRegistry& reg) {
  // A cache holds a few records per font file; anything this large is not one.
  constexpr int64_t kMaxCacheBytes = 64 << 20;
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCacheBytes) return false;
  TMemoryStream mem;
  try {
    mem.LoadFromFile(file);
  } catch (const EStreamError&) {
    return false;
  }
  Cursor c{static_cast<const uint8_t*>(mem.Memory()), static_cast<size_t>(mem.Size())};
  const uint8_t* at;

  // Font file records.
  if (!c.Take(4, at)) return false;
  const int32_t n = static_cast<int32_t>(Get32(at));
  if (n < 0 || static_cast<uint64_t>(n) * 20 > c.left) return false;
  std::vector<RFontFile> files(static_cast<size_t>(n));
  std::vector<int32_t> links(static_cast<size_t>(n));
  for (auto& f : files) {
    c.Take(20, at);
    links[&f - files.data()] = static_cast<int32_t>(Get32(at));
    f.size = Get32(at + 4);
    f.time = Get64(at + 8);
    f.version = Get32(at + 16);
  }
  if (n > 0) {
    if (links[0] <= 0 || !c.Take(static_cast<size_t>(links[0]), at) || at[links[0] - 1] != 0) return false;
    const std::string block(reinterpret_cast<const char*>(at), static_cast<size_t>(links[0]));
    size_t off = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (i > 0 && !NameAt(block, off, links[i], off)) return false;
      files[i].name = block.c_str() + off;
    }
  }

  // Registry entries.
  if (!c.Take(4, at)) return false;
  const int32_t m = static_cast<int32_t>(Get32(at));
  if (m < 0 || static_cast<uint64_t>(m) * 44 > c.left) return false;
  const uint8_t* recs = nullptr;
  c.Take(static_cast<size_t>(m) * 44, recs);
  reg.files = std::move(files);
  reg.entries.clear();
  reg.entries.reserve(static_cast<size_t>(m));
  if (m > 0) {
    const int32_t total = static_cast<int32_t>(Get32(recs));
    if (total <= 0 || !c.Take(static_cast<size_t>(total), at) || at[total - 1] != 0) return false;
    reg.names.emplace_back(reinterpret_cast<const char*>(at), static_cast<size_t>(total));
    const std::string& block = reg.names.back();
    size_t off = 0;
    int32_t family_left = 0;  // sizes of the current family still to come
    for (int32_t j = 0; j < m; ++j) {
      const uint8_t* r = recs + static_cast<size_t>(j) * 44;
      const int32_t link = static_cast<int32_t>(Get32(r));
      const int32_t count = static_cast<int32_t>(Get32(r + 4));
      const int32_t file_index = static_cast<int32_t>(Get32(r + 8));
      const bool first = j == 0 || link != 0;
      if (j > 0 && first && !NameAt(block, off, link, off)) return false;
      // A family's first entry counts its sizes; the others hold 0.
      if (first ? (family_left != 0 || count < 1 || count > m - j) : (count != 0 || family_left == 0)) return false;
      if (first) family_left = count;
      --family_left;
      if (file_index < 0 || file_index >= n) return false;
      RFontEntry e;
      e.name = block.c_str() + off;
      e.family_count = count;
      e.file = &reg.files[static_cast<size_t>(file_index)];
      e.data_offset = static_cast<int32_t>(Get32(r + 12));
      e.height = r[16], e.row_bytes = r[17], e.first = r[18], e.last = r[19];
      e.spacing = r[20], e.space_width = r[21], e.extra = r[22];
      e.bytes_per_glyph = static_cast<int32_t>(Get32(r + 24));
      if (e.data_offset < 12 || e.last < e.first || e.bytes_per_glyph != e.height * e.row_bytes) return false;
      if (!reg.entries.empty()) {
        const RFontEntry& prev = reg.entries.back();
        // Families in order, each name once; sizes by height.
        if (first ? CompareText(prev.name, e.name) >= 0 : prev.height > e.height) return false;
      }
      reg.entries.push_back(std::move(e));
    }
    if (family_left != 0) return false;
  }
  return true;
}

bool CacheMatches(std::vector<RFontFile>& records, const std::vector<RFontFile>& listed) {
  if (records.empty() || records.size() != listed.size()) return false;
  std::vector<bool> used(records.size());
  std::vector<const RFontFile*> match(records.size());
  for (const RFontFile& f : listed) {
    bool found = false;
    for (size_t i = 0; i < records.size() && !found; ++i)
      if (!used[i] && SameText(records[i].name, f.name) && records[i].size == f.size && records[i].time == f.time)
        used[i] = found = true, match[i] = &f;
    if (!found) return false;
  }
  for (size_t i = 0; i < records.size(); ++i) records[i].name = match[i]->name;
  return true;
}

void BuildRegistry(const std::string& folder, FontRegistry& reg) {
  for (RFontFile& f : reg.files) RegisterFile(folder, f, reg);
}

void WriteFontCache(const std::string& file, const FontRegistry& reg) {
  std::string out;
  PutLE32(out, static_cast<uint32_t>(reg.files.size()));
  size_t block = 0;
  for (const RFontFile& f : reg.files) block += f.name.size() + 1;
  for (size_t i = 0; i < reg.files.size(); ++i) {
    const RFontFile& f = reg.files[i];
    PutLE32(out, static_cast<uint32_t>(i == 0 ? block : reg.files[i - 1].name.size() + 1));
    PutLE32(out, f.size);
    PutLE32(out, static_cast<uint32_t>(f.time));
    PutLE32(out, static_cast<uint32_t>(f.time >> 32));
    PutLE32(out, f.version);
  }
  for (const RFontFile& f : reg.files) out.append(f.name.c_str(), f.name.size() + 1);

  const auto& v = reg.entries;
  PutLE32(out, static_cast<uint32_t>(v.size()));
  std::string names;
  for (size_t j = 0; j < v.size(); ++j)
    if (v[j].family_count) names.append(v[j].name, std::strlen(v[j].name) + 1);
  for (size_t j = 0; j < v.size(); ++j) {
    const RFontEntry& e = v[j];
    const uint32_t link = j == 0           ? static_cast<uint32_t>(names.size())
                          : e.family_count ? static_cast<uint32_t>(std::strlen(v[j - 1].name) + 1)
                                           : 0;
    PutLE32(out, link);
    PutLE32(out, static_cast<uint32_t>(e.family_count));
    PutLE32(out, static_cast<uint32_t>(e.file - reg.files.data()));
    PutLE32(out, static_cast<uint32_t>(e.data_offset));
    for (uint8_t b : {e.height, e.row_bytes, e.first, e.last, e.spacing, e.space_width, e.extra})
      out += static_cast<char>(b);
    out += '\0';  // the maximum width is known only once the size is loaded
    PutLE32(out, static_cast<uint32_t>(e.bytes_per_glyph));
    out.append(16, '\0');
  }
  out += names;

  try {
    TSafeFileStream s(file);
    try {
      s.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
      s.Commit();
    } catch (...) {
      s.Discard();
      throw;
    }
  } catch (const Exception&) {
    ::unlink(file.c_str());  // a stale cache would only be rebuilt again
  }
}

}  // namespace rasteron::detail
