// What the user painted is what is saved. Pictures read at 1, 4 and 8 bits,
// as grey and as true colour, left as read or painted with colours their
// recorded depth does not hold, are saved in every writable format: through
// Save As with the save panel's defaults, and through File > Save of a file
// of that format. No save writes fewer colours than the picture holds, except
// where the format writes no more (GIF) or the user chose the depth; an
// untouched picture starts from the depth it was read at, as before.
#include <set>

#include "app/commands/depth_fit.h"
#include "app/commands/file_commands.h"
#include "app/commands/file_io.h"
#include "app/commands/format_list.h"
#include "app/document/count_colors.h"
#include "app/forms/save_plus.h"
#include "platform/stdctrls.h"
#include "tests/app/file_test_support.h"

namespace save_depth_test {

using namespace pixmora;

namespace {

constexpr int W = 40, H = 30;

enum TEdit { Untouched, RedPatch, PhotoPiece };
const char* const EditNames[] = {"untouched", "with a red patch", "with a photograph's piece"};

struct TSource {
  const char* what;
  const char* file;
  int bits;
  bool grey;
};
const TSource Sources[] = {
    {"1-bit", "mono.bmp", 1, false}, {"4-bit", "sixteen.bmp", 4, false}, {"8-bit", "palette.bmp", 8, false},
    {"grey", "grey.jpg", 8, true},   {"24-bit", "photo.png", 24, false},
};

// The source pictures: two colours, sixteen, two hundred, a grey ramp, and
// as many colours as pixels.
void SourcePicture(rasteron::Buffer& b, const TSource& s) {
  b.Alloc({W, H});
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int i = y * W + x;
      std::uint32_t c = 0;
      if (s.grey) c = 0x010101u * std::uint32_t(i * 255 / (W * H - 1));
      else if (s.bits == 1) c = (x + y) % 2 ? 0xFFFFFF : 0;
      else if (s.bits == 4) c = std::uint32_t(i % 16) * 0x0F0F0F / 15 ^ (i % 2 ? 0x00FF00 : 0);
      else if (s.bits == 8) c = std::uint32_t(i % 200) * 0x010203;
      else c = std::uint32_t(i) * 0x0D0B07 & 0xFFFFFF;
      *b.PixelAt(x, y) = c;
    }
}

void Paint(rasteron::Buffer& b, TEdit edit) {
  if (edit == RedPatch) b.Box(rasteron::Rect(2, 2, 5, 5), 0xFF0000);
  if (edit == PhotoPiece)  // 300 colours no source has
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x)
        *b.PixelAt(10 + x, 8 + y) = (0x30C050u + std::uint32_t(y * 20 + x) * 0x010301u) & 0xFFFFFF;
}

std::set<std::uint32_t> ColoursOf(const rasteron::Buffer& b) {
  std::set<std::uint32_t> set;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) set.insert(*b.PixelAt(x, y) & 0xFFFFFF);
  return set;
}

bool AllGrey(const std::set<std::uint32_t>& colours) {
  for (std::uint32_t c : colours)
    if ((c >> 16) != (c & 0xFF) || (c >> 8 & 0xFF) != (c & 0xFF)) return false;
  return true;
}

// Whether the recorded save parameters keep colours, counted here by hand.
bool RecordedHolds(const rasteron::GFXSaveParams& p, const std::set<std::uint32_t>& colours) {
  if (p.grey) return AllGrey(colours);
  if (p.bits >= 1 && p.bits <= 8) return colours.size() <= (1u << p.bits);
  return true;
}

// The most colours a format writes.
std::size_t MostColours(const rasteron::GFXFile& f) {
  if (f.color_depths >> 14) return std::size_t(1) << 24;
  for (int bits = 8; bits >= 1; --bits)
    if (f.WritesColorDepth(bits)) return std::size_t(1) << bits;
  return 0;
}

std::string Extension(const rasteron::GFXFile& f) {
  return QString::fromStdString(FirstExtension(f)).toLower().toStdString();
}

