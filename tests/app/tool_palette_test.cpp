// The tool palette: the start-up palette's buttons, marks and hints, the
// component group, the 32-variant limit, and the buttons' press, click,
// long press and right click, with the long-press timer ticked by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>

#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/resources.h"
#include "platform/ticks.h"
#include "tests/support/startup_palette.h"

namespace tool_palette_test {

using namespace pixmora;
using namespace platform;
using docking::TToolbarButtonEx;

namespace {

// Stands for the tool core: a distinct object per name, the name as the
// IconName, and the buttons the palette gave the tools.
class TFakeTools : public TPaletteTools {
public:
  // The first request for a name allocates one byte and uses its address as the tool; later
  // requests return the same address. The unique_ptr in the map keeps that address valid and
  // distinct as long as this object lives.
  P_icon* ToolNamed(const QString& name) override {
    auto& slot = tools_[name];
    if (!slot) slot = std::make_unique<char>();
    names_[Tool(slot)] = name;
    return Tool(slot);
  }
  // The count check keeps a lookup of an unknown tool from adding an empty entry through
  // operator[].
  QString IconName(P_icon* tool) override { return names_.count(tool) ? names_[tool] : QString(); }
  void SetButton(P_icon* tool, TToolbarButtonEx* button) override { buttons[tool] = button; }
  std::vector<TPaletteGroupEntry> PaletteOrder() override { return StartupPaletteOrder(); }
  // Only the component brush has hints of its own, numbered by variant. The empty string for the
  // others lets the palette fall back on the icon name, as in "pen_cont_tool (P)".
  QString VariantHint(P_icon* tool, int variant) override {
    return tool == ToolNamed("component_brush_tool") ? QStringLiteral("Component %1").arg(variant) : QString();
  }

  std::map<P_icon*, TToolbarButtonEx*> buttons;

private:
  // The pointer serves as an identity only. No P_icon exists behind it, so nothing may dereference
  // it.
  static P_icon* Tool(const std::unique_ptr<char>& p) { return reinterpret_cast<P_icon*>(p.get()); }
  std::map<QString, std::unique_ptr<char>> tools_;
  std::map<P_icon*, QString> names_;
};

// The arguments of one SelectTool call. A variant of -1 means that the caller named no variant, as
// a right click does.
struct TSelection {
  P_icon* tool;
  bool hideFirst;
  int variant;
};

class TRecordingTools : public TToolLink {
public:
  void SelectTool(P_icon* tool, bool hideFirst, int variant) override {
    selected.push_back({tool, hideFirst, variant});
  }
  std::vector<TSelection> selected;
};

// A variant panel that only records; closing it clears the open flag, as
// the panel does when it closes.
class TRecordingWindows : public TPaletteWindows {
public:
  void CloseIconPanel() override {
    calls.push_back("close");
    // The recorder exists before the palette whose state it clears, so the pointer is null until
    // SetUp fills it in.
    if (state) state->Open = false;
  }
  void FocusIconPanel() override { calls.push_back("focus"); }
  // The open flag is left alone here: returning true is what makes the palette set
  // IconPanelState.Open itself.
  bool OpenIconPanel(const QRect& b, const std::vector<TIconPanelItem>& i, TToolbarButtonEx* button) override {
    calls.push_back("open");
    bounds = b;
    items = i;
    opener = button;
    return true;
  }
  void RaiseMainForm() override { calls.push_back("raise"); }
  int ScreenWidth() const override { return screenWidth; }

