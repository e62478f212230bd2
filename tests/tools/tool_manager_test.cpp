// The tool manager's call orders, with recording tools and a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "app/services/tool_link.h"
#include "app/shell.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools::tool_manager_test {
namespace {

using testing::Log;
using testing::RecordingTool;
using testing::ToolTestContext;

// Gives each test a context with the pen as current and last tool and an empty log, so that a test
// can compare the log with exactly the calls it causes. The tools differ only in the fields that
// steer the manager: flags, undo, variants' names and the like; what a test wants to happen inside
// an activation it hangs on OnActivate.
class ToolManager : public ::testing::Test {
protected:
  ToolManager() {
    t.context.ImageCursor = QPoint(5, 5);  // inside the image: feedback is drawn
    SelectTool(&pen, false, -1);
    // The pen's own selection is logged too and would otherwise stand at the front of each
    // expected log.
    t.log.clear();
  }

  // How often a line is in the log.
  int Count(const std::string& entry) const { return int(std::count(t.log.begin(), t.log.end(), entry)); }

  // Must stay the first member: the two references below bind to its parts and the tools take the
  // log in their initialisers, and members are initialised in the order they are declared.
  ToolTestContext t;
  Log& log = t.log;
  ToolContext& c = t.context;
  RecordingTool pen{log, {.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2100, .IconName = "Pen"}};
  RecordingTool line{log, {.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2200, .IconName = "Line"}};
  // Takes no undo, unlike the pen and the line, so interrupting it leaves no step to take back.
  RecordingTool circle{log, {.EdgeMode = 1, .HelpContext = 2500, .IconName = "Circle"}};
  RecordingTool preset{log, {.Flags = tfCommand, .IconName = "Preset"}};
  RecordingTool clear{log, {.Flags = tfCommand, .TakesUndo = true, .HelpContext = 3700, .IconName = "Clear"}};
  RecordingTool launcher{log, {.Flags = tfCommand, .IconName = "Launcher"}};
  RecordingTool resizer{log, {.Flags = tfTemporary, .EdgeMode = 2, .HelpContext = 2000, .IconName = "Resizer"}};
  RecordingTool selection{
      log, {.Flags = tfTemporary, .TakesUndo = true, .ClearsSelection = false, .HelpContext = 3000, .IconName = "Sel"}};
  RecordingTool text{log, {.Flags = tfNotRemembered, .HelpContext = 3100, .IconName = "Text"}};
  // For a toggle, Clicks holds the state: 0 is off and 1 is on.
  RecordingTool grid{log, {.Flags = tfToggle, .Clicks = 0, .IconName = "Grid"}};
};

TEST_F(ToolManager, SwitchingToolsRunsTheStepsInOrder) {
  struct Case {
    int stage;
    bool takesBack;
  };
  // A step is taken back only when a sequence is under way, whichever stage it has reached.
  for (Case k : {Case{0, false}, Case{1, true}, Case{3, true}}) {
    SCOPED_TRACE(k.stage);
    // The round before left the line current, so the pen is chosen again, and the stage is set
    // only after that because a selection resets it to 0.
    SelectTool(&pen, false, -1);
    log.clear();
    c.ClickStage = k.stage;
    SelectTool(&line, true, -1);
    // The order is the contract. The old feedback goes first, while its tool is still current; the
    // unfinished step is taken back before that tool is deactivated; and the hint, cursor and new
    // feedback come after Activate, which may still change them. Bar changes lie between
    // BeginBarUpdate and EndBarUpdate.
    Log expected = {"CloseUndoForm", "Pen.HideFeedback", "StatusText(2,)", "BeginBarUpdate", "HideOptionBar(Pen,Line)"};
    if (k.takesBack) expected.push_back("UndoStep(no redo)");
    for (const char* s : {"Pen.Deactivate(Line)", "HelpContext(2200)", "ShowOptionBar(Line)", "Line.Activate",
                          "StatusText(3,)", "ViewCursors(-59)", "Line.ShowFeedback", "EndBarUpdate"})
      expected.push_back(s);
    // Comparing the whole log also catches a call too many, which counting single entries would
    // miss.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(c.CurrentTool, &line);
    EXPECT_EQ(c.LastTool, &line);
    EXPECT_EQ(c.ClickStage, 0);
  }
}

// The status bar shows the new tool's hint as soon as it is chosen, not the
// last tool's until the pointer next crosses an image.
TEST_F(ToolManager, TheNewToolsHintShowsAtOnce) {
  // The hint is set only during the activation, so the manager has to read it after Activate has
  // returned.
  text.OnActivate = [this] { text.StatusHint = "Click where the text goes"; };
  SelectTool(&text, false, -1);
  EXPECT_EQ(Count("StatusText(3,Click where the text goes)"), 1);
}

// A temporary tool that ends in its activation, as a component without
// parameters does, leaves the hint and the cursor of the tool it went back
// to, not its own of an earlier start.
TEST_F(ToolManager, AToolThatEndsInItsActivationLeavesTheLastToolsHintAndCursor) {
  pen.StatusHint = "Hold the button down";
  selection.StatusHint = "Looper";
  selection.Cursor = -2;
  // This selects the pen from inside the selection's own Activate. When the outer SelectTool goes
  // on, its tool is no longer the current one, and it must not show that tool's hint or cursor.
  selection.OnActivate = [] { ReselectLastTool(true); };
  log.clear();
  SelectTool(&selection, true, -1);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Count("StatusText(3,Looper)"), 0);
  EXPECT_EQ(Count("ViewCursors(-2)"), 0);
  // The last word on the bar is the pen's.
  const auto last =
      std::find_if(log.rbegin(), log.rend(), [](const std::string& e) { return e.rfind("StatusText(3,", 0) == 0; });
  // Without a match the iterator could not be dereferenced, so the test stops here.
  ASSERT_NE(last, log.rend());
  EXPECT_EQ(*last, "StatusText(3,Hold the button down)");
}

