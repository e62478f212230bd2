// Make: the description's slider lines, the block in a copy of the template
// (as long as it, nothing written when the template or its room is
// missing), and a made component run by the component host giving the
// pixels the dialog's own run gives.
#include "filters/formula/ff_component.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "filters/components/component_module.h"
#include "filters/components/component_run_once.h"
#include "filters/components/param_lines.h"
#include "filters/components/param_rows.h"
#include "filters/formula/ff_routines.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/stdctrls.h"
#include "tests/filters/ff_fixture.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tools/core/trig_tables.h"

namespace ff_make_test {
namespace {

namespace fs = std::filesystem;
using namespace filters;

// Every name and function of the language in one red expression.
const char EveryFunction[] =
    "put(abs(r-g),1)/4+get(1)/8+add(r,g,255)/8+cnv(1,2,1,2,4,2,1,2,1,16)/8+ctl(0)/4+dif(r,b)/4\n"
    "+map(i,0)/8+max(u,v)/8+min(d,m)/64+mix(r,g,x,X)/4+rnd(0,7)+scl(m,0,M,0,30)+sqr(x*y)%7\n"
    "+src(x/2,y,1)/8+sub(b,g,0)/4+val(1,0,20)+c2d(x-X/2,y-Y/2)/64+c2m(x-X/2,y-Y/2)/8\n"
    "+cos(x*8)/256+sin(y*8)/256+tan(x)/4096+r2x(d,m)/16+r2y(d,m)/16+rad(d,m/2,0)/16\n"
    "+z+Z+D/64+dmin+mmin+a+c/4+X%5+Y%7+(x>y?1:0)";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A stand-in template: a head, the room (marker, size, zeros), a tail.
std::vector<std::uint8_t> FakeTemplate(std::uint32_t room) {
  // The head carries an "FFCD" of its own at offset 5, so a search that stops at the first marker
  // would take the wrong place; the real room starts at offset 23.
  std::vector<std::uint8_t> t = Bytes("head FFCD early marker;");
  const std::size_t at = t.size();
  // The room counts its own marker and size field: FakeTemplate(64) adds 64 bytes in all, not 64
  // after an 8 byte header. A room under 8 would leave no place for the two fields written next.
  t.resize(at + room, 0);
  t[at] = 'F', t[at + 1] = 'F', t[at + 2] = 'C', t[at + 3] = 'D';
  // The size is stored lowest byte first, so a room of 64 becomes 40 00 00 00 in hex.
  for (int k = 0; k < 4; ++k) t[at + 4 + std::size_t(k)] = std::uint8_t(room >> (8 * k));
  for (char ch : std::string("tail")) t.push_back(std::uint8_t(ch));
  return t;
}

// base has to stay the first member: the component is handed only its address, and CountProgress
// casts that address back to the whole struct.
struct ProgressHost {
  PXCHOST base;
  int rows = 0, max = 0;
};

intptr_t CountProgress(PXCHOST* host, uint32_t msg, uintptr_t wParam, intptr_t) {
  auto* h = reinterpret_cast<ProgressHost*>(host);
  if (msg == PXCM_PROGRESS) ++h->rows;
  if (msg == PXCM_PROGRESSMAX) h->max = int(wParam);
  return 0;
}

TEST(FFComponentText, EverySliderGetsItsLineUnnamedOnesNeverShown) {
  TFFComponentText text{"Negative red", "(c) me", "me@example.org", {}, {}};
  text.Names[0] = "Radius";
  text.Names[2] = "Blue, deep";
  for (int n = 0; n < FFControlCount; ++n) text.Values[std::size_t(n)] = n * 10;
  EXPECT_EQ(FFComponentDescription(text),
            "Ver=2.00\rName=Negative red\rCopyright=(c) me\rContact=me@example.org\rOpt=PW\r"
            "Par1=S,Radius,0,255,0\rPar2=S9,,0,255,10\rPar3=S,Blue  deep,0,255,20\rPar4=S9,,0,255,30\r"
            "Par5=S9,,0,255,40\rPar6=S9,,0,255,50\rPar7=S9,,0,255,60\rPar8=S9,,0,255,70\r");
}

// The template is 23 + 64 + 4 = 91 bytes and the block 34, so the block fits with zeros to spare.
// It overwrites the marker and size as well, which is why it is compared from offset 23 and not
// from behind the header.
TEST(FFComponentFile, TheBlockGoesIntoTheLastMarkersRoomAndTheRestStays) {
  test_support::TempDir dir;
  const std::vector<std::uint8_t> tmpl = FakeTemplate(64);
  test_support::WriteFile(dir / "t.dll", tmpl);
  const std::vector<std::uint8_t> block = Bytes("ffcd" + std::string(16, '\1') + "code;Ver=2.00\r");
  ASSERT_TRUE(FFMakeComponent(dir / "t.dll", dir / "out.pxc", block));
  const std::vector<std::uint8_t> out = test_support::ReadBytes(dir / "out.pxc");
  ASSERT_EQ(out.size(), tmpl.size());
  const std::size_t at = 23;  // after "head FFCD early marker;"
  EXPECT_TRUE(std::equal(block.begin(), block.end(), out.begin() + at));
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + at, tmpl.begin()));
  EXPECT_TRUE(std::equal(out.begin() + std::ptrdiff_t(at + block.size()), out.end(),
                         tmpl.begin() + std::ptrdiff_t(at + block.size())));

