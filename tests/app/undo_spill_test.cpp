// Spill files: their private folder and modes, names, the byte layout, trims
// and reads from disk, damaged files, and moving them to another folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/services/system_info.h"
#include "app/shell.h"
#include "tests/app/undo_fixture.h"
#include "tests/support/files.h"

namespace undo_spill_test {

using namespace pixmora;
using namespace undo_test;

namespace {

// Drives the undo functions with a memory budget of zero, so that a pushed step normally becomes a
// file whose path the test reads from the step's spillFile. The tests then inspect, damage or move
// that file and undo or redo through it, comparing pixels, messages and folders with what they
// expect. They steer the code through state shared with the fixture: undoDir, undoMem, the
// scripted random numbers, the tick count and the rename hook. A changed undoDir affects existing
// files only once MoveSpillFiles is called.
class UndoSpill : public UndoFixture {
protected:
  void SetUp() override {
    UndoFixture::SetUp();
    undoMem = 0;  // every step to disk
  }
  void TearDown() override {
    // The hook is cleared here and not in the test body, because a failed ASSERT returns early and
    // one hook captures a local variable by reference.
    SetSpillRename(nullptr);
    UndoFixture::TearDown();
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a comparison
    // with 0700 also requires those three to be clear.
    return st.st_mode & 07777;
  }
};

// Keeps the trailing slash, so a folder path comes back unchanged. To get a parent, callers cut
// that slash first: "/u/p/" becomes "/u/p", which gives "/u/".
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

TEST_F(UndoSpill, FilesLiveInAPrivateFolderThatGoesWithTheLastOne) {
  UDBuffer doc;
  Fill(doc, 10, 10, 1);
  ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&doc, "B", nullptr, -1, 0, 0, 0));
  const std::string file = doc.UndoSteps->spillFile;
  const std::string folder = Folder(file);
  EXPECT_EQ(Folder(folder.substr(0, folder.size() - 1)), undoDir);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(dir.List().size(), 1u);  // only the private folder
  ExpectConsistent({&doc});
  DropUndo(&doc);
  // Step A's file is still in the folder, so dropping B alone must not remove it.
  EXPECT_TRUE(std::filesystem::exists(folder));
  DropUndo(&doc);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(SpillFolders().empty());
}

// An undo folder that cannot be written (gone with its drive) is said once,
// naming it; the temporary folder takes the steps, or the memory when that
// cannot be written either, and undo and redo go on.
TEST_F(UndoSpill, AnUnwritableFolderIsSaidOnceAndTheStepsGoElsewhere) {
  struct TempFolderOnly : TSystemInfo {
    std::string temp;
    std::string TempFolder() override { return temp; }
  } system;
  TSystemInfo* previous = SetSystemInfo(&system);
  for (const bool tempWritable : {true, false}) {
    SCOPED_TRACE(tempWritable);
    // Each round has its own missing folder and expects one message naming it, although two steps
    // are pushed.
    const std::string gone = dir.path() + (tempWritable ? "/gone/" : "/gone too/");
    undoDir = gone;
    system.temp = dir.path() + (tempWritable ? "/" : "/no temp/");
    messages.clear();
    UDBuffer doc;
    Fill(doc, 10, 10, 1);
    const std::vector<unsigned> before = Pixels(doc);
    ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
    Fill(doc, 10, 10, 2);
    const std::vector<unsigned> after = Pixels(doc);
    ASSERT_TRUE(PushUndo(&doc, "B", nullptr, 0, 0, 4, 4));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Shell().LangText("UndoDirBad") + "\n" + gone);
    // With no writable folder at all, the step is kept in memory even though the memory budget is
    // zero.
    EXPECT_EQ(doc.UndoSteps->onDisk, tempWritable);
    if (tempWritable) {
      const std::string folder = Folder(doc.UndoSteps->spillFile);
      EXPECT_EQ(Folder(folder.substr(0, folder.size() - 1)), system.temp);
    }
    ExpectConsistent({&doc});
    // B saved a part of the already changed image. Dropping it makes A the next step, and A holds
    // the pixels in before.
    DropUndo(&doc);
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), before);
    RedoStep(&doc);
    EXPECT_EQ(Pixels(doc), after);
    // The undo and redo above had to store copies as well, and must not repeat the message.
    EXPECT_EQ(messages.size(), 1u);
    ExpectConsistent({&doc});
    doc.FreeUndoLists();
  }
  SetSystemInfo(previous);
}

