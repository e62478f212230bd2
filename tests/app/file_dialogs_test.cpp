// The plain dialogs' side of the image dialogs: the type list as Qt's name
// filters, and the depth the save panel starts from for a document.
#include <gtest/gtest.h>

#include "app/commands/file_dialogs.h"
#include "app/commands/file_io.h"

namespace file_dialogs_test {

using namespace pixmora;

namespace {

TEST(FileDialogs, NameFiltersMatchExtensionsInEitherCase) {
  EXPECT_EQ(QtNameFilters("Windows Bitmap (*.bmp,*.rle)|*.bmp;*.rle|All (*.bmp)|*.bmp|"),
            "Windows Bitmap (*.bmp,*.rle) (*.[bB][mM][pP] *.[rR][lL][eE]);;All (*.bmp) (*.[bB][mM][pP])");
  EXPECT_EQ(QtNameFilters(""), "");
}

TEST(FileDialogs, TheDepthStartsAtOrAboveTheWantedOneElseBelow) {
  rasteron::GFXFile* gif = FindSaveFormat("a.gif", nullptr);
  rasteron::GFXFile* jpeg = FindSaveFormat("a.jpg", nullptr);
  rasteron::GFXFile* bmp = FindSaveFormat("a.bmp", nullptr);
  rasteron::GFXFile* tga = FindSaveFormat("a.tga", nullptr);
  rasteron::GFXFile* frm = FindSaveFormat("a.frm", nullptr);
  ASSERT_TRUE(gif && jpeg && bmp && tga && frm);
  const struct {
    rasteron::GFXFile* format;
    int bits;
    bool grey;
    TDepthButton expected;
  } cases[] = {
      {gif, 24, false, B8RB},    // 24 bits is not writable: down to 256 colours
      {bmp, 15, false, TC24RB},  // up from 15: BMP has no 15 or 16 bits
      {bmp, 2, false, B4RB},
      {bmp, 1, false, MCRB},
      {bmp, -1, false, B4RB},  // adaptive counts as 4
      {tga, 1, false, B8RB},
      {jpeg, 8, true, GSRB},
      {bmp, 8, true, B8RB},  // grey without grey: 8 bits
      {jpeg, 4, false, TC24RB},
      {bmp, 0, false, TC24RB},   // no depth named: the highest
      {bmp, 20, false, TC24RB},  // between the buttons: the next above
      {bmp, 17, false, TC24RB},
      {bmp, 23, false, TC24RB},
      {bmp, 32, false, TC24RB},  // above them: the highest
      {gif, 48, false, B8RB},
      {gif, 0, false, B8RB},
      // A frame read with its flag byte keeps it; 24 bits stay 24.
      {frm, 32, false, TC32RB},
      {frm, 24, false, TC24RB},
      {frm, 0, false, TC24RB},
      {frm, 8, true, TC24RB},
  };
  for (const auto& c : cases) {
    rasteron::GFXSaveParams wanted;
    wanted.bits = std::int8_t(c.bits);
    wanted.grey = c.grey;
    EXPECT_EQ(SelectDepthButton(*c.format, wanted), c.expected) << c.format->description << " " << c.bits;
  }
  EXPECT_TRUE(DepthButtonEnabled(*gif, ADRB));
  EXPECT_FALSE(DepthButtonEnabled(*tga, ADRB)) << "one palette depth only";
  EXPECT_FALSE(DepthButtonEnabled(*jpeg, B8RB));
  // Only a format that writes the flag byte offers 32 bits, and it asks for them.
  EXPECT_TRUE(DepthButtonEnabled(*frm, TC32RB));
  EXPECT_TRUE(DepthButtonEnabled(*frm, TC24RB));
  for (rasteron::GFXFile* f : {gif, jpeg, bmp, tga}) EXPECT_FALSE(DepthButtonEnabled(*f, TC32RB)) << f->description;
  TSavePanelState state;
  state.Depth = TC32RB;
  EXPECT_EQ(SaveParamsOf(state).bits, 32);
}

}  // namespace

}  // namespace file_dialogs_test
