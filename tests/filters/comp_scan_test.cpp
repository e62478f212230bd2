// The component scan over trees laid out from the test components: the
// Image menu's items, the palette glyphs, the skipped files, the click of
// an item, the help file and the language switch.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include <QUrl>

#include <gtest/gtest.h>

#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "components/docking/toolbar_button.h"
#include "components/docking/tree_scanner.h"
#include "filters/components/component_scan.h"
#include "filters/components/component_state.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "program/filter_wiring.h"
#include "program/palette_wiring.h"
#include "resources/lang/lng_encoder.h"
#include "tests/app/shell_fixture.h"
#include "tests/filters/plugins/recorder_host.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"

namespace comp_scan_test {

namespace fs = std::filesystem;
using namespace filters;

namespace {

// Keeps the arguments of every SelectTool call and does not forward to the base class, so a test
// can see which tool a menu click asked for without that tool being activated.
class SelectRecordingTools : public shell_test::RecordingTools {
public:
  void SelectTool(pixmora::P_icon* tool, bool hideFirst, int variant) override {
    selected.push_back({tool, hideFirst, variant});
  }
  struct Selection {
    pixmora::P_icon* tool;
    bool hideFirst;
    int variant;
  };
  std::vector<Selection> selected;
};

// Stores the local path of each requested page instead of showing it, and answers true as a viewer
// that opened the page would.
class RecordingViewer : public platform::THelpViewer {
public:
  bool Open(const QUrl& page) override {
    pages.push_back(page.toLocalFile().toStdString());
    return true;
  }
  std::vector<std::string> pages;
};

// The scan works on process-wide state: the tool link, the program folder, the UsePXC switch, the
// host link and the component table. SetUp points these at the test's own objects and a temporary
// folder, and TearDown puts them back, so each test starts with an empty table and no scan done.
class CompScanTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The returned link is kept for TearDown. The new one points into this fixture, so it must be
    // unhooked before the fixture is destroyed.
    previousTools_ = pixmora::SetToolLink(&selecting);
    oldDir_ = pixmora::ProgramDir;
    pixmora::ProgramDir = dir_.path() + "/";
    usePXC_ = pixmora::UsePXC;
    pixmora::UsePXC = true;
    CompScanDone = false;
    // Passing null here is how the installed link is read out. It has to happen before
    // InstallFilterHosts, or the saved value would no longer be the one to restore.
    previousHosts_ = pixmora::SetFilterHostLink(nullptr);
    pixmora::InstallFilterHosts();
    fs::create_directories(Comps());
  }
  void TearDown() override {
    pixmora::SetFilterHostLink(previousHosts_);
    // The table and its companions are globals that outlive the fixture, so entries left here
    // would show up in the next test.
    CompCount = 0;
    CompDirList.clear();
    CompScanDone = false;
    CompMenu = nullptr;
    // Lang is created only by Language(), so it may still be null here; deleting null does
    // nothing.
    delete pixmora::Lang;
    pixmora::Lang = nullptr;
    pixmora::UsePXC = usePXC_;
    pixmora::ProgramDir = oldDir_;
    pixmora::SetToolLink(previousTools_);
    ShellTest::TearDown();
  }

