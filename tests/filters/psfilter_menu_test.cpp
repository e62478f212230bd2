// The Image menu's "&Adobe" item: after the first separator with Tag -1, a
// submenu per category in the order met, items tagged with their list
// index; scans append to the list; nothing while "UseAdobe" is off or
// "AdobeLoc" is empty; a new "AdobeLoc" from the Preferences replaces it.
#include <filesystem>

#include "app/commands/prefs_command.h"
#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "app/services/preference_values.h"
#include "app/services/tool_link.h"
#include "filters/filter_hosts.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/adobe_scan.h"
#include "platform/menus.h"
#include "tests/filters/psfilter_support.h"

namespace psfilter_menu_test {

using namespace filters;
using psf_test::MenuLines;

namespace fs = std::filesystem;

namespace {

using AdobeMenuTest = psf_test::ScanTest;

// Matches the whole caption, ampersand included, among the menu's direct children and does not
// look into submenus. The first match wins; -1 means there is none.
int IndexOfCaption(const platform::TMenuItem* menu, const QString& caption) {
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Caption() == caption) return i;
  return -1;
}

}  // namespace

TEST_F(AdobeMenuTest, FollowsTheFirstSeparatorWithItsCategoriesInTheOrderMet) {
  // An item already behind the separator (a component's) stays behind.
  auto* component = new platform::TMenuItem(main);
  component->SetCaption(QStringLiteral("A Component"));
  // Sits directly behind N3, the very place the scan's item is expected to take, so the scan has
  // to push it one place down rather than append behind it.
  main->Image1->Insert(main->Image1->IndexOf(main->N3) + 1, component);

  ScanAdobePlugIns();
  ASSERT_TRUE(AdobeMenu);
  EXPECT_EQ(AdobeMenu->Parent(), main->Image1);
  EXPECT_EQ(AdobeMenu->MenuIndex(), main->N3->MenuIndex() + 1);
  EXPECT_EQ(component->MenuIndex(), AdobeMenu->MenuIndex() + 1);
  EXPECT_EQ(AdobeMenu->Caption(), "&Adobe");
  // List indexes start at 0, so -1 cannot be mistaken for a filter's index.
  EXPECT_EQ(AdobeMenu->Tag(), -1);
  // The number after # is the position in the list, which need not rise down the menu: Plain was
  // found sixth (#5) but stands before Present (#3), because its category had already been opened
  // by Legacy (#2).
  EXPECT_EQ(MenuLines(AdobeMenu), (std::vector<std::string>{
                                      "&Legacy Cat/&Old Blur#0",
                                      "&Legacy Cat/&Old Skip#1",
                                      "&Default/&Legacy#2",
                                      "&Default/&Plain#5",
                                      "&Gamma/&Present#3",
                                      "&Delta/&Survivor#4",
                                      "&Alpha/&Glow#6",
                                      "&Alpha/&Sharpen More#7",
                                      "&Beta/&Soften#8",
                                      "&Blur Tools/&Blur More#9",
                                  }));
  ASSERT_EQ(AdobeFilters.size(), 10u);
  // A key is the file's full path, a # and the filter's entry name, so several filters in one file
  // stay apart. The name comes back without the menu's ampersand.
  EXPECT_EQ(AdobeFilterKey(7), In("Two.8bf") + "#SharpenMore");
  EXPECT_EQ(AdobeFilterName(7), "Sharpen More");
  EXPECT_EQ(AdobeFilterKey(9), In("Filters/Blur.8BF") + "#BlurMain") << "the key keeps the path's case";
  // Ten entries make 0 to 9 the valid indexes. One past the end and one before the start both
  // answer with an empty string.
  EXPECT_EQ(AdobeFilterKey(10), "");
  EXPECT_EQ(AdobeFilterName(-1), "");
  // Every item runs its filter.
  const platform::TMenuItem* alpha = AdobeMenu->Items(IndexOfCaption(AdobeMenu, "&Alpha"));
  EXPECT_TRUE(alpha->Items(0)->Enabled());
  EXPECT_TRUE(alpha->Items(0)->OnClick);
  // Must stop the test when unset, as the next line dereferences it.
  ASSERT_TRUE(AdobeFailedFiles);
  EXPECT_EQ(*AdobeFailedFiles, std::vector<std::string>{"Bad"});
}

