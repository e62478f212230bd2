// The recent-file list: its entries in the File menu, clicks on them, and the
// list kept in the settings store or an INI file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>

#include "components/docking/mru_list.h"
#include "platform/inifiles.h"
#include "platform/properties.h"
#include "platform/registry.h"
#include "tests/support/env.h"
#include "tests/support/message_boxes.h"

namespace mru_list_test {

using namespace platform;
using namespace docking;

namespace {

// NewList saves under this key, and the entries lie in its subkey "MRU Items", the default
// AutoSaveKey. The two constants have to change together.
const QString kKey = QStringLiteral("\\Software\\Dorvain\\PX");
const QString kItems = QStringLiteral("\\Software\\Dorvain\\PX\\MRU Items");

// Lists one level of the menu; the entries of a submenu need a call with the submenu's own item.
QStringList Captions(const TMenuItem* menu) {
  QStringList r;
  for (int i = 0; i < menu->Count(); ++i) r << menu->Items(i)->Caption();
  return r;
}

// Opening read-only does not create the key, so a list that was never saved there yields no names.
QStringList StoredNames() {
  TRegistry reg;
  QStringList names;
  if (reg.OpenKeyReadOnly(kItems)) reg.GetValueNames(names);
  return names;
}

// A main menu with File (Open, Exit) and Help; a list set up as the main
// window's, but without saving unless a test asks for it.
class MRUTest : public ::testing::Test {
protected:
  // The items belong to menu_, so file_ is a plain pointer that stays valid until menu_ goes or a
  // test deletes the item itself.
  MRUTest() : menu_(nullptr) {
    file_ = Item(menu_.Items(), "&File");
    Item(file_, "&Open");
    Item(file_, "E&xit");
    Item(menu_.Items(), "&Help");
  }
  // The hooks are global, and the tests that set them capture their own locals by reference. Left
  // in place, they would be called by a later test after those locals are gone.
  void TearDown() override {
    regstore::SetRegistryCommitHook(nullptr);
    regstore::SetRegistryProblemHandler(nullptr);
  }
  TMenuItem* Item(TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(&menu_);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // RemoveOnClick and AutoSave default to true, so both are set explicitly. With AutoSave off,
  // neither the destructor nor the end of loading touches the store.
  std::unique_ptr<TMRUFileList> NewList(bool autoSave = false) {
    auto list = std::make_unique<TMRUFileList>(nullptr);
    list->AutoSave = autoSave;
    list->SetMaximum(8);
    list->RemoveOnClick = false;
    list->AutoSaveName = kKey;
    list->SetFileMenu(file_);
    return list;
  }
  // Each line is cut at its first equals sign: "F0=/0" stores /0 under F0, and "F4b=" stores an
  // empty value. ASSERT_TRUE needs a void function, and its failure leaves this helper but not the
  // calling test.
  static void Store(const QStringList& lines) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kItems, true));
    for (const QString& line : lines) reg.WriteString(line.section(u'=', 0, 0), line.section(u'=', 1));
    reg.CloseKey();
  }

  // Declared before the menu, so it is set up first and destroyed last. The lists are locals of
  // the test bodies, so their destructors still find it when they save.
  test_support::SettingsFolder settings_;
  TMainMenu menu_;
  TMenuItem* file_;
};

// Ten entries and more: 1 to 9 and then 0 pick one each; the rest have no
// letter rather than one the first already has.
TEST_F(MRUTest, EachOfTheFirstTenEntriesHasADigitOfItsOwn) {
  auto list = NewList();
  list->SetMaximum(12);
  list->SetMaxCaptionWidth(0);
  // Inserting from 12 down to 1 at the top leaves /1 first and /12 last.
  for (int i = 12; i >= 1; --i) list->InsertItem(0, QStringLiteral("/%1").arg(i));
  const QStringList captions = Captions(file_);
  // Two items of the menu's own, one separator and twelve entries make 15. The first entry is
  // therefore at index 3 and the ninth at index 11.
  ASSERT_EQ(captions.size(), 15);
  EXPECT_EQ(captions.mid(3, 1), QStringList({"&1 /1"}));
  EXPECT_EQ(captions.mid(11), QStringList({"&9 /9", "1&0 /10", "11 /11", "12 /12"}));
}