  // Too big for the room (the text needs a zero after it), no room, no
  // template: nothing written.
  test_support::WriteFile(dir / "small.dll", FakeTemplate(std::uint32_t(block.size())));
  // The text has no marker at all, so this case fails in the search for the room, while small.dll
  // has a room of exactly the block's 34 bytes and fails on its size.
  test_support::WriteFile(dir / "none.dll", "no marker here");
  for (const char* name : {"small.dll", "none.dll", "missing.dll"}) {
    EXPECT_FALSE(FFMakeComponent(dir / name, dir / "refused.pxc", block)) << name;
    EXPECT_FALSE(fs::exists(dir / "refused.pxc")) << name;
  }
  // One byte less turns the refusal into a success: 33 bytes in a room of 34 leave the single zero
  // that ends the text. Together with the refused 34 this pins the limit from both sides.
  EXPECT_TRUE(
      FFMakeComponent(dir / "small.dll", dir / "fits.pxc", std::vector<std::uint8_t>(block.begin(), block.end() - 1)));
}

// Points the program directory at a temporary folder for one test, so that the template and the
// Comps folder are looked up there and a test decides by PutTemplate whether a template exists.
class FFMakeTest : public ff_fixture::FFDialogTest {
protected:
  FFMakeTest() {
    oldDir_ = pixmora::ProgramDir;
    pixmora::ProgramDir = program.path() + "/";
    fs::create_directory(program / "Comps");
    AnswerDialogs();
  }
  // The destructor's body runs before the member program is destroyed, so the global ProgramDir is
  // put back before its folder goes away.
  ~FFMakeTest() override { pixmora::ProgramDir = oldDir_; }
  // This overload of copy_file throws when the source is missing or the target exists, so a test
  // can call PutTemplate once, and a missing template stops it here.
  void PutTemplate() { fs::copy_file(PIXMORA_FFPXC, program / "ffpxc.dll"); }
  void Photo() {
    rasteron::Buffer photo;
    ASSERT_TRUE(rasteron::GFXFile::Load(photo, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr));
    // The picture takes the size of the photo, whose pixels are read from its clip's corner and
    // stripped of their top byte. original is taken again afterwards, because the fixture's
    // earlier copy belongs to another picture.
    t.image.Alloc({photo.Width(), photo.Height()});
    for (int y = 0; y < photo.Height(); ++y)
      for (int x = 0; x < photo.Width(); ++x)
        *t.image.PixelAt(x, y) = *photo.PixelAt(photo.clip.left + x, photo.clip.top + y) & 0xFFFFFF;
    original = Pixels();
  }

  test_support::TempDir program;

private:
  std::string oldDir_;
};

