// Settings objects with sections and named values: the common interface of
// INI files and of registry keys used as INI files (TRegIniFile), and the
// INI file over rasteron's reader and writer.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

namespace rasteron {
class TIniFile;
}

namespace platform {

class TCustomIniFile {
public:
  virtual ~TCustomIniFile();

  virtual QString FileName() const = 0;

  // Default when the section or value is missing.
  virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) = 0;
  virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
  // The text read as an integer (decimal, or hexadecimal after "$" or "0x");
  // Default when missing or not a number.
  virtual int ReadInteger(const QString& Section, const QString& Ident, int Default);
  // Decimal text.
  virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // Any number but 0 is true.
  virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default);
  // "1" and "0".
  virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);

  // The value names of a section, in order.
  virtual QStringList ReadSection(const QString& Section) = 0;
  // The section names, in order.
  virtual QStringList ReadSections() = 0;
  // "name=value" for each value of a section.
  virtual QStringList ReadSectionValues(const QString& Section) = 0;
  virtual bool SectionExists(const QString& Section);
  virtual bool ValueExists(const QString& Section, const QString& Ident);
  // Removes a section with its values.
  virtual void EraseSection(const QString& Section) = 0;
  virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
};

// An INI file read and written through at once, as the system's profile
// calls do: sections and names ignore case and keep their order; reading
// strips one pair of quotes that encloses a value. A bare file name (no
// folder) lies in the settings folder, beside win.ini. Every change replaces
// the file atomically; another object's changes to the same file are seen.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const QString& FileName);
  ~TIniFile() override;

  QString FileName() const override { return fileName_; }
  // Where the file is.
  QString Path() const { return path_; }

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  // Raises rasteron's EFCreateError or EWriteError when the file cannot be written.
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  int ReadInteger(const QString& Section, const QString& Ident, int Default) override;
  QStringList ReadSection(const QString& Section) override;
  QStringList ReadSections() override;
  QStringList ReadSectionValues(const QString& Section) override;
  bool SectionExists(const QString& Section) override;
  bool ValueExists(const QString& Section, const QString& Ident) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;

private:
  rasteron::TIniFile& File();
  void Prepare();

  QString fileName_;
  QString path_;
  std::unique_ptr<rasteron::TIniFile> file_;
  QByteArray stamp_;  // what the file looked like when read
};

}  // namespace platform
