// Scanning (crafted bitmaps and SANE's own test device), printer set-up,
// palette files and the recent-file entries.
#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/commands/file_io.h"
#include "app/commands/palette_files.h"
#include "app/commands/recent_files.h"
#include "app/commands/scan_print.h"
#include "app/services/colour_link.h"
#include "app/services/dib_block.h"
#include "components/docking/mru_list.h"
#include "components/docking/toolbar_button.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/scanner.h"
#include "tests/app/file_test_support.h"
#include "tests/app/sane_test_device.h"

namespace scan_palette_test {

using namespace pixmora;

namespace {

// The palette bar as the palette files see it.
class FakePalette : public TColourLink {
public:
  // Besides recording the request, it moves the global Palette to the new size, so code that reads
  // Palette after a rebuild sees that size. A rebuild that asks for a reset fails the test.
  void BuildPalette(int size, bool reset) override {
    builds.push_back(size);
    EXPECT_FALSE(reset);
    Palette = size;
  }
  // The index is checked by at(): one outside 0 to 255 throws instead of writing past the array.
  void SetPaletteColor(int index, std::uint32_t colour) override { colours.at(index) = colour; }
  std::uint32_t PaletteColor(int index) const override { return colours.at(index); }
  std::array<std::uint32_t, 256> colours{};
  std::vector<int> builds;
};

// Puts the fake bar in place of the application's colour link for one test. The link and the
// global Palette outlive the test, so both are kept here and put back in TearDown.
class PaletteFileTest : public shell_test::FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    previous_ = SetColourLink(&palette);
    size_ = Palette;
    // 0xABCDEF marks an entry nobody has written: a test that still finds it after a load knows
    // the file did not reach that entry.
    for (int i = 0; i < 256; ++i) palette.colours[i] = 0xABCDEF;
  }
  void TearDown() override {
    // The link points at the palette member, so it must be put back before the fixture is
    // destroyed.
    SetColourLink(previous_);
    Palette = size_;
    FileTest::TearDown();
  }
  FakePalette palette;

private:
  TColourLink* previous_ = nullptr;
  int size_ = 8;
};

TEST_F(PaletteFileTest, SixteenColoursWriteSeventeenLines) {
  Palette = 16;
  // Entry 1 breaks the ramp with a value whose leading zeros must survive in the file. The others
  // have three different bytes, so a swapped byte order shows: entry 2 is 020406, not 060402.
  for (int i = 0; i < 16; ++i) palette.colours[i] = i == 1 ? 0x00FF00 : 0x010203 * i;
  palette.colours[2] |= 0x80000000;  // never written: not a colour
  const std::string file = dir / "sixteen.pal";
  ASSERT_TRUE(SavePaletteFile(file));
  std::string expect = "16\n";
  for (int i = 0; i < 16; ++i) {
    // Exactly enough room: six hex digits, the newline and the terminating zero.
    char line[8];
    std::snprintf(line, sizeof line, "%06X\n", (i == 1 ? 0x00FF00u : 0x010203u * i));
    expect += line;
  }
  EXPECT_EQ(shell_test::Bytes(file), expect);
  EXPECT_NE(expect.find("\n00FF00\n"), std::string::npos);

  // Read back into a bar of another size.
  Palette = 8;
  // Cleared first, so that the colours checked below can only have come from the file.
  for (int i = 0; i < 16; ++i) palette.colours[i] = 0;
  ASSERT_TRUE(LoadPaletteFile(file));
  EXPECT_EQ(palette.builds.back(), 16);
  EXPECT_EQ(palette.colours[1], 0x00FF00u);
  EXPECT_EQ(palette.colours[15], 0x010203u * 15);
}