  std::vector<std::string> calls;
  QRect bounds;
  std::vector<TIconPanelItem> items;
  TToolbarButtonEx* opener = nullptr;
  int screenWidth = 1280;
  TIconPanelState* state = nullptr;
};

// The texts of a language that translates the modifier keys.
class TTestLanguage {
public:
  // Keys and texts are parallel lists, matched by position. "clear_tool" is also the icon name of
  // the clear button, so that button's hint becomes "Bild leeren".
  TTestLanguage() {
    old_ = Lang;
    Lang = &lang_;
    lang_.LangKeys = {"Alt", "Shift", "Ctrl", "clear_tool"};
    lang_.LangTexts = {"Wahl", "Umschalt", "Strg", "Bild leeren"};
  }
  // The global is put back before lang_ is destroyed, as the destructor's body runs ahead of the
  // members' own destructors.
  ~TTestLanguage() { Lang = old_; }

private:
  TLang lang_;
  TLang* old_;
};

class PaletteTest : public testing::Test {
protected:
  void SetUp() override {
    oldTools_ = SetToolLink(&link);
    // The form owns the panel and the timer list made below, so deleting it in TearDown frees them
    // too.
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 200, 400);
    panel = new TPanel(form, form);
    panel->SetBounds(10, 10, 56, 300);
    timers = new kit::TKitTimerList(form);
    iconTimer = new kit::TKitTimerEvent(form);
    iconTimer->SetParentComponent(timers);
    timers->Activate();
    // 500 ms is the long press. The timer starts disabled, and a press on a button with several
    // variants enables it.
    iconTimer->SetInterval(500);
    iconTimer->SetEnabled(false);
    // The handler reads the palette member when the timer fires, so it may be set before the
    // palette exists. A test that builds a second palette has to point the timer at that one.
    iconTimer->OnTimer = [this](TComponent* s) { palette->ShowIconPanel(s); };
    palette = std::make_unique<TToolPalette>(panel, tools, iconTimer, &windows);
    windows.state = &palette->IconPanelState;
    form->Show();
  }
  void TearDown() override {
    // The palette goes first, because it works on the panel and the timer that are deleted with
    // the form.
    palette.reset();
    delete form;
    SetToolLink(oldTools_);
  }

  TToolbarButtonEx* Button(int group) { return palette->ToolGroups[group].button; }
  // sendEvent delivers the event at once, so its effects can be checked on the next line. The
  // point (5, 5) lies inside the 28-pixel button, which makes a following release count as a
  // click.
  void Press(TToolbarButtonEx* b, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), button, button,
                  Qt::NoModifier);
    QApplication::sendEvent(b, &e);
  }
  void Release(TToolbarButtonEx* b, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(b, &e);
  }
  // The timer list's ticks, every 100 ms.
  void Wait(int ms) {
    // The clock moves before each tick so that the list sees the time as passed. Wait(400) gives
    // four ticks and stays short of the long press; Wait(500) gives the fifth, which fires it.
    for (int t = 0; t < ms; t += 100) {
      clock.Advance(100);
      timers->Tick();
    }
  }
  // Looks at the calls since the list was last cleared, not at whether a panel is open now.
  bool Opened() const { return std::find(windows.calls.begin(), windows.calls.end(), "open") != windows.calls.end(); }

  // The clock is declared before the scope that installs it, and both before the other members, so
  // it outlives everything that may still ask for the time.
  TManualTickSource clock{1000};
  TScopedTickSource scope{&clock};
  TRecordingTools link;
  TToolLink* oldTools_ = nullptr;
  TFakeTools tools;
  TRecordingWindows windows;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  kit::TKitTimerList* timers = nullptr;
  kit::TKitTimerEvent* iconTimer = nullptr;
  std::unique_ptr<TToolPalette> palette;
};

// Variants per button in palette order, 43 in total. The first variant of a button is the sum of
// the counts before it: button 4 starts at 10 + 3 + 2 + 2 = 17.
const int kStartupCounts[17] = {10, 3, 2, 2, 4, 4, 2, 2, 2, 1, 5, 1, 1, 1, 1, 1, 1};