TEST_F(ToolManager, WithoutHideFirstTheOldFeedbackStays) {
  // The second argument asks for the old tool's feedback to be hidden before the switch.
  SelectTool(&line, false, -1);
  EXPECT_EQ(Count("Pen.HideFeedback"), 0);
}

TEST_F(ToolManager, ACommandMidSequenceTakesTheStepBackAndReturnsToTheTool) {
  SelectTool(&line, false, -1);
  c.ClickStage = 1;  // waiting for the second click
  log.clear();
  SelectTool(&preset, true, -1);
  // Read row by row. The line's step is taken back before the command activates, so the command
  // finds the image without the unfinished figure. From StatusText(2,) on, the return to the line
  // is an ordinary switch. HideOptionBar names the line twice because the command never showed a
  // bar and the line's is still up.
  const Log expected = {
      "CloseUndoForm",           "Line.HideFeedback", "UndoStep(no redo)",   "Line.Deactivate(Preset)",
      "Preset.Activate",         "StatusText(2,)",    "BeginBarUpdate",      "HideOptionBar(Line,Line)",
      "Preset.Deactivate(Line)", "HelpContext(2200)", "ShowOptionBar(Line)", "Line.Activate",
      "StatusText(3,)",          "ViewCursors(-59)",  "Line.ShowFeedback",   "EndBarUpdate"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(c.CurrentTool, &line);
  EXPECT_EQ(c.ClickStage, 0);
}

// A command that takes undo itself (Clear) must not lose its own step to the
// take-back meant for the interrupted tool, whether or not that tool took undo.
TEST_F(ToolManager, ACommandThatTakesUndoKeepsItsOwnStep) {
  struct Case {
    RecordingTool* interrupted;
    int undoSteps;
  };
  // Whether a step is taken back depends on the interrupted tool alone: the line had one, the
  // circle had none. Going by the command, which does take undo, would undo Clear's own step.
  for (Case k : {Case{&line, 1}, Case{&circle, 0}}) {
    SCOPED_TRACE(k.interrupted->IconName);
    SelectTool(k.interrupted, false, -1);
    c.ClickStage = 1;
    log.clear();
    SelectTool(&clear, true, -1);
    EXPECT_EQ(Count("UndoStep(no redo)"), k.undoSteps);
    EXPECT_EQ(Count("Clear.Activate"), 1);
    EXPECT_EQ(c.CurrentTool, k.interrupted);
  }
}

TEST_F(ToolManager, ACommandCanNameTheToolThatFollowsIt) {
  // The command leaves its wish in the context while it runs, and the manager reads it once
  // Activate is done.
  launcher.OnActivate = [&] { c.NextToolAfterCommand = &resizer; };
  SelectTool(&launcher, true, -1);
  EXPECT_EQ(c.CurrentTool, &resizer);
  // The wish is used up; left in place, it would also redirect the next command.
  EXPECT_EQ(c.NextToolAfterCommand, nullptr);
  EXPECT_EQ(c.LastTool, &pen);  // the resizer is temporary
  EXPECT_EQ(Count("Pen.Deactivate(Launcher)"), 1);
  EXPECT_EQ(Count("Launcher.Deactivate(Resizer)"), 1);
  // The pen's bar goes: the launcher, which has none, is not what showed.
  EXPECT_EQ(Count("HideOptionBar(Pen,Resizer)"), 1);

  // The next command, naming none, returns to the tool before it.
  log.clear();
  SelectTool(&preset, true, -1);
  // A command goes back to the tool that was current before it, even a temporary one. The last
  // ordinary tool, the pen, would be the wrong answer here.
  EXPECT_EQ(c.CurrentTool, &resizer);
  EXPECT_EQ(Count("Resizer.Activate"), 1);
}

TEST_F(ToolManager, CommandsCanChain) {
  launcher.OnActivate = [&] { c.NextToolAfterCommand = &preset; };
  SelectTool(&launcher, true, -1);
  // The launcher names another command, which then runs in its turn. The pen is put aside once at
  // the start and activated once at the end, not between the two.
  EXPECT_EQ(Count("Launcher.Activate"), 1);
  EXPECT_EQ(Count("Preset.Activate"), 1);
  EXPECT_EQ(Count("Pen.Deactivate(Launcher)"), 1);
  EXPECT_EQ(Count("Pen.Activate"), 1);  // back to the pen after both
  EXPECT_EQ(c.CurrentTool, &pen);
}

TEST_F(ToolManager, ACommandThatFailsStillLeavesAToolCurrent) {
  preset.OnActivate = [] { throw std::runtime_error("no memory"); };
  // The exception still reaches the caller, but only after the pen has been activated again.
  EXPECT_THROW(SelectTool(&preset, true, -1), std::runtime_error);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Count("Pen.Activate"), 1);
  EXPECT_EQ(c.ToolSuspendCount, 0);
}

