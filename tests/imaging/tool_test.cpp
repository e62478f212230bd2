// The rasteron-tool harness, run as a separate program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

#include "imaging/gfxfile.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/pnm.h"
#include "tests/support/temp_dir.h"

namespace tool_test {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

namespace {

// Outcome of one tool run: the exit status in code, or -1 when the process did not exit normally,
// and everything it wrote to standard output and standard error. Nearly every check below reads
// one of these three.
struct Result {
  int code;
  std::string out, err;
};

// env: assignments for the tool's environment, each followed by a space.
Result Tool(const TempDir& dir, const std::string& args, const std::string& env = "") {
  // The shell splits this line, so args goes in unquoted and a blank inside a value must be
  // escaped by the caller. An env such as "NAME=1 " stands before the program name and therefore
  // holds for this one run only.
  const std::string cmd =
      env + std::string(RASTERON_TOOL) + " " + args + " >" + (dir / "stdout") + " 2>" + (dir / "stderr");
  const int status = std::system(cmd.c_str());
  // A tool killed by a signal shows up as -1, or as 128 plus the signal number when the shell
  // reports it. Neither equals 0 or 1, so a test that expects 1 tells a reported error from a
  // crash.
  Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "stdout"), ReadFile(dir / "stderr")};
  // Both captures lie in the test's own directory. They go away before returning because some
  // tests compare dir.List() with the exact set of files that a run may leave.
  std::remove((dir / "stdout").c_str());
  std::remove((dir / "stderr").c_str());
  return r;
}

// Splits at newlines and drops them. A final newline adds no empty entry ("a\nb\n" gives two), so
// the number of entries is the number of lines printed.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> r;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) r.push_back(line);
  return r;
}

// Six RGB pixels, 3 x 2, in the byte order of a PPM file. The length 18 must be given: without it
// the string would end at the first zero byte, after four bytes.
const std::string kPixels("\x10\x20\x30\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x01\x02\x03\xFE\xFD\xFC", 18);

}  // namespace

TEST(RasteronTool, ListsTheTwelveFormats) {
  TempDir dir;
  const Result r = Tool(dir, "formats");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  // Has to stop the test on a mismatch, since the lines are indexed up to 11 below.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "0\tDorvain Frame\t*.FRM\t0x80800000\t0x00\t0\t0");
  EXPECT_EQ(lines[4], "4\tJPEG\t*.JPG;*.JPEG;*.JFIF\t0x00800000\t0x80\t1\t1");
  EXPECT_EQ(lines[10], "10\tCompuServe GIF\t*.GIF\t0x000000FF\t0x00\t1\t0");
  const char* names[] = {"Dorvain Frame",
                         "PC PaintBrush PCX",
                         "Amiga IFF",
                         "Windows Bitmap",
                         "JPEG",
                         "Portable Network Graphics",
                         "Windows Metafile",
                         "Enhanced Metafile",
                         "Icon",
                         "AVI",
                         "CompuServe GIF",
                         "TrueVision Targa"};
  // The search for the tab after the name starts at index 3, past the tab that follows the number:
  // that one is at index 1 for "4" and at index 2 for "10". This works because no name is shorter
  // than three characters.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(lines[i].substr(0, lines[i].find('\t', 3)), std::to_string(i) + "\t" + names[i]);
}