TEST_F(PaletteTest, StartupPaletteHasSeventeenButtonsInTwoColumns) {
  BuildToolPalette(*palette, tools);
  ASSERT_EQ(palette->LastToolGroup, 16);
  EXPECT_EQ(palette->ToolVariantCount, 43);
  int first = 0;
  for (int i = 0; i < 17; ++i) {
    const TToolGroup& g = palette->ToolGroups[i];
    SCOPED_TRACE(i);
    ASSERT_NE(g.button, nullptr);
    // Even buttons stand in the left column, odd ones in the right, and the integer division gives
    // the row: button 5 lies at x 28, y 5 / 2 * 28 = 56.
    EXPECT_EQ(g.button->BoundsRect(), QRect(i % 2 ? 28 : 0, i / 2 * 28, 28, 28));
    EXPECT_EQ(g.button->Tag(), i);
    // The variants of all groups lie in one array without gaps, so each group must start where the
    // previous one ended.
    EXPECT_EQ(g.first, first);
    EXPECT_EQ(g.current, first);
    EXPECT_EQ(g.count, kStartupCounts[i]);
    // Every variant's tool knows the button that shows it.
    for (int v = g.first; v < g.first + g.count; ++v) EXPECT_EQ(tools.buttons[palette->ToolVariants[v].tool], g.button);
    first += g.count;
  }
  EXPECT_EQ(palette->ToolGroups[4].columns, 4);
  EXPECT_EQ(palette->ToolGroups[10].columns, 5);
  // The grid button has a group of its own, so pressing it leaves the chosen tool down. The clear
  // button has group 0 and does not stay down.
  EXPECT_EQ(Button(14)->GroupIndex(), 2);
  EXPECT_EQ(Button(16)->GroupIndex(), 0);
  EXPECT_EQ(Button(15)->GroupIndex(), 1);
  EXPECT_EQ(palette->ToolGroups[14].hotKey, 0x133);
  EXPECT_EQ(palette->ToolGroups[5].hotKey, 'C');
  // The brush button's right click selects the resizer, which shows there.
  P_icon* resizer = tools.ToolNamed("brush_resize_tool");
  // The alternative tool is no variant: the brush group still counts 10, yet the resizer must know
  // the button too.
  EXPECT_EQ(palette->ToolGroups[0].altTool, resizer);
  EXPECT_EQ(palette->ToolGroups[0].altHotKey, 0);
  EXPECT_EQ(tools.buttons[resizer], Button(0));
  EXPECT_EQ(palette->ToolGroups[1].altTool, nullptr);
  // The move tool's single-variant button came last: all group-1 buttons
  // allow all up again.
  for (int i = 0; i < 17; ++i) EXPECT_TRUE(Button(i)->GroupIndex() != 1 || Button(i)->AllowAllUp()) << i;
}

TEST_F(PaletteTest, GroupsWithVariantsCarryTheCornerMark) {
  BuildToolPalette(*palette, tools);
  const QRgb shadow = ColorToQColor(cl3DDkShadow).rgb();
  for (int i = 0; i < 17; ++i) {
    const QImage button = Button(i)->Glyph()->Image();
    const QImage own = palette->ToolVariants[palette->ToolGroups[i].first].glyph->Image();
    const bool marked = kStartupCounts[i] > 1;
    // These six pixels form the triangle in the lower right corner. A pixel may have the shadow
    // colour only if the group is marked or the glyph had that colour there already, hence the
    // comparison of two truth values.
    for (QPoint p : {QPoint(22, 24), QPoint(23, 24), QPoint(24, 24), QPoint(24, 23), QPoint(24, 22), QPoint(23, 23)})
      EXPECT_EQ(button.pixel(p) == shadow, marked || own.pixel(p) == shadow) << i << " at " << p.x() << "," << p.y();
    // Only the corner changes.
    EXPECT_EQ(button.copy(0, 0, 22, 28), own.copy(0, 0, 22, 28)) << i;
  }
  // The mark is the button's: the variant's own glyph stays as loaded.
  TBitmap brush;
  brush.LoadFromResourceName(HInstance, "BRUSH1");
  EXPECT_EQ(palette->ToolVariants[0].glyph->Image(), brush.Image());
  EXPECT_NE(Button(0)->Glyph()->Image(), brush.Image());
}

