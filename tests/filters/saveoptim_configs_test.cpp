// The named configurations: typing a name, storing, recalling and deleting
// them in the settings store, and recalling what was damaged.
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/services/preference_values.h"
#include "components/kit/spin_edit.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tests/filters/saveoptim_fixture.h"

namespace filters::testing::saveoptim_configs_test {
namespace {

// Each configuration is a subkey of this key, named as the user typed it, with one value per slot.
const QString Items = QStringLiteral("\\Software\\Dorvain\\PX\\SaveOptim Items");

// The store's text of the configurations' key.
QByteArray StoredText() {
  bool ok = false;
  const QStringList path = platform::regstore::SplitPath(Items, ok);
  const platform::regstore::Key* key = platform::regstore::Store::ForRoot(platform::HKEY_CURRENT_USER)->Find(path);
  // A missing key gives empty bytes, so the comparison fails with a message instead of following a
  // null pointer.
  return key ? platform::regstore::Store::Serialize(*key) : QByteArray();
}

void SelectSlot(TSaveOptimForm& form, int slot) {
  form.TabControl->SetTabIndex(slot);
  // The handler is run directly; it stores the controls of the slot being left and shows those of
  // the new one.
  form.PageChange(form.TabControl);
}

class ConfigsTest : public SaveOptimTest {
protected:
  ~ConfigsTest() override {
    platform::TRegistry reg;
    // The store outlives the dialog, and a new dialog lists whatever it finds there, so leftovers
    // would show up in the next test.
    reg.DeleteKey(Items);
  }
};

TEST(SaveOptimNames, TypedNameIsTidied) {
  const struct {
    const char* typed;
    int caret;
    const char* shown;
    int caretAfter;
  } cases[] = {{"my best@ one", 12, "my Best One", 11},
               {"a@b@c", 5, "ab@c", 4},
               {"@x", 0, "x", 0},
               {"trailing ", 9, "trailing ", 9}};
  for (const auto& c : cases) {
    // The caret is passed in and changed in place, so each case needs its own copy.
    int caret = c.caret;
    EXPECT_EQ(EditConfigName(QString::fromLatin1(c.typed), caret), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(caret, c.caretAfter) << c.typed;
  }
  int caret = 300;
  // Longer names are cut to 255 characters.
  EXPECT_EQ(EditConfigName(QString(300, QLatin1Char('x')), caret).size(), 255);
  EXPECT_FALSE(ValidConfigName(QStringLiteral("a/b")));
  EXPECT_FALSE(ValidConfigName(QStringLiteral("a\\b")));
  EXPECT_FALSE(ValidConfigName(QString()));
}

TEST_F(ConfigsTest, StoreRecallAndDeleteRoundTrip) {
  auto form = MakeForm();
  // Sends real key presses so that the name is tidied while it is typed; the next line checks the
  // field's text before anything is stored.
  QTest::keyClicks(form->Config4Combo->lineEdit(), QStringLiteral("my best@ one"));
  EXPECT_EQ(form->Config4Combo->Text(), QStringLiteral("my Best One"));
  SelectSlot(*form, 1);
  Choose(*form, "CompuServe GIF", dc16);
  form->DitherCB->SetChecked(true);
  SelectSlot(*form, 2);
  Choose(*form, "Portable Network Graphics", dcAdaptive);
  form->LimitCB->SetChecked(true);
  form->LimitED->SetValue(100);
  form->Add4BtnClick(form->Add4Btn);
  EXPECT_TRUE(form->Config4Combo->Items().contains(QStringLiteral("my Best One")));

  // The key as the store writes it: the slots' formats by description and
  // each depth by its code.
  QFile golden(QStringLiteral(SAVEOPTIM_FIXTURES "/saveoptim_store.golden"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(StoredText(), golden.readAll());

  const auto stored = SaveOptimSlot;
  // Spoils the records, and the lines after it move to another slot and change its control, so the
  // values compared below can only come from the store.
  for (TSaveOptimSlot& s : SaveOptimSlot) s.Quality = 5, s.Format = 0;
  SelectSlot(*form, 3);
  form->QScbar->SetPosition(7);
  form->Ret4BtnClick(form->Ret4Btn);
  for (int i = 0; i < SlotCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Format, stored[size_t(i)].Format);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Depth, stored[size_t(i)].Depth);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].LimitOn, stored[size_t(i)].LimitOn);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Limit, stored[size_t(i)].Limit);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Dither, stored[size_t(i)].Dither);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Quality, stored[size_t(i)].Quality);
  }
  // A recall goes back to the first slot and refreshes the controls, replacing the 7 set above
  // with that slot's 75.
  EXPECT_EQ(form->CurrentSlot(), 0);
  EXPECT_EQ(form->QScbar->Position(), 75);

  form->Del4BtnClick(form->Del4Btn);
  EXPECT_FALSE(form->Config4Combo->Items().contains(QStringLiteral("my Best One")));
  platform::TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(Items + QStringLiteral("\\my Best One")));
}