TEST_F(MRUTest, EntriesFollowASeparatorAtTheEndOfTheFileMenu) {
  auto list = NewList();
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit"}));  // an empty list adds nothing
  // With 0 the captions carry the whole path, so the comparisons below do not depend on text
  // widths.
  list->SetMaxCaptionWidth(0);
  list->InsertItem(0, "/img/a.png");
  list->InsertItem(0, "/img/b.png");
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /img/b.png", "&2 /img/a.png"}));
  list->ClearItem("/IMG/B.PNG");  // another file
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /img/b.png", "&2 /img/a.png"}));
  list->ClearItem("/img/b.png");
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /img/a.png"}));
  // The separator belongs to the entries and has to go with the last of them.
  list->ClearAllItems();
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit"}));
  EXPECT_EQ(list->Items()->Count(), 0);
}

// Names that differ only in letter case are two files, each listed, found
// and replaced as itself; the same name again moves its entry to the top.
TEST_F(MRUTest, PathsThatDifferInLetterCaseAreTwoEntries) {
  auto list = NewList();
  for (const char* p : {"/img/One.png", "/img/two.png", "/img/three.png"}) list->InsertItem(0, p);
  list->InsertItem(0, "/img/one.png");
  EXPECT_EQ(list->Items()->ToStringList(),
            QStringList({"/img/one.png", "/img/three.png", "/img/two.png", "/img/One.png"}));
  // The name is already listed in fourth place, so it moves to the top and the count stays at
  // four. AddItem puts its new name at the end instead.
  list->InsertItem(0, "/img/One.png");
  list->AddItem("/img/TWO.png");
  EXPECT_EQ(list->Items()->ToStringList(),
            QStringList({"/img/One.png", "/img/one.png", "/img/three.png", "/img/two.png", "/img/TWO.png"}));
  list->ReplaceItem("/img/ONE.png", "/img/x.png");  // no such entry
  list->ReplaceItem("/img/one.png", "/img/y.png");
  EXPECT_EQ(list->Items()->Get(1), "/img/y.png");
  EXPECT_EQ(list->Items()->Get(0), "/img/One.png");
}

TEST_F(MRUTest, MaximumDropsEntriesFromTheEnd) {
  auto list = NewList();
  // Nine insertions at the top with a maximum of 8 push out the oldest, /f1.
  for (int i = 1; i <= 9; ++i) list->InsertItem(0, QStringLiteral("/f%1").arg(i));
  EXPECT_EQ(list->Items()->Count(), 8);
  EXPECT_EQ(list->Items()->Get(0), "/f9");
  EXPECT_EQ(list->Items()->Get(7), "/f2");  // /f1 went
  list->SetMaximum(3);
  EXPECT_EQ(list->Items()->ToStringList(), QStringList({"/f9", "/f8", "/f7"}));
  EXPECT_EQ(Captions(file_).size(), 2 + 1 + 3);  // the menu follows
  list->SetMaximum(300);                         // a byte
  // The value is limited to 255 rather than wrapped, which would give 300 - 256 = 44.
  EXPECT_EQ(list->Maximum(), 255);
}

// The placeholder has no children, so the entries go beside it rather than into it. The second
// insertion must replace the earlier entries and not leave another separator behind.
TEST_F(MRUTest, AFileMenuWithoutItemsGetsTheEntriesInFrontOfItInItsParent) {
  auto list = NewList();
  TMenuItem* placeholder = Item(file_, "");
  Item(file_, "After");
  list->SetFileMenu(placeholder);
  list->InsertItem(0, "/a");
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /a", "", "After"}));
  list->InsertItem(0, "/b");  // rebuilt in the same place
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /b", "&2 /a", "", "After"}));
}

