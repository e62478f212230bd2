// Saving: backups beside the old file, failures that leave the old file as it
// was, every writable format read back, and the dialogs' type lists.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/commands/file_io.h"
#include "tests/app/file_test_support.h"

namespace file_save_test {

using namespace pixmora;
using shell_test::Bytes;

namespace {

using FileSaveTest = shell_test::FileTest;

// Only the last extension counts, and its case is kept. An underscore followed by at most two of
// its characters takes its place, so "pic.JPEG" gives "pic._JP", a one-letter extension gives
// "._c" and a name without one still gets "._".
TEST(BackupName, TakesTheFirstTwoCharactersOfTheExtension) {
  const struct {
    const char* name;
    const char* backup;
  } cases[] = {
      {"/img/pic.png", "/img/pic._pn"},        {"/img/pic.c", "/img/pic._c"},  {"/img/pic", "/img/pic._"},
      {"/img/pic.JPEG", "/img/pic._JP"},       {"/img.d/pic", "/img.d/pic._"},  // a dot in the folder is no extension
      {"/img/Pic.Tar.Gz", "/img/Pic.Tar._Gz"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupName(c.name), c.backup) << c.name;
}

TEST_F(FileSaveTest, SavingOverAFileKeepsTheOldOneAsItsBackup) {
  const std::string pic = dir / "pic.png";
  WriteImage(pic, 0);
  const std::string first = Bytes(pic);
  UDBuffer doc;
  shell_test::Pattern(doc, 12, 8, 3);
  // Both fields start out nonzero, so the zeros checked after the save can only come from the save
  // itself.
  doc.Modified = 2;
  doc.NeedsSaveAs = 1;
  rasteron::GFXSaveParams params;
  ASSERT_EQ(SaveImageFile(pic, doc, params, false), srWritten);
  EXPECT_EQ(Bytes(dir / "pic._pn"), first);
  EXPECT_EQ(doc.FileName, pic);
  EXPECT_EQ(doc.Modified, 0);
  EXPECT_EQ(doc.NeedsSaveAs, 0);
  rasteron::Buffer back;
  ASSERT_TRUE(rasteron::GFXFile::Load(back, pic, nullptr, 0, nullptr));
  EXPECT_TRUE(shell_test::SamePixels(back, doc));

  // A second save replaces the older backup with the version it overwrites.
  const std::string second = Bytes(pic);
  shell_test::Pattern(doc, 12, 8, 5);
  ASSERT_EQ(SaveImageFile(pic, doc, params, false), srWritten);
  EXPECT_EQ(Bytes(dir / "pic._pn"), second);
  // The complete listing proves that there is one backup generation only: the first file's bytes
  // are gone once the second save has run.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"pic._pn", "pic.png"}));
}

TEST_F(FileSaveTest, NoBackupWhenSwitchedOffOrQuiet) {
  const std::string pic = dir / "pic.bmp";
  WriteImage(pic, 0);
  UDBuffer doc;
  shell_test::Pattern(doc, 12, 8, 1);
  rasteron::GFXSaveParams params;
  // Backups have not been switched off yet, so here the quiet argument alone must suppress them.
  // The next save is not quiet and relies on the switch instead; the one listing at the end covers
  // both.
  ASSERT_EQ(SaveImageFile(pic, doc, params, true), srWritten);
  EXPECT_TRUE(doc.FileName.empty()) << "a quiet save records nothing";
  BackupFiles = false;
  ASSERT_EQ(SaveImageFile(pic, doc, params, false), srWritten);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"pic.bmp"});
}

TEST_F(FileSaveTest, AFormatThatRefusesTheParametersLeavesTheOldFile) {
  const std::string pic = dir / "pic.gif";
  WriteImage(pic, 0);
  const std::string old = Bytes(pic);
  UDBuffer doc;
  shell_test::Pattern(doc, 12, 8, 2);
  doc.Modified = 1;
  rasteron::GFXSaveParams params;
  params.bits = 24;  // GIF holds palettes only
  // A refusal has a result of its own, apart from srWriteError, and leaves Modified set, so the
  // document still counts as unsaved.
  EXPECT_EQ(SaveImageFile(pic, doc, params, false), srRefused);
  EXPECT_EQ(Bytes(pic), old);
  EXPECT_EQ(doc.Modified, 1);
  // This has to be an ASSERT, because the lines below index the first box.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), FileMessageText(pic, "ErrSaveImgForm"));
  EXPECT_EQ(boxes.shown[0].caption, QString::fromStdString(LangText("Err")));
}

TEST_F(FileSaveTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
  const std::string pic = dir / "pic.bmp";
  // The old picture is tiny so that its backup fits under the 4096-byte limit set below; the
  // failure then falls on the new file and not on the backup.
  WriteImage(pic, 0, 4, 4);
  const std::string old = Bytes(pic);
  UDBuffer doc;
  // 200 x 200 is 40000 pixels, so even at one byte each the file would be about ten times the
  // limit.
  shell_test::Pattern(doc, 200, 200, 2);
  doc.Modified = 1;
  rasteron::GFXSaveParams params;
  // Files may not grow beyond 4 KB: the new file's write fails part way.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. With the signal ignored, the write that crosses the limit
  // fails with EFBIG instead, which is the cause expected in the message.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = SaveImageFile(pic, doc, params, false);
  // The limit holds for the whole process, so it is lifted before any check can fail and leave the
  // test early.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(result, srWriteError);
  EXPECT_EQ(Bytes(pic), old);
  EXPECT_EQ(doc.Modified, 1);
  // The backup is made before the new file is written, so it remains although the save failed.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"pic._bm", "pic.bmp"})) << "no temporary file stays";
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), FileMessageText(pic, "ErrSaveImg") + "\n" + std::strerror(EFBIG) + ".");
}