TEST_F(AdobeMenuTest, ASecondScanAppendsBehindTheFirst) {
  ScanAdobePlugIns();
  const std::size_t first = AdobeFilters.size();
  // Takes the menu item away but leaves the list alone, so the second run's entries start at index
  // 10.
  Rescan();
  ASSERT_EQ(AdobeFilters.size(), 2 * first);
  // The same folder is met in the same order, so entry i + 10 repeats the key of entry i.
  for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(AdobeFilterKey(int(i + first)), AdobeFilterKey(int(i)));
  // The rebuilt submenu points at the new entries: the first filter, #0 before, is now 0 + 10.
  EXPECT_EQ(MenuLines(AdobeMenu).front(), "&Legacy Cat/&Old Blur#10");
  int adobeItems = 0;
  // Adds the comparison's result as 0 or 1, counting the items so captioned; a second one would
  // mean that the old item was left behind.
  for (int i = 0; i < main->Image1->Count(); ++i) adobeItems += main->Image1->Items(i)->Caption() == "&Adobe";
  EXPECT_EQ(adobeItems, 1);
  EXPECT_EQ(*AdobeFailedFiles, std::vector<std::string>{"Bad"}) << "each scan lists its own failures";
}

TEST_F(AdobeMenuTest, NothingHappensWhileUseAdobeIsOffOrTheFolderIsEmpty) {
  // Taken before either attempt, so the last check covers both of them.
  const int items = main->Image1->Count();
  pixmora::UseAdobe = false;
  ScanAdobePlugIns();
  EXPECT_FALSE(AdobeMenu);
  EXPECT_FALSE(AdobeFailedFiles);
  // The scan has to give up before it writes its cache, not merely before it builds the menu.
  EXPECT_FALSE(fs::exists(CachePath()));

  // The default folder: empty. The current folder holds filters here, which
  // a scan of it would offer.
  pixmora::UseAdobe = true;
  pixmora::AdobeLoc.clear();
  const fs::path cwd = fs::current_path();
  fs::current_path(folder.path());
  ScanAdobePlugIns();
  // The working directory belongs to the whole process, so it is put back before the checks run.
  fs::current_path(cwd);
  EXPECT_FALSE(AdobeMenu);
  EXPECT_TRUE(AdobeFilters.empty());
  EXPECT_FALSE(fs::exists(CachePath()));
  EXPECT_EQ(main->Image1->Count(), items);
}

TEST_F(AdobeMenuTest, ANewFolderFromThePreferencesReplacesTheSubmenu) {
  filters::TFilterHosts hosts;
  // The link is shared by the process; the one replaced is kept and set again at the end, since
  // hosts lives on this test's stack.
  pixmora::TFilterHostLink* previousHosts = pixmora::SetFilterHostLink(&hosts);
  std::string newFolder;
  // Captures newFolder by reference: the path is filled in after the factory is installed, and the
  // dialog reads it when the command runs.
  const pixmora::TPrefsDialogFactory previous = pixmora::SetPrefsDialogFactory([&](pixmora::TMainForm&) {
    struct Dialog : pixmora::TPrefsDialog {
      explicit Dialog(std::string& f) : folder(f) {}
      bool Execute(pixmora::TPrefsValues& v) override {
        v.AdobeLoc = folder;
        // Answers as an accepted dialog would, so the command takes over the changed values.
        return true;
      }
      std::string& folder;
    };
    return std::make_unique<Dialog>(newFolder);
  });

  hosts.NewAdobeFilterList();
  hosts.ScanAdobePlugIns();
  ASSERT_TRUE(hosts.AdobeMenuItem());
  test_support::TempDir other;
  fs::create_directory(other / "Filters");
  fs::copy_file(In("Filters/Blur.8BF"), other / "Filters/Blur.8BF");
  newFolder = other.path();  // the command adds the separator
  main->PrefsMenuClick(nullptr);

  EXPECT_EQ(pixmora::AdobeLoc, other.path() + "/");
  ASSERT_TRUE(hosts.AdobeMenuItem());
  // Tag 0 shows that the list was started afresh. Appending, as a plain second scan does, would
  // have given this filter a tag behind the first folder's entries.
  EXPECT_EQ(MenuLines(hosts.AdobeMenuItem()), std::vector<std::string>{"&Blur Tools/&Blur More#0"});
  int adobeItems = 0;
  for (int i = 0; i < main->Image1->Count(); ++i) adobeItems += main->Image1->Items(i)->Caption() == "&Adobe";
  EXPECT_EQ(adobeItems, 1);
  ASSERT_TRUE(hosts.AdobeFailedFiles());
  // The new folder holds one good filter, so the record of failures exists but is empty; the first
  // folder's "Bad" must not linger.
  EXPECT_TRUE(hosts.AdobeFailedFiles()->empty());

  pixmora::SetPrefsDialogFactory(previous);
  pixmora::SetFilterHostLink(previousHosts);
}

}  // namespace psfilter_menu_test