TEST_F(MRUTest, ASubmenuHoldsTheEntriesWhenAsked) {
  auto list = NewList();
  list->InsertItem(0, "/a");
  list->SetUseSubmenu(true);
  ASSERT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "Reopen"}));
  EXPECT_EQ(Captions(file_->Items(3)), QStringList({"&1 /a"}));
  // Renaming must reach the submenu already in the menu, as no entry is inserted afterwards to
  // rebuild it.
  list->SetSubmenuName("Recent");
  EXPECT_EQ(file_->Items(3)->Caption(), "Recent");
}

TEST_F(MRUTest, ListsSharingAMenuKeepEachOthersEntries) {
  auto first = NewList();
  auto second = NewList();
  first->SetInsertSeparator(false);
  second->SetInsertSeparator(false);
  first->InsertItem(0, "/first");
  second->InsertItem(0, "/second");
  // The rebuild removes only this list's own entries and puts them back at the end, so /second now
  // comes first. Each list numbers its entries from 1, which is why "&1" appears twice.
  first->InsertItem(0, "/first2");
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "&1 /second", "&1 /first2", "&2 /first"}));
}

TEST_F(MRUTest, AShortenedCaptionReportsTheFullPathOnClick) {
  auto list = NewList();
  const QString path = "/home/ann/Pictures/Holidays/2023/A very long folder name indeed/coast.png";
  list->SetMaxCaptionWidth(120);
  list->InsertItem(0, path);
  TMenuItem* entry = file_->Items(3);
  EXPECT_TRUE(entry->Caption().startsWith("&1 ") && entry->Caption().contains("...")) << entry->Caption().toStdString();
  EXPECT_TRUE(entry->Caption().endsWith("/coast.png"));
  EXPECT_EQ(qobject_cast<TMRUMenuItem*>(entry)->FullCaption, "&1 " + path);
  QString clicked;
  list->OnMRUItemClick = [&](TComponent*, const QString& f) { clicked = f; };
  entry->Action()->trigger();
  // The handler must get the original path, as the shortened caption could not open the file.
  EXPECT_EQ(clicked, path);
  EXPECT_EQ(list->Items()->Count(), 1);  // RemoveOnClick is off
}

// The entry leaves the list before the handler runs, as the handler sees just /a and /c. Inserting
// the name again rebuilds the menu while the clicked item is still emitting its signal, so that
// item may not be deleted on the spot.
TEST_F(MRUTest, RemoveOnClickDropsTheEntryWhileTheClickedItemLivesOnForTheHandler) {
  auto list = NewList();
  list->RemoveOnClick = true;
  for (const char* p : {"/c", "/b", "/a"}) list->InsertItem(0, p);
  // Index 3 holds the first entry, so index 4 is the second. The QPointer turns null when the item
  // is destroyed, which the end of the test relies on.
  QPointer<TMenuItem> entry = file_->Items(4);  // "&2 /b"
  int number = 0;
  list->OnMRUItemClick = [&](TComponent* sender, const QString& f) {
    number = qobject_cast<TMRUMenuItem*>(sender->Object())->ItemNumber;
    EXPECT_EQ(list->Items()->ToStringList(), QStringList({"/a", "/c"}));
    list->InsertItem(0, f);  // as opening the file does: the menu is rebuilt inside the click
  };
  entry->Action()->trigger();
  EXPECT_EQ(number, 2);
  EXPECT_EQ(list->Items()->ToStringList(), QStringList({"/b", "/a", "/c"}));
  EXPECT_EQ(Captions(file_), QStringList({"&Open", "E&xit", "-", "&1 /b", "&2 /a", "&3 /c"}));
  // No event loop runs here, so the deferred deletion has to be delivered by hand before the
  // pointer can become null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(entry.isNull());
}

TEST_F(MRUTest, AnAmpersandInAPathIsShownAsItself) {
  auto list = NewList();
  list->InsertItem(0, "/work/R&D/plan.png");
  // A single ampersand in an action's text marks the mnemonic, so the one in the path is doubled.
  // The digit's own stays single and keeps Alt+1.
  const QString text = file_->Items(3)->Action()->text();
  EXPECT_EQ(text, "&1 /work/R&&D/plan.png");
  EXPECT_EQ(QKeySequence::mnemonic(text), QKeySequence(Qt::ALT | Qt::Key_1));
}