TEST_F(FFMakeTest, TheMadeFileIsTheTemplateWithTheBlockInItsRoom) {
  PutTemplate();
  {
    // The template alone is no component.
    TComponentModule module;
    ASSERT_TRUE(module.Load(program / "ffpxc.dll")) << module.Reason();
    EXPECT_FALSE(IsComponentDesc(module.Desc()));
    EXPECT_EQ(module.Desc().find("Ver="), std::string::npos);
  }
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "255-r");
  SetMemo(form->BlueCh, "b*ctl(2)/255");
  form->Title->SetText("Negative red");
  form->Copyright->SetText("(c) 2026");
  form->Author->SetText("me");
  form->NameEdits[0]->SetText("One");
  form->NameEdits[2]->SetText("Three");
  form->Sliders[2]->SetPosition(99);
  chosen = QString::fromStdString(program / "Comps/negred.pxc");
  form->MakeBtn->Click();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(startedIn.toStdString(), program / "Comps");

  const std::vector<std::uint8_t> tmpl = test_support::ReadBytes(program / "ffpxc.dll");
  const std::vector<std::uint8_t> made = test_support::ReadBytes(program / "Comps/negred.pxc");
  ASSERT_EQ(made.size(), tmpl.size());
  // The room is looked up in the template, since the made file no longer has the upper-case marker
  // and its size field now holds the first code size.
  std::size_t marker = 0, room = 0;
  ASSERT_TRUE(FFFindRoom(tmpl, marker, room));
  EXPECT_EQ(room, 65536u);
  EXPECT_EQ(std::string(made.begin() + std::ptrdiff_t(marker), made.begin() + std::ptrdiff_t(marker) + 4), "ffcd");
  std::size_t at = marker + FFBlockHeader;
  // The block stores the fourth channel's code first and then channels 0, 1 and 2. The sizes
  // follow the same order: k = 0 reads the size at marker + 4 and compares it with Bytes(3), k = 1
  // reads marker + 8 and compares with Bytes(0).
  const int order[4] = {3, 0, 1, 2};
  for (int k = 0; k < 4; ++k) {
    const std::vector<std::uint8_t>& code = FFState.Compiled->Bytes(order[k]);
    std::uint32_t size = 0;
    std::memcpy(&size, made.data() + marker + 4 + 4 * k, 4);
    EXPECT_EQ(size, code.size()) << k;
    EXPECT_TRUE(std::equal(code.begin(), code.end(), made.begin() + std::ptrdiff_t(at))) << k;
    at += code.size();
  }
  // After the loop, at stands just behind the fourth code, where the description begins. It is
  // read as a C string, so it ends at the zero left over in the room.
  const std::string text(reinterpret_cast<const char*>(made.data() + at));
  EXPECT_EQ(text,
            "Ver=2.00\rName=Negative red\rCopyright=(c) 2026\rContact=me\rOpt=PW\r"
            "Par1=S,One,0,255,0\rPar2=S9,,0,255,0\rPar3=S,Three,0,255,99\rPar4=S9,,0,255,0\r"
            "Par5=S9,,0,255,0\rPar6=S9,,0,255,0\rPar7=S9,,0,255,0\rPar8=S9,,0,255,0\r");
  // Outside the room the template's bytes stay.
  EXPECT_TRUE(std::equal(made.begin(), made.begin() + std::ptrdiff_t(marker), tmpl.begin()));
  EXPECT_TRUE(std::equal(made.begin() + std::ptrdiff_t(marker + room), made.end(),
                         tmpl.begin() + std::ptrdiff_t(marker + room)));
}

