// The option bars' descriptions in the English language file: each gives its
// tools the controls they read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/services/lang.h"
#include "app/startup.h"
#include "tests/support/message_boxes.h"
#include "tools/core/option_bar_model.h"

namespace tools::testing::option_bar_texts_test {
namespace {

// Each description gives its tools the kinds of the indices they read.
TEST(EnglishOptionBars, EachHasTheControlsItsToolsRead) {
  const std::string oldDir = pixmora::ProgramDir;
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  pixmora::TLang english;
  {
    test_support::RecordingBoxes boxes;
    english.Load(QStringLiteral("English"));
    ASSERT_TRUE(boxes.shown.empty());
  }
  pixmora::ProgramDir = oldDir;
  struct Bar {
    const char* key;
    const char* kinds;                                              // of the indexed controls, in index order
    std::vector<std::pair<int, std::pair<double, double>>> ranges;  // index, minimum, maximum
  };
  const Bar bars[] = {
      {"LINEBAR", "LIL", {{1, {2, 1000}}}},
      {"CURVEBAR", "LIL", {{1, {2, 1000}}}},
      {"CIRCLEBAR", "LI", {{1, {1, 1000}}}},
      {"ELLIPSEBAR", "LI", {{1, {1, 1000}}}},
      {"CLONEBAR", "C", {}},
      {"CUTBAR", "BIIBB", {{1, {1, 16384}}, {2, {1, 16384}}}},
      {"WANDBAR", "I", {{0, {0, 765}}}},
      {"SFILLBAR", "ICC", {{0, {0, 765}}}},
      {"PFILLBAR", "ICCBL", {{0, {0, 765}}}},
      {"CHBAR", "I", {{0, {0, 765}}}},
      {"SPRAYBAR", "BII", {{1, {1, 1000}}, {2, {1, 100}}}},
      {"AIRBRUSHBAR", "BII", {{1, {1, 1000}}, {2, {1, 100}}}},
  };
  for (const Bar& bar : bars) {
    const int i = english.LangKeys.indexOf(QString::fromLatin1(bar.key));
    ASSERT_GE(i, 0) << bar.key;
    OptionBarModel m;
    m.Build(english.LangTexts[i].toStdString());
    std::string kinds;
    for (int k = 0; k < m.OptionControlCount(); ++k) {
      kinds += char(m.OptionControls(k)->Kind);
      EXPECT_EQ(m.OptionControls(k)->Level, 0) << bar.key << " " << k;
    }
    EXPECT_EQ(kinds, bar.kinds) << bar.key;
    for (const auto& [index, range] : bar.ranges) {
      EXPECT_EQ(m.OptionControls(index)->MinValue, range.first) << bar.key << " " << index;
      EXPECT_EQ(m.OptionControls(index)->MaxValue, range.second) << bar.key << " " << index;
    }
  }
  // The lists the tools read have the items they count on.
  OptionBarModel line;
  line.Build(english.LangTexts[english.LangKeys.indexOf("LINEBAR")].toStdString());
  EXPECT_EQ(line.OptionControls(0)->Items.size(), 3u);
  EXPECT_EQ(line.OptionControls(2)->Items.size(), 5u);
  OptionBarModel pattern;
  pattern.Build(english.LangTexts[english.LangKeys.indexOf("PFILLBAR")].toStdString());
  EXPECT_EQ(pattern.OptionControls(4)->Items.size(), 3u);
}

}  // namespace
}  // namespace tools::testing::option_bar_texts_test
