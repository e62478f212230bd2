// Every worked example given for the kit's string, min/max and settings
// helpers, in one table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QFile>

#include "components/kit/apputils.h"
#include "components/kit/strutils.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "tests/support/env.h"

namespace examples_test {

using namespace kit;

namespace {

// The class name becomes part of the section name that GetDefaultSection returns, so the expected
// texts start with TMyForm. Q_OBJECT gives the class its own name in Qt's meta-object system and
// calls for the moc include at the end of the file.
class TMyForm : public platform::TForm {
  Q_OBJECT
public:
  using TForm::TForm;
};

std::string S(const QString& s) { return s.toStdString(); }
// Results are compared as text, so one table can hold strings, counts and yes-or-no answers.
std::string B(bool b) { return b ? "true" : "false"; }

// The INI file's line for one value written through IniWriteString.
std::string IniLine(const QString& value) {
  test_support::TempDir dir;
  platform::TIniFile ini(QString::fromStdString(dir / "t.ini"));
  kit::IniWriteString(&ini, QStringLiteral("S"), QStringLiteral("K"), value);
  // The INI object is still alive here, so the value must have reached the disk by the time
  // IniWriteString returns.
  QFile f(ini.Path());
  if (!f.open(QIODevice::ReadOnly)) return "(no file)";
  return f.readAll().split('\n').value(1).toStdString();
}

// The registry value written through IniWriteString.
std::string RegValue(const QString& value) {
  test_support::SettingsFolder settings;
  std::string r;
  {
    // The inner block ends both registry objects before the settings folder goes; the result is
    // kept in r outside it.
    platform::TRegIniFile ini(QStringLiteral("Software\\Examples"));
    kit::IniWriteString(&ini, QStringLiteral("S"), QStringLiteral("K"), value);
    platform::TRegistry reg;
    // The key is opened without being created, so a write that landed elsewhere shows up as "(no
    // key)" and not as an empty value.
    r = reg.OpenKey(QStringLiteral("Software\\Examples\\S"), false) ? S(reg.ReadString(QStringLiteral("K")))
                                                                    : "(no key)";
  }
  return r;
}

// The two kinds give different sections: a control with a parent yields form class and name run
// together, while a timer, which has an owner but no parent, yields them with a dot between.
std::string Section(bool control) {
  TMyForm form(nullptr);
  if (control) {
    auto* box = new platform::TListBox(&form);
    box->SetName(QStringLiteral("ListBox1"));
    box->SetParent(&form);
    return S(kit::GetDefaultSection(box));
  }
  auto* timer = new platform::TTimer(&form);
  timer->SetName(QStringLiteral("Timer1"));
  return S(kit::GetDefaultSection(timer));
}

// One row of the table. The result is a function, so the helper runs inside the loop, next to the
// name that is printed when the row fails.
struct Example {
  const char* what;
  std::function<std::string()> got;
  std::string want;
};

// Space, comma and semicolon separate words, so a text made of these alone counts 0 words.
const TCharSet kDelims = CharSet(" ,;");

// Some rows guard a rule. ReplaceStr must not search its own output, or replacing a by aa would
// not end. FindPart counts from 1, so b?d in abcde is at 2. 1994 splits into M, CM, XC and IV.
// RomanToInt takes small letters and answers 0 for a letter that is no numeral.
TEST(Examples, EveryWorkedExampleHolds) {
  // Quoted values get a second pair of quotes in an INI file but go into the registry unchanged.
  // StrToIniStr turns a CR LF pair or a lone LF into one mark, and the way back makes CR LF of it,
  // so a lone LF does not return as it was.
  const Example table[] = {
      {"ReplaceStr a by aa in aa", [] { return ReplaceStr("aa", "a", "aa"); }, "aaaa"},
      {"WordCount of nothing", [] { return std::to_string(WordCount("", kDelims)); }, "0"},
      {"WordCount of delimiters only", [] { return std::to_string(WordCount(" ,; ,", kDelims)); }, "0"},
      {"ExtractWord beyond the last", [] { return ExtractWord(3, "one two", kDelims); }, ""},
      {"IsWild abc a*c", [] { return B(IsWild("abc", "a*c", false)); }, "true"},
      {"IsWild abc a?c", [] { return B(IsWild("abc", "a?c", false)); }, "true"},
      {"IsWild abc *", [] { return B(IsWild("abc", "*", false)); }, "true"},
      {"IsWild abc a*d", [] { return B(IsWild("abc", "a*d", false)); }, "false"},
      {"IsWild abc empty mask", [] { return B(IsWild("abc", "", false)); }, "false"},
      {"IsWild abc a**c", [] { return B(IsWild("abc", "a**c", false)); }, "true"},
      {"FindPart b?d in abcde", [] { return std::to_string(FindPart("b?d", "abcde")); }, "2"},
      {"IntToRoman 1994", [] { return IntToRoman(1994); }, "MCMXCIV"},
      {"RomanToInt mcmxciv", [] { return std::to_string(RomanToInt("mcmxciv")); }, "1994"},
      {"RomanToInt MXQ", [] { return std::to_string(RomanToInt("MXQ")); }, "0"},
      {"Numb2USA 123", [] { return Numb2USA("123"); }, "123"},
      {"Numb2USA 1234", [] { return Numb2USA("1234"); }, "1,234"},
      {"Numb2USA 1234567", [] { return Numb2USA("1234567"); }, "1,234,567"},
      {"Dec2Numb 255, 4 digits, base 16", [] { return Dec2Numb(255, 4, 16); }, "00FF"},
      {"IntToBin 5, 8 digits, spaces every 4", [] { return IntToBin(5, 8, 4); }, " 0000 0101"},
      {"XorDecode of XorEncode", [] { return XorDecode("key", XorEncode("key", "secret text")); }, "secret text"},
      {"IniWriteString plain into an INI file", [] { return IniLine(QStringLiteral("plain")); }, "K=plain"},
      {"IniWriteString double-quoted into an INI file", [] { return IniLine(QStringLiteral("\"q\"")); }, "K=\"\"q\"\""},
      {"IniWriteString single-quoted into an INI file", [] { return IniLine(QStringLiteral("'q'")); }, "K=\"'q'\""},
      {"IniWriteString double-quoted into the registry", [] { return RegValue(QStringLiteral("\"q\"")); }, "\"q\""},
      {"IniWriteString single-quoted into the registry", [] { return RegValue(QStringLiteral("'q'")); }, "'q'"},
      {"StrToIniStr a CR LF b", [] { return S(kit::StrToIniStr(QStringLiteral("a\r\nb"))); }, "a\\nb"},
      {"StrToIniStr a LF LF b", [] { return S(kit::StrToIniStr(QStringLiteral("a\n\nb"))); }, "a\\n\\nb"},
      {"IniStrToStr a \\n b", [] { return S(kit::IniStrToStr(QStringLiteral("a\\nb"))); }, "a\r\nb"},
      {"GetDefaultSection of a list box", [] { return Section(true); }, "TMyFormListBox1"},
      {"GetDefaultSection of a timer", [] { return Section(false); }, "TMyForm.Timer1"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run can report several failing rows.
  for (const Example& e : table) EXPECT_EQ(e.got(), e.want) << e.what;
}

}  // namespace

}  // namespace examples_test

#include "examples_test.moc"