TEST_F(ToolManager, TemporaryAndUnrememberedToolsLeadBackToTheLastOrdinaryTool) {
  for (RecordingTool* kept : {&selection, &text}) {
    SCOPED_TRACE(kept->IconName);
    SelectTool(&pen, false, -1);
    // The third argument given with such a tool is kept in ReturnVariant.
    SelectTool(kept, true, 7);
    EXPECT_EQ(c.LastTool, &pen);
    EXPECT_EQ(c.ReturnVariant, 7);
    ReselectLastTool(false);
    EXPECT_EQ(c.CurrentTool, &pen);
  }
}

TEST_F(ToolManager, ReselectLastToolWithoutOneDoesNothing) {
  ToolTestContext fresh;
  // A new context has no last tool, so there is nothing to go back to and not a single call may be
  // logged.
  ReselectLastTool(true);
  EXPECT_TRUE(fresh.log.empty());
  EXPECT_EQ(fresh.context.CurrentTool, &idle_tool);
}

TEST_F(ToolManager, TheGridToggleLeavesTheCurrentToolAlone) {
  ToolButton button{2};
  grid.Button = &button;
  SelectTool(&grid, true, -1);
  // The button goes down before the activation and comes up after the deactivation. The pen is
  // missing from both logs: a toggle neither deactivates nor replaces the current tool.
  EXPECT_EQ(log, (Log{"CloseUndoForm", "ButtonDown(button2,down)", "Grid.Activate"}));
  EXPECT_EQ(grid.Clicks, 1);
  log.clear();
  SelectTool(&grid, true, -1);
  EXPECT_EQ(log, (Log{"CloseUndoForm", "Grid.Deactivate(Pen)", "ButtonDown(button2,up)"}));
  EXPECT_EQ(grid.Clicks, 0);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(c.LastTool, &pen);
}

TEST_F(ToolManager, SuspensionDoesNotNest) {
  SuspendTool();
  SuspendTool();
  // Deactivate gets null because no tool follows. The second call adds nothing, and the count
  // stays at -1 instead of going on to -2.
  EXPECT_EQ(log, (Log{"Pen.HideFeedback", "Pen.Deactivate(null)"}));
  EXPECT_EQ(c.CurrentTool, &idle_tool);
  EXPECT_EQ(c.ToolSuspendCount, -1);
  EXPECT_TRUE(c.FeedbackOutside);
  log.clear();
  // A single resume ends the suspension, however often SuspendTool was called before.
  ResumeTool();
  EXPECT_EQ(log, (Log{"Pen.Activate", "ActiveViewCursor(-59)", "Pen.ShowFeedback"}));
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(c.ToolSuspendCount, 0);
}

