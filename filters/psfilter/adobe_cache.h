// "adobe.cch": the filters found in each plug-in file, with the file's size
// and change time, so a scan reads only files that are new or changed. A
// sequence of records, little-endian, no header: key, category and name as
// a length byte and characters, then size and time as 32-bit values.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace rasteron {
class TStream;
}

namespace filters {

constexpr char AdobeCacheFileName[] = "adobe.cch";
// What a length byte can say; longer texts are not cached.
constexpr std::size_t CacheStringMax = 255;

struct FileDesc {
  std::string key, category, name;
  bool used = false;
  std::int32_t size = 0, time = 0;
  std::uint64_t usedAt = 0;  // when this scan met it
};

class CacheFiles {
public:
  // Reads the file; one missing or unreadable gives an empty cache.
  explicit CacheFiles(std::string fileName);
  // Writes the records this scan met, in the order it met them (so a file's
  // filters keep their order from run to run); an unwritable file stays as
  // it was.
  ~CacheFiles();
  CacheFiles(const CacheFiles&) = delete;
  CacheFiles& operator=(const CacheFiles&) = delete;

  // The next cached filter of the file at path: path becomes its key,
  // category and name are set, and it counts as met. Nothing when the file
  // has no records or its size or time changed since they were written.
  bool Find(std::string& path, std::string& category, std::string& name);
  // The filter found in its file: its record updated, or a new one. Texts
  // over CacheStringMax bytes are not cached.
  void Add(const std::string& key, const std::string& category, const std::string& name);
  // A record read from the file, at the end of the list.
  void Append(FileDesc record);

  const std::vector<FileDesc>& Records() const { return records_; }
  // Writes the met records now; false when the file could not be written.
  bool Write() const;

private:
  void MarkUsed(FileDesc& record);

  std::string fileName_;
  std::vector<FileDesc> records_;
  std::string lastPath_;
  std::vector<std::size_t> hits_;  // the records Find hands out for lastPath_
  std::size_t nextHit_ = 0;
  std::uint64_t met_ = 0;
};

// One length-prefixed text; false when its length byte or characters are
// not there.
bool ReadCacheString(std::istream& in, std::string& out);
void WriteCacheString(rasteron::TStream& out, const std::string& text);

// The plug-in file a key names: the part before its last "#".
std::string CacheKeyFile(const std::string& key);

}  // namespace filters