TEST_F(UndoSpill, NamesWithinOneMillisecondGrowThenChangeALetter) {
  UDBuffer doc;
  std::vector<std::string> names, paths;
  // Call k finds the names of the calls before it taken and draws k letters.
  for (int k = 0; k <= 14; ++k) {
    // The multiple of 26 shows that a draw is reduced modulo 26: for k = 2 the values 52 and 53
    // give A and B.
    for (int i = 0; i < k; ++i) script.push_back(std::uint32_t(i + 26 * k));  // 'A' + i
    const std::string path = NewSpillFileName(doc);
    ASSERT_TRUE(script.empty());
    names.push_back(path.substr(path.rfind('/') + 1));
    paths.push_back(path);
    // The file makes this name taken, which forces the next call to draw one letter more.
    test_support::WriteFile(path, "x");
  }
  EXPECT_EQ(names[0], "PX1000");
  EXPECT_EQ(names[1], "PX1000A");
  EXPECT_EQ(names[2], "PX1000AB");
  EXPECT_EQ(names[14], "PX1000ABCDEFGHIJKLMN");
  // Twenty characters: a letter replaces the one at position 2 to 20.
  struct Case {
    // The position is taken modulo 19 and counted from the second character, so the leading P
    // stays. Draw 0 changes character 2, 18 changes character 20, and 24 leaves 5, which changes
    // character 7, the first A.
    std::uint32_t letter, position;
    const char* name;
  } cases[] = {{25, 0, "PZ1000ABCDEFGHIJKLMN"}, {24, 18, "PX1000ABCDEFGHIJKLMY"}, {23, 19 + 5, "PX1000XBCDEFGHIJKLMN"}};
  for (const Case& c : cases) {
    // Each call starts again from PX1000, so it needs the same fourteen letters to reach the taken
    // name of twenty characters before it draws a replacement.
    for (int i = 0; i < 14; ++i) script.push_back(std::uint32_t(i));
    script.push_back(c.letter);
    script.push_back(c.position);
    const std::string path = NewSpillFileName(doc);
    paths.push_back(path);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(path.substr(path.rfind('/') + 1), c.name);
  }
  ticks.Advance(1);
  // A new tick gives a free name at once, so no random number is scripted for this call.
  const std::string next = NewSpillFileName(doc);
  EXPECT_EQ(next.substr(next.rfind('/') + 1), "PX1001");
  paths.push_back(next);
  // Given back as the undo lists give them back, so the private folder goes.
  for (const std::string& path : paths) RemoveSpillFile(path);
  EXPECT_TRUE(SpillFolders().empty());
}

TEST_F(UndoSpill, TheHeaderHoldsTheSizeAndTheDocumentState) {
  UDBuffer doc;
  Fill(doc, 5, 4, 0x10);
  *doc.PixelAt(1, 1) |= SelectionBit;
  doc.NeedsSaveAs = 1;
  // Four different bytes make the byte order visible: the file holds 4, 3, 2, 1, lowest byte
  // first.
  doc.Modified = 0x01020304;
  doc.FileName = "/pictures/cat.png";
  doc.ImageIndex = 7;
  doc.SelLeft = 1, doc.SelRight = 2, doc.SelTop = 1, doc.SelBottom = -1;
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 1, 1, 3, 2));
  const std::vector<std::uint8_t> bytes = test_support::ReadBytes(doc.UndoSteps->spillFile);
  ASSERT_EQ(bytes.size(), 296u + 3 * 2 * 4);
  // Starting from zeros also checks the padding: the name fills bytes 16 to 32, and the rest of
  // its field, up to byte 275, must be zero.
  std::vector<std::uint8_t> header(296, 0);
  const std::uint8_t fixed[] = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1};
  std::copy(std::begin(fixed), std::end(fixed), header.begin());
  const std::string name = "/pictures/cat.png";
  std::copy(name.begin(), name.end(), header.begin() + 16);
  // From byte 276 come the image index and then the selection as left, right, top, bottom. The
  // bottom of -1 is stored as four 0xFF bytes.
  const std::uint8_t tail[] = {7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(tail), std::end(tail), header.begin() + 276);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 296), header);
  // The second pixel row of the rectangle starts with (1, 2) as held in memory.
  const unsigned p = *doc.PixelAt(1, 1), q = *doc.PixelAt(1, 2);
  // The fourth byte is the selection bit set on (1, 1), so the file keeps the whole pixel value
  // and not just its colour.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 296, bytes.begin() + 300),
            (std::vector<std::uint8_t>{std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), 0x04}));
  // Rows run from top to bottom without padding: three pixels of 4 bytes put the second row 12
  // bytes after the first.
  EXPECT_EQ(bytes[296 + 12], std::uint8_t(q));
}