// The first number is the size, held between 8 and 256: 4 and -5 give 8, and 4000000000, too large
// for an int, gives 256. The hex colours after it may be parted by spaces as well as line ends, in
// either letter case. FF123456 keeps its low 24 bits, 0x123456. Reading ends at "zz", so the
// 000001 behind it reaches neither entry 1 nor entry 2.
TEST_F(PaletteFileTest, ShortOrDamagedFilesChangeOnlyWhatTheyHold) {
  struct Case {
    const char* text;
    int size;
    std::vector<std::pair<int, std::uint32_t>> entries;  // index, colour after loading
  } cases[] = {
      {"4\nFF0000\n00ff00\n", 8, {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0xABCDEF}}},
      {"4000000000\n123456\n", 256, {{0, 0x123456}, {1, 0xABCDEF}, {255, 0xABCDEF}}},
      {"-5 1 2", 8, {{0, 1}, {1, 2}, {2, 0xABCDEF}}},
      {"16\nFF123456 zz 000001", 16, {{0, 0x123456}, {1, 0xABCDEF}, {2, 0xABCDEF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Marked afresh for each case, or colours loaded by the case before would pass for entries
    // this one wrote.
    for (int i = 0; i < 256; ++i) palette.colours[i] = 0xABCDEF;
    const std::string file = dir / "p.pal";
    shell_test::WriteText(file, c.text);
    ASSERT_TRUE(LoadPaletteFile(file));
    EXPECT_EQ(palette.builds.back(), c.size);
    for (auto [i, colour] : c.entries) EXPECT_EQ(palette.colours[i], colour) << i;
  }
  // None of these files counts as an error: each load returned true and no message box came up.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PaletteFileTest, FilesThatDoNotOpenOrWriteSayWhy) {
  EXPECT_FALSE(LoadPaletteFile(dir / "missing.pal"));
  // The parent folder does not exist, so no file can be created there.
  EXPECT_FALSE(SavePaletteFile(dir / "no folder/x.pal"));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text.toStdString(), LangText("ErrOpenPal"));
  EXPECT_EQ(boxes.shown[1].text.toStdString(), LangText("ErrSavePal"));
  // A failed save leaves the old file as it was.
  const std::string file = dir / "old.pal";
  shell_test::WriteText(file, "8\n");
  // Without write permission on the folder no file can be created, renamed or removed in it. A
  // user such as root is not bound by these bits and the save may then succeed, so the old content
  // is checked only when the save was refused.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool refused = !SavePaletteFile(file);
  // Given back before the checks, so that the temporary folder can be emptied whatever their
  // outcome.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (refused) {
    EXPECT_EQ(shell_test::Bytes(file), "8\n");
  }
}

TEST_F(PaletteFileTest, LoadAndSavePaletteGoThroughTheirDialogs) {
  Palette = 8;
  palette.colours[0] = 0x102030;
  const std::string chosen = dir / "mine.pal";
  std::vector<std::string> titles;
  // Stands in for the user in both dialogs: it notes the title, enters the same file name and
  // accepts. The cast relies on the save dialog being a TOpenDialog too.
  platform::TDialogRunner previous = platform::SetDialogRunner([&](platform::TCommonDialog* d) {
    auto* dialog = static_cast<platform::TOpenDialog*>(d);
    titles.push_back(dialog->Title().toStdString());
    dialog->SetFileName(QString::fromStdString(chosen));
    return true;
  });
  main->SavePalette1->Click();
  // Wiped between the save and the load, so 0x102030 can only return by way of the file.
  palette.colours[0] = 0;
  main->LoadPalette1->Click();
  // The runner holds references to this test's locals and must not stay installed after it
  // returns.
  platform::SetDialogRunner(previous);
  EXPECT_EQ(palette.colours[0], 0x102030u);
  EXPECT_EQ(PaletteFile, chosen);
  EXPECT_EQ(PaletteDir, FolderOf(chosen));
  EXPECT_EQ(titles, (std::vector<std::string>{LangText("Save Fast Palette"), LangText("Open Fast Palette")}));
}

// An image number of 0 stands for an entry without one. In "/a: 1/b.gif: 12" only the last colon
// splits, giving image 12. A colon with no digits after it, or with a number too large for an int,
// leaves the whole text as the file name.
TEST(RecentEntry, SplitsOnlyAtALastColonBeforeDigits) {
  struct Case {
    const char* text;
    const char* file;
    int image;
  } cases[] = {
      {"/pics/anim.gif: 2", "/pics/anim.gif", 2},
      {"/a: b/c.png", "/a: b/c.png", 0},
      {"/a: 1/b.gif: 12", "/a: 1/b.gif", 12},
      {"/x/y.png", "/x/y.png", 0},
      {"/x/y.gif: ", "/x/y.gif: ", 0},
      {"/x/y.gif: 99999999999999", "/x/y.gif: 99999999999999", 0},
  };
  for (const Case& c : cases) {
    const TRecentEntry e = SplitRecentEntry(c.text);
    EXPECT_EQ(e.FileName, c.file) << c.text;
    EXPECT_EQ(e.Image, c.image) << c.text;
  }
}

using RecentFileTest = shell_test::FileTest;

TEST_F(RecentFileTest, AnEntryWhosePathHoldsAColonOpensThatFile) {
  std::filesystem::create_directories(dir / "a: b");
  const std::string path = dir / "a: b/c.png";
  rasteron::Buffer b;
  shell_test::Pattern(b, 6, 4, 1);
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr));
  main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(path));
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImageForm->Doc.FileName, path);
  EXPECT_EQ(ImageForm->Doc.Width(), 6);
  // The load put the entry at the top of the list.
  ASSERT_GT(main->MRUFileList1->Items()->Count(), 0);
  EXPECT_EQ(main->MRUFileList1->Items()->Strings(0).toStdString(), path);
  // The tool is suspended before anything else is asked of it and resumed last, with the load in
  // between.
  EXPECT_EQ(tools.calls.front(), "SuspendTool");
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
}

