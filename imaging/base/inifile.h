// INI files: "[section]" headers and "key=value" lines. Section and key names
// are compared without regard to case and keep the case they were written
// with; sections, keys, comments and blank lines keep their order when the
// file is written back. A key read twice in a section gives its first value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/base/export.h"

namespace rasteron {

// The whole file in memory; changes reach the disk through UpdateFile.
class RASTERON_API TMemIniFile {
public:
  // Reads the file; a missing or unreadable file gives an empty one.
  explicit TMemIniFile(std::string file_name);
  virtual ~TMemIniFile();
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }

  // The value with surrounding spaces removed, and one pair of matching
  // surrounding quotes; def when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // The value as an integer (decimal, or hexadecimal after "$" or "0x"); def
  // when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // "0" is false, any other number true; def when missing or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Sets the first occurrence of the key, or adds it at the end of the section
  // (a missing section is added at the end of the file).
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names, in file order (a repeated section once).
  std::vector<std::string> ReadSections() const;
  // The keys of a section, in order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // "key=value" for each key of a section, in order (values as stored).
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  // Removes a section with its keys (every occurrence of its header).
  virtual void EraseSection(std::string_view section);
  // Removes every line of the key in the section.
  virtual void DeleteKey(std::string_view section, std::string_view key);

  // The file's text as it would be written.
  std::string Text() const;
  // Replaces the contents by parsing text (the file is not touched).
  void SetText(std::string_view text);
  // Writes the contents to the file, replacing it atomically; raises
  // EFCreateError or EWriteError on failure.
  void UpdateFile();

private:
  struct Line;
  struct Section;
  Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);

  std::string file_name_;
  // The first entry holds the lines before any header (name empty, no header).
  std::vector<std::unique_ptr<Section>> sections_;
};

// An INI file that writes every change through to the disk at once.
class RASTERON_API TIniFile : public TMemIniFile {
public:
  using TMemIniFile::TMemIniFile;
  ~TIniFile() override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
};

}  // namespace rasteron