  std::string Comps() const { return dir_ / "Comps"; }
  // A copy of the test component variant at Comps/relative.
  void Lay(const std::string& variant, const std::string& relative) {
    const fs::path to = fs::path(Comps()) / relative;
    // The parent folders are made first because copy_file does not create them; this lets a test
    // lay "Blur/Soft/soft1.pxc" in one call.
    fs::create_directories(to.parent_path());
    fs::copy_file(test_support::ComponentPath(variant), to, fs::copy_options::overwrite_existing);
  }
  // A language file beside the program, loaded.
  void Language(const std::string& name, const std::string& messages) {
    const std::vector<std::uint8_t> bytes = pixmora::lng::EncodeLanguageText("[Messages]\n" + messages);
    std::ofstream(dir_ / (name + ".lng"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A second call loads into the existing object, which is how a test switches language while
    // the menu is already built.
    if (!pixmora::Lang) pixmora::Lang = new pixmora::TLang;
    pixmora::Lang->Load(QString::fromStdString(name));
  }

  // The Image menu below N3: caption, Tag, and the marks of each item; a
  // submenu's items indented.
  std::string Dump() const {
    std::string out;
    // A std::function rather than auto, since the lambda calls itself for submenus. Each level
    // adds two spaces, so "  &blur1 #2" is an item inside the submenu printed above it.
    std::function<void(platform::TMenuItem*, int, const std::string&)> walk = [&](platform::TMenuItem* menu, int from,
                                                                                  const std::string& indent) {
      for (int i = from; i < menu->Count(); ++i) {
        platform::TMenuItem* item = menu->Items(i);
        out += indent + item->Caption().toStdString() + " #" + std::to_string(item->Tag());
        if (item->Break() == platform::mbBarBreak) out += " break";
        if (!item->Enabled()) out += " off";
        out += "\n";
        walk(item, 0, indent + "  ");
      }
    };
    // Starts one past N3, so the items the Image menu has before it stay out of the expected text.
    walk(main->Image1, main->Image1->IndexOf(main->N3) + 1, "");
    return out;
  }

  void InstallPalette() { pixmora::InstallToolPalette(*main); }

  SelectRecordingTools selecting;
  test_support::TempDir dir_;

private:
  pixmora::TToolLink* previousTools_ = nullptr;
  pixmora::TFilterHostLink* previousHosts_ = nullptr;
  std::string oldDir_;
  bool usePXC_ = true;
};

}  // namespace

// Tags differ by kind of item. A component's Tag is its table index, a folder's is its position in
// CompDirList counted from 1, and Browse carries the component count reached when its folder was
// entered. EMPTY is the third folder (#3) met after four components, so its Browse is #4; MY adds
// none before its own item, so its Browse and mine are #4 too.
TEST_F(CompScanTest, TheImageMenuMirrorsTheTree) {
  Lay("named", "first.pxc");
  Lay("notelf", "notelf.pxc");
  Lay("ver15", "old.pxc");
  Lay("noprocess", "plain.pxc");
  Lay("named", "second.pxc");
  // Nested folders are laid out flat: SOFT lies inside Blur on disk but gets a submenu beside
  // BLUR.
  Lay("named", "Blur/blur1.pxc");
  Lay("named", "Blur/Soft/soft1.pxc");
  fs::create_directories(fs::path(Comps()) / "Empty");
  // The folder's caption is upper-cased and cut at the dot, so My.Effects appears as MY.
  Lay("named", "My.Effects/mine.pxc");
  Lay("named", "Outside/linked.pxc");
  // A link to a folder is not followed: there is no ZLINK submenu, and linked.pxc is listed once,
  // under OUTSIDE.
  fs::create_directory_symlink(fs::path(Comps()) / "Outside", fs::path(Comps()) / "Blur" / "Zlink");
  // A file without the .pxc extension is passed over entirely; it does not even count among the
  // skipped components.
  std::ofstream(fs::path(Comps()) / "readme.txt") << "not a component";

  pixmora::FilterHosts().ScanComponents();

  EXPECT_EQ(Dump(),
            "&first #0\n"
            "&second #1\n"
            "&BLUR #1\n"
            "  Browse #2\n"
            "  - #0\n"
            "  &blur1 #2\n"
            "&SOFT #2\n"
            "  Browse #3\n"
            "  - #0\n"
            "  &soft1 #3\n"
            "&EMPTY #3\n"
            "  Browse #4\n"
            "  - #0\n"
            "&MY #4\n"
            "  Browse #4\n"
            "  - #0\n"
            "  &mine #4\n"
            "&OUTSIDE #5\n"
            "  Browse #5\n"
            "  - #0\n"
            "  &linked #5\n");
  // Nine .pxc files are laid out and three are rejected, leaving six entries with no gaps in the
  // numbering.
  EXPECT_EQ(CompCount, 6);
  EXPECT_EQ(CompDirList, (std::vector<std::string>{"BLUR", "SOFT", "EMPTY", "MY", "OUTSIDE"}));
  EXPECT_EQ(CompFolderCount, 5);
  EXPECT_EQ(CompTable[2].Path, Comps() + "/Blur/blur1.pxc");
  EXPECT_EQ(pixmora::FilterHosts().ComponentNames(),
            (std::vector<std::string>{"first", "second", "blur1", "soft1", "mine", "linked"}));

  // Skipped without a message, each with its reason.
  EXPECT_TRUE(boxes.shown.empty());
  std::vector<std::string> skipped;
  for (const TSkippedComponent& s : CompSkipped)
    skipped.push_back(fs::path(s.Path).filename().string() + ": " + s.Reason);
  ASSERT_EQ(skipped.size(), 3u);
  // Only the start is compared, by searching at position 0; the rest of this reason is left open,
  // unlike the two fixed texts below.
  EXPECT_EQ(skipped[0].rfind("notelf.pxc: ", 0), 0u) << skipped[0];
  EXPECT_EQ(skipped[1], "old.pxc: no \"Ver=\" of 2 or more");
  EXPECT_EQ(skipped[2], "plain.pxc: no PXCPROCESS");

  // The scanner's events are free for the next scan (the language files').
  EXPECT_FALSE(main->TreeScanner->OnDirectoryFound);
  EXPECT_FALSE(main->TreeScanner->OnFileFound);

  // No component stays loaded.
  for (const auto& file : fs::recursive_directory_iterator(Comps()))
    if (file.path().extension() == ".pxc") {
      // With RTLD_NOLOAD dlopen gives a handle only if the library is already in the process. Such
      // a handle adds a reference, so it is closed again.
      void* handle = dlopen(file.path().c_str(), RTLD_NOW | RTLD_NOLOAD);
      EXPECT_EQ(handle, nullptr) << file.path();
      if (handle) dlclose(handle);
    }
}

TEST_F(CompScanTest, FolderNamesAreTranslatedAndRecaptionedAfterALanguageSwitch) {
  // Captions are looked up under a tilde and the name. This language has no entry for soft, so the
  // item falls back to the component's own name.
  Language("Test", "~BLUR=Blurring\nBrowse=Look\n");
  Lay("named", "Blur/soft.pxc");
  Lay("named", "alone.pxc");
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(Dump(),
            "&alone #0\n"
            "&Blurring #1\n"
            "  Look #1\n"
            "  - #0\n"
            "  &soft #1\n");

  Language("Other", "~BLUR=Flou\nBrowse=Parcourir\n~soft=Doux\n");
  // No second scan is run: the existing items get new captions, and their tags and order must stay
  // the same.
  main->RetranslateMainForm();
  EXPECT_EQ(Dump(),
            "&alone #0\n"
            "&Flou #1\n"
            "  Parcourir #1\n"
            "  - #0\n"
            "  &Doux #1\n");
}

TEST_F(CompScanTest, TheSixteenthComponentOfCompsStartsASecondColumn) {
  // The numbers are padded to two digits so that name order and number order agree; otherwise c10
  // would sort before c2.
  for (int i = 1; i <= 17; ++i) Lay("named", (i < 10 ? "c0" : "c") + std::to_string(i) + ".pxc");
  pixmora::FilterHosts().ScanComponents();
  ASSERT_EQ(CompCount, 17);
  // The whole menu is checked, so the indices include the items before the components. c01 sits at
  // 5, which puts c16 at 5 + 15 = 20, the only item with a break.
  for (int i = 0; i < main->Image1->Count(); ++i)
    EXPECT_EQ(main->Image1->Items(i)->Break(), i == 20 ? platform::mbBarBreak : platform::mbNone) << i;
  EXPECT_EQ(main->Image1->Items(20)->Caption(), "&c16");
}

TEST_F(CompScanTest, TheTableTakes256AndIgnoresTheRest) {
  // One file more than the table holds: c000 to c255 fill indices 0 to 255, and c256 is left over
  // and must be recorded as skipped.
  for (int i = 0; i < 257; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "c%03d.pxc", i);
    Lay("named", name);
  }
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(CompCount, MaxComponents);
  EXPECT_EQ(CompTable[255].Name, "c255");
  ASSERT_EQ(CompSkipped.size(), 1u);
  EXPECT_EQ(fs::path(CompSkipped[0].Path).filename(), "c256.pxc");
  EXPECT_EQ(main->Image1->Items(main->Image1->Count() - 1)->Caption(), "&c255");
}

