// The slots: their records' defaults, switching between them, the depth list
// each format offers and the options a format takes from the document.
#include <gtest/gtest.h>

#include "components/kit/spin_edit.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tests/filters/saveoptim_fixture.h"

namespace filters::testing::saveoptim_slots_test {
namespace {

using SlotsTest = SaveOptimTest;

// The fixture blanks the records, so the values below are those the dialog gives to slots that
// were never set.
TEST_F(SlotsTest, NeverSetRecordsStartAsJpegWithFallingQuality) {
  auto form = MakeForm();
  const int jpeg = TypeIndex(*form, "JPEG");
  ASSERT_GE(jpeg, 0);
  // One value per slot, falling by ten, so the four previews differ from the start.
  const int quality[] = {75, 65, 55, 45};
  for (int i = 0; i < SlotCount; ++i) {
    SCOPED_TRACE(i);
    const TSaveOptimSlot& s = SaveOptimSlot[size_t(i)];
    EXPECT_EQ(s.Format, jpeg);
    // A position in the format's depth list, not a depth code; 0 is the first entry.
    EXPECT_EQ(s.Depth, 0);
    EXPECT_EQ(s.LimitOn, 0);
    EXPECT_EQ(s.Limit, 234);
    EXPECT_EQ(s.Dither, 0);
    EXPECT_EQ(s.Transparent, 0);
    EXPECT_EQ(s.Interlaced, 1);
    EXPECT_EQ(s.Quality, quality[i]);
  }
  EXPECT_EQ(form->CurrentSlot(), 0);
  EXPECT_EQ(form->Type->Text(), QStringLiteral("JPEG"));
  EXPECT_TRUE(form->InterlCB->Checked());
  EXPECT_EQ(form->QScbar->Position(), 75);
  EXPECT_EQ(form->QValue->Caption(), QStringLiteral("75"));
}

TEST_F(SlotsTest, RecordsSetBeforeOutliveTheDialog) {
  { auto form = MakeForm(); }
  // The dialog made and destroyed above has already filled in the defaults. A second one must tell
  // set records from blank ones and leave this 12 alone.
  SaveOptimSlot[2].Quality = 12;
  auto form = MakeForm();
  EXPECT_EQ(SaveOptimSlot[2].Quality, 12);
  EXPECT_EQ(SaveOptimSlot[3].Quality, 45);
}

TEST_F(SlotsTest, QualityChangeOfAPreviewedSlotAsksForPreviewAgain) {
  auto form = MakeForm();
  form->PreviewBtnClick(form->PrevBtn);
  ASSERT_EQ(form->SlotState(0), ssPreviewed);
  ASSERT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOAccept"));
  // Moving the bar makes the finished preview outdated, so the state falls back and the button
  // offers a preview again instead of accepting.
  form->QScbar->SetPosition(60);
  EXPECT_EQ(form->SlotState(0), ssNotPreviewed);
  EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOPreview"));
  EXPECT_EQ(form->QValue->Caption(), QStringLiteral("60"));
}

TEST_F(SlotsTest, PageChangeKeepsEachSlotsControlsAndState) {
  auto form = MakeForm();
  form->QScbar->SetPosition(33);
  form->PreviewBtnClick(form->PrevBtn);
  ASSERT_EQ(form->SlotState(0), ssPreviewed);
  form->TabControl->SetTabIndex(1);
  form->PageChange(form->TabControl);
  EXPECT_EQ(form->CurrentSlot(), 1);
  // The second slot shows its own default, not the 33 just set in the first.
  EXPECT_EQ(form->QScbar->Position(), 65);
  EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOPreview"));
  // A slot has no size to show until it has been previewed.
  EXPECT_TRUE(form->SizeValue->Caption().isEmpty());
  Choose(*form, "CompuServe GIF", dc16);
  form->DitherCB->SetChecked(true);
  form->TabControl->SetTabIndex(0);
  form->PageChange(form->TabControl);
  // Loading a slot sets the same controls a user would change, yet it must not count as a change,
  // or the preview would be lost on each visit.
  EXPECT_EQ(form->QScbar->Position(), 33);
  EXPECT_EQ(form->SlotState(0), ssPreviewed) << "showing a slot does not undo its preview";
  EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOAccept"));
  EXPECT_FALSE(form->SizeValue->Caption().isEmpty());
  form->TabControl->SetTabIndex(1);
  form->PageChange(form->TabControl);
  EXPECT_EQ(form->Type->Text(), QStringLiteral("CompuServe GIF"));
  EXPECT_EQ(form->DepthCodeOf(form->CDepth->Text()), dc16);
  EXPECT_TRUE(form->DitherCB->Checked());
  // Checks the record as well as the control: leaving the slot wrote the box into it.
  EXPECT_EQ(SaveOptimSlot[1].Dither, 1);
}

TEST_F(SlotsTest, DepthListFollowsWhatTheFormatWrites) {
  auto form = MakeForm();
  const struct {
    const char* format;
    QStringList keys;
  } cases[] = {
      {"JPEG", {"SOTC", "SOGS"}},
      {"CompuServe GIF", {"SO256", "SO16", "SOMC", "SOAD"}},
      {"Portable Network Graphics", {"SOTC", "SO256", "SO16", "SOMC", "SOAD"}},
      {"TrueVision Targa", {"SOTC", "SO256"}},
      {"Dorvain Frame", {"SOTC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    form->Type->SetItemIndex(TypeIndex(*form, c.format));
    form->TypeComboChange(form->Type);
    EXPECT_EQ(form->CDepth->Items(), c.keys);
    // A new format always starts at its first depth, since the old position may mean something
    // else in the new list.
    EXPECT_EQ(form->CDepth->ItemIndex(), 0);
  }
}

TEST_F(SlotsTest, DepthCodesAndPositionsTranslateBothWays) {
  auto form = MakeForm();
  const struct {
    const char* text;
    int code;
  } texts[] = {{"SOTC", 24}, {"SOHC16", 16}, {"SOHC15", 15}, {"SO256", 8}, {"SO16", 4},
               {"SOGS", -8}, {"SOMC", 1},    {"SOAD", -1},   {"other", -1}};
  for (const auto& t : texts) EXPECT_EQ(form->DepthCodeOf(QString::fromLatin1(t.text)), t.code) << t.text;
  form->Type->SetItemIndex(TypeIndex(*form, "CompuServe GIF"));
  form->TypeComboChange(form->Type);
  // For this format the list has four entries, so 8, 4, 1 and -1 map to positions 0 to 3. The
  // unknown code 99 lands on the last entry as well, whereas 24 and -8 are known codes that this
  // list lacks and give -1.
  const struct { int code, index; } codes[] = {{8, 0}, {4, 1}, {1, 2}, {-1, 3}, {99, 3}, {24, -1}, {-8, -1}};
  for (const auto& c : codes) EXPECT_EQ(form->DepthIndexOf(c.code), c.index) << c.code;
}

TEST_F(SlotsTest, TypeChangeTakesLimitTransparencyAndInterlaceFromTheDocument) {
  auto form = MakeForm();
  // Set after the dialog is made, so the values can reach the controls only through the type
  // change.
  doc.SaveParams.colors = 77;
  doc.SaveParams.transparent = true;
  doc.SaveParams.interlaced = false;
  Choose(*form, "CompuServe GIF", dc256);
  // A colour count other than 0 switches the limit on and becomes its value, here 77.
  EXPECT_TRUE(form->LimitCB->Checked());
  EXPECT_EQ(int(form->LimitED->GetValue()), 77);
  EXPECT_TRUE(form->LimitED->Enabled());
  EXPECT_TRUE(form->TranspCB->Checked());
  EXPECT_FALSE(form->InterlCB->Checked());
  EXPECT_TRUE(form->InterlCB->Enabled());
  EXPECT_FALSE(form->QScbar->Enabled()) << "GIF is lossless";
  // A count of 0 switches the limit off and disables its field.
  doc.SaveParams.colors = 0;
  doc.SaveParams.interlaced = true;
  Choose(*form, "Windows Bitmap", dcTrueColor);
  EXPECT_FALSE(form->LimitCB->Checked());
  EXPECT_FALSE(form->LimitED->Enabled());
  EXPECT_FALSE(form->DitherCB->Enabled());
  EXPECT_FALSE(form->InterlCB->Enabled());
  // The box still takes the document's value although this format leaves it disabled.
  EXPECT_TRUE(form->InterlCB->Checked());
}

}  // namespace
}  // namespace filters::testing::saveoptim_slots_test