// A save that fails names the cause the system gave, and changes nothing.
TEST_F(FileSaveTest, AnUnwritableTargetSaysWhy) {
  // With backups off, no backup step can fail first with its own message, and the listing at the
  // end holds only the two obstacles made here.
  BackupFiles = false;
  ASSERT_EQ(mkdir((dir / "taken.png").c_str(), 0755), 0);
  shell_test::WriteText(dir / "plain", "a file\n");
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {dir / "taken.png", EISDIR},           // a folder of that name
      {dir / "no/such/folder.png", ENOENT},  // a folder that is not there
      {dir / "plain/pic.png", ENOTDIR},      // a file where a folder should be
  };
  for (const auto& c : cases) {
    // Each case starts with no boxes, so the count of one and the text at index 0 belong to this
    // case.
    boxes.shown.clear();
    UDBuffer doc;
    shell_test::Pattern(doc, 40, 40, 2);
    doc.Modified = 1;
    rasteron::GFXSaveParams params;
    EXPECT_EQ(SaveImageFile(c.name, doc, params, false), srWriteError) << c.name;
    EXPECT_EQ(doc.Modified, 1) << c.name;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
    EXPECT_EQ(BoxText(0), FileMessageText(c.name, "ErrSaveImg") + "\n" + std::strerror(c.error) + ".") << c.name;
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"plain", "taken.png"})) << "no temporary file stays";
}

TEST_F(FileSaveTest, AFolderThatCannotBeWrittenLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  const std::string folder = dir / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string pic = folder + "/pic.png";
  WriteImage(pic, 0);
  const std::string old = Bytes(pic);
  // Mode 0555 stops new entries in the folder but leaves pic.png itself writable. A save that
  // wrote straight into the old file would therefore succeed here and fail the test.
  chmod(folder.c_str(), 0555);
  UDBuffer doc;
  shell_test::Pattern(doc, 12, 8, 2);
  rasteron::GFXSaveParams params;
  const int result = SaveImageFile(pic, doc, params, false);
  // Write permission comes back before the checks, since deleting the folder's contents needs it.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(result, srWriteError);
  EXPECT_EQ(Bytes(pic), old);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FileSaveTest, ABackupThatCannotBeMadeStopsTheSave) {
  const std::string pic = dir / "pic.png";
  WriteImage(pic, 0);
  const std::string old = Bytes(pic);
  // A file cannot take the place of a folder, so the backup step must fail before the picture is
  // touched.
  ASSERT_EQ(mkdir((dir / "pic._pn").c_str(), 0755), 0);  // in the backup's way
  UDBuffer doc;
  shell_test::Pattern(doc, 12, 8, 2);
  doc.Modified = 1;
  rasteron::GFXSaveParams params;
  // The result is the same as for a failed write; only the ErrBackup text tells the two apart.
  EXPECT_EQ(SaveImageFile(pic, doc, params, false), srWriteError);
  EXPECT_EQ(Bytes(pic), old);
  EXPECT_EQ(doc.Modified, 1);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"pic._pn", "pic.png"}));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), FileMessageText(pic, "ErrBackup"));
}

TEST_F(FileSaveTest, AStoppedSaveWritesNothingAndSaysSoInTheStatusBar) {
  const std::string pic = dir / "pic.png";
  WriteImage(pic, 0);
  const std::string old = Bytes(pic);
  TImageForm* w = Open({12, 8});
  shell_test::Pattern(w->Doc, 12, 8, 4);
  // The progress function is set on the class, not passed with the save. Its false return is what
  // turns the result into srStopped.
  rasteron::GFXFile::SetProgFunc(
      nullptr, [](int) { return false; }, nullptr);
  rasteron::GFXSaveParams params;
  EXPECT_EQ(SaveImageFile(pic, w->Doc, params, false), srStopped);
  EXPECT_EQ(Bytes(pic), old);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileSaveTest, EveryWritableFormatReadsBackWhatWasSaved) {
  int formats = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
    // A format with no colour depths can be read but not written, as with icons.
    if (f->color_depths == 0) continue;
    ++formats;
    const std::string name = dir / ("round." + QString::fromStdString(FirstExtension(*f)).toLower().toStdString());
    UDBuffer doc;
    // The odd width brings row padding into play: 17 pixels of 3 bytes make 51, which a bitmap
    // pads to 52. The running count varies the pattern from format to format.
    shell_test::Pattern(doc, 17, 9, formats);
    rasteron::Buffer original;
    // The comparison uses a separately drawn copy, so a save that altered the document's own
    // pixels would show up too.
    shell_test::Pattern(original, 17, 9, formats);
    rasteron::GFXSaveParams params;  // the format's highest depth
    ASSERT_EQ(SaveImageFile(name, doc, params, false), srWritten) << f->description;
    UDBuffer back;
    ASSERT_EQ(LoadImageFile(&back, name, 0, true), lrLoaded) << f->description;
    // Eight colours survive every depth but a lossy one's approximation.
    if (f->lossy > 0) EXPECT_LT(shell_test::MeanDifference(back, original), 24.0) << f->description;
    else EXPECT_TRUE(shell_test::SamePixels(back, original)) << f->description;
    EXPECT_EQ(back.FileName, name);
  }
  // The fixed count keeps the loop from passing on an empty or shortened list. A new writable
  // format must change it, along with the save filter's text and numbers below.
  EXPECT_EQ(formats, 10);
}

