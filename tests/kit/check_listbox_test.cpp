// The check list box: toggling by click and keys, radio rules, disabled
// items, events, positions, the horizontal range, sorting, and saving the
// states to INI files and the registry.
#include <gtest/gtest.h>

#include <QTest>

#include "components/kit/apputils.h"
#include "components/kit/check_listbox.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/inifiles.h"
#include "platform/registry.h"

namespace check_listbox_test {

using namespace platform;
using namespace kit;

namespace {

// Each test gets a shown form with a four-item list. The handlers record events in the fixture, so
// a test can tell a user toggle, counted in clickChecks, from a state change, logged by item index
// in changes.
class CheckListBoxTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 300);
    box = new TKitCheckListBox(form, form);
    box->SetName("Types");
    box->SetBounds(10, 10, 200, 200);
    box->OnClickCheck = [this](TComponent*) { ++clickChecks; };
    box->OnStateChange = [this](TComponent*, int i) { changes.push_back(i); };
    // The order fixes the indexes used throughout: BMP 0, PNG 1, JPEG 2, GIF 3.
    for (const char* t : {"BMP", "PNG", "JPEG", "GIF"}) box->Items()->Add(t);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  }
  // The box is made with the form as owner and parent, so deleting the form is enough.
  void TearDown() override { delete form; }
  // Five pixels from the item's left edge falls on the check mark, forty pixels falls on the text.
  QPoint CheckOf(int i) { return box->ItemRect(i).topLeft() + QPoint(5, 3); }
  QPoint TextOf(int i) { return box->ItemRect(i).topLeft() + QPoint(40, 3); }
  // Item rectangles are in viewport coordinates, and a Qt scroll area gets its mouse events
  // through the viewport, so the click must go there and not to the box.
  void ClickAt(QPoint p) { QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, p); }

  TForm* form = nullptr;
  TKitCheckListBox* box = nullptr;
  int clickChecks = 0;
  std::vector<int> changes;
};

TEST_F(CheckListBoxTest, ClicksCycleThroughThreeStatesWithAllowGrayed) {
  box->SetAllowGrayed(true);
  // Starting from unchecked, the clicks go to grayed, then checked, then back to unchecked.
  const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked};
  for (TCheckBoxState s : expected) {
    ClickAt(CheckOf(1));
    EXPECT_EQ(box->GetState(1), s);
  }
  EXPECT_EQ(clickChecks, 3);
  box->SetAllowGrayed(false);
  ClickAt(CheckOf(1));
  EXPECT_EQ(box->GetState(1), cbChecked);
  ClickAt(CheckOf(1));
  EXPECT_EQ(box->GetState(1), cbUnchecked);
}

TEST_F(CheckListBoxTest, ClickOnTheTextSelectsWithoutToggling) {
  ClickAt(TextOf(2));
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->GetState(2), cbUnchecked);
  EXPECT_EQ(clickChecks, 0);
}

TEST_F(CheckListBoxTest, DisabledItemsIgnoreClicksAndKeys) {
  box->SetItemEnabled(0, false);
  ClickAt(CheckOf(0));
  EXPECT_EQ(box->GetState(0), cbUnchecked);
  // A disabled item can still be the current one, so the space key really is aimed at it.
  box->SetItemIndex(0);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_EQ(box->GetState(0), cbUnchecked);
  // Plus checks the whole list but passes over the disabled item.
  QTest::keyClick(box, Qt::Key_Plus);
  EXPECT_EQ(box->GetState(0), cbUnchecked);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(box->GetState(i), cbChecked) << i;
  // The click and the space on the disabled item raised nothing, and Plus raised one event for the
  // list, not one for each item changed.
  EXPECT_EQ(clickChecks, 1);
  QTest::keyClick(box, Qt::Key_Minus);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(box->GetState(i), cbUnchecked) << i;
  box->SetItemIndex(2);
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_EQ(box->GetState(2), cbChecked);
}