// Each step feeds the next: the PPM becomes a.frm, which is then described, decoded and converted
// twice. An early failure therefore stops the test through ASSERT_EQ.
TEST(RasteronTool, EncodeInfoDecodeConvert) {
  TempDir dir;
  WriteFile(dir / "in.ppm", "P6\n# comment\n3 2\n255\n" + kPixels);
  // The blank at the end of "in.ppm " separates the two arguments; / binds tighter than +, so each
  // path is joined first. The same form is used in the calls below.
  Result r = Tool(dir, dir / "in.ppm " + dir / "x.frm");
  EXPECT_EQ(r.code, 1);  // no command

  r = Tool(dir, "encode " + dir / "in.ppm " + dir / "a.frm bits=24");
  ASSERT_EQ(r.code, 0) << r.err;
  r = Tool(dir, "info " + dir / "a.frm");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "width=3 height=2 color=1 indexed=0 bits=24 sample_bits=8 images=1 format=Dorvain Frame "
            "interlaced=0 transparent=0\n");
  r = Tool(dir, "decode " + dir / "a.frm " + dir / "out.ppm");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "flagged=0\n");
  // The header comes back without the comment line of in.ppm, and the pixel bytes are unchanged.
  EXPECT_EQ(ReadFile(dir / "out.ppm"), "P6\n3 2\n255\n" + kPixels);

  // Written back alike (24 bits), unless a parameter says otherwise.
  r = Tool(dir, "convert " + dir / "a.frm " + dir / "b.frm");
  ASSERT_EQ(r.code, 0) << r.err;
  // The fourth byte of the frame file tells the depths apart: 3 for 24 bits here, 4 for the 32
  // bits asked for below.
  EXPECT_EQ(ReadFile(dir / "b.frm")[3], 3);
  r = Tool(dir, "convert " + dir / "a.frm " + dir / "c.frm bits=32 image=0");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "c.frm")[3], 4);

  // Grey input; 16-bit samples are scaled.
  WriteFile(dir / "g.pgm", std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17));
  ASSERT_EQ(Tool(dir, "encode " + dir / "g.pgm " + dir / "g.frm").code, 0);
  ASSERT_EQ(Tool(dir, "decode " + dir / "g.frm " + dir / "g.ppm").code, 0);
  // Samples are read high byte first and rounded: 0xFFFF gives 255, and 0x8000 gives 32768 * 255 /
  // 65535 = 127.502, so 128 or 0x80. Each grey value is then repeated for red, green and blue.
  EXPECT_EQ(ReadFile(dir / "g.ppm"), std::string("P6\n2 1\n255\n\xFF\xFF\xFF\x80\x80\x80", 17));

  r = Tool(dir, "decode " + test_support::DataPath("frm/v0.frm") + " " + dir / "v0.ppm");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "flagged=3\n");  // the three marked entries

  // Flags counted on rows wide enough for the tool's four-pixel steps; the
  // samples are the low 24 bits.
  r = Tool(dir, "decode " + test_support::DataPath("frm/flag_blocks.frm") + " " + dir / "flags.ppm");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "flagged=288\n");  // two blocks of 12 x 12
  const std::string flags = ReadFile(dir / "flags.ppm");
  const std::string head = "P6\n64 48\n255\n";
  // Guards the lambda below: with the full size confirmed, each offset it computes for a pixel of
  // the 64 x 48 picture lies inside the string.
  ASSERT_EQ(flags.size(), head.size() + 64 * 48 * 3);
  auto at = [&](int x, int y) { return flags.substr(head.size() + (size_t(y) * 64 + x) * 3, 3); };
  EXPECT_EQ(at(0, 0), "\xFF\xFF\xFF");
  // Blue, as the bytes are in red, green, blue order. The explicit length keeps the leading zeros,
  // which would otherwise make this an empty string.
  EXPECT_EQ(at(4, 4), std::string("\0\0\xFF", 3));
  EXPECT_EQ(at(59, 15), std::string("\xFF\0\0", 3));
  EXPECT_EQ(at(16, 4), "\xFF\xFF\xFF");
}

// Images larger than the harness's file buffer, with rows that straddle it,
// go through encode and decode unchanged.
TEST(RasteronTool, LargeImageRoundTrips) {
  TempDir dir;
  const int w = 301, h = 250;
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  // i * 7 alone repeats every 256 bytes, so data shifted by a whole multiple of 256 would look
  // right. The term i / 997 moves the pattern on every 997 bytes and makes such a shift visible. A
  // row is 903 bytes, an odd number, so rows do not line up with a buffer whose size is a power of
  // two.
  for (int i = 0; i < w * h * 3; ++i) ppm += static_cast<char>((i * 7 + i / 997) & 0xFF);
  WriteFile(dir / "big.ppm", ppm);
  // The conversions chosen for this machine, and the portable ones.
  for (const std::string env : {"", "RASTERON_TOOL_PORTABLE=1 "}) {
    SCOPED_TRACE(env);
    Result r = Tool(dir, "encode " + dir / "big.ppm " + dir / "big.frm bits=24", env);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Tool(dir, "decode " + dir / "big.frm " + dir / "out.ppm", env);
    ASSERT_EQ(r.code, 0) << r.err;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of about 225 KB.
    EXPECT_TRUE(ReadFile(dir / "out.ppm") == ppm);
    r = Tool(dir, "decode " + test_support::DataPath("frm/flag_blocks.frm") + " " + dir / "flags.ppm", env);
    EXPECT_EQ(r.out, "flagged=288\n");
  }
}