TEST_F(ToolManager, SuspendingKeepsTheUnfinishedStep) {
  // Switching tools at this stage would take the step back. Suspending only resets the stage and
  // leaves the step as it is.
  c.ClickStage = 3;
  SuspendTool();
  EXPECT_EQ(Count("UndoStep(no redo)"), 0);
  EXPECT_EQ(c.ClickStage, 0);
}

TEST_F(ToolManager, ResumeActsOnlyWhileSuspended) {
  ResumeTool();  // never suspended
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(c.ToolSuspendCount, 0);
  SuspendTool();
  // This pair brings the pen back, so the resume below meets a count that is already 0.
  ResumeTool();
  log.clear();
  ResumeTool();  // a second resume
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(c.ToolSuspendCount, 0);
  // A caller that emptied SuspendedTool: nothing to resume.
  SuspendTool();
  c.SuspendedTool = nullptr;
  log.clear();
  ResumeTool();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(c.CurrentTool, &idle_tool);
}

TEST_F(ToolManager, ACallerCanResumeWithAnotherTool) {
  SuspendTool();
  // SuspendedTool decides what comes back, so a caller may change it between the two calls.
  c.SuspendedTool = &circle;
  ResumeTool();
  EXPECT_EQ(c.CurrentTool, &circle);
  EXPECT_EQ(Count("Circle.Activate"), 1);
}

TEST_F(ToolManager, ACommandRunWhileSuspendedReturnsToTheSuspendedTool) {
  SuspendTool();
  log.clear();
  // The current tool is now the idle one, yet the command must return to the suspended pen.
  // Selecting a tool also ends the suspension, so no ResumeTool is needed afterwards.
  SelectTool(&preset, false, -1);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(c.LastTool, &pen);
  EXPECT_EQ(c.ToolSuspendCount, 0);
  EXPECT_EQ(Count("Pen.Deactivate(Preset)"), 0);  // deactivated when suspended, not again
  EXPECT_EQ(Count("Pen.Activate"), 1);
  EXPECT_EQ(Count("HideOptionBar(Pen,Pen)"), 1);  // the suspended pen's bar was the one showing
}

TEST_F(ToolManager, TheIdleToolIsNeverTheLastTool) {
  // The idle tool has no flags in the tool table, so the manager has to recognise the object
  // itself.
  SelectTool(&idle_tool, false, -1);
  EXPECT_EQ(c.CurrentTool, &idle_tool);
  EXPECT_EQ(c.LastTool, &pen);
}