TEST_F(UndoSpill, StepsOnDiskUndoRedoTrimAndReadBack) {
  UDBuffer doc;
  Fill(doc, 50, 40, 1);
  const auto before = Pixels(doc);
  doc.Modified = 3;
  doc.FileName = "/a.png";
  ASSERT_TRUE(PushUndo(&doc, "Brush", nullptr, -1, 0, 0, 0));
  const std::string old = doc.UndoSteps->spillFile;
  const auto oldBytes = test_support::ReadBytes(old);
  doc.Box({0, 0, 49, 39}, 0x777777);
  TrimUndo(&doc, 5, 6, 24, 15);
  const UndoEntry& e = *doc.UndoSteps;
  // Trimming writes the smaller step under a new name, and the old file must not stay behind.
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_EQ(doc.UndoDiskKB, Kb(20, 10));
  const auto bytes = test_support::ReadBytes(e.spillFile);
  ASSERT_EQ(bytes.size(), 296u + 20 * 10 * 4);
  EXPECT_EQ(bytes[0], 20);
  EXPECT_EQ(bytes[4], 10);
  // Only width and height, the first 8 bytes, may differ after a trim; the saved document state is
  // carried over.
  EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.begin() + 296, oldBytes.begin() + 8));
  ExpectConsistent({&doc});

  rasteron::Buffer region;
  // The step begins at column 5, so columns 2 to 4 of the region must repeat column 5.
  GetUndoRegion(&doc, &region, 2, 8, 9, 9);  // beside the left edge
  for (int y = 8; y <= 9; ++y)
    for (int x = 2; x <= 9; ++x)
      EXPECT_EQ(*region.PixelAt(x - 2, y - 8), before[size_t(y) * 50 + size_t(std::max(x, 5))]) << x << "," << y;

  UndoStep(&doc, true);
  // The probes lie on both sides of each edge of the trimmed rectangle, so an edge that is off by
  // one shows up.
  for (int y : {5, 6, 15, 16})
    for (int x : {4, 5, 24, 25}) {
      const bool inside = x >= 5 && x <= 24 && y >= 6 && y <= 15;
      EXPECT_EQ(*doc.PixelAt(x, y), inside ? before[size_t(y) * 50 + size_t(x)] : 0x777777u);
    }
  EXPECT_EQ(doc.Modified, 3);
  ASSERT_NE(doc.RedoSteps, nullptr);
  EXPECT_TRUE(doc.RedoSteps->onDisk);
  RedoStep(&doc);
  EXPECT_EQ(*doc.PixelAt(5, 6), 0x777777u);
  ExpectConsistent({&doc});
  EXPECT_TRUE(messages.empty());
}

TEST_F(UndoSpill, ADamagedFileIsRefusedAndTheStepDropped) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
  } cases[] = {
      {"truncated", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 296 + 4 * 4 * 6 - 4), 0); }},
      {"longer", [](const std::string& p) { test_support::WriteFile(p, test_support::ReadFile(p) + "1234"); }},
      {"other width",
       [](const std::string& p) {
         std::string s = test_support::ReadFile(p);
         s[0] = 5;
         test_support::WriteFile(p, s);
       }},
      {"width and height swapped, same length",
       [](const std::string& p) {
         std::string s = test_support::ReadFile(p);
         // 6 x 4 needs the same 96 pixel bytes as 4 x 6, so the length cannot reveal this damage;
         // the header has to be compared with the step's own rectangle.
         s[0] = 6;
         s[4] = 4;
         test_support::WriteFile(p, s);
       }},
      {"gone", [](const std::string& p) { ::unlink(p.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    UDBuffer doc;
    Fill(doc, 4, 6, 1);
    ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
    ASSERT_TRUE(PushUndo(&doc, "B", nullptr, -1, 0, 0, 0));
    doc.Box({0, 0, 3, 5}, 0x55);
    const auto changed = Pixels(doc);
    // Only B's file is damaged. The undo must leave the image alone, add no redo step and drop B,
    // so that A is next.
    c.damage(doc.UndoSteps->spillFile);
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), changed);
    EXPECT_EQ(messages, std::vector<std::string>{"UndoLost"});
    EXPECT_EQ(doc.RedoSteps, nullptr);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "A");
    ExpectConsistent({&doc});
  }
  // Each document went out of scope with step A still in its list, so its destruction has to
  // remove the file and the folder too.
  EXPECT_TRUE(SpillFolders().empty());
}