TEST_F(FFMakeTest, WithoutTheTemplateOrWithTooLittleRoomNothingIsWritten) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  chosen = QString::fromStdString(program / "Comps/x.pxc");
  form->MakeBtn->Click();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox(CantSaveComp,Err,48)"});
  // Now a template exists, but its 40 bytes of room are fewer than the description alone needs, so
  // the second click fails on the size and brings the second message box.
  test_support::WriteFile(program / "ffpxc.dll", FakeTemplate(40));
  form->MakeBtn->Click();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_FALSE(fs::exists(program / "Comps/x.pxc"));
  EXPECT_EQ(form->RedCh->Text(), "r");
  chosen.clear();  // cancelled
  form->MakeBtn->Click();
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(FFMakeTest, AMadeComponentRunByTheHostGivesTheDialogsPixels) {
  PutTemplate();
  Photo();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, EveryFunction);
  SetMemo(form->GreenCh, "255-c");
  SetMemo(form->BlueCh, "ctl(2)*(b>128)+ctl(7)");
  // A visible mark would mean that a formula was not accepted, and the comparison of pixels would
  // then not cover every function.
  for (platform::TLabel* mark : form->SyntaxMarks()) EXPECT_FALSE(mark->isVisibleTo(form));
  // Named: sliders 1 and 3; the others still count.
  form->NameEdits[0]->SetText("Radius");
  form->NameEdits[2]->SetText("Blue");
  // Slider 8 has no name but is set to 3 and read by ctl(7) in the blue formula, so losing the
  // values of unnamed sliders would change the pixels.
  const int values[FFControlCount] = {40, 10, 200, 0, 0, 0, 0, 3};
  for (int n = 0; n < FFControlCount; ++n) form->Sliders[n]->SetPosition(values[n]);
  form->PreviewBtn->Click();
  const std::vector<unsigned> want = Pixels();
  // Without this a component that leaves the picture alone could pass the final comparison.
  ASSERT_NE(want, original);
  chosen = QString::fromStdString(program / "Comps/negred.pxc");
  form->MakeBtn->Click();
  ASSERT_TRUE(Boxes().empty());

  const std::string path = program / "Comps/negred.pxc";
  std::array<std::string, MaxParams> lines;
  {
    TComponentModule module;
    ASSERT_TRUE(module.Load(path)) << module.Reason();
    std::string desc = module.Desc();
    EXPECT_NE(desc.find("Ver=2.00\r"), std::string::npos);
    // Cuts the description at each '\r'. "Par3=S,Blue,0,255,200" goes to index '3' - '1' = 2 as
    // "S,Blue,0,255,200". The break at npos is needed, because npos + 1 wraps to 0 and the loop
    // would start over.
    for (std::size_t start = 0, end; start < desc.size(); start = end + 1) {
      end = desc.find('\r', start);
      const std::string line = desc.substr(start, end - start);
      if (line.rfind("Par", 0) == 0) lines[std::size_t(line[3] - '1')] = line.substr(5);
      if (end == std::string::npos) break;
    }
  }
  std::array<std::uint8_t, MaxParams> types;
  PXCVALUES defaults;
  EXPECT_EQ(ParseParamDefaults(lines, types, defaults), 32);
  unsigned char block[PXC_HOST_VALUES_SIZE] = {};
  std::memcpy(block, defaults.Bytes, sizeof defaults.Bytes);

  // The source is original, not the picture's present pixels, which the preview has already
  // changed. The destination starts as a copy, so a pixel the component fails to write shows its
  // old value.
  std::vector<std::uint32_t> src(original.begin(), original.end()), dst = src;
  const int w = t.image.Width(), h = t.image.Height();
  ProgressHost host{{CountProgress}};
  PXCPARAMS params{};
  params.hWnd = &host.base;
  params.Src = src.data();
  params.Dst = dst.data();
  params.Width = w;
  params.Height = h;
  // X2 and Y2 are the last column and row, not one past them.
  params.X2 = w - 1;
  params.Y2 = h - 1;
  params.Final = 1;
  params.CosTable = tools::CosTable;
  params.SinTable = tools::SinTable;
  params.TanTable = tools::TanTable;
  const TRunOutcome outcome = RunComponentOnce(path, params, block);
  ASSERT_TRUE(outcome.Loaded) << outcome.Reason;
  EXPECT_FALSE(outcome.Fault) << outcome.Fault.Text;
  EXPECT_EQ(host.max, h);
  EXPECT_EQ(host.rows, h);
  // EveryFunction also calls rnd(0,7), so equality asks that the dialog and the component draw the
  // same random numbers for each pixel.
  EXPECT_EQ(std::vector<unsigned>(dst.begin(), dst.end()), want);
}

}  // namespace
}  // namespace ff_make_test
