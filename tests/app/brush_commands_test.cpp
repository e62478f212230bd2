// The Brush menu as the shell has it: the Undo and Redo items name the
// newest brush steps as the menu opens, they walk the brush's own lists
// with the tool taken away, and the other items reach the tools.
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_settings.h"
#include "app/services/lang.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace brush_commands_test {

using namespace pixmora;

namespace {

// Adds the brush calls to the list in which the base class records SuspendTool and ResumeTool, so
// a test can check the order of both kinds together.
class BrushTools : public shell_test::RecordingTools {
public:
  void BrushCommand(TBrushCommand command) override { calls.push_back("BrushCommand " + std::to_string(int(command))); }
  void SetBrushHandle(int handle) override { calls.push_back("SetBrushHandle " + std::to_string(handle)); }
  void DropShadow() override { calls.push_back("DropShadow"); }
};

class BrushMenuTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    previous_ = SetToolLink(&brushTools);
    // Fixed limits and a folder of the test's own make the outcome independent of the machine's
    // memory and of the user's settings.
    UndoSettings& s = CurrentUndoSettings();
    s.UndoDir = [this] { return dir.path() + "/"; };
    s.UndoMem = [] { return 1 << 20; };
    s.UndoDisk = [] { return 1 << 20; };
    s.AvailableMemory = [] { return std::int64_t(1) << 40; };
    // UserBrush outlives the test, so each one starts with a fresh 2 x 2 brush of one colour and
    // TearDown frees it.
    UserBrush.Alloc({2, 2});
    UserBrush.Box(UserBrush.clip, 0x123456);
  }
  void TearDown() override {
    // The steps are freed while the settings they were made under still hold; ResetUndoSettings
    // comes after.
    UserBrush.FreeUndoLists();
    UserBrush.Free();
    ResetUndoSettings();
    SetToolLink(previous_);
    ShellTest::TearDown();
  }
  QString Text(const char* key) const { return QString::fromStdString(LangText(key)); }

  BrushTools brushTools;
  test_support::TempDir dir;

private:
  TToolLink* previous_ = nullptr;
};

TEST_F(BrushMenuTest, UndoAndRedoNameTheNewestBrushSteps) {
  // The captions and enabled states are worked out in this click handler, so every check below
  // needs a new click after the lists change.
  main->Brush1Click(main->Brush1);
  EXPECT_EQ(main->UndoBrush1->Caption(), Text("Undo"));
  EXPECT_FALSE(main->UndoBrush1->Enabled());
  EXPECT_FALSE(main->RedoBrush1->Enabled());

  // The step's name is a key of the language texts, and the menu shows its translation after
  // "Undo".
  ASSERT_TRUE(PushUndo(&UserBrush, "HalveBr", nullptr, -1, 0, 0, 0));
  main->Brush1Click(main->Brush1);
  EXPECT_EQ(main->UndoBrush1->Caption(), Text("Undo") + " " + Text("HalveBr"));
  EXPECT_TRUE(main->UndoBrush1->Enabled());

  // An opened brush file's step has no name.
  ASSERT_TRUE(PushUndo(&UserBrush, "", nullptr, -1, 0, 0, 0));
  main->Brush1Click(main->Brush1);
  // The space after "Undo" shows that there is a step, though without a name; with no step at all
  // the caption is the bare word.
  EXPECT_EQ(main->UndoBrush1->Caption(), Text("Undo") + " ");

  // Moves the nameless step to the redo list, which makes "HalveBr" the newest undo step again.
  main->UndoBrush1Click(main->UndoBrush1);
  main->Brush1Click(main->Brush1);
  EXPECT_EQ(main->UndoBrush1->Caption(), Text("Undo") + " " + Text("HalveBr"));
  EXPECT_EQ(main->RedoBrush1->Caption(), Text("Redo") + " ");
  EXPECT_TRUE(main->RedoBrush1->Enabled());
  // One undo takes the tool away once and gives it back once; pushing steps and opening the menu
  // do not touch it.
  EXPECT_EQ(brushTools.calls, std::vector<std::string>({"SuspendTool", "ResumeTool"}));
  main->RedoBrush1Click(main->RedoBrush1);
  EXPECT_EQ(UserBrush.RedoSteps, nullptr);
}

TEST_F(BrushMenuTest, GetSelectionIsOfferedOnlyWhileTheToolsBuildASelection) {
  // InstBrush is shared by the whole program, so its value is kept and put back at the end.
  const bool instBrush = InstBrush;
  for (bool on : {true, false}) {
    InstBrush = on;
    main->Brush1Click(main->Brush1);
    EXPECT_EQ(main->GetSelection1->Enabled(), !on);
    brushTools.calls.clear();
    // Calls the handler directly, as a shortcut would, past the disabled item: the handler has to
    // check InstBrush itself and reach no tool while it is set.
    main->GetCompSelClick(main->GetCompSel);
    EXPECT_EQ(brushTools.calls.empty(), on) << "its shortcut too";
  }
  InstBrush = instBrush;
}

TEST_F(BrushMenuTest, ItemsReachTheToolsAndTheDropShadowRunsWithTheToolAway) {
  using C = TToolLink::TBrushCommand;
  // The numbers expected for the brush commands come from the enum itself, so reordering it does
  // not break the table; a menu item wired to the wrong command does.
  const struct {
    platform::TMenuItem* item;
    std::string call;
  } cases[] = {
      {main->GetAll1, "BrushCommand " + std::to_string(int(C::GetAll))},
      {main->Outline1, "BrushCommand " + std::to_string(int(C::Outline))},
      {main->Width1, "BrushCommand " + std::to_string(int(C::HalveWidth))},
      {main->Height2, "BrushCommand " + std::to_string(int(C::DoubleHeight))},
      {main->Both3, "BrushCommand " + std::to_string(int(C::StretchBoth))},
      {main->ToptoBottom1, "BrushCommand " + std::to_string(int(C::MirrorTopBottom))},
      {main->AnyAngle1, "BrushCommand " + std::to_string(int(C::AnyAngle))},
      {main->LeftandRight2, "BrushCommand " + std::to_string(int(C::ShearLeftRight))},
      {main->RBCorner1, "SetBrushHandle 3"},
  };
  for (const auto& k : cases) {
    brushTools.calls.clear();
    ASSERT_TRUE(k.item->Enabled());
    k.item->Click();
    // The list must hold exactly this call, so these items run without the tool being suspended,
    // unlike Drop Shadow below.
    EXPECT_EQ(brushTools.calls, std::vector<std::string>{k.call}) << k.call;
  }
  brushTools.calls.clear();
  main->DropShadow1->Click();
  EXPECT_EQ(brushTools.calls, std::vector<std::string>({"SuspendTool", "DropShadow", "ResumeTool"}));
}

}  // namespace

}  // namespace brush_commands_test