TEST_F(CompScanTest, WithoutUsePXCNothingIsScanned) {
  Lay("named", "first.pxc");
  pixmora::UsePXC = false;
  const int items = main->Image1->Count();
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(main->Image1->Count(), items);
  EXPECT_EQ(CompCount, 0);
  // The flag separates a scan that was refused from one that ran and found nothing.
  EXPECT_FALSE(CompScanDone);
}

TEST_F(CompScanTest, ASecondScanListsNoCompsFolder) {
  // The first scan finds nothing; a component laid later is found by the
  // next, with the Comps folder itself still no submenu.
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(Dump(), "");
  Lay("named", "later.pxc");
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(Dump(), "&later #0\n");
  EXPECT_TRUE(CompDirList.empty());
}

TEST_F(CompScanTest, IconComponentsMakeOnePaletteButtonWithTwoVariants) {
  InstallPalette();
  pixmora::TToolPalette& palette = *main->Palette;
  ASSERT_EQ(palette.ToolVariantCount, 43);
  // LastToolGroup is an index, so one more than it is the index the new group will take.
  const int groups = palette.LastToolGroup + 1;
  Lay("named", "icona.pxc");
  Lay("named", "iconb.pxc");
  Lay("named", "plain.pxc");

  pixmora::FilterHosts().ScanComponents();

  ASSERT_EQ(palette.LastToolGroup, groups);  // one group more
  const pixmora::TToolGroup& g = palette.ToolGroups[std::size_t(groups)];
  // The palette starts with 43 variants, indices 0 to 42, so the two glyphs become 43 and 44 and
  // share one group.
  EXPECT_EQ(g.first, 43);
  EXPECT_EQ(g.count, 2);
  EXPECT_EQ(g.hotKey, 'I');
  EXPECT_EQ(g.button->GroupIndex(), pixmora::PaletteToolGroup);
  EXPECT_EQ(g.button->Hint(), "icona (I)");
  EXPECT_FALSE(g.button->AllowAllUp());  // a second variant joined it
  EXPECT_EQ(palette.ToolVariants[43].tool, &component_brush_tool);
  EXPECT_EQ(palette.ToolVariants[44].tool, &component_brush_tool);
  EXPECT_EQ(CompTable[0].ToolIndex, 43);
  EXPECT_EQ(CompTable[1].ToolIndex, 44);
  // A component without an icon gets no palette variant, marked by -1.
  EXPECT_EQ(CompTable[2].ToolIndex, -1);
  EXPECT_EQ(pixmora::FilterHosts().ComponentName(44), "iconb");
  EXPECT_EQ(pixmora::FilterHosts().ComponentName(42), "");
  // The tool core sees the grown palette.
  EXPECT_EQ(tools::Context().ToolVariants.size(), 45u);
  EXPECT_EQ(component_brush_tool.Button->Tag, groups);

  // A later scan adds no glyphs.
  pixmora::FilterHosts().ScanComponents();
  EXPECT_EQ(palette.ToolVariantCount, 45);
  // The table is refilled by the second scan while the palette is left alone, so the new entries
  // have no variant of their own.
  EXPECT_EQ(CompTable[0].ToolIndex, -1);
  EXPECT_EQ(CompTable[1].ToolIndex, -1);
}