TEST_F(CheckListBoxTest, RadioButtonsKeepOneChecked) {
  box->SetAllowGrayed(true);
  // Item 1 is grayed beforehand to show that switching to radio buttons does not take it for the
  // checked item.
  box->SetState(1, cbGrayed);
  box->SetCheckKind(ckRadioButtons);
  EXPECT_FALSE(box->AllowGrayed());
  EXPECT_EQ(box->GetState(0), cbChecked);    // none was: the first
  EXPECT_EQ(box->GetState(1), cbUnchecked);  // grayed reads unchecked
  // Forgets what the setup and the change of kind reported, so the log holds only the next step.
  changes.clear();
  box->SetState(2, cbChecked);
  EXPECT_EQ(box->CheckedIndex(), 2);
  EXPECT_EQ(box->GetState(0), cbUnchecked);
  EXPECT_EQ(changes.back(), 2);
  box->SetState(2, cbUnchecked);  // a radio group keeps its checked item
  EXPECT_EQ(box->GetState(2), cbChecked);
  box->setFocus();
  clickChecks = 0;
  QTest::keyClick(box, Qt::Key_Plus);
  QTest::keyClick(box, Qt::Key_Minus);
  EXPECT_EQ(box->CheckedIndex(), 2);
  // The two keys change nothing in a radio list, yet each still raises OnClickCheck.
  EXPECT_EQ(clickChecks, 2);
}

