// The option bar without widgets: descriptions into controls, values by
// index, the handlers tools bind, and the show and hide rules (the English
// language file's descriptions in option_bar_texts_test.cpp).
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include <QLocale>

#include "app/services/preference_values.h"
#include "platform/convert.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools::testing::option_bar_model_test {
namespace {

// One letter for each control in bar order, including texts and separators, which have no option
// index. The kind's value is the letter used in the description.
std::string Kinds(const OptionBarModel& m) {
  std::string s;
  for (const OptionControl& c : m.Controls()) s += char(c.Kind);
  return s;
}

// The free functions such as GetToolOption work on the context's options, which are the same
// object as m. The reference is declared after t because it is bound to a member of it.
class OptionBarModelTest : public ::testing::Test {
protected:
  ToolTestContext t;
  OptionBarModel& m = t.context.Options;
};

// A list reads its label, an item count, that many items and a hint; a number reads label,
// minimum, maximum, value and hint. The x after a kind letter raises the level by one. The tag is
// 4096 times the level plus the index plus 4, so the list gets 4 and the number 4096 + 5.
TEST_F(OptionBarModelTest, ListThenExpertNumberField) {
  m.Build("Bar,L,Mode:,3,One,Two,Three,Pick one,Ix,Size:,1,100,50,The size");
  EXPECT_EQ(m.Caption(), "Bar");
  ASSERT_EQ(m.OptionControlCount(), 2);
  const OptionControl& list = *m.OptionControls(0);
  EXPECT_EQ(list.Kind, OptionKind::List);
  EXPECT_EQ(list.Level, 0);
  EXPECT_EQ(list.Tag, 4);
  EXPECT_EQ(list.LabelCaption, "Mode:");
  EXPECT_EQ(list.Items, (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(list.Hint, "Pick one");
  EXPECT_EQ(GetToolOption(0), 0);  // lists start at their first item
  const OptionControl& size = *m.OptionControls(1);
  EXPECT_EQ(size.Kind, OptionKind::Int);
  EXPECT_EQ(size.Level, 1);
  EXPECT_EQ(size.Tag, 4096 + 5);
  EXPECT_EQ(size.MinValue, 1);
  EXPECT_EQ(size.MaxValue, 100);
  EXPECT_EQ(GetToolOption(1), 50);
}

TEST_F(OptionBarModelTest, KindsWithoutIndexAndUnknownKinds) {
  // "X" is skipped alone: the field after it is the next kind.
  m.Build(
      "Bar,T,Text,Its hint,S,X,C,Check,1,Hint,Pxx,GLYPH,Hint,B,Go,Hint,O,Colour:,00FF00,Hint,F,Amount:,2,0,1,0.257,H");
  // Text and separator appear among the controls but take no index. The check box is therefore
  // option 0, the picture 1, the button 2, the colour 3 and the decimal field 4.
  EXPECT_EQ(Kinds(m), "TSCPBOF");
  ASSERT_EQ(m.OptionControlCount(), 5);
  EXPECT_EQ(GetToolOption(0), 1);
  EXPECT_EQ(m.OptionControls(1)->Caption, "GLYPH");
  // Two x letters after the kind give level 2.
  EXPECT_EQ(m.OptionControls(1)->Level, 2);
  EXPECT_EQ(GetToolOption(3), 0x00FF00);
  EXPECT_FLOAT_EQ(float(GetToolOption(4)), 0.26f);  // two decimals, as the field shows
  EXPECT_EQ(GetToolOption(5), 0);                   // no such option
}

// A description that ends early still makes its control: absent numbers read as 0 and absent texts
// as empty. An empty description also has to clear the controls of the bar built before it.
TEST_F(OptionBarModelTest, MissingFieldsReadEmpty) {
  m.Build("Bar,I,Size:");
  ASSERT_EQ(m.OptionControlCount(), 1);
  const OptionControl& c = *m.OptionControls(0);
  EXPECT_EQ(c.LabelCaption, "Size:");
  EXPECT_EQ(c.MinValue, 0);
  EXPECT_EQ(c.MaxValue, 0);
  EXPECT_EQ(c.Hint, "");
  m.Build("");
  EXPECT_EQ(m.Caption(), "");
  EXPECT_EQ(m.OptionControlCount(), 0);
}

// One bad field does not spoil its neighbours: the first number has x as its minimum and still
// reads its value 7. An exponent is not accepted, so 1e3 gives a maximum of 0 and not 1000.
TEST_F(OptionBarModelTest, MalformedNumbersReadZero) {
  m.Build("Bar,I,A:,x,10,7,h,I,B:,0,1e3,5.5,h,C,Check,yes,h,O,Col:,red,h");
  EXPECT_EQ(GetToolOption(0), 7);
  EXPECT_EQ(m.OptionControls(1)->MaxValue, 0);
  EXPECT_EQ(GetToolOption(1), 0);
  EXPECT_EQ(GetToolOption(2), 0);
  EXPECT_EQ(GetToolOption(3), 0);
}

TEST_F(OptionBarModelTest, AMissingKeyIsTheCaption) {
  // The language lookup gives the key itself for a key it lacks.
  struct KeyHost : FakeToolHost {
    using FakeToolHost::FakeToolHost;
    // Replaces the fake host's own reply, which puts the key in angle brackets, as the names
    // recorded further down show. A bare key has no comma, so the whole of it becomes the caption
    // and no control follows.
    std::string LangText(const std::string& key) override { return key; }
  } host{t.log};
  t.context.Host = &host;
  BuildOptionBar("NOSUCHBAR");
  EXPECT_EQ(m.Caption(), "NOSUCHBAR");
  EXPECT_TRUE(m.Controls().empty());
}

// Indices run from 0 to 31. The 33rd indexed control ends the build altogether, so the text after
// it is missing too, although a text needs no index.
TEST_F(OptionBarModelTest, ThirtyThreeIndexedControls) {
  std::string text = "Bar";
  for (int i = 0; i < 33; ++i) text += ",C,c" + std::to_string(i) + ",1,h";
  text += ",T,after,h";
  m.Build(text);
  EXPECT_EQ(m.OptionControlCount(), 32);
  EXPECT_EQ(m.OptionControls(31)->Caption, "c31");
  EXPECT_EQ(m.Controls().back().Caption, "c31");
}

// After a refused count there is no telling where the next control begins, so the list and what
// follows it are dropped while the controls before it stay. A count of 0 is valid: the hint then
// comes right after it.
TEST_F(OptionBarModelTest, AListCountOutOfRangeEndsTheBar) {
  for (const char* count : {"-1", "100000", "257"}) {
    m.Build(std::string("Bar,C,first,1,h,L,List:,") + count + ",a,b,h,C,last,1,h");
    EXPECT_EQ(Kinds(m), "C") << count;
  }
  m.Build("Bar,L,List:,0,h,C,last,1,h");
  EXPECT_EQ(Kinds(m), "LC");
  EXPECT_EQ(m.OptionControls(0)->Hint, "h");
}

// The failure comes at the first control of the new description. The old bar's two check boxes
// must not survive under the new caption.
TEST_F(OptionBarModelTest, ABadDescriptionReplacesTheWholeBar) {
  m.Build("Bar,C,a,1,h,C,b,1,h");
  m.Build("Other,L,List:,-5,h");
  EXPECT_EQ(m.Caption(), "Other");
  EXPECT_EQ(m.OptionControlCount(), 0);
}

// A set value is stored as the control would show it, so what is read back can differ from what
// was set. Whole-number fields round and clamp, the list and the colour cut off the fraction, and
// for check boxes and buttons a value other than zero reads as 1.
TEST_F(OptionBarModelTest, SetToolOptionByKind) {
  m.Build("Bar,L,L:,3,a,b,c,h,I,N:,1,100,5,h,C,c,0,h,O,O:,FF0000,h,B,b,h,F,F:,1,0,10,1,h");
  EXPECT_EQ(GetToolOption(3), 0xFF0000);
  const struct {
    int index;
    float set;
    long double read;
  } cases[] = {
      {0, 2.9f, 2},  {0, 7, 0},         // a list keeps a valid item; else none
      {1, 150, 100}, {1, -3, 1},        // within the field's limits
      {1, 7.6f, 8},  {2, 0.5f, 1},      // the field shows whole numbers
      {2, 0, 0},     {3, 255.9f, 255},  // the colour is truncated
      {4, -1, 1},    {5, 3.14159f, 3.1f},
  };
  for (const auto& c : cases) {
    // Puts the list back on its first item, so the case that leaves it without a selection does
    // not carry over into the later ones.
    SetToolOption(0, 0);
    SetToolOption(c.index, c.set);
    if (c.index == 0 && c.set == 7) {
      // An item number past the end leaves nothing selected, which reads as -1; the 0 in that row
      // of the table is not used.
      EXPECT_EQ(GetToolOption(0), -1);
    } else {
      EXPECT_NEAR(double(GetToolOption(c.index)), double(c.read), 1e-6) << c.index << " " << c.set;
    }
  }
}

TEST_F(OptionBarModelTest, NumbersIgnoreADecimalCommaLocale) {
  // Copied into a string because the pointer that setlocale returns may be overwritten by the next
  // call.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  // The C locale may not be installed on the machine. The test then goes on with the Qt default
  // locale alone.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const QLocale oldQt;
  QLocale::setDefault(QLocale(QLocale::German));

  m.Build("Bar,F,Amount:,2,0.5,12.75,3.25,h,I,N:,1,10,4,h");
  EXPECT_FLOAT_EQ(float(GetToolOption(0)), 3.25f);
  EXPECT_EQ(m.OptionControls(0)->MinValue, 0.5);
  EXPECT_EQ(m.OptionControls(0)->MaxValue, 12.75);
  EXPECT_EQ(GetToolOption(1), 4);
  // And nothing was changed to read them.
  EXPECT_EQ(platform::DecimalSeparator(), u',');
  if (german) {
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE.UTF-8");
  }

  // The checks above are EXPECTs, which do not leave the function, so both process-wide locales
  // are restored even after a failure.
  QLocale::setDefault(oldQt);
  std::setlocale(LC_ALL, oldC.c_str());
}

TEST_F(OptionBarModelTest, BoundHandlersRunOnChanges) {
  m.Build("Bar,I,N:,0,10,5,h,O,O:,00FF00,h,C,c,0,h");
  int number = 0, swatch = 0, check = 0;
  BindToolOption(0, [&] { ++number; });
  BindToolOption(1, [&] { ++swatch; });  // a swatch reports nothing
  BindToolOption(2, [&] { ++check; });
  // Binding an index that the bar does not have must be harmless, and its handler must not run.
  BindToolOption(9, [&] { ADD_FAILURE(); });
  m.UserChanged(0, 6);
  SetToolOption(0, 6);  // no change, no event
  SetToolOption(0, 7);
  m.UserChanged(1, 0x123456);
  m.UserChanged(2, 1);
  // Two events for the number: the user's 6 and the set to 7. Setting 6 again in between changes
  // nothing and is not counted.
  EXPECT_EQ(number, 2);
  EXPECT_EQ(swatch, 0);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(GetToolOption(1), 0x123456);
}

// The fields at index 1 and 2 are the width and the height, as the handlers expect, and the ratio
// they keep is height divided by width.
TEST_F(OptionBarModelTest, CutSizeHandlers) {
  m.Build("Size,B,Reset,h,I,W:,1,16384,384,h,I,H:,1,16384,288,h,B,Double,h,B,Halve,h");
  for (int i : {1, 2}) BindToolOption(i, CutSizeChanged);
  CutRatioFollows = 1;

  SetToolOption(1, 5000);
  SetToolOption(2, 8192);
  DoubleAreaClick();
  EXPECT_EQ(GetToolOption(1), 10000);
  // The sides are doubled one by one, and a side whose double would reach 16384 stays as it was:
  // 5000 becomes 10000, while 8192 and later 9000 are left alone.
  EXPECT_EQ(GetToolOption(2), 8192);
  SetToolOption(1, 9000);
  DoubleAreaClick();
  EXPECT_EQ(GetToolOption(1), 9000);

  SetToolOption(1, 1);
  SetToolOption(2, 9);
  HalveAreaClick();
  // Half of 1 would fall below the field's minimum, so the width stays 1. With the height at 5 the
  // ratio is 5 / 1.
  EXPECT_EQ(GetToolOption(1), 1);
  EXPECT_EQ(GetToolOption(2), 5);  // 4.5 as the field rounds it
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 5.0);

  ResetSizeClick();
  EXPECT_EQ(GetToolOption(1), 384);
  EXPECT_EQ(GetToolOption(2), 288);
  // 288 / 384 = 0.75.
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 0.75);

  // The proportional keys set both sides with the ratio held.
  CutRatioFollows = 0;
  // While CutRatioFollows is 0, a changed field leaves the ratio alone. Once it is 1 again, the
  // height of 50 against the width of 100 gives 0.5.
  SetToolOption(1, 100);
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 0.75);
  CutRatioFollows = 1;
  m.UserChanged(2, 50);
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 0.5);

  // A field with a lower maximum keeps it.
  m.Build("Size,B,Reset,h,I,W:,1,6000,5000,h,I,H:,1,6000,100,h");
  DoubleAreaClick();
  // Twice 5000 is below 16384, so the doubling goes ahead and the field clamps the result to its
  // own maximum of 6000.
  EXPECT_EQ(GetToolOption(1), 6000);
  EXPECT_EQ(GetToolOption(2), 200);
}

