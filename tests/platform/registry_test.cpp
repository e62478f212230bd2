/*
 * Exercises the file-backed registry and the two ini classes from outside: tests write through one
 * object, then check through a second object, the raw file bytes or a fresh regstore::Store.
 * Objects in the process share one in-memory state, so a change is visible to other objects before
 * it is on disk, while a fresh Store sees only what a close has written. Failures are provoked
 * with the commit hook, which can throw before the rename, and observed with the problem handler.
 * Both are process-wide settings, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QFile>

#include "platform/registry.h"
#include "tests/support/env.h"

namespace registry_test {

using namespace platform;

namespace {

// Each test gets a settings folder of its own, so the tests also hold when
// the program runs them all in one process.
class Registry : public ::testing::Test {
protected:
  // The tests install lambdas that capture their own locals by reference. Those locals are gone
  // once the test body returns, so a callback left installed would write into dead variables
  // during a later test.
  void TearDown() override {
    regstore::SetRegistryCommitHook(nullptr);
    regstore::SetRegistryProblemHandler(nullptr);
  }
  // Each root key has its own store file, named after the root. The default is the root that a
  // TRegistry uses here when no SetRootKey call is made.
  QString StoreFile(const char* root = "HKEY_CURRENT_USER") const {
    return Dir() + u'/' + QLatin1String(root) + QStringLiteral(".reg");
  }
  // A missing or unopenable file reads as empty bytes, so a comparison of two reads proves
  // something only if one of them is known to hold text.
  QByteArray ReadFile(const QString& name) const {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The ASSERT returns from this helper alone, not from the calling test. The QFile destructor
  // closes and flushes, so the bytes are on disk when the call returns.
  void WriteFile(const QString& name, const QByteArray& text) const {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Hidden files and folders are listed as well, so a leftover temporary file shows up even if its
  // name starts with a dot.
  QStringList Entries() const {
    return QDir(Dir()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  QString Dir() const { return QString::fromStdString(settings_.path()); }

  test_support::SettingsFolder settings_;
};

// Order is checked twice, first from memory through the registry object and then from the file,
// because the order has to survive both writing and parsing.
TEST_F(Registry, TwelveValuesAndSubkeysEnumerateInCreationOrderAcrossAReload) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Order"), true));
  // Names chosen so that no sorting (by case, by letter) could give this order.
  const QStringList names = {QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("m"),
                             QStringLiteral("B"),    QStringLiteral("y2"),    QStringLiteral("y10"),
                             QStringLiteral("a"),    QStringLiteral("ZZ"),    QStringLiteral("Kilo"),
                             QStringLiteral("c"),    QStringLiteral("Beta"),  QStringLiteral("0")};
  // Indexes 0, 3, 6 and 9 become integers and the rest strings, so order is tested over mixed
  // types. Each value also gets a subkey, created in the same sequence.
  for (int i = 0; i < names.size(); ++i) {
    if (i % 3 == 0) reg.WriteInteger(names[i], i);
    else reg.WriteString(names[i], QString::number(i));
    ASSERT_TRUE(reg.CreateKey(names[i] + QStringLiteral("Key")));
  }
  // Overwriting a value (with another type and spelling) keeps its place.
  reg.WriteString(QStringLiteral("ALPHA"), QStringLiteral("again"));
  QStringList got;
  reg.GetValueNames(got);
  // The comparison is case-sensitive, so it also proves that writing \"ALPHA\" left the first
  // spelling \"Alpha\" in place and added no thirteenth value.
  EXPECT_EQ(got, names);
  // The list still holds the value names here. The comparison below passes only if GetKeyNames
  // replaces the old content instead of appending to it.
  reg.GetKeyNames(got);
  QStringList keys;
  for (const QString& n : names) keys << n + QStringLiteral("Key");
  EXPECT_EQ(got, keys);

  // What a later run reads from the file.
  reg.CloseKey();
  // A Store built directly on the path parses the file itself, so it needs the CloseKey before it
  // to have written the changes. The lookup path is spelled in other case than the stored key on
  // purpose.
  regstore::Store fresh(StoreFile());
  const regstore::Key* k = fresh.Find({QStringLiteral("software"), QStringLiteral("ORDER")});
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->values.size(), size_t(12));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(k->values[size_t(i)].name, names[i]);
  EXPECT_EQ(k->Find(QStringLiteral("alpha"))->text, QStringLiteral("again"));
  EXPECT_EQ(k->Find(QStringLiteral("zeta"))->dword, 0u);
  ASSERT_EQ(k->subkeys.size(), size_t(12));
  EXPECT_EQ(k->subkeys[11]->name, QStringLiteral("0Key"));
}

// Two objects are open on one key: what a wrote must be visible to b without a closing first, and
// under any mix of case.
TEST_F(Registry, KeyNamesIgnoreCaseKeepTheirFirstSpellingAndALeadingBackslash) {
  TRegistry a;
  ASSERT_TRUE(a.OpenKey(QStringLiteral("\\Software\\X"), true));
  a.WriteString(QStringLiteral("Name"), QStringLiteral("one"));
  TRegistry b;
  ASSERT_TRUE(b.OpenKey(QStringLiteral("software\\x"), false));
  EXPECT_EQ(b.ReadString(QStringLiteral("NAME")), QStringLiteral("one"));
  EXPECT_TRUE(b.KeyExists(QStringLiteral("\\SOFTWARE\\x\\")));
  b.CloseKey();
  ASSERT_TRUE(b.OpenKey(QStringLiteral("Software"), false));
  QStringList keys;
  b.GetKeyNames(keys);
  EXPECT_EQ(keys, QStringList{QStringLiteral("X")});
  // The header appears exactly once, so opening \"software\\\\x\" found the existing key and made
  // no second one. Object a is still open, yet its key is already in the file once b has closed.
  EXPECT_EQ(ReadFile(StoreFile()).count("[Software\\X]"), 1);

  // Relative to the open key, or from the root after "\".
  ASSERT_TRUE(b.OpenKey(QStringLiteral("X\\Deeper"), true));
  // The path is joined from the open key \"Software\" and the relative \"X\\\\Deeper\". The
  // leading backslash in the next call drops that prefix, which leaves just \"Other\".
  EXPECT_EQ(b.CurrentPath(), QStringLiteral("Software\\X\\Deeper"));
  ASSERT_TRUE(b.OpenKey(QStringLiteral("\\Other"), true));
  EXPECT_EQ(b.CurrentPath(), QStringLiteral("Other"));
  // Names that cannot be keys.
  EXPECT_FALSE(b.OpenKey(QStringLiteral("\\a\\\\b"), true));
  EXPECT_FALSE(b.OpenKey(QStringLiteral("\\bad\nname"), true));
  // Both refused names, one with an empty part between two backslashes and one with a line break,
  // leave the previously open key current.
  EXPECT_EQ(b.CurrentPath(), QStringLiteral("Other"));
}

// Values are typed strictly: even the string \"12\", which looks like a number, is refused by
// ReadInteger. Callers that want conversion must do it themselves.
TEST_F(Registry, ReadingAValueAsAnotherTypeFails) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Types"), true));
  reg.WriteInteger(QStringLiteral("Int"), -5);
  reg.WriteString(QStringLiteral("Str"), QStringLiteral("12"));
  const unsigned char bytes[3] = {1, 0, 255};
  reg.WriteBinaryData(QStringLiteral("Bin"), bytes, 3);
  reg.WriteFloat(QStringLiteral("Float"), 2.5);

  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Int")), -5);
  EXPECT_EQ(reg.ReadString(QStringLiteral("Str")), QStringLiteral("12"));
  EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Float")), 2.5);
  unsigned char buf[3] = {};
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Bin"), buf, 3), 3);
  EXPECT_EQ(buf[2], 255);
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Int")), rdInteger);
  // The text \"12\" has two characters, yet its size is 3, because the terminating zero is
  // counted. A missing value gives -1, which keeps it apart from an empty one.
  EXPECT_EQ(reg.GetDataSize(QStringLiteral("Str")), 3);
  EXPECT_EQ(reg.GetDataSize(QStringLiteral("None")), -1);

  EXPECT_THROW(reg.ReadString(QStringLiteral("Int")), ERegistryException);
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("Str")), ERegistryException);
  EXPECT_THROW(reg.ReadBool(QStringLiteral("Bin")), ERegistryException);
  EXPECT_THROW(reg.ReadFloat(QStringLiteral("Bin")), ERegistryException);
  EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("Str"), buf, 3), ERegistryException);
  // Three bytes are stored and the buffer takes two. The read throws instead of handing back a
  // shortened value.
  EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("Bin"), buf, 2), ERegistryException);
  // Missing values: text reads empty, numbers fail, binary reads nothing.
  EXPECT_EQ(reg.ReadString(QStringLiteral("None")), QString());
  // The catch is written out because the exact message is checked, value name included, which
  // EXPECT_THROW cannot do. FAIL covers the case where nothing is thrown.
  try {
    reg.ReadInteger(QStringLiteral("None"));
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'None'");
  }
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("None"), buf, 3), 0);
  // Writing needs an open, writable key.
  reg.CloseKey();
  // Without an open key there is nowhere to write. The read-only open that follows finds the key
  // but refuses the write, and for a missing key it returns false.
  EXPECT_THROW(reg.WriteInteger(QStringLiteral("Int"), 1), ERegistryException);
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Types")));
  EXPECT_THROW(reg.WriteString(QStringLiteral("Str"), QString()), ERegistryException);
  EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Missing")));
}

// The hook runs after the temporary file is written and before the rename. Throwing there stands
// in for a full disk at the last moment where the old file can still be kept.
TEST_F(Registry, AnInterruptedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Safe"), true));
  reg.WriteString(QStringLiteral("Kept"), QStringLiteral("old"));
  reg.CloseKey();
  const QByteArray before = ReadFile(StoreFile());
  // Rules out an empty read, which would make the later comparisons with this copy pass without a
  // file.
  ASSERT_TRUE(before.contains("\"old\""));
  const QStringList files = Entries();

  QString temp;
  regstore::SetRegistryCommitHook([&](const QString& name) {
    temp = name;
    EXPECT_TRUE(QFile::exists(name));  // written in full, not yet renamed
    throw rasteron::EWriteError("No space left on device");
  });
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Safe"), false));
  reg.WriteString(QStringLiteral("Kept"), QStringLiteral("new"));
  reg.CreateKey(QStringLiteral("Added"));
  // The hook's EWriteError reaches the caller as ERegistryException, so users of the registry need
  // to catch one type only. The name captured in temp then shows that the hook really ran.
  EXPECT_THROW(reg.CloseKey(), ERegistryException);
  EXPECT_FALSE(temp.isEmpty());
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(Entries(), files);

  // Freed with changes it cannot write: reported, not thrown.
  QStringList reports;
  regstore::SetRegistryProblemHandler([&](const QString&, const QString& problem) { reports << problem; });
  {
    // The block frees this object with its change unwritten and the hook still throwing. A
    // destructor has no way to pass the failure on, so it goes to the problem handler, once.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey(QStringLiteral("Software\\Safe"), false));
    other.WriteInteger(QStringLiteral("More"), 1);
  }
  EXPECT_EQ(reports.size(), 1);
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(Entries(), files);

  // The changes wait in the program and reach the disk with the next flush.
  regstore::SetRegistryCommitHook(nullptr);
  // This path has no leading backslash, so it would be taken relative to a key still open. That it
  // resolves from the root shows the failed CloseKey did close the key.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Safe"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Kept")), QStringLiteral("new"));
  // reg has written nothing since reopening, yet its close writes the pending changes of both
  // objects: \"Kept\" and \"Added\" from reg, \"More\" from the freed one.
  reg.CloseKey();
  regstore::Store fresh(StoreFile());
  const regstore::Key* k = fresh.Find({QStringLiteral("Software"), QStringLiteral("Safe")});
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Find(QStringLiteral("Kept"))->text, QStringLiteral("new"));
  EXPECT_EQ(k->Find(QStringLiteral("More"))->dword, 1u);
  EXPECT_NE(k->Sub(QStringLiteral("added")), nullptr);
}

TEST_F(Registry, DeletingAKeyRemovesEverythingBelowIt) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tree\\A\\B"), true));
  reg.WriteInteger(QStringLiteral("v"), 1);
  // B is still the open key here. Without the leading backslash this would create a second
  // Software tree below it.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Tree\\C"), true));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Tree"), false));
  reg.WriteInteger(QStringLiteral("w"), 2);
  reg.CloseKey();
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("software\\tree\\a")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Tree\\A\\B")));
  // The key went with the first call, so a second delete returns false and does not throw.
  EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Software\\Tree\\A")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tree"), false));
  QStringList names;
  reg.GetKeyNames(names);
  EXPECT_EQ(names, QStringList{QStringLiteral("C")});
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("w")), 2);
  // A key open elsewhere when it is deleted: reads find nothing, writes fail.
  TRegistry other;
  ASSERT_TRUE(other.OpenKey(QStringLiteral("Software\\Tree\\C"), false));
  // Deletes an ancestor of the keys that both objects have open, so reg's own current key
  // disappears as well.
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Software")));
  EXPECT_FALSE(other.ValueExists(QStringLiteral("x")));
  EXPECT_THROW(other.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software")));
}

// The odd string is used both as a name and as a text, since each has to be escaped in the file.
// It contains the format's own marks: quotes, backslashes, a line break and \"]=[\".
TEST_F(Registry, TextsNamesAndBytesSurviveTheFile) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral(".jpg"), true));
  const QString odd = QStringLiteral("a \"quoted\" \\path\\\nnext\tline \x01 \u00e9\u4e2d ]=[");
  reg.WriteString(QString(), QStringLiteral("Pixmora"));  // the default value
  reg.WriteString(odd, odd);
  reg.WriteExpandString(QStringLiteral("exp"), QStringLiteral("%HOME%"));
  // A null pointer is accepted together with size 0. The value must come back as present, binary
  // and empty, not as missing.
  reg.WriteBinaryData(QStringLiteral("empty"), nullptr, 0);
  reg.WriteInteger(QStringLiteral("neg"), -1);
  reg.CloseKey();

  EXPECT_FALSE(QFile::exists(StoreFile()));  // each root key has its own file
  regstore::Store fresh(StoreFile("HKEY_CLASSES_ROOT"));
  const regstore::Key* k = fresh.Find({QStringLiteral(".JPG")});
  ASSERT_NE(k, nullptr);
  // Values come back in the order written, so index 0 is the unnamed default and index 4 is
  // \"neg\". The integer -1 is held as unsigned 32 bits, hence 0xFFFFFFFF.
  ASSERT_EQ(k->values.size(), size_t(5));
  EXPECT_EQ(k->values[0].name, QString());
  EXPECT_EQ(k->values[0].text, QStringLiteral("Pixmora"));
  EXPECT_EQ(k->values[1].name, odd);
  EXPECT_EQ(k->values[1].text, odd);
  EXPECT_EQ(k->values[2].type, rdExpandString);
  EXPECT_EQ(k->values[3].type, rdBinary);
  EXPECT_TRUE(k->values[3].data.isEmpty());
  EXPECT_EQ(k->values[4].dword, 0xFFFFFFFFu);
}

TEST_F(Registry, ADamagedFileIsReportedSetAsideAndWhatReadsIsKept) {
  QStringList reports;
  regstore::SetRegistryProblemHandler([&](const QString&, const QString& problem) { reports << problem; });
  WriteFile(StoreFile(),
            "PIXMORA REGISTRY 1\n"
            "[Software\\Good]\n"
            "\"a\"=\"kept\"\n"
            "\"b\"=dword:zz\n"
            "\"c\"=\"unterminated\n"
            "[Software\\Also]\n"
            "\"d\"=dword:0000002a\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Good"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("a")), QStringLiteral("kept"));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("b")));
  // Both bad lines arrive in one report, since the handler is called per damaged file and not per
  // line.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(QStringLiteral("line 4"))) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("line 5"))) << reports[0].toStdString();
  // The damaged file is kept beside; the store file holds what was read.
  EXPECT_TRUE(ReadFile(StoreFile() + QStringLiteral(".damaged")).contains("unterminated"));
  regstore::Store fresh(StoreFile());
  const regstore::Key* also = fresh.Find({QStringLiteral("Software"), QStringLiteral("Also")});
  ASSERT_NE(also, nullptr);
  // The file holds hexadecimal 2a, which is 2 * 16 + 10 = 42. The value survived the rewrite of
  // the store file.
  EXPECT_EQ(also->Find(QStringLiteral("d"))->dword, 42u);

  // Some other file under the store's name, and a second damage: a new name.
  WriteFile(StoreFile(), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software")));
  EXPECT_EQ(reports.size(), 2);
  EXPECT_TRUE(QFile::exists(StoreFile() + QStringLiteral(".damaged.2")));
  reg.CloseKey();
  EXPECT_TRUE(reg.OpenKey(QStringLiteral("Software"), true));
}

// A directory in the file's place fails to read without being damaged text. Treating it as an
// empty store would let the next write replace data that was merely unreadable, so creating a key
// throws.
TEST_F(Registry, AFileThatCannotBeReadIsLeftAloneAndWritesAreRefused) {
  QStringList reports;
  regstore::SetRegistryProblemHandler([&](const QString&, const QString& problem) { reports << problem; });
  ASSERT_TRUE(QDir().mkpath(StoreFile()));  // opens, but does not read
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software"), false));
  EXPECT_THROW(reg.OpenKey(QStringLiteral("Software"), true), ERegistryException);
  // Two open attempts hit the same unreadable file, but the problem is reported once.
  EXPECT_EQ(reports.size(), 1);
  EXPECT_TRUE(QFileInfo(StoreFile()).isDir());
}

TEST_F(Registry, ChangesOfTheFileByAnotherProgramAreSeen) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Shared"), true));
  reg.WriteInteger(QStringLiteral("mine"), 1);
  reg.CloseKey();
  // The key is open before the file is swapped, so the reads below show that an open object
  // notices the new content without reopening.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Shared"), false));
  // Another process rewrites the file (through a rename, as the store does).
  const QString other = StoreFile() + QStringLiteral(".other");
  WriteFile(other, "PIXMORA REGISTRY 1\n[Software\\Shared]\n\"mine\"=dword:00000001\n\"theirs\"=\"2\"\n");
  // The C function is used because it replaces an existing target, while QFile::rename refuses to.
  ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(StoreFile()).constData()), 0);
  EXPECT_EQ(reg.ReadString(QStringLiteral("theirs")), QStringLiteral("2"));
  reg.WriteInteger(QStringLiteral("third"), 3);
  reg.CloseKey();
  const QByteArray text = ReadFile(StoreFile());
  // The write of \"third\" was added to the other program's content. Writing from a stale copy
  // would have dropped \"theirs\".
  EXPECT_TRUE(text.contains("\"theirs\"")) << text.constData();
}

// The ini class writes numbers and booleans as text, but reads accept real integers too. The plain
// registry object adds such values between the two ini objects to test that.
TEST_F(Registry, TheRegistryIniFileKeepsSectionsAsSubkeysAndNumbersAsText) {
  {
    TRegIniFile ini(QStringLiteral("\\Software\\Dorvain\\PX\\Toolbars"));
    ini.WriteInteger(QStringLiteral("Toolbar"), QStringLiteral("Rev"), 3);
    ini.WriteBool(QStringLiteral("Toolbar"), QStringLiteral("Visible"), true);
    ini.WriteString(QStringLiteral("Toolbar"), QStringLiteral("DockedTo"), QStringLiteral("+"));
    ini.WriteBool(QStringLiteral("Palettebar"), QStringLiteral("Visible"), false);
    ini.WriteString(QStringLiteral("Palettebar"), QStringLiteral("Odd"), QStringLiteral("12x"));
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Dorvain\\PX\\Toolbars\\Toolbar"), false));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Rev")), rdString);
  EXPECT_EQ(reg.ReadString(QStringLiteral("Rev")), QStringLiteral("3"));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Visible")), QStringLiteral("1"));
  reg.WriteInteger(QStringLiteral("Dword"), 7);
  reg.WriteBinaryData(QStringLiteral("Bin"), "x", 1);

  TRegIniFile ini(QStringLiteral("Software\\Dorvain\\PX\\Toolbars"));
  EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Toolbar"), QStringLiteral("Palettebar")}));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("toolbar")),
            (QStringList{QStringLiteral("Rev"), QStringLiteral("Visible"), QStringLiteral("DockedTo"),
                         QStringLiteral("Dword"), QStringLiteral("Bin")}));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Toolbar"), QStringLiteral("Rev"), 0), 3);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Toolbar"), QStringLiteral("Dword"), 0), 7);
  // \"12x\" is not wholly a number, so the default -9 comes back and not 12. Wrongly typed data
  // differs: the binary value below throws instead of giving the default.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Palettebar"), QStringLiteral("Odd"), -9), -9);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Missing"), QStringLiteral("Rev"), 5), 5);
  // The default is the opposite of the stored value, so a false result can only come from the
  // registry.
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("Palettebar"), QStringLiteral("Visible"), true));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Toolbar"), QStringLiteral("DockedTo"), QString()), QStringLiteral("+"));
  EXPECT_THROW(ini.ReadString(QStringLiteral("Toolbar"), QStringLiteral("Dword"), QString()), ERegistryException);
  EXPECT_THROW(ini.ReadInteger(QStringLiteral("Toolbar"), QStringLiteral("Bin"), 0), ERegistryException);
  // A leading "\" does not leave the file's key.
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("\\Toolbar")));

  // Here DeleteKey removes one value from a section, unlike TRegistry::DeleteKey, which removes a
  // whole subtree.
  ini.DeleteKey(QStringLiteral("Toolbar"), QStringLiteral("Rev"));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Toolbar"), QStringLiteral("Rev")));
  ini.EraseSection(QStringLiteral("Toolbar"));
  ini.EraseSection(QString());  // never the file's own key
  EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Palettebar")});
}

TEST_F(Registry, IniFilesWithABareNameLieInTheSettingsFolderAndSeeEachOther) {
  TIniFile a(QStringLiteral("kit.ini"));
  TIniFile b(QStringLiteral("kit.ini"));
  EXPECT_EQ(a.Path(), Dir() + QStringLiteral("/kit.ini"));
  a.WriteString(QStringLiteral("S"), QStringLiteral("one"), QStringLiteral("\"quoted\""));
  // Quotes around a text are stripped on reading but stay in the file, as the last check shows.
  // Section and name are matched without regard to case.
  EXPECT_EQ(b.ReadString(QStringLiteral("s"), QStringLiteral("ONE"), QString()), QStringLiteral("quoted"));
  b.WriteInteger(QStringLiteral("S"), QStringLiteral("two"), 2);
  // a sees b's write and keeps it when it writes in turn.
  a.WriteBool(QStringLiteral("T"), QStringLiteral("three"), true);
  TIniFile c(QStringLiteral("kit.ini"));
  EXPECT_EQ(c.ReadInteger(QStringLiteral("S"), QStringLiteral("two"), 0), 2);
  EXPECT_TRUE(c.ReadBool(QStringLiteral("T"), QStringLiteral("three"), false));
  EXPECT_EQ(c.ReadSections(), (QStringList{QStringLiteral("S"), QStringLiteral("T")}));
  // Pins the exact layout: one blank line between sections, no spaces around \"=\", and true
  // written as 1.
  EXPECT_EQ(ReadFile(a.Path()), QByteArray("[S]\none=\"quoted\"\ntwo=2\n\n[T]\nthree=1\n"));
}

}  // namespace

// The caller has already received the exception from CloseKey, so the destructor must stay silent.
// A report here would announce the same failure twice.
TEST_F(Registry, AFailedCloseIsNotReportedAgainWhenTheObjectIsFreed) {
  QStringList reports;
  regstore::SetRegistryProblemHandler([&](const QString&, const QString& problem) { reports << problem; });
  regstore::SetRegistryCommitHook([](const QString&) { throw rasteron::EWriteError("No space left on device"); });
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Once"), true));
    reg.WriteString(QStringLiteral("v"), QStringLiteral("x"));
    EXPECT_THROW(reg.CloseKey(), ERegistryException);
  }
  EXPECT_TRUE(reports.isEmpty());
  regstore::SetRegistryCommitHook(nullptr);
  TRegistry later;  // the changes still reach the disk with the next flush
  // Opening without the create flag succeeds, so the key that could not be written is still held
  // in memory after its object was freed.
  ASSERT_TRUE(later.OpenKey(QStringLiteral("Software\\Once"), false));
  EXPECT_EQ(later.ReadString(QStringLiteral("v")), QStringLiteral("x"));
  later.CloseKey();
  EXPECT_TRUE(ReadFile(StoreFile()).contains("Once"));
}

}  // namespace registry_test