TEST_F(UndoSpill, MovingToAnotherFolderRenamesCopiesOrLeavesTheFile) {
  UDBuffer doc;
  Fill(doc, 8, 8, 1);
  const auto original = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
  // A different colour after each push gives every step its own pixels, so a mix-up of files would
  // show in the final comparison.
  doc.Box({0, 0, 7, 7}, 1);
  ASSERT_TRUE(PushUndo(&doc, "B", nullptr, -1, 0, 0, 0));
  doc.Box({0, 0, 7, 7}, 2);
  ASSERT_TRUE(PushUndo(&doc, "C", nullptr, -1, 0, 0, 0));
  doc.Box({0, 0, 7, 7}, 3);
  UndoStep(&doc, true);  // one redo step too
  const std::string first = Folder(doc.UndoSteps->spillFile);

  test_support::TempDir second, third;
  undoDir = second.path() + "/";
  MoveSpillFiles(&doc);
  EXPECT_FALSE(std::filesystem::exists(first));
  const std::string moved = Folder(doc.UndoSteps->spillFile);
  // Searching backwards from position 0 can match only at the start, so this tests that the path
  // begins with undoDir.
  EXPECT_EQ(moved.rfind(undoDir, 0), 0u);
  EXPECT_EQ(Folder(doc.RedoSteps->spillFile), moved);
  ExpectConsistent({&doc});

  // Across file systems rename fails with EXDEV: the file is copied.
  undoDir = third.path() + "/";
  int renames = 0;
  SetSpillRename([&](const char*, const char*) {
    ++renames;
    errno = EXDEV;
    return -1;
  });
  const auto bytes = test_support::ReadBytes(doc.UndoSteps->spillFile);
  MoveSpillFiles(&doc);
  // Two undo steps and one redo step make three files, and rename is tried once for each.
  EXPECT_EQ(renames, 3);
  EXPECT_FALSE(std::filesystem::exists(moved));
  EXPECT_EQ(Folder(doc.UndoSteps->spillFile).rfind(undoDir, 0), 0u);
  EXPECT_EQ(test_support::ReadBytes(doc.UndoSteps->spillFile), bytes);
  ExpectConsistent({&doc});

  // Any other failure leaves each file where it is, still readable.
  const std::string stays = Folder(doc.UndoSteps->spillFile);
  undoDir = dir.path() + "/";
  SetSpillRename([](const char*, const char*) {
    errno = EACCES;
    return -1;
  });
  MoveSpillFiles(&doc);
  EXPECT_EQ(Folder(doc.UndoSteps->spillFile), stays);
  // The failed move must not leave an empty private folder in the new place either.
  EXPECT_TRUE(SpillFolders() == std::vector<std::string>{stays});
  ExpectConsistent({&doc});
  // C was undone before the moves, so these two undos take back B and then A, reading files that
  // have been renamed, copied and then left in place.
  UndoStep(&doc, true);
  UndoStep(&doc, true);
  EXPECT_EQ(Pixels(doc), original);
  EXPECT_TRUE(messages.empty());
  ExpectConsistent({&doc});
  // The lists are emptied here because second and third were declared after doc and are therefore
  // destroyed before it, while the files still lie in third.
  doc.FreeUndoLists();
  EXPECT_TRUE(SpillFolders().empty());
  EXPECT_FALSE(std::filesystem::exists(stays));
}

}  // namespace undo_spill_test