// The clicks make their tools current by themselves. Those tool objects outlive the test, so their
// hints are emptied at the end.
TEST_F(OptionBarModelTest, HandlersThatSelectTools) {
  t.context.LastTool = &line_tool;
  ResizeSprayClick();
  EXPECT_EQ(t.context.CurrentTool, &resize_spray_tool);
  SetFillOrigin();
  EXPECT_EQ(t.context.CurrentTool, &fill_pos_tool);
  t.context.CurrentTool = &idle_tool;
  for (P_icon* tool : {static_cast<P_icon*>(&resize_spray_tool), static_cast<P_icon*>(&fill_pos_tool)})
    tool->StatusHint.clear();
}

// A view that records what the model asks of it.
class RecordingView : public OptionBarView {
public:
  // Holds the log by reference, so the log has to outlive the view. The calls are recorded in
  // order, because several tests depend on the sequence as well as on the set of calls.
  explicit RecordingView(Log& log) : log_(log) {}
  bool visible = false, gridVisible = false;
  void Rebuild(const OptionBarModel& m, int level) override {
    log_.push_back("Rebuild(" + m.Caption() + "," + std::to_string(level) + ")");
  }
  void ShowValue(const OptionBarModel&, int index) override { log_.push_back("Value(" + std::to_string(index) + ")"); }
  // Answers from the flag that ShowBar and HideBar keep, so the model gets the reply a real bar
  // would give.
  bool BarVisible() const override { return visible; }
  void ShowBar(bool gridOn) override {
    visible = true;
    log_.push_back(gridOn ? "ShowBar(grid)" : "ShowBar");
  }
  void HideBar() override {
    visible = false;
    log_.push_back("HideBar");
  }
  void ShowGridBar(int level) override {
    gridVisible = true;
    log_.push_back("ShowGridBar(" + std::to_string(level) + ")");
  }
  void HideGridBar() override {
    gridVisible = false;
    log_.push_back("HideGridBar");
  }
  void ShowGridValues() override { log_.push_back("GridValues"); }
  void ClearActiveControl() override { log_.push_back("ClearActive"); }
  void FitHeight() override { log_.push_back("FitHeight"); }

private:
  Log& log_;
};

