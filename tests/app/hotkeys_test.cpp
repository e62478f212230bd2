// The image windows' keys: window switching, tool hot keys, the focused
// option field's keys, the colour keys, zoom keys, the clipboard keys with a
// dialog tool, the keys marked handled, and the menu's shortcuts from an
// image window. Commands of other parts are recorded.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/forms/hotkeys.h"
#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/spin_edit.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/startup_palette.h"

namespace hotkeys_test {

using namespace pixmora;
using namespace platform;

namespace {

// One distinct object per tool name.
class TFakeTools : public TPaletteTools {
public:
  std::vector<TPaletteGroupEntry> PaletteOrder() override { return StartupPaletteOrder(); }
  // The address of a heap byte serves as the tool's identity. The same name gives the same
  // pointer, and adding names does not move earlier ones. The pointer may be compared but never
  // followed, since no P_icon lies behind it.
  P_icon* ToolNamed(const QString& name) override {
    auto& slot = tools_[name];
    if (!slot) slot = std::make_unique<char>();
    return reinterpret_cast<P_icon*>(slot.get());
  }

private:
  std::map<QString, std::unique_ptr<char>> tools_;
};

// The tool core as the keys see it: the current tool follows SelectTool.
class TKeyTools : public shell_test::RecordingTools {
public:
  // Setting the current tool lets the next key press see the result of the last one, which the
  // group keys depend on. The variant is recorded for the tests.
  void SelectTool(P_icon* tool, bool, int variant) override {
    current = tool;
    selected.push_back({tool, variant});
  }
  void ReselectLastTool(bool) override { calls.push_back("ReselectLastTool"); }
  P_icon* CurrentTool() const override { return current; }
  bool CurrentToolIsText() const override { return text; }
  bool CurrentToolIsSelection() const override { return selection; }
  bool CurrentToolIsWand() const override { return wand; }
  void CycleBrushHandle() override { calls.push_back("CycleBrushHandle"); }
  void ResetBrush() override { calls.push_back("ResetBrush"); }
  // The recorded text holds the enum's number, so reordering TCutResize changes the strings the
  // tests expect.
  void CutResize(TCutResize how) override { calls.push_back("CutResize" + std::to_string(int(how))); }

  struct Selection {
    P_icon* tool;
    int variant;
  };
  std::vector<Selection> selected;
  P_icon* current = nullptr;
  // Tests set these flags directly; they do not follow from the current tool.
  bool text = false, selection = false, wand = false;
};

// Commands are noted in order and not carried out, so even closing the program can be tested.
class TRecordingCommands : public THotKeyCommands {
public:
  void Run(THotKeyCommand command) override { run.push_back(command); }
  std::vector<THotKeyCommand> run;
};

class TRecordingColours : public TColourLink {
public:
  void ColorsChanged() override { ++changed; }
  int changed = 0;
};

// The fixture swaps in recorders for the tool, command and colour links. Each setter returns the
// link it replaces, and TearDown puts those back before the base class closes down. The recorders
// are members, so they outlive that step.
class HotKeys : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    previousTools_ = SetToolLink(&keyTools);
    previousCommands_ = SetHotKeyCommands(&commands);
    previousColours_ = SetColourLink(&colours);
    ColorKeysRGB = 0;
    ColorInHex = false;
    InstBrush = false;
    // The zoom remembered by zoom-to-fit outlasts a window, so one left by an earlier test would
    // change where Z goes back to.
    ForgetZoomToFit();
  }
  void TearDown() override {
    SetColourLink(previousColours_);
    SetHotKeyCommands(previousCommands_);
    SetToolLink(previousTools_);
    ColorInHex = false;
    ShellTest::TearDown();
  }

  // The start-up palette on the main window, over fake tools.
  void BuildPalette() {
    // Tests that expect a key to choose a tool call this first, as the keys find their tools
    // through the palette.
    main->Palette = std::make_unique<TToolPalette>(main->ToolPanel, fakeTools, main->IconTimer);
    BuildToolPalette(*main->Palette, fakeTools);
  }

  // The key through the active window's dispatcher; returns what is left of it.
  std::uint16_t Press(std::uint16_t key, TShiftState shift = {}) {
    // The dispatcher takes the key by reference and sets it to 0 when it marks it handled. A
    // window must be open, since ImageForm is used without a check.
    ImageForm->HotKeys(ImageForm, key, shift);
    return key;
  }

  TKeyTools keyTools;
  TRecordingCommands commands;
  TRecordingColours colours;
  TFakeTools fakeTools;

private:
  TToolLink* previousTools_ = nullptr;
  THotKeyCommands* previousCommands_ = nullptr;
  TColourLink* previousColours_ = nullptr;
};