// The save dialog as a user who only presses Return leaves it: the panel's
// defaults for the document and type, the name the command offered or the
// one typed.
class ReturnOnlyDialog : public TSaveImageDialog {
public:
  explicit ReturnOnlyDialog(TSavePlus& panel) : panel_(panel), previous_(SetSaveDialog(this)) {}
  ~ReturnOnlyDialog() override { SetSaveDialog(previous_); }
  bool Execute() override {
    ++runs;
    if (!name.empty()) FileName = name;
    // A typed extension of another type shows the dialog again with it.
    int k = 0;
    FindSaveFormat(FileName, &k);
    ShowAgain = k != 0 && k != FilterIndex;
    return true;
  }
  void TypeChange(int filterIndex) override {
    panel_.SaveDocument = SaveDocument;
    panel_.TypeChange(filterIndex);
  }
  TSavePanelState PanelState() const override { return panel_.PanelState(); }
  int runs = 0;
  std::string name;  // typed over the name offered, when set

private:
  TSavePlus& panel_;
  TSaveImageDialog* previous_;
};

using SaveDepthTest = shell_test::FileTest;

// Checks what a save wrote against the picture it came from.
// Fewer colours are allowed only where the picture has more than the format
// writes and its highest depth was taken.
void ExpectKept(const std::string& path, const rasteron::GFXFile& f, const std::set<std::uint32_t>& picture,
                bool highest) {
  rasteron::Buffer back;
  rasteron::GFXFileDesc desc;
  ASSERT_TRUE(rasteron::GFXFile::Load(back, path, nullptr, 0, &desc));
  if (f.lossy > 0) {
    // A lossy file's colours are near ones; a coloured picture stays coloured.
    if (!AllGrey(picture)) {
      EXPECT_TRUE(desc.color) << "written as grey";
    }
    return;
  }
  const std::size_t written = ColoursOf(back).size();
  if (picture.size() <= MostColours(f)) {
    EXPECT_EQ(written, picture.size());
  } else {
    EXPECT_TRUE(highest && written <= MostColours(f)) << "wrote " << written << " of " << picture.size();
  }
}

TEST_F(SaveDepthTest, SaveAsStartsFromADepthThatKeepsThePicturesColours) {
  TSavePlus panel(nullptr);
  for (const TSource& s : Sources) {
    rasteron::Buffer source;
    SourcePicture(source, s);
    rasteron::GFXSaveParams sp;
    sp.bits = std::int8_t(s.bits);
    sp.grey = s.grey;
    ASSERT_TRUE(rasteron::GFXFile::Save(source, dir / s.file, nullptr, &sp)) << s.what;
    for (TEdit edit : {Untouched, RedPatch, PhotoPiece}) {
      ASSERT_EQ(LoadImageFile(nullptr, dir / s.file, 0, false), lrLoaded) << s.what;
      UDBuffer& doc = *CurImage;
      ASSERT_EQ(doc.SaveParams.grey, s.grey) << s.what;
      ASSERT_EQ(doc.SaveParams.bits, s.bits) << s.what;
      Paint(doc, edit);
      const std::set<std::uint32_t> picture = ColoursOf(doc);
      int k = 0;
      for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
        if (f->color_depths == 0) continue;
        ++k;
        SCOPED_TRACE(std::string(s.what) + " " + EditNames[edit] + " as " + f->description);
        panel.SaveDocument = &doc;
        panel.TypeChange(k);
        const TDepthButton chosen = panel.CheckedDepth();
        EXPECT_TRUE(panel.Button(chosen)->Enabled());
        if (edit == Untouched) {
          EXPECT_EQ(chosen, SelectDepthButton(*f, doc.SaveParams)) << "as before";
        }
        rasteron::GFXSaveParams params = SaveParamsOf(panel.PanelState());
        const std::string out = dir / ("saved." + Extension(*f));
        ASSERT_EQ(SaveImageFile(out, doc, params, true), srWritten);
        ExpectKept(out, *f, picture, chosen == SelectDepthButton(*f, rasteron::GFXSaveParams{}));
      }
      delete ImgForms[ImgFormCount - 1];
    }
  }
}

