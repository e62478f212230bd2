// Multi-line tabs and the radio group: the rows the tabs wrap into, the row
// of the selected tab next to the page, a click on a tab of another row, and
// the radio group's buttons, columns and chosen index.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/comctrls.h"
#include "platform/forms.h"
#include "platform/radio_group.h"
#include "platform/tab_rows.h"

namespace tab_rows_test {

using namespace platform;

namespace {

// A full row shares its spare width: 50 and 40 in 100 leave 10, so they become 55 and 45. For 30,
// 30, 30 the 10 spare pixels give 3 each and one more to the first. From the bottom up the rows
// start with the selected one and go on cyclically: with row 1 of three selected they are 1, 2, 0.
// A width of -1 marks a hidden tab, which gets a null rectangle.
TEST(TabRows, WrapStretchAndKeepTheSelectedRowAtTheBottom) {
  const struct {
    const char* what;
    std::vector<int> widths;
    int available, current;
    std::vector<QRect> rects;
  } cases[] = {
      {"one row is not stretched", {30, 40}, 100, 0, {{0, 0, 30, 20}, {30, 0, 40, 20}}},
      {"two rows fill the width, the first at the bottom",
       {50, 40, 30},
       100,
       0,
       {{0, 20, 55, 20}, {55, 20, 45, 20}, {0, 0, 100, 20}}},
      {"the selected tab's row moves to the bottom",
       {50, 40, 30},
       100,
       2,
       {{0, 0, 55, 20}, {55, 0, 45, 20}, {0, 20, 100, 20}}},
      {"rows keep their order cyclically above it",
       {60, 60, 60},
       100,
       1,
       {{0, 0, 100, 20}, {0, 40, 100, 20}, {0, 20, 100, 20}}},
      {"hidden tabs take no room", {50, -1, 50}, 100, 0, {{0, 0, 50, 20}, {}, {50, 0, 50, 20}}},
      {"a tab wider than the bar is cut to it", {150, 20}, 100, 0, {{0, 20, 100, 20}, {0, 0, 100, 20}}},
      {"spare pixels go to the first tabs",
       {30, 30, 30, 20},
       100,
       0,
       {{0, 20, 34, 20}, {34, 20, 33, 20}, {67, 20, 33, 20}, {0, 0, 100, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TTabRows rows = LayoutTabRows(c.widths, c.available, 20, c.current);
    EXPECT_EQ(rows.rects, c.rects);
    int n = 0;
    // The row count comes from the expected rectangles: a tab at 20 with height 20 has its bottom
    // at 39, and 39 / 20 + 1 is 2. Null rectangles are skipped.
    for (const QRect& r : c.rects) n = std::max(n, r.isNull() ? 0 : r.bottom() / 20 + 1);
    EXPECT_EQ(rows.rowCount, n);
    EXPECT_EQ(rows.height, 20 * n);
  }
  EXPECT_EQ(LayoutTabRows({}, 100, 20, -1).height, 0);
}

// Six sheets on a control 180 wide, too narrow for their tabs in one row. The form is declared
// before the page control because that is built with it, and only the form is deleted by hand.
struct PageForm {
  PageForm() {
    form->SetBounds(10, 10, 300, 200);
    pages->SetBounds(0, 0, 180, 150);
    for (const char* caption : {"General", "Interface", "Files", "Undo", "Plug-Ins", "Language"}) {
      auto* sheet = new TTabSheet(form);
      sheet->SetCaption(caption);
      sheet->SetPageControl(pages);
    }
    form->Show();
  }
  ~PageForm() { delete form; }
  TForm* form = new TForm(nullptr);
  TPageControl* pages = new TPageControl(form, form);
};

TEST(TabRows, MultiLinePageControlWrapsAndSelectsByClick) {
  PageForm f;
  // The cast relies on the page control making its bar of this type.
  auto* bar = static_cast<TMultiLineTabBar*>(f.pages->findChild<QTabBar*>());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->RowCount(), 1) << "one row, scrolled, until multi-line";
  f.pages->SetMultiLine(true);
  QCoreApplication::processEvents();
  ASSERT_GT(bar->RowCount(), 1);
  EXPECT_EQ(bar->height(), bar->sizeHint().height());
  EXPECT_EQ(bar->width(), f.pages->width());
  // The page starts below all the rows.
  EXPECT_GE(f.pages->Pages(0)->mapTo(f.pages, QPoint(0, 0)).y(), bar->geometry().bottom());
  const int last = f.pages->PageCount() - 1;
  // Taken before the click, since selecting the tab moves its row.
  const QRect before = bar->TabRectShown(last);
  ASSERT_LT(before.bottom(), bar->TabRectShown(0).top()) << "the first row sits at the bottom";
  int changes = 0;
  f.pages->OnChange = [&](TComponent*) { ++changes; };
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, before.center());
  EXPECT_EQ(f.pages->ActivePageIndex(), last);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->TabRectShown(last).bottom(), bar->height() - 1) << "its row moved next to the page";
  // A click that the page control refuses leaves the page.
  f.pages->OnChanging = [](TComponent*, bool& allow) { allow = false; };
  // The rectangle is asked for again, as the rows have moved since the first click.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->TabRectShown(0).center());
  EXPECT_EQ(f.pages->ActivePageIndex(), last);
}

// Three items in two columns need two rows, filled downwards: items 0 and 1 share the first column
// and item 2 starts the second.
TEST(RadioGroup, ButtonsInColumnsAndTheChosenIndex) {
  TForm form(nullptr);
  auto* group = new TRadioGroup(&form, &form);
  group->SetBounds(0, 0, 200, 60);
  group->SetColumns(2);
  group->SetItems({"Novice", "Expert", "Guru"});
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(1)->Caption(), "Expert");
  // Two rows in the first column, the third item heads the second.
  EXPECT_EQ(group->Buttons(0)->Left(), group->Buttons(1)->Left());
  EXPECT_LT(group->Buttons(0)->Top(), group->Buttons(1)->Top());
  EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left());
  EXPECT_EQ(group->Buttons(2)->Top(), group->Buttons(0)->Top());
  EXPECT_EQ(group->ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Checked());

  int clicks = 0;
  group->OnClick = [&](TComponent*) { ++clicks; };
  // Setting the index from the program raises OnClick too, so this counts as the first click and
  // the mouse as the second.
  group->SetItemIndex(1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(clicks, 1);
  form.Show();
  QTest::mouseClick(group->Buttons(0), Qt::LeftButton, Qt::NoModifier, QPoint(6, group->Buttons(0)->height() / 2));
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_FALSE(group->Buttons(1)->Checked());
  EXPECT_EQ(clicks, 2);
  // An index out of range clears the choice and unchecks every button.
  group->SetItemIndex(7);
  EXPECT_EQ(group->ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Checked());
  // New items keep an index still in range.
  group->SetItemIndex(2);
  group->SetItems({"One", "Two", "Three", "Four"});
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_TRUE(group->Buttons(2)->Checked());
  // Index 2 was kept with four items but has no button among one, so it falls back to -1.
  group->SetItems({"One"});
  EXPECT_EQ(group->ItemIndex(), -1);
}

}  // namespace

}  // namespace tab_rows_test