// Digits count from one, so 3 activates the window at index 2. Neither 5 nor 0 names one of the
// four windows, and the active one stays.
TEST_F(HotKeys, AltWithADigitActivatesThatWindowWhenThereIsOne) {
  for (int i = 0; i < 4; ++i) Open({64, 48});
  ActivateImageForm(1);
  ASSERT_EQ(ImageForm, ImgForms[1]);
  const struct {
    std::uint16_t digit;
    int active;  // the window active afterwards
  } cases[] = {{'5', 1}, {'0', 1}, {'2', 1}, {'3', 2}};
  // The cases build on each other: the first three expect index 1 because nothing before them has
  // moved the activation.
  for (const auto& c : cases) {
    SCOPED_TRACE(char(c.digit));
    // The key is taken either way.
    Press(c.digit, ssAlt);
    EXPECT_EQ(ImageForm, ImgForms[std::size_t(c.active)]);
  }
  EXPECT_TRUE(commands.run.empty());
}

TEST_F(HotKeys, TheGroupKeyPressedAgainSelectsTheGroupsNextVariant) {
  BuildPalette();
  Open();
  P_icon* cont = fakeTools.ToolNamed("pen_cont_tool");
  P_icon* disc = fakeTools.ToolNamed("pen_disc_tool");
  // The starting tool lies outside the pen group, so the first P enters the group and only the
  // second steps through it.
  keyTools.current = fakeTools.ToolNamed("line_tool");
  Press('P');
  ASSERT_EQ(keyTools.selected.size(), 1u);
  EXPECT_EQ(keyTools.selected[0].tool, cont);
  Press('P');
  ASSERT_EQ(keyTools.selected.size(), 2u);
  EXPECT_EQ(keyTools.selected[1].tool, disc);
  EXPECT_EQ(keyTools.selected[1].variant, keyTools.selected[0].variant + 1);
  // Within a click sequence the key selects the same tool again.
  ToolContext().ClickStage = 1;
  Press('P');
  // The stage goes back to 0 before the assertion, because a failed ASSERT would leave the test at
  // once and skip the reset.
  ToolContext().ClickStage = 0;
  ASSERT_EQ(keyTools.selected.size(), 3u);
  EXPECT_EQ(keyTools.selected[2].tool, disc);
}

TEST_F(HotKeys, ShiftWithThreeSelectsTheGridAsQtReportsTheKey) {
  BuildPalette();
  TImageForm* window = Open();
  window->Show();
  window->activateWindow();
  // Focus can be given only once the window is active, and the key clicks below are sent to the
  // focused widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->setFocus();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // A US keyboard gives '#' for Shift+3; the digit's key is what counts.
  for (int key : {int(Qt::Key_NumberSign), int(Qt::Key_3)}) {
    // Clearing on each pass makes the count of one prove that this key, and not the one before,
    // chose the tool.
    keyTools.selected.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ShiftModifier);
    ASSERT_EQ(keyTools.selected.size(), 1u) << key;
    EXPECT_EQ(keyTools.selected[0].tool, fakeTools.ToolNamed("grid_tool"));
  }
}