// Two files whose names differ only in letter case are two entries, and
// each opens its own file.
TEST_F(RecentFileTest, NamesThatDifferInLetterCaseAreTwoEntriesThatOpenTheirOwnFiles) {
  const std::string upper = dir / "A.png", lower = dir / "a.png";
  rasteron::Buffer b;
  shell_test::Pattern(b, 6, 4, 1);
  ASSERT_TRUE(rasteron::GFXFile::Save(b, upper, nullptr, nullptr));
  shell_test::Pattern(b, 9, 5, 2);
  ASSERT_TRUE(rasteron::GFXFile::Save(b, lower, nullptr, nullptr));
  // Opening puts each file at the top of the list, so the one opened last, the lower-case name, is
  // expected first.
  main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(upper));
  main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(lower));
  const QStringList listed = main->MRUFileList1->Items()->ToStringList();
  ASSERT_GE(listed.size(), 2);
  EXPECT_EQ(listed.mid(0, 2), QStringList({QString::fromStdString(lower), QString::fromStdString(upper)}));
  // The pictures are 6 and 9 pixels wide, so the width shows which file was really read, not
  // merely which name the window carries.
  for (const auto& [path, width] : {std::pair{upper, 6}, std::pair{lower, 9}}) {
    main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(path));
    EXPECT_EQ(ImageForm->Doc.FileName, path);
    EXPECT_EQ(ImageForm->Doc.Width(), width) << path;
  }
}

// An entry goes when its open finds no file, and only then: a file that is
// there but does not load stays listed.
TEST_F(RecentFileTest, AnEntryGoesWhenItsFileIsGoneAndOnlyThen) {
  const std::string gone = dir / "gone.png", damaged = dir / "damaged.png";
  std::ofstream(damaged) << "not a picture";
  // Both entries are put in by hand, since neither file can be loaded; gone.png is never created.
  main->MRUFileList1->InsertItem(0, QString::fromStdString(gone));
  main->MRUFileList1->InsertItem(0, QString::fromStdString(damaged));
  main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(damaged));
  main->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(gone));
  EXPECT_EQ(boxes.shown.size(), 2u) << "each failure says so";
  const QStringList listed = main->MRUFileList1->Items()->ToStringList();
  EXPECT_TRUE(listed.contains(QString::fromStdString(damaged)));
  EXPECT_FALSE(listed.contains(QString::fromStdString(gone)));
}

// A packed bitmap as a scanner hands it over.
QByteArray ScanDib(int width, int height, int bits, std::uint32_t headerSize = 40) {
  const int table = bits <= 8 ? 4 << bits : 0;
  const int row = (width * bits + 31) / 32 * 4;
  QByteArray b(40 + table + row * height, '\0');
  const std::int32_t fields[] = {std::int32_t(headerSize), width, height};
  std::memcpy(b.data(), fields, 12);
  const std::uint16_t planes = 1, count = std::uint16_t(bits);
  std::memcpy(b.data() + 12, &planes, 2);
  std::memcpy(b.data() + 14, &count, 2);
  // Entry i is the grey of level i, so a pixel's index can be read straight off its colour.
  for (int i = 0; i < table / 4; ++i) b[40 + 4 * i] = b[41 + 4 * i] = b[42 + 4 * i] = char(i);
  return b;
}

using ScanTest = shell_test::FileTest;

TEST_F(ScanTest, AScannedBitmapOpensAChangedUntitledWindowOfItsSize) {
  QByteArray grey = ScanDib(5, 3, 8);
  // A positive height means the rows are stored bottom up, so the first pixel byte after header
  // and table belongs to the last row: (0, 2) in a picture three rows high. Entry 200 is grey
  // 0xC8.
  grey[40 + 1024] = char(200);  // bottom-left pixel: entry 200
  OpenScannedBitmap(grey.constData(), grey.size());
  ASSERT_EQ(ImgFormCount, 1);
  UDBuffer& doc = ImageForm->Doc;
  EXPECT_EQ(doc.Width(), 5);
  EXPECT_EQ(doc.Height(), 3);
  EXPECT_EQ(*doc.PixelAt(0, 2), 0xC8C8C8u);
  EXPECT_EQ(doc.Modified, 1);
  EXPECT_EQ(doc.NeedsSaveAs, 1);
  EXPECT_TRUE(doc.FileName.empty());

  // The old 12-byte header opens nothing.
  const QByteArray core = ScanDib(5, 3, 24, 12);
  EXPECT_THROW(OpenScannedBitmap(core.constData(), core.size()), EDibBlock);
  // The refused bitmap left no half-made window behind: the one counted is from the first scan.
  EXPECT_EQ(ImgFormCount, 1);
}

