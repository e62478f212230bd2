/*
 * Runs the free settings functions against an INI file object, a registry-backed object and two
 * arguments they must refuse, then checks line-break escaping and the default names for files,
 * keys and sections. The settings tests send the same calls through a base-class pointer, so both
 * kinds of storage must give the same answers. The naming test works on global hooks, global flags
 * and the application title; it changes them step by step and puts them back, so its expectations
 * hold only in the order written.
 */
#include <gtest/gtest.h>

#include "components/kit/apputils.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "tests/support/env.h"

namespace apputils_test {

using namespace kit;

namespace {

// The form is never given a name, so the section TSetupForm expected below can only come from its
// class. Q_OBJECT makes Qt's meta-object report this class instead of the base.
class TSetupForm : public platform::TForm {
  Q_OBJECT
public:
  using TForm::TForm;
};

// Settings of neither kind: the settings calls must leave it alone.
class OtherSettings : public platform::TCustomIniFile {
public:
  QString FileName() const override { return QStringLiteral("other"); }
  QString ReadString(const QString&, const QString&, const QString&) override {
    // Counted although it only reads: the settings functions must decide from the object's type
    // and not ask it anything.
    ++calls;
    return QStringLiteral("other");
  }
  void WriteString(const QString&, const QString&, const QString&) override { ++calls; }
  // The braces pick the list constructor that takes a size and a value, so the first call would
  // return a single x, which would show up in the caller's list.
  QStringList ReadSection(const QString&) override { return {++calls, QStringLiteral("x")}; }
  QStringList ReadSections() override { return {++calls, QStringLiteral("x")}; }
  QStringList ReadSectionValues(const QString&) override { return {}; }
  void EraseSection(const QString&) override { ++calls; }
  void DeleteKey(const QString&, const QString&) override { ++calls; }
  int calls = 0;
};

class Settings : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so this member exists before the test body starts
  // and goes only after the settings objects local to the body are destroyed.
  test_support::SettingsFolder settings_;
};

TEST_F(Settings, QuotedValuesComeBackWholeFromBothKinds) {
  platform::TIniFile ini(QStringLiteral("quotes.ini"));
  platform::TRegIniFile reg(QStringLiteral("Software\\Quotes"));
  // Windows profile reads drop a matching pair of quotes around a value, so the list covers full
  // pairs of both sorts, an empty pair, a lone quote, an unmatched one and quotes that do not
  // touch the ends. The plain value is the control.
  const QString values[] = {QStringLiteral("plain"),    QStringLiteral("\"double\""),
                            QStringLiteral("'single'"), QStringLiteral("\""),
                            QStringLiteral("''"),       QStringLiteral("\"open"),
                            QStringLiteral("'mixed\""), QStringLiteral("in \"the\" middle")};
  for (platform::TCustomIniFile* settings :
       {static_cast<platform::TCustomIniFile*>(&ini), static_cast<platform::TCustomIniFile*>(&reg)}) {
    // The index is also the item name, so the counter restarts before the reading pass to pair
    // each value with the name it was written under.
    int i = 0;
    for (const QString& v : values) IniWriteString(settings, QStringLiteral("Q"), QString::number(i++), v);
    i = 0;
    // Reading starts only after all values are written, so an item overwriting another would show.
    // The section is written as Q and read as q: the lookup must ignore case.
    for (const QString& v : values)
      EXPECT_EQ(IniReadString(settings, QStringLiteral("q"), QString::number(i++), QString()), v)
          << settings->FileName().toStdString() << ": " << v.toStdString();
  }
}

TEST_F(Settings, OneSetOfCallsServesBothKindsAndNothingElse) {
  platform::TIniFile ini(QStringLiteral("calls.ini"));
  platform::TRegIniFile reg(QStringLiteral("Software\\Calls"));
  for (platform::TCustomIniFile* s :
       {static_cast<platform::TCustomIniFile*>(&ini), static_cast<platform::TCustomIniFile*>(&reg)}) {
    IniWriteInteger(s, QStringLiteral("Nums"), QStringLiteral("Count"), -12);
    IniWriteBool(s, QStringLiteral("Nums"), QStringLiteral("On"), true);
    // Gone and Kept exist for the two kinds of removal: one section is erased whole, the other
    // loses one of its two items.
    IniWriteString(s, QStringLiteral("Gone"), QStringLiteral("x"), QStringLiteral("y"));
    IniWriteString(s, QStringLiteral("Kept"), QStringLiteral("a"), QStringLiteral("1"));
    IniWriteString(s, QStringLiteral("Kept"), QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(IniReadInteger(s, QStringLiteral("nums"), QStringLiteral("count"), 0), -12);
    EXPECT_TRUE(IniReadBool(s, QStringLiteral("Nums"), QStringLiteral("On"), false));
    // The default is an unlikely number, so a failed lookup that answered zero would be noticed.
    EXPECT_EQ(IniReadInteger(s, QStringLiteral("Nums"), QStringLiteral("Missing"), 77), 77);
    IniEraseSection(s, QStringLiteral("Gone"));
    IniDeleteKey(s, QStringLiteral("Kept"), QStringLiteral("a"));
    QStringList sections;
    // Sections come back in the order they were first written, Nums, Gone, Kept, less the erased
    // Gone.
    IniReadSections(s, sections);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Nums"), QStringLiteral("Kept")})) << s->FileName().toStdString();
    EXPECT_EQ(IniReadString(s, QStringLiteral("Kept"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(IniReadString(s, QStringLiteral("Kept"), QStringLiteral("b"), QString()), QStringLiteral("2"));
  }
  // The registry keeps the numbers as text.
  platform::TRegistry raw;
  // The false asks the registry not to create the key, so a successful open shows that the earlier
  // writes made it. The reads below need the open key, hence ASSERT.
  ASSERT_TRUE(raw.OpenKey(QStringLiteral("Software\\Calls\\Nums"), false));
  EXPECT_EQ(raw.ReadString(QStringLiteral("Count")), QStringLiteral("-12"));
  EXPECT_EQ(raw.ReadString(QStringLiteral("On")), QStringLiteral("1"));

  OtherSettings other;
  // Filled beforehand so that a call that merely clears the list fails as well as one that adds to
  // it.
  QStringList untouched{QStringLiteral("keep")};
  // The second round passes a null pointer, which must give the same defaults and do nothing on
  // writes.
  for (platform::TCustomIniFile* s :
       {static_cast<platform::TCustomIniFile*>(&other), static_cast<platform::TCustomIniFile*>(nullptr)}) {
    EXPECT_EQ(IniReadString(s, QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(IniReadInteger(s, QStringLiteral("S"), QStringLiteral("I"), 5), 5);
    EXPECT_TRUE(IniReadBool(s, QStringLiteral("S"), QStringLiteral("I"), true));
    IniWriteString(s, QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("v"));
    IniWriteInteger(s, QStringLiteral("S"), QStringLiteral("I"), 1);
    IniWriteBool(s, QStringLiteral("S"), QStringLiteral("I"), true);
    IniEraseSection(s, QStringLiteral("S"));
    IniDeleteKey(s, QStringLiteral("S"), QStringLiteral("I"));
    IniReadSections(s, untouched);
  }
  EXPECT_EQ(other.calls, 0);
  EXPECT_EQ(untouched, QStringList{QStringLiteral("keep")});
}

TEST(IniEscaping, LineBreaksAndTheLengthLimit) {
  // Each of the pairs LF CR and CR LF counts as one break, as does a lone CR or LF. After c come
  // CR LF and then LF, which makes two breaks.
  EXPECT_EQ(StrToIniStr(QStringLiteral("a\n\rb\rc\r\n\nd")), QStringLiteral("a\\nb\\nc\\n\\nd"));
  // Only a backslash followed by n is turned into CR LF. The doubled backslash is not folded into
  // one and the last one, with nothing after it, stays.
  EXPECT_EQ(IniStrToStr(QStringLiteral("\\n\\\\x\\")), QStringLiteral("\r\n\\\\x\\"));
  // The limit is on the input: 4096 line feeds are accepted although each becomes two characters,
  // giving 8192. One character more throws.
  const QString limit(4096, u'\n');
  EXPECT_EQ(StrToIniStr(limit).size(), 8192);
  const QString over(4097, u'x');
  for (auto f : {&StrToIniStr, &IniStrToStr}) {
    try {
      f(over);
      // Reached only when the call did not throw.
      FAIL();
    } catch (const platform::Exception& e) {
      EXPECT_STREQ(e.what(), "Line too long");
    }
  }
}

TEST(DefaultNames, IniNameRegistryKeyAndSections) {
  // The executable is kit_tests.
  EXPECT_EQ(GetDefaultIniName(), QStringLiteral("kit_tests.INI"));
  OnGetDefaultIniName = [] { return QStringLiteral("mine.ini"); };
  EXPECT_EQ(GetDefaultIniName(), QStringLiteral("mine.ini"));
  OnGetDefaultIniName = nullptr;

  EXPECT_EQ(GetDefaultIniRegKey(), QStringLiteral("Software\\kit_tests"));
  // The title set next has no effect on the key yet, because RegUseAppTitle is still false.
  DefCompanyName = QStringLiteral("Dorvain");
  platform::Application()->SetTitle(QStringLiteral("PX"));
  EXPECT_EQ(GetDefaultIniRegKey(), QStringLiteral("Software\\Dorvain\\kit_tests"));
  RegUseAppTitle = true;
  EXPECT_EQ(GetDefaultIniRegKey(), QStringLiteral("Software\\Dorvain\\PX"));
  // With an empty title the executable's name is used again, even though the flag asks for the
  // title.
  platform::Application()->SetTitle(QString());
  EXPECT_EQ(GetDefaultIniRegKey(), QStringLiteral("Software\\Dorvain\\kit_tests"));
  RegUseAppTitle = false;
  DefCompanyName.clear();

  EXPECT_EQ(GetDefaultSection(nullptr), QString());
  TSetupForm form(nullptr);
  EXPECT_EQ(GetDefaultSection(&form), QStringLiteral("TSetupForm"));
  // A control on a panel of the form still takes the form's name.
  auto* panel = new platform::TPanel(&form);
  panel->SetName(QStringLiteral("Panel1"));
  panel->SetParent(&form);
  auto* box = new platform::TCheckBox(&form);
  box->SetName(QStringLiteral("Check"));
  box->SetParent(panel);
  // The section is the form's class name followed by the control's own name; the panel between
  // them leaves no trace.
  EXPECT_EQ(GetDefaultSection(box), QStringLiteral("TSetupFormCheck"));
  // Off any form: after its parent's name, or alone.
  platform::TPanel loose(nullptr);
  loose.SetName(QStringLiteral("Loose"));
  platform::TLabel label(nullptr);
  label.SetName(QStringLiteral("Label1"));
  EXPECT_EQ(GetDefaultSection(&label), QStringLiteral("Label1"));
  label.SetParent(&loose);
  EXPECT_EQ(GetDefaultSection(&label), QStringLiteral("LooseLabel1"));
  label.SetParent(nullptr);
  // A component owned by something other than a form: its name.
  platform::TTimer owned(panel);
  // The timer's owner is the panel. Being a later local than the form, the timer is destroyed
  // first, before the form and the panel it owns.
  owned.SetName(QStringLiteral("Tick"));
  EXPECT_EQ(GetDefaultSection(&owned), QStringLiteral("Tick"));
}

}  // namespace

}  // namespace apputils_test

#include "apputils_test.moc"