TEST_F(PaletteTest, HotKeysAppearInTheTranslatedWords) {
  TTestLanguage german;
  struct Case {
    int hotKey;
    const char* text;
  };
  // The low byte is the character and the bits above it are the modifiers: 0x100 Shift, 0x200
  // Ctrl, 0x400 Alt. So 0x343 is Shift and Ctrl with 0x43, 'C'. The words come in the order Alt,
  // Shift, Ctrl, and 0 adds nothing.
  const Case cases[] = {{0, "Tip"},
                        {'P', "Tip (P)"},
                        {0x133, "Tip (Umschalt+3)"},
                        {0x343, "Tip (Umschalt+Strg+C)"},
                        {0x741, "Tip (Wahl+Umschalt+Strg+A)"}};
  for (const Case& c : cases) {
    QString text = "Tip";
    AppendHotKeyText(text, c.hotKey);
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.hotKey;
  }
  BuildToolPalette(*palette, tools);
  // Only the clear tool's name has a translation here; the other hints show the icon name itself.
  // The brush button has no hot key and so gets no brackets.
  EXPECT_EQ(Button(16)->Hint(), "Bild leeren (Umschalt+Strg+C)");
  EXPECT_EQ(Button(1)->Hint(), "pen_cont_tool (P)");
  EXPECT_EQ(Button(0)->Hint(), "brush_crc_tool");
  // Another language: the hints follow, each from its current variant.
  Lang->LangTexts = QStringList{"Alt", "Maj", "Ctrl", "Effacer"};
  // Variant 12 is the third pen, as the pens start at 10. The hint must name it rather than the
  // group's first variant.
  palette->ToolGroups[1].current = 12;
  palette->RetranslateHints();
  EXPECT_EQ(Button(16)->Hint(), "Effacer (Maj+Ctrl+C)");
  EXPECT_EQ(Button(14)->Hint(), "grid_tool (Maj+3)");
  EXPECT_EQ(Button(1)->Hint(), "pen_one_tool (P)");
}

TEST_F(PaletteTest, ASelectedVariantBecomesTheGroupsPicture) {
  BuildToolPalette(*palette, tools);
  TToolbarButtonEx* rect = Button(4);
  const QRgb shadow = ColorToQColor(cl3DDkShadow).rgb();
  // The third rectangle tool, named by its variant and found by its tool.
  for (int variant : {19, -1}) {
    // The group goes back to its first variant before each pass, or the second pass would succeed
    // on what the first one left.
    palette->ToolGroups[4].current = 17;
    rect->SetGlyph(palette->ToolVariants[17].glyph.get());
    palette->ShowToolVariant(rect, tools.ToolNamed("box_sqrf_tool"), variant);
    EXPECT_EQ(palette->ToolGroups[4].current, 19) << variant;
    const QImage shown = rect->Glyph()->Image();
    EXPECT_EQ(shown.copy(0, 0, 22, 28), palette->ToolVariants[19].glyph->Image().copy(0, 0, 22, 28)) << variant;
    // The new glyph comes without a mark, so the palette has to draw the corner again when it
    // changes the picture.
    EXPECT_EQ(shown.pixel(24, 24), shadow) << variant;
    EXPECT_EQ(rect->Hint(), "box_sqrf_tool (R)") << variant;
  }
  // The brush resizer is the brush group's right-click tool: the group keeps
  // its picture; a tool of another group changes nothing either.
  const QImage brush = Button(0)->Glyph()->Image();
  // Neither call may touch the group: the resizer is its right-click tool and the line tool
  // belongs elsewhere, so no variant matches.
  palette->ShowToolVariant(Button(0), tools.ToolNamed("brush_resize_tool"), -1);
  palette->ShowToolVariant(Button(0), tools.ToolNamed("line_tool"), -1);
  EXPECT_EQ(palette->ToolGroups[0].current, 0);
  EXPECT_EQ(Button(0)->Glyph()->Image(), brush);
  // A click now selects the variant shown.
  link.selected.clear();
  Press(rect);
  Release(rect);
  ASSERT_EQ(link.selected.size(), 1u);
  EXPECT_EQ(link.selected[0].tool, tools.ToolNamed("box_sqrf_tool"));
  EXPECT_EQ(link.selected[0].variant, 19);
}

