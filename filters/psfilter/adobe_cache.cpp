/*
 * Keeps the filter records of plug-in files between runs. The constructor loads them with their
 * met mark clear; Find hands out the records of one file, one per call, and Add stores a filter
 * that was read from its file. Both mark the record with a rising counter. Write, which the
 * destructor also runs, saves only the marked records in counter order, so a record neither found
 * nor added disappears from the file.
 */
#include "filters/psfilter/adobe_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"

namespace filters {

namespace {

// The file's size and change time as the cache holds them: their low 32 bits.
bool FileStamp(const std::string& path, std::int32_t& size, std::int32_t& time) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // The unsigned steps keep the low 32 bits without a signed overflow: a size of 4294967301 is
  // held as 5.
  size = std::int32_t(std::uint32_t(std::uint64_t(st.st_size)));
  time = std::int32_t(std::uint32_t(std::uint64_t(st.st_ctime)));
  return true;
}

bool ReadInt32(std::istream& in, std::int32_t& v) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  v = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                   std::uint32_t(b[3]) << 24);
  return true;
}

void WriteInt32(rasteron::TStream& out, std::int32_t v) {
  const std::uint32_t u = std::uint32_t(v);
  const unsigned char b[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
  out.WriteBuffer(b, 4);
}

// An empty key would end the file when it is read back, and a text of 300 bytes would get the
// length byte 44, so neither may be written.
bool Cacheable(const std::string& key, const std::string& category, const std::string& name) {
  return !key.empty() && key.size() <= CacheStringMax && category.size() <= CacheStringMax &&
         name.size() <= CacheStringMax;
}

}  // namespace

std::string CacheKeyFile(const std::string& key) {
  // The last "#" counts because folder names may hold one too: "/a#b/c.8bf#Main" gives
  // "/a#b/c.8bf".
  const std::size_t hash = key.rfind('#');
  return hash == std::string::npos ? key : key.substr(0, hash);
}

bool ReadCacheString(std::istream& in, std::string& out) {
  out.clear();
  const int length = in.get();
  if (length == std::char_traits<char>::eof()) return false;
  out.resize(std::size_t(length));
  if (length && !in.read(out.data(), length)) {
    out.clear();
    return false;
  }
  return true;
}

void WriteCacheString(rasteron::TStream& out, const std::string& text) {
  const unsigned char length = std::uint8_t(text.size());
  out.WriteBuffer(&length, 1);
  out.WriteBuffer(text.data(), length);
}

CacheFiles::CacheFiles(std::string fileName) : fileName_(std::move(fileName)) {
  std::ifstream in(fileName_, std::ios::binary);
  std::unordered_set<std::string> keys;
  while (in) {
    FileDesc r;
    // A record that does not read whole ends the file, as an empty key does.
    if (!ReadCacheString(in, r.key) || r.key.empty()) break;
    if (!ReadCacheString(in, r.category) || !ReadCacheString(in, r.name)) break;
    if (!ReadInt32(in, r.size) || !ReadInt32(in, r.time)) break;
    // Of records with the same key the first in the file is kept, so Add, which looks a record up
    // by key, has one to update.
    if (keys.insert(r.key).second) Append(std::move(r));
  }
}

CacheFiles::~CacheFiles() { Write(); }

void CacheFiles::Append(FileDesc record) {
  record.used = false;
  records_.push_back(std::move(record));
}

void CacheFiles::MarkUsed(FileDesc& record) {
  // A record met twice keeps its first place in the order.
  if (record.used) return;
  record.used = true;
  record.usedAt = met_++;
}

bool CacheFiles::Find(std::string& path, std::string& category, std::string& name) {
  // The search runs only when the path differs from that of the last call; the same path goes on
  // from nextHit_. As path is overwritten with the record's key below, a caller must set it back
  // before asking again.
  if (path != lastPath_) {
    lastPath_ = path;
    hits_.clear();
    nextHit_ = 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (CacheKeyFile(records_[i].key) == path) hits_.push_back(i);
    // A changed file is read again: none of its records count as met, so
    // the filters it no longer holds drop out.
    std::int32_t size = 0, time = 0;
    const bool stamped = FileStamp(path, size, time);
    for (std::size_t i : hits_)
      if (!stamped || records_[i].size != size || records_[i].time != time) {
        hits_.clear();
        break;
      }
  }
  // hits_ holds indexes, not pointers, so a record that Add appends between two calls does not
  // upset it.
  if (nextHit_ >= hits_.size()) return false;
  FileDesc& r = records_[hits_[nextHit_++]];
  MarkUsed(r);
  path = r.key;
  category = r.category;
  name = r.name;
  return true;
}

void CacheFiles::Add(const std::string& key, const std::string& category, const std::string& name) {
  if (!Cacheable(key, category, name)) return;
  // When the file cannot be examined both values stay 0; the record is still stored.
  std::int32_t size = 0, time = 0;
  FileStamp(CacheKeyFile(key), size, time);
  auto it = std::find_if(records_.begin(), records_.end(), [&](const FileDesc& r) { return r.key == key; });
  if (it == records_.end()) {
    records_.push_back({key, category, name});
    // The push may have moved the records, so the iterator is taken again.
    it = records_.end() - 1;
  }
  it->category = category;
  it->name = name;
  it->size = size;
  it->time = time;
  MarkUsed(*it);
}

bool CacheFiles::Write() const {
  std::vector<const FileDesc*> met;
  for (const FileDesc& r : records_)
    if (r.used) met.push_back(&r);
  // Each marked record has its own counter value, so the order is fully determined.
  std::sort(met.begin(), met.end(), [](const FileDesc* a, const FileDesc* b) { return a->usedAt < b->usedAt; });
  try {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(fileName_).parent_path(), ignored);
    rasteron::TSafeFileStream out(fileName_);
    for (const FileDesc* r : met) {
      WriteCacheString(out, r->key);
      WriteCacheString(out, r->category);
      WriteCacheString(out, r->name);
      WriteInt32(out, r->size);
      WriteInt32(out, r->time);
    }
    out.Commit();
    return true;
  } catch (const std::exception&) {  // the old file stays as it was
    return false;
  }
}

}  // namespace filters