TEST_F(CheckListBoxTest, NoEventForTheSameState) {
  box->SetState(0, cbChecked);
  box->SetState(0, cbChecked);
  box->SetChecked(0, true);
  EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(CheckListBoxTest, ItemAtPosBelowTheLastItem) {
  const QPoint below = box->ItemRect(3).bottomLeft() + QPoint(5, 5);
  // With false, a point below the items gives the item count, 4, as an insert position. With true,
  // only a real item counts, so the answer is -1.
  EXPECT_EQ(box->ItemAtPos(below, false), 4);
  EXPECT_EQ(box->ItemAtPos(below, true), -1);
  EXPECT_EQ(box->ItemAtPos(TextOf(1), true), 1);
  EXPECT_EQ(box->ItemAtPos(QPoint(-5, 3), false), -1);
  // The index equal to the count is allowed and gives the empty slot right after the last item; an
  // index further on gives an empty rectangle.
  EXPECT_EQ(box->ItemRect(4), box->ItemRect(3).translated(0, box->ItemRect(3).height()));
  EXPECT_EQ(box->ItemRect(9), QRect());
}

TEST_F(CheckListBoxTest, HorizontalRangeFollowsTheWidestItemAndColumnsTurnItOff) {
  EXPECT_TRUE(box->AutoScroll());
  const QFontMetrics fm(box->Font()->ToQFont());
  const QString wide = "A much longer item text than the rest";
  box->Items()->Add(wide);
  // The range is the width of the widest text with an x added, plus 18.
  EXPECT_EQ(box->HorizontalExtent(), fm.horizontalAdvance(wide + "x") + 18);
  // Removing the widest item must measure the rest again, which leaves JPEG as the widest.
  box->Items()->Delete(4);
  EXPECT_EQ(box->HorizontalExtent(), fm.horizontalAdvance("JPEGx") + 18);
  box->SetColumns(2);
  EXPECT_FALSE(box->AutoScroll());
  // With columns the range is zero and AutoScroll reads false; going back to no columns turns it
  // on again.
  EXPECT_EQ(box->HorizontalExtent(), 0);
  box->SetColumns(0);
  EXPECT_TRUE(box->AutoScroll());
  box->Clear();
  EXPECT_EQ(box->HorizontalExtent(), 0);
}

TEST_F(CheckListBoxTest, SortingKeepsTextsStatesAndFlags) {
  box->SetAllowGrayed(true);
  box->SetState(0, cbChecked);    // BMP
  box->SetState(2, cbGrayed);     // JPEG
  box->SetItemEnabled(3, false);  // GIF
  // The object goes to PNG, which sorting moves from index 1 to 3, where it is looked up below.
  box->Items()->PutObject(1, reinterpret_cast<void*>(-1));
  box->SetSorted(true);
  ASSERT_EQ(box->Items()->Text(), "BMP\nGIF\nJPEG\nPNG\n");
  EXPECT_EQ(box->GetState(0), cbChecked);
  EXPECT_FALSE(box->GetItemEnabled(1));
  EXPECT_EQ(box->GetState(2), cbGrayed);
  EXPECT_EQ(box->Items()->Objects(3), reinterpret_cast<void*>(-1));  // -1 is a value like any
  EXPECT_THROW(box->Items()->Objects(4), EStringListError);
  box->SetSorted(false);
  // Sorting is off by now, so the order can be changed by hand. Moving 0 to 3 gives GIF, JPEG,
  // PNG, BMP, and the exchange then gives JPEG, GIF, PNG, BMP; the grayed state and the disabled
  // flag must travel along.
  box->Items()->Move(0, 3);
  EXPECT_EQ(box->GetState(3), cbChecked);
  box->Items()->Exchange(0, 1);
  EXPECT_EQ(box->GetState(0), cbGrayed);
  EXPECT_TRUE(box->GetItemEnabled(1) == false);
}

TEST_F(CheckListBoxTest, ItemsOfAnotherCheckListBoxBringTheirStates) {
  auto* other = new TKitCheckListBox(form, form);
  other->Items()->Add("a");
  other->Items()->Add("b");
  other->SetState(1, cbChecked);
  other->SetItemEnabled(0, false);
  // Assigning the items replaces the four present and carries over the check state and the enabled
  // flag as well as the texts.
  box->SetItems(*other->Items());
  EXPECT_EQ(box->Items()->Count(), 2);
  EXPECT_EQ(box->GetState(1), cbChecked);
  EXPECT_FALSE(box->GetItemEnabled(0));
}

TEST_F(CheckListBoxTest, LongItemTextsReadBackWhole) {
  const QString text(10000, u'w');
  box->Items()->Add(text);
  EXPECT_EQ(box->Items()->Get(4), text);
}

TEST_F(CheckListBoxTest, StatesSaveToIniAndRegistryAndRestoreStopsAtTheLastItem) {
  box->SetAllowGrayed(true);
  box->SetState(1, cbChecked);
  box->SetState(3, cbGrayed);
  {
    TIniFile ini("states.ini");
    box->SaveStates(&ini, "Types");
    EXPECT_EQ(ini.ReadInteger("Types", "Count", 0), 4);
    // A grayed item is stored as 2.
    EXPECT_EQ(ini.ReadInteger("Types", "Item3", 0), 2);
    // The file now claims nine items and has a value for index 4, while the list ends at 3.
    ini.WriteInteger("Types", "Count", 9);
    ini.WriteInteger("Types", "Item4", 1);
  }
  TRegIniFile reg("Software\\Pixmora\\Test");
  box->SaveStatesReg(&reg, "Types");
  // Wipes the states, so what is found afterwards can only come from the storage. It is done again
  // before the registry is read.
  box->ApplyState(cbUnchecked, false);
  {
    TIniFile ini("states.ini");
    box->RestoreStates(&ini, "Types");  // Count 9: stops at the last item
  }
  EXPECT_EQ(box->GetState(1), cbChecked);
  EXPECT_EQ(box->GetState(3), cbGrayed);
  box->ApplyState(cbUnchecked, false);
  box->RestoreStatesReg(&reg, "Types");
  EXPECT_EQ(box->GetState(1), cbChecked);
  EXPECT_EQ(box->GetState(3), cbGrayed);
  // A radio list stops at the first checked item.
  box->SetCheckKind(ckRadioButtons);
  box->SetState(3, cbChecked);
  TIniFile ini("radio.ini");
  ini.WriteInteger("R", "Count", 4);
  // Stores 0, 1, 1, 1: three items claim to be checked, and item 1 is the first of them.
  for (int i = 0; i < 4; ++i) ini.WriteInteger("R", QString("Item%1").arg(i), i == 0 ? 0 : 1);
  changes.clear();
  box->RestoreStates(&ini, "R");
  EXPECT_EQ(box->CheckedIndex(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});  // item 2 was never set
}

TEST_F(CheckListBoxTest, FormStorageSavesAndRestoresTheStates) {
  auto* storage = new kit::TFormPlacement(form);
  storage->SetIniFileName("storage.ini");
  storage->SetIniSection("Prefs");
  box->SetIniStorage(storage);
  storage->RestoreFormPlacement();  // an active storage saves only what it restored
  box->SetState(2, cbChecked);
  storage->SaveFormPlacement();
  {
    TIniFile ini("storage.ini");
    // The states go to a subsection: the storage's own section, a backslash, then the default
    // section of the box.
    const QString section = "Prefs\\" + kit::GetDefaultSection(box);
    EXPECT_EQ(ini.ReadInteger(section, "Count", 0), 4);
    EXPECT_EQ(ini.ReadInteger(section, "Item2", 0), 1);
  }
  // Changed after saving, so the restore has something to bring back.
  box->SetState(2, cbUnchecked);
  storage->RestoreFormPlacement();
  EXPECT_EQ(box->GetState(2), cbChecked);
  box->SetIniStorage(nullptr);
}

}  // namespace

}  // namespace check_listbox_test