TEST_F(PaletteTest, ComponentGroupSitsBesideClearAndEndsAllowAllUp) {
  BuildToolPalette(*palette, tools);
  // A plug-in's module holds its own icon.
  constexpr HINSTANCE plugin = 0x5150;
  QImage icon(28, 28, QImage::Format_RGB32);
  icon.fill(qRgb(0, 128, 0));
  QByteArray bmp;
  QBuffer out(&bmp);
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(icon.save(&out, "BMP"));
  // The bytes are captured by value, so the lookup can answer even after the test's own array is
  // gone. Any other module, type or name gets nullopt.
  AddResourceLookup([bmp](HINSTANCE module, int type, const TResID& id) -> std::optional<QByteArray> {
    if (module == plugin && type == RT_BITMAP && id.Name == "PLUGICON") return bmp;
    return std::nullopt;
  });
  P_icon* comp = tools.ToolNamed("component_brush_tool");
  // The last argument is the column count of a new group, and 0 adds the variant to the last group
  // instead. The result is the group's index: 17 falls in the right column at y 17 / 2 * 28 = 224.
  // Its variant is 43, the first after the 43 start-up ones.
  EXPECT_EQ(palette->AddToolButton("PLUGICON", comp, 'I', 1, plugin, 8), 17);
  EXPECT_EQ(Button(17)->BoundsRect(), QRect(28, 224, 28, 28));
  EXPECT_EQ(Button(17)->Hint(), "Component 43 (I)");
  EXPECT_EQ(Button(17)->Glyph()->Image().pixel(5, 5), qRgb(0, 128, 0));
  EXPECT_TRUE(Button(4)->AllowAllUp());
  // A second component: a variant of the same group; the flag goes to every
  // group-1 button, but not to the grid's or the clear button's.
  EXPECT_EQ(palette->AddToolButton("PLUGICON", comp, 0, 1, plugin, 0), 17);
  EXPECT_EQ(palette->ToolGroups[17].count, 2);
  for (int i = 0; i <= 17; ++i) EXPECT_TRUE(Button(i)->GroupIndex() != 1 || !Button(i)->AllowAllUp()) << i;
  EXPECT_EQ(palette->VariantHint(44, 0), "Component 44");
}

TEST_F(PaletteTest, AGroupTakesThirtyTwoVariantsAtMost) {
  P_icon* tool = tools.ToolNamed("pen_cont_tool");
  EXPECT_EQ(palette->AddToolButton("PEN1", tool, 0, 1, HInstance, 8), 0);
  for (int i = 1; i < 32; ++i) EXPECT_EQ(palette->AddToolButton("PEN2", tool, 0, 1, HInstance, 0), 0);
  ASSERT_EQ(palette->ToolGroups[0].count, 32);
  // The full group's index is returned as if the variant had joined, so a caller can learn of the
  // refusal only from the counts, which stay at 32.
  EXPECT_EQ(palette->AddToolButton("PEN3", tool, 0, 1, HInstance, 0), 0);
  EXPECT_EQ(palette->ToolGroups[0].count, 32);
  EXPECT_EQ(palette->ToolVariantCount, 32);
  EXPECT_EQ(palette->ToolVariants[32].glyph, nullptr);
  // A new group still opens after the full one.
  EXPECT_EQ(palette->AddToolButton("PEN3", tool, 0, 1, HInstance, 4), 1);
  EXPECT_EQ(palette->ToolGroups[1].first, 32);
}

TEST_F(PaletteTest, AMissingPictureLeavesThePaletteAsItWas) {
  P_icon* tool = tools.ToolNamed("line_tool");
  // The picture is looked up before anything changes: after the exception the counts are untouched
  // and the panel holds no half-made button.
  EXPECT_THROW(palette->AddToolButton("NOSUCHGLYPH", tool, 'L', 1, HInstance, 4), EResNotFound);
  EXPECT_EQ(palette->LastToolGroup, -1);
  EXPECT_EQ(palette->ToolVariantCount, 0);
  EXPECT_TRUE(panel->Widget()->findChildren<TToolbarButtonEx*>().isEmpty());
  // A variant with no group to join is not added either.
  EXPECT_EQ(palette->AddToolButton("LINE1", tool, 0, 1, HInstance, 0), -1);
  EXPECT_EQ(palette->ToolVariantCount, 0);
}