TEST_F(ConfigsTest, StoredConfigurationsAreListedWhenTheDialogOpens) {
  {
    platform::TRegistry reg;
    // Creates the keys without values: a configuration is listed by its key alone. Archive is
    // expected first although Web was created first.
    ASSERT_TRUE(reg.OpenKey(Items + QStringLiteral("\\Web"), true));
    ASSERT_TRUE(reg.OpenKey(Items + QStringLiteral("\\Archive"), true));
  }
  auto form = MakeForm();
  EXPECT_EQ(form->Config4Combo->Items(), QStringList({QStringLiteral("Archive"), QStringLiteral("Web")}));
}

TEST_F(ConfigsTest, DamagedSlotsAreSkippedAndTheOthersRestored) {
  {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Items + QStringLiteral("\\Mixed"), true));
    // The fields are joined by @: after the description come depth code 8, limit on, limit 99,
    // dither on, then transparency and interlace off and quality 100. Value names count from 1, so
    // "1" fills SaveOptimSlot[0].
    reg.WriteString(QStringLiteral("1"), QStringLiteral("Portable Network Graphics@8@1@99@1@0@0@100"));
    // Well formed, but its format is not in the dialog's list.
    reg.WriteString(QStringLiteral("3"), QStringLiteral("No Such Format@24@0@234@0@0@1@50"));
    // Breaks off after the dither field.
    reg.WriteString(QStringLiteral("4"), QStringLiteral("JPEG@24@0@234@0"));
    // An integer where a string is expected.
    reg.WriteInteger(QStringLiteral("2"), 7);
  }
  auto form = MakeForm();
  // Copied after the dialog is made, because making it fills in the defaults that the skipped
  // slots must keep.
  const auto before = SaveOptimSlot;
  form->Config4Combo->SetText(QStringLiteral("Mixed"));
  form->Ret4BtnClick(form->Ret4Btn);
  const TSaveOptimSlot& first = SaveOptimSlot[0];
  EXPECT_EQ(first.Format, TypeIndex(*form, "Portable Network Graphics"));
  // The stored 8 is a depth code, while the record holds a position in the format's depth list;
  // looking the position up gives the entry for that code.
  EXPECT_EQ(form->CDepth->Items().value(first.Depth), QStringLiteral("SO256"));
  EXPECT_EQ(first.LimitOn, 1);
  EXPECT_EQ(first.Limit, 99);
  EXPECT_EQ(first.Dither, 1);
  EXPECT_EQ(first.Interlaced, 0);
  for (int i = 1; i < SlotCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Format, before[size_t(i)].Format);
    EXPECT_EQ(SaveOptimSlot[size_t(i)].Quality, before[size_t(i)].Quality);
  }
  EXPECT_EQ(form->Type->Text(), QStringLiteral("Portable Network Graphics")) << "the controls show slot 1";
  // Damaged entries are passed over without a message.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ConfigsTest, RecallWithTwoSlotsShownFillsAllFour) {
  auto form = MakeForm();
  SelectSlot(*form, 3);
  form->QScbar->SetPosition(31);
  form->Config4Combo->SetText(QStringLiteral("Four"));
  form->Add4BtnClick(form->Add4Btn);
  form->ExpandBtnClick(form->ExpandBtn);
  // Changes the record of a slot that has no tab now, so the recall must reach beyond the two
  // shown to bring back 31.
  SaveOptimSlot[3].Quality = 90;
  form->Ret4BtnClick(form->Ret4Btn);
  EXPECT_EQ(SaveOptimSlot[3].Quality, 31);
  EXPECT_EQ(form->TabControl->TabCount(), 2);
}

TEST_F(ConfigsTest, NameWithASeparatorIsRefused) {
  auto form = MakeForm();
  form->Config4Combo->SetText(QStringLiteral("web/small"));
  form->Add4BtnClick(form->Add4Btn);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("SOBadName"));
  platform::TRegistry reg;
  // Had the slash been taken as a path separator, a "web" key with "small" below it would have
  // been created.
  EXPECT_FALSE(reg.KeyExists(Items + QStringLiteral("\\web")));
  EXPECT_FALSE(form->Config4Combo->Items().contains(QStringLiteral("web/small")));
}

}  // namespace
}  // namespace filters::testing::saveoptim_configs_test
