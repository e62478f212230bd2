// The masked edit: the class library's mask syntax read into Qt's, and the
// text with and without its literals.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/maskedit.h"

namespace maskedit_test {

using namespace platform;

namespace {

TEST(MaskEdit, ReadsTheClassLibraryMaskSyntax) {
  struct Case {
    const char* mask;
    const char* qt;
    bool save;
    char16_t blank;
  } cases[] = {
      {"!90/90/00;1;_", "09/09/99;_", true, u'_'},
      {"LlAaCc#;0;*", "AaNnXx#;*", false, u'*'},
      {">LL<ll", ">AA<aa;_", true, u'_'},
      {"\\A\\9_0", "\\A\\9 9;_", true, u'_'},  // literal letters and a blank literal
      {"(000) X", "(999) \\X;_", true, u'_'},
      {"", "", true, u'_'},
  };
  for (const Case& c : cases) {
    const TEditMaskParts p = ParseEditMask(QString::fromUtf8(c.mask));
    EXPECT_EQ(p.qtMask, QString::fromUtf8(c.qt)) << c.mask;
    EXPECT_EQ(p.saveLiterals, c.save) << c.mask;
    EXPECT_EQ(p.blank, QChar(c.blank)) << c.mask;
  }
}

TEST(MaskEdit, TextKeepsOrDropsTheLiterals) {
  TCustomMaskEdit edit(nullptr);
  edit.SetEditMask("00/00;1;_");
  edit.SetText("1231");
  EXPECT_EQ(edit.Text(), "12/31");
  EXPECT_EQ(edit.EditText(), "12/31");
  edit.SetEditMask("00/00;0;_");
  edit.SetText("0704");
  EXPECT_EQ(edit.Text(), "0704");
  edit.SetText("07");
  EXPECT_EQ(edit.EditText(), "07/__");
  EXPECT_EQ(edit.Text(), "07  ");
  // Typing skips the literal and refuses what the mask does not take.
  edit.SetText("");
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, "1a2b34");
  EXPECT_EQ(edit.EditText(), "12/34");
  edit.SetEditMask("");
  edit.SetText("free");
  EXPECT_EQ(edit.Text(), "free");
}

}  // namespace

}  // namespace maskedit_test