TEST_F(MRUTest, SaveLeavesExactlyTheListedValues) {
  // Five older values are stored and three entries saved, so F3 and F4 must be removed or the next
  // load would bring them back.
  Store({"F0=/0", "F1=/1", "F2=/2", "F3=/3", "F4=/4"});
  auto list = NewList();
  for (const char* p : {"/c", "/b", "/a"}) list->InsertItem(0, p);
  list->Save();
  EXPECT_EQ(StoredNames(), QStringList({"F0", "F1", "F2"}));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kItems));
  EXPECT_EQ(reg.ReadString("F0"), "/a");
  EXPECT_EQ(reg.ReadString("F2"), "/c");
}

TEST_F(MRUTest, LoadKeepsTheStoredOrderAndLengthAndSkipsEmptyValues) {
  QStringList stored;
  for (int i = 0; i < 12; ++i) stored << QStringLiteral("F%1=/file%1").arg(i);
  // The empty value sits between F4 and F5, so skipping it must not end the loading or leave a
  // blank entry.
  stored.insert(5, "F4b=");  // empty: no entry
  Store(stored);
  auto list = NewList(true);
  list->BeginLoad();
  list->EndLoad();  // loads, as the form's end of loading does
  QStringList expected;
  for (int i = 0; i < 12; ++i) expected << QStringLiteral("/file%1").arg(i);
  // Sorting by name would put F10 right after F1. The list has a maximum of 8 yet keeps all
  // twelve, so loading does not cut it to Maximum.
  EXPECT_EQ(list->Items()->ToStringList(), expected);  // F10 after F9; more than Maximum
  EXPECT_EQ(Captions(file_).size(), 2 + 1 + 12);
}

TEST_F(MRUTest, LoadTakesNoMoreThanTheLongestListCanHold) {
  QStringList stored;
  for (int i = 0; i < 300; ++i) stored << QStringLiteral("F%1=/file%1").arg(i);
  Store(stored);
  auto list = NewList(true);
  list->BeginLoad();
  list->EndLoad();
  ASSERT_EQ(list->Items()->Count(), TMRUFileList::MaxMaximum);
  // Index 254 is the last place in a list of 255, so the values from F255 on are the ones left
  // out.
  EXPECT_EQ(list->Items()->Get(254), "/file254");
}

TEST_F(MRUTest, ListSavedByItsDestructorLoadsIntoANewOne) {
  struct Case {
    bool registry;
    QString name;
  };
  const Case cases[] = {{true, kKey}, {false, "mru.ini"}};
  for (const Case& c : cases) {
    {
      // The inner block ends the list's life before the store is read, since it is the destructor
      // that saves.
      auto list = NewList(true);
      list->UseRegistry = c.registry;
      list->AutoSaveName = c.name;
      for (const char* p : {"/x/3", "/x/2", "/x/1"}) list->InsertItem(0, p);
    }
    if (c.registry) {
      // In the store's file, not only in the program's memory.
      regstore::Store fresh(QString::fromStdString(settings_ / "HKEY_CURRENT_USER.reg"));
      const regstore::Key* k = fresh.Find({"Software", "Dorvain", "PX", "MRU Items"});
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k->Find("F1")->text, "/x/2");
    } else {
      EXPECT_EQ(TIniFile(c.name).ReadSectionValues("MRU Items"), QStringList({"F0=/x/1", "F1=/x/2", "F2=/x/3"}));
    }
    // This list has AutoSave off, so Load must be called explicitly, and its destructor does not
    // write over what is being compared.
    auto again = NewList();
    again->UseRegistry = c.registry;
    again->AutoSaveName = c.name;
    again->Load();
    EXPECT_EQ(again->Items()->ToStringList(), QStringList({"/x/1", "/x/2", "/x/3"})) << c.registry;
  }
}