TEST_F(CompScanTest, AnItemsClickRunsItsComponentThroughTheComponentTool) {
  Lay("named", "first.pxc");
  Lay("named", "second.pxc");
  pixmora::FilterHosts().ScanComponents();
  // The last item is the second component, whose Tag of 1 is the index the click must store in
  // ChosenComponent.
  platform::TMenuItem* second = main->Image1->Items(main->Image1->Count() - 1);
  second->Click();
  EXPECT_EQ(ChosenComponent, 1);
  ASSERT_EQ(selecting.selected.size(), 1u);
  EXPECT_EQ(selecting.selected[0].tool, &component_tool);
  EXPECT_TRUE(selecting.selected[0].hideFirst);
  EXPECT_EQ(selecting.selected[0].variant, -1);
  EXPECT_TRUE(pixmora::FilterHosts().IsComponentTool(&component_tool));
  EXPECT_FALSE(pixmora::FilterHosts().IsComponentTool(&component_brush_tool));
  EXPECT_TRUE(pixmora::FilterHosts().IsComponentBrushTool(&component_brush_tool));
}

TEST_F(CompScanTest, TheHelpFileSwitchesBetweenTheComponentsAndTheProgramsFolder) {
  Language("Test", "HelpFile=help\n");
  for (const char* page : {"help/index.html", "help/310.html", "comphelp/310.html"}) {
    fs::create_directories(fs::path(dir_ / page).parent_path());
    std::ofstream(dir_ / page) << "<p>page</p>";
  }
  CompMenu = nullptr;
  CompCount = 0;
  // Fields are separated by carriage returns. Help names a folder and a context number, so this
  // entry leads to comphelp/310.html.
  CompDescText = "Ver=2\rName=Helped\rHelp=comphelp,310";
  ASSERT_TRUE(ParseCompDescription(0));
  RecordingViewer viewer;
  // The viewer is a local object, so it is installed only after the last ASSERT; an early return
  // can then not leave the global pointing at it.
  platform::THelpViewer* previous = platform::SetHelpViewer(&viewer);
  platform::TApplication& app = *platform::Application();
  const auto onHelp = app.OnHelp;
  app.OnHelp = nullptr;

  SetCompHelpFile(0);
  EXPECT_TRUE(app.HelpContext(CompTable[0].HelpContext));
  pixmora::SetMainHelpFile();
  // The same number, 310, is asked for again, so only the switched help folder can account for the
  // different page.
  EXPECT_TRUE(app.HelpContext(310));
  EXPECT_EQ(viewer.pages, (std::vector<std::string>{dir_ / "comphelp/310.html", dir_ / "help/310.html"}));

  app.OnHelp = onHelp;
  platform::SetHelpViewer(previous);
}

TEST_F(CompScanTest, BrowseEffectsWithoutAnItemOpensNothing) {
  // A marker value: it survives the call with null, which returns before touching it, and is
  // cleared by the call with a real item.
  tools::Context().NextToolAfterCommand = &component_tool;
  pixmora::FilterHosts().BrowseEffects(nullptr);
  EXPECT_EQ(tools::Context().NextToolAfterCommand, &component_tool);
  platform::TMenuItem item(nullptr);
  pixmora::FilterHosts().BrowseEffects(&item);
  EXPECT_EQ(tools::Context().NextToolAfterCommand, nullptr);
}

}  // namespace comp_scan_test