TEST_F(ScanTest, WithoutADeviceAcquireSaysNoScannerWasFound) {
  // The test's settings folder names no SANE backend.
  main->Acquire1Click(main->Acquire1);
  EXPECT_EQ(ImgFormCount, 0);
  // The tool is resumed even though nothing was scanned.
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
  // Which message appears without the SANE library is not checked; the lines above hold either
  // way.
  if (!shell_test::SaneTestDevice::SaneInstalled()) return;
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.toStdString(), LangText("NoScannerFound"));
}

TEST_F(ScanTest, SanesTestDeviceGivesAPictureOfItsSize) {
  bool available = false;
  QStringList devices;
  {
    // The inner scope ends the session and removes the configuration before the checks, so the
    // window must hold its picture without the device.
    shell_test::SaneTestDevice device;
    available = platform::TWAIN_IsAvailable();
    devices = platform::ScannerDevices();
    main->Acquire1Click(main->Acquire1);
  }
  if (!shell_test::SaneTestDevice::SaneInstalled())
    GTEST_SKIP() << "SANE is not installed (scripts/deps.sh installs it)";
  EXPECT_TRUE(available);
  EXPECT_EQ(devices, QStringList{QStringLiteral("test:0")});
  ASSERT_EQ(ImgFormCount, 1);
  UDBuffer& doc = ImageForm->Doc;
  // 80 x 60 mm at 50 dots per inch.
  EXPECT_EQ(doc.Width(), 157);
  EXPECT_EQ(doc.Height(), 118);
  EXPECT_EQ(doc.Modified, 1);
  EXPECT_EQ(doc.NeedsSaveAs, 1);
  // The colour pattern: not one colour throughout.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x) colours.insert(*doc.PixelAt(x, y));
  EXPECT_GT(colours.size(), 3u);
  // Red, green and blue bands, as the device's frame holds them (red first).
  EXPECT_TRUE(colours.count(0xF40000) && colours.count(0x00F400) && colours.count(0x0000F4));
}

// Whether the process has the backend mapped.
bool BackendLoaded(const char* name) {
  struct Search {
    const char* name;
    bool found;
  } search{name, false};
  // The callback is a plain function pointer and cannot capture, so the name and the result travel
  // through the data pointer. Returning 0 continues the walk to the next object.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name && std::strstr(info->dlpi_name, s->name)) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

// One session for the whole run: the start-up's check (which starts none),
// then Acquire twice.
// The system's umax1220u backend frees its device list in its exit and
// again on its next call, so a second start of SANE over it is a double free.
using ScanSessionTest = shell_test::FileTest;

TEST_F(ScanSessionTest, TheStartUpCheckAndTwoAcquisitionsShareOneSession) {
  if (!shell_test::SaneTestDevice::SaneInstalled())
    GTEST_SKIP() << "SANE is not installed (scripts/deps.sh installs it)";
  // The name goes into dll.conf as a line of its own, hence the newline.
  shell_test::SaneTestDevice device("umax1220u\n");
  EXPECT_TRUE(platform::TWAIN_IsAvailable());
  EXPECT_FALSE(BackendLoaded("/libsane-umax1220u.")) << "the start-up's check asks no backend";
  main->Acquire1Click(main->Acquire1);
  EXPECT_TRUE(BackendLoaded("/libsane-umax1220u.")) << "a backend of the system's list";
  main->Acquire1Click(main->Acquire1);
  EXPECT_EQ(ImgFormCount, 2);
  // Asked within the session still open: the additional backend contributes no device.
  EXPECT_EQ(platform::ScannerDevices(), QStringList{QStringLiteral("test:0")});
  platform::EndScanning();
  // Ended over loaded backends, SANE is not started again in this process.
  EXPECT_FALSE(platform::TWAIN_IsAvailable());
  // With SANE unavailable, Acquire must open no third window.
  main->Acquire1Click(main->Acquire1);
  EXPECT_EQ(ImgFormCount, 2);
}

TEST_F(ScanTest, PrinterSetupNeedsAPrinter) {
  int runs = 0;
  std::function<void()> previous = RunPrinterSetup;
  // The replacement counts calls in a local variable, so the previous function has to be back
  // before the test returns.
  RunPrinterSetup = [&] { ++runs; };
  main->PrinterSetup1Click(main->PrinterSetup1);  // the PDF printer is always there
  EXPECT_EQ(runs, 1);
  RunPrinterSetup = previous;
  EXPECT_FALSE(main->Print1->Enabled());
  EXPECT_FALSE(main->Browse1->Enabled());
}

}  // namespace

}  // namespace scan_palette_test
