// The current language: the "[Messages]" table that LangText and
// LangMessageBox look up, and the form sections that TranslateForm applies to
// components' published properties. The decoded file stays in memory.
#pragma once

#include <string>

#include <QString>
#include <QStringList>

namespace platform {
class TComponent;
}

namespace docking {
class TTreeScanner;
}

namespace pixmora {

class TLang {
public:
  TLang();
  ~TLang();
  TLang(const TLang&) = delete;
  TLang& operator=(const TLang&) = delete;

  // Decodes the language's file and reads its "[Messages]" section. A file
  // that is missing or damaged shows "Can't Load Language File" and keeps
  // the table there was.
  void Load(const QString& language);
  // Applies the section (given with its brackets, matched exactly) to the
  // components. A property that does not take its value (an integer that is
  // no number) raises EConvertError.
  void TranslateForm(const QString& section);

  // The decoded text of the last file loaded; empty before.
  const std::string& Text() const { return text_; }

  // The "[Messages]" keys and texts in file order, and the languages found.
  QStringList LangKeys, LangTexts, LangFiles;

private:
  void ApplyEntry(const QString& name, const QString& value);

  std::string text_;
  platform::TComponent* rootForm_ = nullptr;
};

// The program's language, made by LoadSettings; null before.
extern TLang* Lang;

// The language file's path: "<language>.lng" beside the program, else in
// share/pixmora/lang, names compared ignoring case; empty when there is none.
QString FindLanguageFile(const QString& language);

// When "Language" is set: loads it and applies "[Translations]".
void LoadLanguage();

// The text of the first "[Messages]" entry with exactly this key; the key
// itself when there is none or its text is empty.
std::string LangText(const std::string& key);
std::string LangText(const char* key);
QString LangText(const QString& key);

// A message box with the texts of two keys; returns the button pressed.
int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags);

// The tree scanner's file-found callback of the start-up scan for "*.lng":
// the base name with its first letter upper case and the rest lower case
// goes into Lang's LangFiles, once.
void AddLanguageFile(platform::TComponent* Sender);

// Scans the program's folder and share/pixmora/lang for language files.
void ScanLanguageFiles(docking::TTreeScanner& scanner);

}  // namespace pixmora