// The exception must not leave the destructor, which would end the program. It is shown in one
// message box instead, the problem handler stays unused, and the commit is not tried a second
// time.
TEST_F(MRUTest, ASaveFailingInTheDestructorIsReportedOnce) {
  test_support::RecordingBoxes boxes;
  QStringList problems;
  int commits = 0;
  regstore::SetRegistryProblemHandler([&](const QString&, const QString& p) { problems << p; });
  regstore::SetRegistryCommitHook([&](const QString&) {
    ++commits;
    throw rasteron::EWriteError("No space left on device");
  });
  {
    auto list = NewList(true);
    list->InsertItem(0, "/a");
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains("No space left on device"));
  EXPECT_TRUE(problems.isEmpty());
  EXPECT_EQ(commits, 1);
}

TEST_F(MRUTest, RootKeysThatCannotBeOpenedRefuseToSaveAndLoadNothing) {
  auto list = NewList();
  list->SetAutoSaveRootKey(rkLocalMachine);
  EXPECT_EQ(list->RootKey(), HKEY_LOCAL_MACHINE);
  list->InsertItem(0, "/machine");
  list->Save();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(settings_ / "HKEY_LOCAL_MACHINE.reg")));
  EXPECT_TRUE(StoredNames().isEmpty());  // not under the current user
  for (TRootKey root : {rkUsers, rkCurrentConfig, rkDynData}) {
    list->SetAutoSaveRootKey(root);
    EXPECT_EQ(list->AutoSaveRootKey(), root);
    // Saving under these roots throws, while loading does nothing: the single entry is still there
    // afterwards, so a failed load does not empty the list.
    EXPECT_THROW(list->Save(), ERegistryException);
    list->Load();
    EXPECT_EQ(list->Items()->Count(), 1);
  }
}

TEST_F(MRUTest, AFreedFileMenuIsForgotten) {
  auto list = NewList();
  list->InsertItem(0, "/a");
  // The list must drop its pointer when the item goes, or the insertion below would rebuild
  // entries in a deleted menu.
  delete file_;
  EXPECT_EQ(list->FileMenu(), nullptr);
  list->InsertItem(0, "/b");  // no menu to show it in
  EXPECT_EQ(list->Items()->Count(), 2);
}

TEST(MRUFileList, PublishesItsDefaults) {
  TMRUFileList list(nullptr);
  EXPECT_TRUE(list.AutoSave);
  // This test has no settings folder of its own, so AutoSave is switched off as soon as its
  // default is checked; otherwise the destructor would save.
  list.AutoSave = false;  // nothing to save here
  QStringList names;
  for (const QMetaProperty& p : PublishedProperties(&list)) names << p.name();
  // The comparison covers the order of the properties as well as their names.
  EXPECT_EQ(names, QStringList({"Name", "Tag", "Maximum", "RemoveOnClick", "UseSubmenu", "InsertSeparator",
                                "SubmenuName", "FileMenu", "AutoSave", "AutoSaveName", "AutoSaveKey", "AutoSaveRootKey",
                                "MaxCaptionWidth", "UseRegistry"}));
  struct Case {
    const char* name;
    QVariant value;
  };
  const Case defaults[] = {
      {"Maximum", 5},
      {"RemoveOnClick", true},
      {"UseSubmenu", false},
      {"InsertSeparator", true},
      {"SubmenuName", "Reopen"},
      {"AutoSaveName", "\\Software\\My Application"},
      {"AutoSaveKey", "MRU Items"},
      {"AutoSaveRootKey", "rkCurrentUser"},
      {"MaxCaptionWidth", 200},
      {"UseRegistry", true},
  };
  for (const Case& c : defaults) {
    const QVariant v = GetPropertyByName(&list, c.name);
    // Both sides are compared as text, so that a number, a flag and an enum value such as
    // rkCurrentUser fit into one table.
    EXPECT_EQ(v.toString(), c.value.toString()) << c.name;
  }
  // FileMenu is checked apart from the table, because a null object pointer has no text to
  // compare.
  EXPECT_EQ(GetPropertyByName(&list, "FileMenu").value<QObject*>(), nullptr);
  EXPECT_EQ(list.Items()->Count(), 0);
  EXPECT_FALSE(list.Items()->Sorted());
}

}  // namespace

}  // namespace mru_list_test