TEST_F(ToolManager, ASuspensionScopeResumesAfterAnException) {
  try {
    // The constructor suspends and the destructor resumes, so the tool comes back while the
    // exception unwinds the block.
    ToolSuspension suspended;
    EXPECT_EQ(c.CurrentTool, &idle_tool);
    throw std::runtime_error("dialog failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(c.ToolSuspendCount, 0);
}

TEST_F(ToolManager, AnInnerSuspensionScopeLeavesTheOuterOneSuspended) {
  {
    ToolSuspension outer;
    { ToolSuspension inner; }
    // The inner scope found the tool already suspended, so its end must not resume; only the scope
    // that began the suspension ends it.
    EXPECT_EQ(c.CurrentTool, &idle_tool);
    EXPECT_EQ(c.ToolSuspendCount, -1);
  }
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Count("Pen.Activate"), 1);
}

// ---- the palette button of the tool's group ----

class ToolManagerPalette : public ToolManager {
protected:
  // The base constructor has already selected the pen while it had no button, so none of the
  // buttons has been touched when a test starts.
  ToolManagerPalette() {
    // Group 0: the pens (pen is the second variant); group 1: the selection alone;
    // group 2: the line, with the circle as its right-click tool.
    c.ToolVariants = {{&line}, {&pen}, {&selection}, {&line}};
    c.ToolGroups = {{&buttons[0], 0, 0, 2, 'P', nullptr},
                    {&buttons[1], 2, 2, 1, 'S', nullptr},
                    {&buttons[2], 3, 3, 1, 'L', &circle}};
    pen.Button = &buttons[0];
    selection.Button = &buttons[1];
    circle.Button = &buttons[2];
    text.Button = &buttons[0];  // not among the group's variants
  }
  ToolButton buttons[3] = {{0}, {1}, {2}};
};

TEST_F(ToolManagerPalette, TheButtonShowsTheVariantWithItsHintAndMark) {
  SelectTool(&pen, false, -1);
  EXPECT_EQ(c.ToolGroups[0].CurrentVariant, 1);
  const Log expected = {"Pen.Deactivate(Pen)", "ButtonGlyph(button0,1,mark)", "ButtonHint(button0,<Pen> (P))",
                        "ButtonDown(button0,down)", "HelpContext(2100)"};
  // The slice below needs nine entries. It leaves out the first four: CloseUndoForm, the cleared
  // status text, BeginBarUpdate and HideOptionBar.
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(Log(log.begin() + 4, log.begin() + 9), expected);
}

TEST_F(ToolManagerPalette, AGroupOfOneVariantGetsNoMark) {
  SelectTool(&selection, false, -1);
  EXPECT_EQ(Count("ButtonGlyph(button1,2)"), 1);
}

TEST_F(ToolManagerPalette, TheChosenVariantIsTakenAsGiven) {
  // Variant 0 belongs to the line, but an index other than -1 is not checked against the tool.
  SelectTool(&pen, false, 0);
  EXPECT_EQ(c.ToolGroups[0].CurrentVariant, 0);
  EXPECT_EQ(Count("ButtonGlyph(button0,0,mark)"), 1);
}

TEST_F(ToolManagerPalette, AToolMissingFromItsGroupKeepsTheVariant) {
  c.ToolGroups[0].CurrentVariant = 1;
  SelectTool(&text, false, -1);
  EXPECT_EQ(c.ToolGroups[0].CurrentVariant, 1);
  // The text tool presses button 0, which goes on showing the glyph of the variant chosen before.
  EXPECT_EQ(Count("ButtonGlyph(button0,1,mark)"), 1);
}

TEST_F(ToolManagerPalette, TheRightClickToolOnlyPressesTheButton) {
  SelectTool(&circle, false, -1);
  // The group stays at variant 3, the line, so that a plain click on the button still means the
  // line.
  EXPECT_EQ(c.ToolGroups[2].CurrentVariant, 3);
  EXPECT_EQ(Count("ButtonDown(button2,down)"), 1);
  for (const std::string& entry : log) {
    EXPECT_EQ(entry.find("ButtonGlyph"), std::string::npos);
    EXPECT_EQ(entry.find("ButtonHint"), std::string::npos);
  }
}

TEST_F(ToolManagerPalette, ATemporaryToolReturnsToThePenWithItsVariant) {
  SelectTool(&pen, false, -1);
  SelectTool(&selection, true, 2);
  log.clear();
  ReselectLastTool(false);
  EXPECT_EQ(c.CurrentTool, &pen);
  // The pen comes back with its own index 1, not with the 2 that was passed for the selection.
  EXPECT_EQ(c.ToolGroups[0].CurrentVariant, 1);
  EXPECT_EQ(Count("ButtonGlyph(button0,1,mark)"), 1);
}

TEST_F(ToolManagerPalette, AToolThatNamesItsVariantsGivesTheHint) {
  // A component brush names each variant after its component.
  struct ComponentBrush : RecordingTool {
    using RecordingTool::RecordingTool;
    std::string VariantHint(int variant) const override { return "Ripple " + std::to_string(variant); }
  } brush(log, {.IconName = "Brush"});
  brush.Button = &buttons[0];
  // The brush takes the pen's place as variant 1, the index its hint then receives.
  c.ToolVariants[1].Tool = &brush;
  SelectTool(&brush, false, -1);
  EXPECT_EQ(Count("ButtonHint(button0,Ripple 1 (P))"), 1);
  // The other variants keep their translated names.
  SelectTool(&pen, false, 0);
  // The hint follows the variant and not the selected tool: variant 0 is the line, although the
  // pen was passed.
  EXPECT_EQ(Count("ButtonHint(button0,<Line> (P))"), 1);
}

TEST_F(ToolManagerPalette, ACommandWithAButtonGetsItsPlainHint) {
  ToolButton button{5};
  preset.Button = &button;
  SelectTool(&preset, false, -1);
  // Button 5 belongs to no group, so the hint has no key letter after it.
  EXPECT_EQ(Count("ButtonHint(button5,<Preset>)"), 1);
}

// ---- dirty rectangle, undo trimming, pointer ----

TEST_F(ToolManager, TheDirtyRectangleGrowsWithCornersInAnyOrder) {
  ResetDirtyRect();
  EXPECT_TRUE(c.DirtyRect.IsEmpty());
  // The empty rectangle is inside out, so the first extension replaces all four edges by plain
  // minimum and maximum.
  EXPECT_EQ(c.DirtyRect.left, 0xFFFF);
  EXPECT_EQ(c.DirtyRect.right, -1);
  ExtendDirtyRect(5, 9, 2, 3);
  EXPECT_EQ((std::array{c.DirtyRect.left, c.DirtyRect.top, c.DirtyRect.right, c.DirtyRect.bottom}),
            (std::array{2, 3, 5, 9}));
  // Only the edges that lie further out move: top falls from 3 to 1 and bottom grows from 9 to 12,
  // while x = 4 already lies between 2 and 5.
  ExtendDirtyRect(4, 12, 4, 1);
  EXPECT_EQ((std::array{c.DirtyRect.left, c.DirtyRect.top, c.DirtyRect.right, c.DirtyRect.bottom}),
            (std::array{2, 1, 5, 12}));
}

TEST_F(ToolManager, AFinishedSequenceTrimsItsStepOrTakesItBackWhenNothingChanged) {
  struct Case {
    int l, t, r, b;
    const char* expected;
  };
  const Case cases[] = {
      {2, 3, 5, 9, "TrimUndo(2,3,5,9)"},
      {-4, -4, 40, 40, "TrimUndo(0,0,19,9)"},         // clipped to the 20 x 10 image
      {25, 0, 30, 5, "UndoStep(no redo)"},            // right of the image
      {0xFFFF, 0xFFFF, -1, -1, "UndoStep(no redo)"},  // the empty rectangle
  };
  for (const Case& k : cases) {
    log.clear();
    // The rectangle is clipped first and tested after that. With left = 25 and the last column 19
    // nothing remains, so the step goes although its rectangle was not empty.
    FinishToolUndo(k.l, k.t, k.r, k.b);
    EXPECT_EQ(log, Log{k.expected});
  }
}

TEST_F(ToolManager, MoveCursorToStaysInTheVisiblePart) {
  struct Case {
    std::uint32_t zoom;
    int scrollX, scrollY, width, height;
    int x, y;
    QPoint cursor;
    const char* warp;
  };
  // Scroll and size count in zoomed pixels. In the second case xmax = 10 + 50 - 1 = 59, so x = 70
  // becomes 58. At half size xmax = (10 - 1) * 2 = 18, so 30 becomes 17 and the pointer goes to 17
  // / 2 = 8. In the last case xmin and xmax are both 1; xmax - 1 would be 0, so xmin wins. The
  // pointer's target is the image position times the zoom, with the scroll not subtracted.
  const Case cases[] = {
      {2, 0, 0, 100, 80, 10, 7, {10, 7}, "WarpPointer(20,14)"},
      {1, 10, 5, 50, 40, 70, 44, {58, 43}, "WarpPointer(58,43)"},  // at or right of xmax: xmax - 1
      {1, 10, 5, 50, 40, 3, 2, {10, 5}, "WarpPointer(10,5)"},      // left of xmin: xmin
      {pixmora::MakeZoom(1, 2), 0, 0, 10, 10, 30, 3, {17, 3}, "WarpPointer(8,1)"},
      {3, 0, 0, 30, 30, -4, 2, {0, 2}, "WarpPointer(0,6)"},
      {3, 3, 3, 2, 2, 9, 9, {1, 1}, "WarpPointer(3,3)"},  // one pixel visible: never left of xmin
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.warp);
    c.View = {k.zoom, k.scrollX, k.scrollY, k.width, k.height};
    log.clear();
    MoveCursorTo(k.x, k.y);
    EXPECT_EQ(c.ImageCursor, k.cursor);
    EXPECT_EQ(log, Log{k.warp});
  }
}

TEST_F(ToolManager, TheStatusHintIsTranslated) {
  pen.SetStatusHint("Pen");
  // The test host's translation puts the key in angle brackets, which shows that the key was
  // looked up and not stored as it came.
  EXPECT_EQ(pen.StatusHint, "<Pen>");
}

}  // namespace
}  // namespace tools::tool_manager_test