// Keys are shared out between the field and the window: digits, keypad plus and copy stay with the
// field, while undo and the tool letters go through to the program.
TEST_F(HotKeys, AFocusedNumberFieldKeepsItsDigitsButNotTheCommandKeys) {
  BuildPalette();
  TImageForm* window = Open();
  ActivateImageForm(window->WindowIndex);
  auto* field = new kit::TKitSpinEdit(main);
  field->SetParent(main->OptionBar);
  field->SetTag(1);
  field->SetValue(0);
  main->Show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  field->SetFocus();
  ASSERT_TRUE(field->hasFocus());
  // The zoom is noted so that keypad plus, which would otherwise zoom in, can be shown to have had
  // no such effect.
  const int zoom = main->ZoomPosition();

  QTest::keyClick(field, Qt::Key_5);
  EXPECT_TRUE(field->text().contains('5'));
  QTest::keyClick(field, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(main->ZoomPosition(), zoom) << "keypad + is the field's";
  EXPECT_TRUE(commands.run.empty());

  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(commands.run, std::vector<THotKeyCommand>{THotKeyCommand::Undo});
  QTest::keyClick(field, Qt::Key_L);
  ASSERT_EQ(keyTools.selected.size(), 1u);
  EXPECT_EQ(keyTools.selected[0].tool, fakeTools.ToolNamed("line_tool"));
  // With the field focused the clipboard keys are the field's too.
  commands.run.clear();
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(commands.run.empty());
  // Escape takes the focus away from the field.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(field->hasFocus());
  // Without a focused field, Escape reselects the last tool. Here it is used up by leaving the
  // field, so that call must not be the latest one.
  EXPECT_TRUE(keyTools.calls.empty() || keyTools.calls.back() != "ReselectLastTool");
}

// A code is the virtual key with modifier flags or-ed in. The digit and navigation classes refuse
// any code with a flag; the class of all keys accepts Shift or Ctrl, but not Ctrl and Alt
// together. Class 0 takes nothing.
TEST_F(HotKeys, KeyClassesTakeTheirKeysOnlyWithoutShiftKeys) {
  const struct {
    int keyClass, code;
    bool takes;
  } cases[] = {
      {kcDigits, '7', true},
      {kcDigits, VK_OEM_PERIOD, true},
      {kcDigits, VK_NUMPAD0 + 3, true},
      {kcDigits, VK_ADD, true},
      {kcDigits, hkShift | '7', false},
      {kcDigits, VK_LEFT, false},
      {kcNavigation, VK_LEFT, true},
      {kcNavigation, VK_CLEAR, true},
      {kcNavigation, VK_DELETE, true},
      {kcNavigation, hkCtrl | VK_LEFT, false},
      {kcNavigation, '7', false},
      {kcAllKeys, hkShift | 'A', true},
      {kcAllKeys, hkCtrl | 'Z', true},
      {kcAllKeys, hkCtrl | hkAlt | 'Z', false},
      {0, '7', false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyClassTakes(c.keyClass, c.code), c.takes) << c.keyClass << " " << c.code;
}

TEST_F(HotKeys, TheColourKeysStepTheDrawingColour) {
  Open();
  // The colour is kept twice: as RGB in the brush, red in the lowest byte, and as HSV in the tag,
  // hue from bit 16 up. For 200, 12, 255 the tag is 0xC80CFF. Here the two halves are set
  // independently, so a check shows which one a mode reads.
  auto setColour = [this](int r, int g, int b, int h, int s, int v) {
    main->DrawCol->Brush()->SetColor(TColor(r | g << 8 | b << 16));
    main->DrawCol->SetTag(qintptr(h) << 16 | s << 8 | v);
  };
  // Hue goes round at 0.
  setColour(10, 20, 30, 0, 100, 100);
  // With ColorKeysRGB at 0, Home steps the hue down and Page Up steps it up, so 0 goes to 359 and
  // back.
  Press(VK_HOME, ssShift);
  EXPECT_EQ(GetDrawColorRGBHSV().h, 359);
  Press(VK_PRIOR, ssShift);
  EXPECT_EQ(GetDrawColorRGBHSV().h, 0);
  // Red stops at 255.
  ColorKeysRGB = 1;
  setColour(255, 0, 0, 0, 255, 255);
  Press(VK_PRIOR, ssShift);
  EXPECT_EQ(GetDrawColorRGBHSV().r, 255);
  Press(VK_HOME, ssShift);
  EXPECT_EQ(GetDrawColorRGBHSV().r, 254);
  // Two hue steps and two red steps make four notices; the press that left red at 255 counts as
  // well.
  EXPECT_EQ(colours.changed, 4);

  // Shift+Down switches the mode and shows the colour in it.
  ColorKeysRGB = 0;
  setColour(10, 20, 30, 200, 12, 255);
  Press(VK_DOWN, ssShift);
  EXPECT_EQ(ColorKeysRGB, 1);
  QString panel = ImageForm->StatusBar->Panels()->Items(2)->Text();
  EXPECT_EQ(panel, QStringLiteral("r:10 g:20 b:30"));
  // The second press switches back to HSV, now in hex. Hue has three digits because it goes up to
  // 359: 200 is 0C8.
  ColorInHex = true;
  Press(VK_DOWN, ssShift);
  panel = ImageForm->StatusBar->Panels()->Items(2)->Text();
  EXPECT_EQ(panel, QStringLiteral("h:0C8 s:0C v:FF"));
}

// The tag holds the colour's HSV form, so a swap that left it behind would pair each colour with
// the other's hue. The swap sends one notice, not one per colour.
TEST_F(HotKeys, ShiftUpSwapsTheColoursWithTheirTags) {
  Open();
  main->DrawCol->Brush()->SetColor(TColor(0x112233));
  main->DrawCol->SetTag(0x0102FF);
  main->BackCol->Brush()->SetColor(TColor(0x445566));
  main->BackCol->SetTag(0x00AA00);
  Press(VK_UP, ssShift);
  EXPECT_EQ(main->DrawCol->Brush()->Color(), TColor(0x445566));
  EXPECT_EQ(main->DrawCol->Tag(), 0x00AA00);
  EXPECT_EQ(main->BackCol->Brush()->Color(), TColor(0x112233));
  EXPECT_EQ(main->BackCol->Tag(), 0x0102FF);
  EXPECT_EQ(colours.changed, 1);
}

TEST_F(HotKeys, KeypadPlusWithShiftStopsAtTheLargestZoom) {
  Open({16, 16});
  // Both starts are one short of a limit, so a larger step has to be cut to land on 32 or -8.
  // Without Shift the step is one.
  main->SetZoomPosition(31);
  Press(VK_ADD, ssShift);
  EXPECT_EQ(main->ZoomPosition(), 32);
  main->SetZoomPosition(-7);
  Press(VK_SUBTRACT, ssShift);
  EXPECT_EQ(main->ZoomPosition(), -8);
  main->SetZoomPosition(5);
  Press(VK_ADD);
  EXPECT_EQ(main->ZoomPosition(), 6);
  // The window's own zoom must follow the main window's control.
  EXPECT_EQ(ImageForm->ZoomPos, 6);
}

TEST_F(HotKeys, ZoomToFitRemembersTheZoomAndGoesBackToIt) {
  TImageForm* window = Open({64, 64});
  window->SetBounds(0, 100, 500, 400);
  // An image that fits at a quarter, just as a zoom step would not show it.
  const QSize box(window->MaxSize->Width(), window->MaxSize->Height());
  // With 15 extra pixels the picture at a quarter is three pixels larger than the box, since (4b +
  // 15) / 4 rounds down to b + 3. It must still count as fitting at 1/4, zoom position -4.
  for (const int extra : {0, 15}) {
    SCOPED_TRACE(extra);
    // Otherwise the second pass would start with the zoom remembered by the first.
    ForgetZoomToFit();
    window->Doc.Free();
    window->Doc.Alloc({box.width() * 4 + extra, box.height() * 4 + extra});
    main->SetZoomPosition(2);
    ApplyZoom();
    Press('Z');
    EXPECT_EQ(main->ZoomPosition(), -4) << "1/4";
    Press('Z');
    EXPECT_EQ(main->ZoomPosition(), 2);
    // Already fitting: back to the zoom remembered, which stays for the run.
    main->SetZoomPosition(-8);
    // At -8 the picture already fits, so Z has nothing to shrink and uses the remembered 2,
    // although this zoom was not reached through Z.
    ApplyZoom();
    Press('Z');
    EXPECT_EQ(main->ZoomPosition(), 2);
  }
}

TEST_F(HotKeys, TheClipboardKeysGoToATextToolsDialog) {
  Open();
  Press('C', ssCtrl);
  Press(VK_INSERT, ssShift);
  EXPECT_EQ(commands.run, (std::vector<THotKeyCommand>{THotKeyCommand::Copy, THotKeyCommand::Paste}));
  commands.run.clear();
  // With a text tool the clipboard keys belong to its dialog, so no command may run for them.
  keyTools.text = true;
  for (std::uint16_t key : {std::uint16_t('C'), std::uint16_t('X'), std::uint16_t('V'), std::uint16_t(VK_DELETE)})
    Press(key, ssCtrl);
  EXPECT_TRUE(commands.run.empty());
  // Undo is not a clipboard key.
  Press('Z', ssCtrl);
  EXPECT_EQ(commands.run, std::vector<THotKeyCommand>{THotKeyCommand::Undo});
}

// The key that comes back tells whether it was marked handled, which is separate from whether it
// did something: Ctrl+Shift+D runs a command and still returns 'D'.
TEST_F(HotKeys, OnlyF1AltAloneAndAltF4AreMarkedHandled) {
  Open();
  EXPECT_EQ(Press(VK_F1), 0);
  EXPECT_EQ(Press(VK_MENU, ssAlt), 0);
  // VK_F1 + 3 is F4. Alt alone is marked handled but runs nothing, so only two commands are
  // recorded.
  EXPECT_EQ(Press(VK_F1 + 3, ssAlt), 0);
  EXPECT_EQ(commands.run, (std::vector<THotKeyCommand>{THotKeyCommand::Help, THotKeyCommand::CloseProgram}));
  EXPECT_EQ(Press('Z'), 'Z');
  EXPECT_EQ(Press(VK_LEFT), VK_LEFT);
  EXPECT_EQ(Press('D', ssCtrl | ssShift), 'D');
  EXPECT_EQ(commands.run.back(), THotKeyCommand::EditDrawColor);
}

TEST_F(HotKeys, ToolCommandsAndSettingKeys) {
  Open();
  // Calls recorded while the window opened are dropped, so the list below holds only what the keys
  // caused.
  keyTools.calls.clear();
  Press(VK_CLEAR);
  // The middle keypad key arrives as VK_CLEAR with Num Lock off and as VK_NUMPAD0 + 5 with it on,
  // so both must do the same.
  Press(VK_NUMPAD0 + 5);
  Press(VK_OEM_PERIOD);
  Press(VK_HOME, ssCtrl);
  Press(VK_NEXT, ssCtrl);
  Press(VK_ESCAPE);
  EXPECT_EQ(keyTools.calls, (std::vector<std::string>{"CycleBrushHandle", "CycleBrushHandle", "ResetBrush",
                                                      "CutResize4", "CutResize5", "ReselectLastTool"}));
  // These are global settings that the keys toggle. They are saved here and put back at the end,
  // as the fixture does not restore them.
  const bool clipping = Clipping, antiAlias = AntiAlias;
  keyTools.calls.clear();
  Press('L', ssCtrl);
  EXPECT_NE(Clipping, clipping);
  EXPECT_EQ(keyTools.calls, std::vector<std::string>{"SetupClipView"});
  Press('T', ssCtrl);
  EXPECT_NE(AntiAlias, antiAlias);
  // The window's button has to show the setting that the key changed.
  EXPECT_EQ(ImageForm->AntiAliasBtn->Down(), AntiAlias);
  Clipping = clipping;
  AntiAlias = antiAlias;
}

// The cursor changes on the press of the modifier itself, before any click. Ctrl and Alt each have
// their own, and the wand has a different one for Ctrl.
TEST_F(HotKeys, ASelectionToolShowsTheAddAndSubtractCursors) {
  Open();
  keyTools.selection = true;
  Press(VK_CONTROL, ssCtrl);
  EXPECT_EQ(ImageForm->ShowBuf->Cursor(), -58);
  Press(VK_MENU, ssAlt);
  EXPECT_EQ(ImageForm->ShowBuf->Cursor(), -57);
  keyTools.wand = true;
  Press(VK_CONTROL, ssCtrl);
  EXPECT_EQ(ImageForm->ShowBuf->Cursor(), -48);
  // With the instant brush the selection is not built: no such cursors.
  ImageForm->ShowBuf->SetCursor(crDefault);
  InstBrush = true;
  Press(VK_CONTROL, ssCtrl);
  InstBrush = false;
  EXPECT_EQ(ImageForm->ShowBuf->Cursor(), crDefault);
}

TEST_F(HotKeys, TheMenusShortcutsWorkFromAnImageWindow) {
  TImageForm* window = Open();
  int saves = 0;
  // The handler is replaced, so the shortcut only counts and no file is written.
  main->Save1->OnClick = [&saves](TComponent*) { ++saves; };
  main->Show();
  // The floating bars show as the application turns active; the offscreen
  // platform activates every window it shows, so they settle first.
  QApplication::processEvents();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  // Exactly one: the shortcut and the image window's own key handling must not both act on the
  // key.
  EXPECT_EQ(saves, 1);
  // The menu belongs to the main window, and Qt's default context would fire its shortcuts only
  // while that window is active.
  EXPECT_EQ(main->Save1->Action()->shortcutContext(), Qt::ApplicationShortcut);
  EXPECT_EQ(main->Preview1->Action()->shortcutContext(), Qt::ApplicationShortcut);
}

TEST_F(HotKeys, TheMainWindowForwardsItsKeysToTheActiveImageWindow) {
  std::uint16_t key = VK_F1;
  main->HotKeys(main, key, {});
  // With no image window the key must come back unchanged, which also lets the same variable be
  // used again below.
  EXPECT_EQ(key, VK_F1) << "no image window: nothing";
  EXPECT_TRUE(commands.run.empty());
  Open();
  main->HotKeys(main, key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(commands.run, std::vector<THotKeyCommand>{THotKeyCommand::Help});
}

// A click on the label acts as a click on the control it names. A label without one must do
// nothing, so the count stays at 1.
TEST_F(HotKeys, ALabelClickPressesItsFocusControl) {
  auto* button = new TButton(main, main);
  int clicks = 0;
  button->OnClick = [&clicks](TComponent*) { ++clicks; };
  auto* label = new TLabel(main, main);
  label->SetFocusControl(button);
  main->LabelClick(label);
  EXPECT_EQ(clicks, 1);
  auto* lone = new TLabel(main, main);
  main->LabelClick(lone);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace hotkeys_test