TEST_F(PaletteTest, AShortPressIsAClickAndALongPressOpensTheVariants) {
  BuildToolPalette(*palette, tools);
  TToolbarButtonEx* rect = Button(4);
  Press(rect);
  Wait(400);
  EXPECT_FALSE(Opened());
  Release(rect);
  EXPECT_FALSE(iconTimer->Enabled());
  // Waiting well past 500 ms after the release shows that the release really cancelled the long
  // press.
  Wait(1000);
  EXPECT_FALSE(Opened());
  ASSERT_EQ(link.selected.size(), 1u);
  EXPECT_EQ(link.selected[0].tool, tools.ToolNamed("box_rectf_tool"));
  EXPECT_TRUE(link.selected[0].hideFirst);
  EXPECT_EQ(link.selected[0].variant, 17);
  EXPECT_TRUE(rect->Down());
  EXPECT_TRUE(palette->IconPanelState.CloseOnDeactivate);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"raise"}));

  windows.calls.clear();
  Press(rect);
  // The fifth tick opens the panel, and the timer disables itself, so a button held longer does
  // not open it again.
  Wait(500);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"open"}));
  EXPECT_TRUE(palette->IconPanelState.Open);
  EXPECT_FALSE(iconTimer->Enabled());
  EXPECT_EQ(windows.opener, rect);
  // The release gives the open panel the focus.
  Release(rect);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"open", "focus", "focus"}));
}

TEST_F(PaletteTest, APaletteWithoutWindowsOfItsOwnOpensTheInstalledPanel) {
  TRecordingWindows installed;
  TToolPalette bare(panel, tools, iconTimer);
  installed.state = &bare.IconPanelState;
  // SetUp pointed the timer at the fixture's palette; without this line the long press would go to
  // the wrong one.
  iconTimer->OnTimer = [&bare](TComponent* s) { bare.ShowIconPanel(s); };
  BuildToolPalette(bare, tools);
  TToolbarButtonEx* rect = bare.ToolGroups[4].button;

  Press(rect);
  Wait(500);
  EXPECT_TRUE(installed.calls.empty()) << "none installed: no panel";
  EXPECT_FALSE(bare.IconPanelState.Open);
  Release(rect);

  // The panel is installed after the palette was built, so the palette has to look it up when it
  // opens one, not when it is constructed.
  SetPaletteWindows(&installed);
  Press(rect);
  Wait(500);
  // The global is cleared as soon as the panel has opened, because the recorder is a local of this
  // test.
  SetPaletteWindows(nullptr);
  EXPECT_EQ(installed.calls, (std::vector<std::string>{"open"}));
  EXPECT_EQ(installed.Opener, &bare) << "the panel's side learns whose variants it shows";
  EXPECT_EQ(installed.items.size(), 4u);
  EXPECT_TRUE(bare.IconPanelState.Open);
  EXPECT_TRUE(windows.calls.empty());
  Release(rect);
}

TEST_F(PaletteTest, OneVariantGroupsNeverOpenThePanel) {
  BuildToolPalette(*palette, tools);
  // These are the groups whose count is 1. The press must not even start the timer, as there is
  // nothing to choose from.
  for (int group : {9, 11, 12, 13, 14, 15, 16}) {
    Press(Button(group));
    EXPECT_FALSE(iconTimer->Enabled()) << group;
    Wait(1000);
    Release(Button(group));
  }
  EXPECT_FALSE(Opened());
}