// encode to JPEG reads the picture a row at a time: the files are those the
// library saves from the whole picture, for 8-bit colour with rows across the
// tool's read buffer, grey, and 16-bit samples scaled.
TEST(RasteronTool, EncodesJpegAsTheLibrarySavesIt) {
  TempDir dir;
  const int w = 301, h = 250;
  // One input picture: its header, the samples per pixel, the bytes per sample and the largest
  // sample value. These must agree with the header text, because the pixel loop writes the file
  // body from them.
  struct Input {
    std::string name, head;
    int channels, sample, maxval;
  } inputs[] = {{"rgb.ppm", "P6\n301 250\n255\n", 3, 1, 255},
                {"grey.pgm", "P5 301 250 255\n", 1, 1, 255},
                {"deep.ppm", "P6\n301 250\n# a comment\n1000\n", 3, 2, 1000}};
  for (const Input& in : inputs) {
    std::string file = in.head;
    rasteron::Buffer b;
    b.Alloc(rasteron::Pair<int>(w, h));
    // Builds the same picture twice: as file bytes for the tool, and in b for the library, already
    // scaled to 8 bits.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned px = 0;
        for (int c = 0; c < in.channels; ++c) {
          const int v = (x * 7 + y * 3 + c * 50 + (x * y) % 13) % (in.maxval + 1);
          // A maxval above 255 needs two bytes per sample, high byte first.
          if (in.sample == 2) file += static_cast<char>(v >> 8);
          file += static_cast<char>(v);
          // Rounds to the nearest 8-bit value: 500 of 1000 gives (127500 + 500) / 1000 = 128, and
          // with maxval 255 the value stays as it is. The first channel ends up in the highest
          // place, giving 0xRRGGBB.
          px = px << 8 | static_cast<unsigned>((v * 255 + in.maxval / 2) / in.maxval);
        }
        *b.PixelAt(x, y) = in.channels == 1 ? px * 0x010101u : px;
      }
    WriteFile(dir / in.name, file);
    for (const std::string params : {"", "quality=85", "quality=30 grey=1", "quality=100 interlaced=1"}) {
      SCOPED_TRACE(in.name + " " + params);
      Result r = Tool(dir, "encode " + dir / in.name + " " + dir / "tool.jpg " + params);
      ASSERT_EQ(r.code, 0) << r.err;
      rasteron::GFXSaveParams p;
      // Without "quality=" the library gets 0, so a tool run that names no quality has to match a
      // save with quality 0. The 8 skips the word itself, and stoi stops at the blank, so
      // "quality=30 grey=1" gives 30.
      p.quality = static_cast<uint8_t>(
          params.find("quality=") == std::string::npos ? 0 : std::stoi(params.substr(params.find("quality=") + 8)));
      p.grey = params.find("grey=1") != std::string::npos;
      p.interlaced = params.find("interlaced=1") != std::string::npos;
      rasteron::GFXtra32 xtra;
      ASSERT_TRUE(rasteron::GFXFile::Save(b, dir / "library.jpg", &xtra, &p));
      EXPECT_TRUE(ReadFile(dir / "tool.jpg") == ReadFile(dir / "library.jpg"));
      // The portable conversions and writer kernels: the same file.
      r = Tool(dir, "encode " + dir / in.name + " " + dir / "tool.jpg " + params, "RASTERON_TOOL_PORTABLE=1 ");
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_TRUE(ReadFile(dir / "tool.jpg") == ReadFile(dir / "library.jpg"));
    }
  }
  // A file cut short and a depth JPEG does not write: an error, and no file.
  WriteFile(dir / "short.ppm", "P6 301 250 255\n" + std::string(1000, 'x'));
  // The 1000 bytes of short.ppm cover one 903-byte row and part of the next, so the input runs out
  // after a complete row was available.
  Result r = Tool(dir, "encode " + dir / "short.ppm " + dir / "short.jpg");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: EReadError: Stream read error (pixel data ends early)\n");
  r = Tool(dir, "encode " + dir / "rgb.ppm " + dir / "eight.jpg bits=8");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.substr(0, 25), "error: EInvalidImage: 100");
  EXPECT_FALSE(std::filesystem::exists(dir / "short.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "eight.jpg"));
}

// decode of a JPEG goes a band of rows at a time: the pixels of a load of the
// whole file, for each sampling, progressive and restart files and odd sizes;
// a file that fails half-way leaves no output and keeps a file of that name.
TEST(RasteronTool, DecodesJpegAsTheLibraryLoadsIt) {
  TempDir dir;
  for (const char* name :
       {"base_420.jpg", "base_422.jpg", "base_444.jpg", "grey.jpg", "prog_420.jpg", "prog_odd.jpg", "seq3_420.jpg",
        "restart_row.jpg", "odd_17_420.jpg", "odd_1_420.jpg", "odd_33x9_422p.jpg", "odd_7x13_grey.jpg", "rgb.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = test_support::DataPath(std::string("jpeg/") + name);
    const Result r = Tool(dir, "decode " + file + " " + dir / "out.ppm");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "flagged=0\n");
    rasteron::Buffer b;
    // The reference: the library loads the whole file at once, and every pixel of the tool's
    // output must equal it.
    ASSERT_TRUE(rasteron::GFXFile::Load(b, file, nullptr, 0, nullptr));
    const test_support::PnmImage got = test_support::ReadPnm(dir / "out.ppm");
    ASSERT_EQ(got.width, b.Width());
    ASSERT_EQ(got.height, b.Height());
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x) ASSERT_EQ(got.At(x, y), *b.PixelAt(x, y)) << x << "," << y;
  }
  const std::string whole = ReadFile(test_support::DataPath("jpeg/base_420.jpg"));
  WriteFile(dir / "cut.jpg", whole.substr(0, whole.size() / 2));
  // Replaces the output of the last loop round with a marker that the failing decode must leave
  // untouched.
  WriteFile(dir / "out.ppm", "kept");
  const Result r = Tool(dir, "decode " + dir / "cut.jpg " + dir / "out.ppm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.substr(0, 24), "error: EReadError: Strea");
  EXPECT_EQ(ReadFile(dir / "out.ppm"), "kept");
  // Just the input and the old output remain, so the failed run left no partial file under another
  // name either.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"cut.jpg", "out.ppm"}));
}

TEST(RasteronTool, Failures) {
  TempDir dir;
  WriteFile(dir / "junk.frm", "not an image");
  WriteFile(dir / "in.ppm", "P6 3 2 255\n" + kPixels);
  // One failing command line and the start of the message it must print. Where err ends in a
  // newline, the whole first line is compared.
  struct Case {
    std::string args;
    std::string err;  // "" : only the exit code is checked
  } cases[] = {
      {"info " + dir / "junk.frm", "error: EInvalidImage: 100 (no format knows the file)\n"},
      {"decode " + dir / "junk.frm " + dir / "o.ppm", "error: EInvalidImage: 100 (no format knows the file)\n"},
      {"decode " + test_support::DataPath("png/bad/crc_ihdr.png") + " " + dir / "o.ppm",
       "error: EInvalidImage: 100 (bad IHDR CRC)\n"},
      // Without a reason the line ends with the message.
      {"decode " + dir / "missing.frm " + dir / "o.ppm",
       "error: EFOpenError: Cannot open file \"" + dir / "missing.frm\". No such file or directory\n"},
      {"encode " + dir / "in.ppm " + dir / "x.ico", "error: EInvalidImage: 100 (Icon has no writer)\n"},
      {"encode " + dir / "in.ppm " + dir / "x.frm bits=8",
       "error: EInvalidImage: 100 (Dorvain Frame writes no 8-bit files)\n"},
      {"encode " + dir / "junk.frm " + dir / "x.frm", "error: EInvalidImage: not a binary PPM or PGM file\n"},
      {"encode " + dir / "in.ppm " + dir / "x.frm speed=3", "error: "},
      {"formats extra", "error: "},
  };
  for (const Case& c : cases) {
    const Result r = Tool(dir, c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    // Compares only as many characters as the case gives, so "error: " accepts whatever reason
    // follows.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
  // Checked once after all cases: none of the outputs named above, such as o.ppm or x.ico, may
  // exist.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.ppm", "junk.frm"}));
}

TEST(RasteronTool, TextIsCrispTwoColourPng) {
  TempDir dir;
  // The shell sees one backslash before the blank, which keeps "Liberation Sans" together as a
  // single argument.
  Result r = Tool(dir, "text Hello " + dir / "t.png font=Liberation\\ Sans size=20");
  ASSERT_EQ(r.code, 0) << r.err;
  r = Tool(dir, "decode " + dir / "t.png " + dir / "t.ppm");
  ASSERT_EQ(r.code, 0) << r.err;
  const test_support::PnmImage ppm = test_support::ReadPnm(dir / "t.ppm");
  // Must hold before the margin loop at the end reads row 0.
  ASSERT_FALSE(ppm.empty());
  EXPECT_GT(ppm.width, 40);  // five letters at 20 points
  EXPECT_GT(ppm.height, 20);
  long black = 0, white = 0;
  for (size_t i = 0; i < ppm.pixels.size(); ++i) {
    const bool is_black = ppm.pixels[i] == 0, is_white = ppm.pixels[i] == 0xFFFFFF;
    ASSERT_TRUE(is_black || is_white) << "pixel " << i;  // hard-edged: no grey
    black += is_black;
    white += is_white;
  }
  EXPECT_GT(black, 50);
  // The background outweighs the letters, which also catches swapped colours.
  EXPECT_GT(white, black);
  // The margin stays white.
  for (int x = 0; x < ppm.width; ++x) EXPECT_EQ(ppm.At(x, 0), 0xFFFFFFu) << x;

  // A parameter that the command does not know is an error rather than being ignored.
  r = Tool(dir, "text Hello " + dir / "u.png bogus=1");
  EXPECT_EQ(r.code, 1);
}

}  // namespace tool_test