TEST_F(SaveDepthTest, SaveOfColoursBeyondTheRecordedDepthGoesOnToSaveAs) {
  TSavePlus panel(nullptr);
  ReturnOnlyDialog dialog(panel);
  for (const TSource& s : Sources) {
    rasteron::Buffer source;
    SourcePicture(source, s);
    for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
      if (f->color_depths == 0) continue;
      // The picture as a file of this format, at the depth nearest its own
      // that the format writes, as another program would have left it.
      const std::string file = dir / ("pic." + Extension(*f));
      rasteron::GFXSaveParams sp;
      sp.bits = std::int8_t(f->WritesColorDepth(s.bits) || s.grey ? s.bits : 0);
      sp.grey = s.grey && f->grey_depths != 0;
      if (!sp.grey && s.grey && !f->WritesColorDepth(8)) sp.bits = 0;
      ASSERT_TRUE(rasteron::GFXFile::Save(source, file, nullptr, &sp)) << s.what << " " << f->description;
      for (TEdit edit : {Untouched, RedPatch, PhotoPiece}) {
        SCOPED_TRACE(std::string(s.what) + " " + EditNames[edit] + " in " + f->description);
        ASSERT_EQ(LoadImageFile(nullptr, file, 0, false), lrLoaded);
        UDBuffer& doc = *CurImage;
        const rasteron::GFXSaveParams recorded = doc.SaveParams;
        Paint(doc, edit);
        doc.Modified += edit != Untouched;
        const std::set<std::uint32_t> picture = ColoursOf(doc);
        dialog.runs = 0;
        main->SavePicture();
        // Asked only where the recorded depth would lose colours.
        EXPECT_EQ(dialog.runs, RecordedHolds(recorded, picture) ? 0 : 1) << int(recorded.bits);
        EXPECT_EQ(doc.FileName, file);
        EXPECT_EQ(doc.Modified, 0);
        ExpectKept(file, *f, picture,
                   dialog.runs == 1 && panel.CheckedDepth() == SelectDepthButton(*f, rasteron::GFXSaveParams{}));
        delete ImgForms[ImgFormCount - 1];
      }
    }
  }
}

// A photograph saved as GIF is still whole in its window: its next Save As
// as TGA starts from True Color, not from the 256 colours the GIF recorded.
TEST_F(SaveDepthTest, AfterAGifSaveTheNextSaveAsOfThePhotographKeepsItWhole) {
  TSavePlus panel(nullptr);
  ReturnOnlyDialog dialog(panel);
  const std::string photo = dir / "photo.png";
  rasteron::Buffer source;
  SourcePicture(source, Sources[4]);
  rasteron::GFXSaveParams sp;
  ASSERT_TRUE(rasteron::GFXFile::Save(source, photo, nullptr, &sp));
  ASSERT_EQ(LoadImageFile(nullptr, photo, 0, false), lrLoaded);
  UDBuffer& doc = *CurImage;
  const std::size_t colours = ColoursOf(doc).size();
  ASSERT_GT(colours, 256u);
  dialog.name = dir / "photo.gif";
  main->SavePictureAs(nullptr);
  EXPECT_EQ(panel.CheckedDepth(), B8RB) << "GIF writes no more";
  EXPECT_EQ(doc.SaveParams.bits, 8);
  EXPECT_EQ(ColoursOf(doc).size(), colours) << "the window keeps the photograph";
  dialog.name = dir / "photo.tga";
  main->SavePictureAs(nullptr);
  EXPECT_EQ(panel.CheckedDepth(), TC24RB);
  rasteron::Buffer back;
  ASSERT_TRUE(rasteron::GFXFile::Load(back, dir / "photo.tga", nullptr, 0, nullptr));
  EXPECT_EQ(ColoursOf(back).size(), colours);
}

TEST(PictureColours, CountStopsPastAPaletteAndGreyAndHighColourLookAtEveryPixel) {
  rasteron::Buffer b;
  b.Alloc({300, 4});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 300; ++x) *b.PixelAt(x, y) = 0x010101u * std::uint32_t(x % 256);
  TPictureColours greys(b);
  EXPECT_EQ(greys.Count(), 256);
  EXPECT_TRUE(greys.Grey());
  *b.PixelAt(299, 3) = 0x084210;  // one colour more, the last pixel: not grey, but 15-bit exact
  TPictureColours more(b);
  EXPECT_EQ(more.Count(), 257);
  EXPECT_FALSE(more.Grey());
  EXPECT_FALSE(more.HighColour(15)) << "the greys are not all 5-bit values";

  rasteron::Buffer high;
  high.Alloc({2, 1});
  *high.PixelAt(0, 0) = 0xFFFFFF;
  *high.PixelAt(1, 0) = 0x08FF10 | 0x04000000;  // a selected pixel: its flags do not count
  TPictureColours exact(high);
  EXPECT_TRUE(exact.HighColour(15));
  EXPECT_TRUE(exact.HighColour(16));
  *high.PixelAt(1, 0) = 0x000400;  // green 4: six bits hold it, five do not
  TPictureColours green(high);
  EXPECT_FALSE(green.HighColour(15));
  EXPECT_TRUE(green.HighColour(16));
}

}  // namespace

}  // namespace save_depth_test