TEST_F(PaletteTest, RightClickSelectsTheBrushResizerOnlyOnTheBrushButton) {
  BuildToolPalette(*palette, tools);
  // The flag is set by hand to act as an open panel. The pen button has no right-click tool, so
  // its press only hands the focus to the panel, while the brush button's press closes it and
  // selects.
  palette->IconPanelState.Open = true;
  Press(Button(1), Qt::RightButton);
  Release(Button(1), Qt::RightButton);
  EXPECT_TRUE(link.selected.empty());
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"focus"}));

  windows.calls.clear();
  Press(Button(0), Qt::RightButton);
  ASSERT_EQ(link.selected.size(), 1u);
  EXPECT_EQ(link.selected[0].tool, tools.ToolNamed("brush_resize_tool"));
  EXPECT_TRUE(link.selected[0].hideFirst);
  // The resizer is not among the group's variants, so no variant number goes with it.
  EXPECT_EQ(link.selected[0].variant, -1);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"close"}));
  EXPECT_FALSE(iconTimer->Enabled());
}

TEST_F(PaletteTest, ThePanelListsTheGroupsVariantsBesideTheButton) {
  BuildToolPalette(*palette, tools);
  TToolbarButtonEx* brush = Button(0);
  const QPoint corner = brush->ClientToScreen(QPoint(0, 0));
  Press(brush);
  Wait(500);
  ASSERT_TRUE(Opened());
  // The panel starts at the button's right edge. Ten variants in five columns make two rows of
  // 32-pixel cells with 4 pixels of border: 5 * 32 + 4 = 164 wide, 2 * 32 + 4 = 68 high.
  EXPECT_EQ(windows.bounds, QRect(corner.x() + 28, corner.y(), 164, 68));
  ASSERT_EQ(windows.items.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // Item 6 stands in column 1 of row 1, at (34, 34).
    EXPECT_EQ(windows.items[i].Pos, QPoint(i % 5 * 32 + 2, i / 5 * 32 + 2)) << i;
    EXPECT_EQ(windows.items[i].Glyph, palette->ToolVariants[i].glyph.get()) << i;
  }
  EXPECT_EQ(windows.items[6].Hint, "brush_box1_tool");
  Release(brush);

  // Near the screen's right edge the pen panel opens left of its button.
  windows.screenWidth = Button(1)->ClientToScreen(QPoint(0, 0)).x() + 99;
  windows.calls.clear();
  Press(Button(1));
  Wait(500);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"close", "open"}));
  const QPoint pen = Button(1)->ClientToScreen(QPoint(0, 0));
  EXPECT_EQ(windows.bounds, QRect(pen.x() - 100, pen.y(), 100, 36));
  ASSERT_EQ(windows.items.size(), 3u);
  EXPECT_EQ(windows.items[2].Hint, "pen_one_tool");
}

TEST(IconPanelLayout, SizeAndSideFollowTheVariants) {
  struct Case {
    int count, columns, buttonX, screenWidth;
    QRect bounds;
  };
  // A group with fewer variants than columns is only as wide as its variants. The side depends on
  // the button's left edge plus the panel's width: 1180 + 100 = 1280 still fits the screen, while
  // 1181 + 100 is one too many and puts the panel at 1181 - 100 = 1081.
  const Case cases[] = {
      {10, 5, 0, 1280, QRect(28, 50, 164, 68)},           // brushes
      {3, 4, 0, 1280, QRect(28, 50, 100, 36)},            // pens
      {5, 5, 28, 1280, QRect(56, 50, 164, 36)},           // selections
      {9, 8, 28, 1280, QRect(56, 50, 260, 68)},           // components
      {3, 4, 1180, 1280, QRect(1180 + 28, 50, 100, 36)},  // exactly the panel's width left
      {3, 4, 1181, 1280, QRect(1081, 50, 100, 36)},       // closer: to the left
      {10, 5, 1200, 1280, QRect(1036, 50, 164, 68)},
  };
  for (const Case& c : cases) {
    const TIconPanelLayout l = IconPanelLayout(c.count, c.columns, QPoint(c.buttonX, 50), c.screenWidth);
    EXPECT_EQ(l.Bounds, c.bounds) << c.count << " at " << c.buttonX;
    ASSERT_EQ(int(l.Buttons.size()), c.count);
    EXPECT_EQ(l.Buttons.back(), QPoint((c.count - 1) % c.columns * 32 + 2, (c.count - 1) / c.columns * 32 + 2));
  }
}

}  // namespace

}  // namespace tool_palette_test