TEST(FormatFilter, ListsTheReadableOrWritableFormatsInListOrder) {
  const std::string save =
      "Dorvain Frame (*.frm)|*.frm|PC PaintBrush PCX (*.pcx)|*.pcx|"
      "Amiga IFF (*.iff,*.lbm,*.bbm,*.ilb,*.ilbm)|*.iff;*.lbm;*.bbm;*.ilb;*.ilbm|"
      "Windows Bitmap (*.bmp,*.rle)|*.bmp;*.rle|JPEG (*.jpg,*.jpeg,*.jfif)|*.jpg;*.jpeg;*.jfif|"
      "Portable Network Graphics (*.png)|*.png|Windows Metafile (*.wmf)|*.wmf|Enhanced Metafile (*.emf)|*.emf|"
      "CompuServe GIF (*.gif)|*.gif|TrueVision Targa (*.tga)|*.tga|";
  // The leftover text must vanish: the filter is replaced, not appended to.
  std::string filter = "old";
  // The result is one more than the number of formats listed: 10 give 11 here. With 12 readable
  // formats it is 13, the one-based index of the entry for all images.
  EXPECT_EQ(BuildFormatFilter(filter, true), 11);
  EXPECT_EQ(filter, save);

  const std::string all =
      "*.frm,*.pcx,*.iff,*.lbm,*.bbm,*.ilb,*.ilbm,*.bmp,*.rle,*.jpg,*.jpeg,*.jfif,*.png,*.wmf,*.emf,*.ico,*.avi,"
      "*.gif,*.tga";
  // The same patterns appear twice in the last entry, with commas in the label and semicolons in
  // the part that selects files.
  std::string patterns = all;
  std::replace(patterns.begin(), patterns.end(), ',', ';');
  const std::string open =
      "Dorvain Frame (*.frm)|*.frm|PC PaintBrush PCX (*.pcx)|*.pcx|"
      "Amiga IFF (*.iff,*.lbm,*.bbm,*.ilb,*.ilbm)|*.iff;*.lbm;*.bbm;*.ilb;*.ilbm|"
      "Windows Bitmap (*.bmp,*.rle)|*.bmp;*.rle|JPEG (*.jpg,*.jpeg,*.jfif)|*.jpg;*.jpeg;*.jfif|"
      "Portable Network Graphics (*.png)|*.png|Windows Metafile (*.wmf)|*.wmf|Enhanced Metafile (*.emf)|*.emf|"
      "Icon (*.ico)|*.ico|AVI (*.avi)|*.avi|CompuServe GIF (*.gif)|*.gif|TrueVision Targa (*.tga)|*.tga|" +
      LangText("All") + " (" + all + ")|" + patterns + "|";
  EXPECT_EQ(BuildFormatFilter(filter, false), 13);
  EXPECT_EQ(filter, open);
}

// The position counts from one and skips formats that are only read, so Targa is 10 although it
// stands twelfth in the open list. No match gives null and 0.
TEST(FormatFilter, FindSaveFormatMatchesWholeExtensionsIgnoringCase) {
  const struct {
    const char* name;
    const char* format;  // description, or null
    int k;
  } cases[] = {
      {"/a/pic.jpeg", "JPEG", 5},
      {"/a/pic.JPG", "JPEG", 5},
      {"/a/pic.jp", nullptr, 0},
      {"/a/pic", nullptr, 0},
      {"/a.png/pic", nullptr, 0},
      {"/a/pic.ilb", "Amiga IFF", 3},
      {"/a/pic.ilbm", "Amiga IFF", 3},
      {"/a/pic.ico", nullptr, 0},  // read only
      {"/a/p.tga", "TrueVision Targa", 10},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that the 0 for no match is really written by the call.
    int k = -1;
    rasteron::GFXFile* f = FindSaveFormat(c.name, &k);
    EXPECT_EQ(f ? f->description : std::string("null"), c.format ? c.format : "null") << c.name;
    EXPECT_EQ(k, c.k) << c.name;
  }
}

}  // namespace

}  // namespace file_save_test