class OptionBarShowTest : public OptionBarModelTest {
protected:
  // The level is a global, so it is saved here and put back by the destructor. Level 1 is also the
  // number that appears in the recorded Rebuild calls.
  OptionBarShowTest() {
    m.View = &view;
    oldLevel = pixmora::Level;
    pixmora::Level = 1;
  }
  ~OptionBarShowTest() override { pixmora::Level = oldLevel; }
  Log log;
  RecordingView view{log};
  int oldLevel = 0;
};

TEST_F(OptionBarShowTest, ToolsWithOneKeyKeepTheBarUp) {
  ShowOptionBar(&line_tool);
  EXPECT_EQ(log, (Log{"Rebuild(<LINEBAR>,1)", "ShowBar", "ClearActive"}));
  log.clear();
  // The arguments are the tool being left and the one coming next. They share a key, but the bar
  // stays up only if it was last hidden at the present level, which this first call cannot know
  // yet.
  HideOptionBar(&line_tool, &line_cont_tool);  // the level it was hidden at is unknown yet
  EXPECT_EQ(log, (Log{"HideBar"}));
  ShowOptionBar(&line_cont_tool);
  log.clear();
  HideOptionBar(&line_cont_tool, &line_tool);
  EXPECT_EQ(log, (Log{"ClearActive"}));
  EXPECT_TRUE(view.visible);
  HideOptionBar(&line_tool, &circle_tool);
  EXPECT_FALSE(view.visible);
  log.clear();
  HideOptionBar(&pen_cont_tool, &line_tool);  // no bar: nothing
  ShowOptionBar(&pen_cont_tool);
  EXPECT_TRUE(log.empty());
}

TEST_F(OptionBarShowTest, ALevelChangeRebuilds) {
  ShowOptionBar(&line_tool);
  // Hiding and showing once at level 1 lets the model record that level. The next hide, for the
  // same tool at level 0, then differs from the record and takes the bar down.
  HideOptionBar(&line_tool, &line_tool);
  ShowOptionBar(&line_tool);
  log.clear();
  pixmora::Level = 0;
  HideOptionBar(&line_tool, &line_tool);
  ShowOptionBar(&line_tool);
  EXPECT_EQ(log, (Log{"HideBar", "Rebuild(<LINEBAR>,0)", "ShowBar", "ClearActive"}));
}

TEST_F(OptionBarShowTest, TheGridBarGoesBelowTheOptionBar) {
  SelectTool(&grid_tool, false, -1);  // on
  EXPECT_TRUE(view.gridVisible);
  log.clear();
  ShowOptionBar(&spray_tool);
  // The grid bar is taken away before the option bar appears and shown again after it, which is
  // what puts it underneath.
  EXPECT_EQ(log, (Log{"HideGridBar", "Rebuild(<SPRAYBAR>,1)", "ShowBar(grid)", "ShowGridBar(1)", "ClearActive"}));
  log.clear();
  SelectTool(&grid_tool, false, -1);  // off
  EXPECT_FALSE(view.gridVisible);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(log, (Log{"HideGridBar", "FitHeight"}));
  EXPECT_EQ(grid_tool.Clicks, 0);
}

}  // namespace
}  // namespace tools::testing::option_bar_model_test
