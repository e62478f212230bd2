// The tool objects carry the values their definitions give, and the classes
// their tool code will extend.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/services/lang.h"
#include "app/startup.h"
#include "tests/support/message_boxes.h"
#include "tests/support/startup_palette.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/ellipse.h"
#include "tools/tool_table.h"

namespace tools::tool_table_test {
namespace {

// One tool's expected values. The yes-or-no fields are ints so that the rows stay short columns of
// 0 and 1; the test turns them into bool before comparing.
struct TableRow {
  P_icon* tool;
  const char* object;
  const char* iconName;
  const char* optionBar;
  int flags, takesUndo, clearsSelection, edgeMode, snapsToGrid, clicks, cursor, helpContext;
};

// The numbers follow the order of the fields in TableRow: flags, takesUndo, clearsSelection,
// edgeMode, snapsToGrid, clicks, cursor, helpContext. The rows are a second, separate statement of
// the definitions, so a deliberate change to a tool has to be made here as well, and a tool is
// checked only if it has a row. Icon names may repeat, as "1x1" and "ResizeBr" do; the object and
// its name may not.
const TableRow kTable[] = {
    {&bend_brush_UnD_tool, "bend_brush_UnD_tool", "BendUDBr", "", 1, 0, 1, 2, 1, 2, -59, 1200},
    {&bend_brush_LnR_tool, "bend_brush_LnR_tool", "BendLRBr", "", 1, 0, 1, 2, 1, 2, -59, 1200},
    {&box_sqr_tool, "box_sqr_tool", "BoxSqrIcon", "", 0, 1, 1, 1, 1, 2, -59, 2400},
    {&box_sqrf_tool, "box_sqrf_tool", "BoxSqrfIcon", "", 0, 1, 1, 1, 1, 2, -59, 2400},
    {&box_rect_tool, "box_rect_tool", "BoxRectIcon", "", 0, 1, 1, 1, 1, 2, -59, 2400},
    {&box_rectf_tool, "box_rectf_tool", "BoxRectfIcon", "", 0, 1, 1, 1, 1, 2, -59, 2400},
    {&circle_tool, "circle_tool", "CircleIcon", "CIRCLEBAR", 0, 0, 1, 1, 1, 2, -59, 2500},
    {&circlef_tool, "circlef_tool", "CirclefIcon", "", 0, 0, 1, 1, 1, 2, -59, 2500},
    {&ellipse_tool, "ellipse_tool", "EllipseIcon", "ELLIPSEBAR", 0, 0, 1, 1, 1, 2, -59, 2500},
    {&ellipsef_tool, "ellipsef_tool", "EllipsefIcon", "", 0, 0, 1, 1, 1, 2, -59, 2500},
    {&clone_tool, "clone_tool", "CloneIcon", "CLONEBAR", 0, 1, 1, 2, 1, 2, -59, 2700},
    {&cut_box_tool, "cut_box_tool", "CutRectIcon", "", 1, 1, 0, 2, 1, 2, -59, 3000},
    {&cut_resize_tool, "cut_resize_tool", "CutPredefRectIcon", "CUTBAR", 1, 1, 0, 2, 1, 1, -59, 3000},
    {&cut_draw_tool, "cut_draw_tool", "CutFhandIcon", "", 1, 1, 0, 0, 1, 2, -59, 3000},
    {&cut_poly_tool, "cut_poly_tool", "CutPolygonIcon", "", 1, 1, 0, 0, 1, 2, -59, 3000},
    {&cut_wand_tool, "cut_wand_tool", "CutWandIcon", "WANDBAR", 1, 1, 0, 0, 0, 1, -49, 3000},
    {&fill_solid_tool, "fill_solid_tool", "SolidFillIcon", "SFILLBAR", 0, 1, 1, 0, 0, 1, -55, 2800},
    {&fill_pattern_tool, "fill_pattern_tool", "PatFillIcon", "PFILLBAR", 0, 1, 1, 0, 0, 1, -55, 2800},
    {&fill_pos_tool, "fill_pos_tool", "", "", 1, 0, 1, 0, 1, 1, -59, 100},
    {&fill_draw_tool, "fill_draw_tool", "ShapefIcon", "", 0, 1, 1, 0, 1, 2, -59, 2600},
    {&fill_poly_tool, "fill_poly_tool", "PolygonfIcon", "", 0, 1, 1, 0, 1, 2, -59, 2600},
    {&brush_crc_tool, "brush_crc_tool", "CircBrushIcon", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_crc1_tool, "brush_crc1_tool", "1x1", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_crc2_tool, "brush_crc2_tool", "3x3", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_crc3_tool, "brush_crc3_tool", "11x11", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_crc4_tool, "brush_crc4_tool", "21x21", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_box_tool, "brush_box_tool", "RectBrushIcon", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_box1_tool, "brush_box1_tool", "1x1", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_box2_tool, "brush_box2_tool", "3x3", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_box3_tool, "brush_box3_tool", "11x11", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&brush_box4_tool, "brush_box4_tool", "21x21", "", 4, 0, 1, 0, 1, 2, -59, 100},
    {&clear_tool, "clear_tool", "ClrImageIcon", "", 4, 1, 1, 0, 1, 2, -59, 3700},
    {&get_col_tool, "get_col_tool", "GetColIcon", "", 1, 0, 0, 0, 0, 1, -46, 3200},
    {&ch_col_tool, "ch_col_tool", "ChangeColIcon", "CHBAR", 0, 1, 0, 0, 0, 1, -46, 3300},
    {&gridpos_tool, "gridpos_tool", "", "", 1, 0, 1, 0, 0, 1, -59, 3400},
    {&grid_tool, "grid_tool", "GridIcon", "xxx", 8, 0, 1, 0, 1, 0, -59, 3400},
    {&idle_tool, "idle_tool", "", "", 0, 0, 1, 0, 1, 2, -59, 100},
    {&line_tool, "line_tool", "SingleLineIcon", "LINEBAR", 0, 1, 1, 1, 1, 2, -59, 2200},
    {&line_cont_tool, "line_cont_tool", "ContLineIcon", "LINEBAR", 0, 1, 1, 1, 1, 2, -59, 2200},
    {&spline_tool, "spline_tool", "SingleCurveIcon", "CURVEBAR", 0, 1, 1, 1, 1, 3, -59, 2300},
    {&spline_cont_tool, "spline_cont_tool", "ContCurveIcon", "CURVEBAR", 0, 1, 1, 1, 1, 3, -59, 2300},
    {&move_tool, "move_tool", "MoveSelIcon", "", 0, 0, 0, 0, 1, 2, -53, 3800},
    {&pen_one_tool, "pen_one_tool", "SingleFhandIcon", "", 0, 1, 1, 1, 1, 2, -59, 2100},
    {&pen_cont_tool, "pen_cont_tool", "ContFhandIcon", "", 0, 1, 1, 1, 1, 2, -59, 2100},
    {&pen_disc_tool, "pen_disc_tool", "DotFhandIcon", "", 0, 1, 1, 1, 1, 2, -59, 2100},
    {&resize_crc_brush_tool, "resize_crc_brush_tool", "ResizeBr", "", 1, 0, 1, 2, 1, 2, -59, 2000},
    {&resize_box_brush_tool, "resize_box_brush_tool", "ResizeBr", "", 1, 0, 1, 2, 1, 2, -59, 2000},
    {&resize_spray_tool, "resize_spray_tool", "ResizeBr", "", 1, 0, 1, 2, 1, 2, -59, 2900},
    {&rotate_brush_tool, "rotate_brush_tool", "Rotate", "", 1, 0, 1, 2, 1, 2, -52, 1200},
    {&shear_brush_UnD_tool, "shear_brush_UnD_tool", "ShearUDBr", "", 1, 0, 1, 2, 1, 2, -59, 1200},
    {&shear_brush_LnR_tool, "shear_brush_LnR_tool", "ShearLRBr", "", 1, 0, 1, 2, 1, 2, -59, 1200},
    {&spray_tool, "spray_tool", "SprayIcon", "SPRAYBAR", 0, 1, 1, 0, 1, 2, -51, 2900},
    {&airbrush_tool, "airbrush_tool", "ABrushIcon", "AIRBRUSHBAR", 0, 1, 1, 0, 1, 2, -50, 2900},
    {&stretch_brush_tool, "stretch_brush_tool", "StretchBr", "", 1, 0, 1, 0, 1, 2, -59, 1200},
    {&stretch_brush_X_tool, "stretch_brush_X_tool", "StretchXBr", "", 1, 0, 1, 0, 1, 2, -59, 1200},
    {&stretch_brush_Y_tool, "stretch_brush_Y_tool", "StretchYBr", "", 1, 0, 1, 0, 1, 2, -59, 1200},
    {&text_tool, "text_tool", "TextIcon", "", 2, 0, 0, 0, 1, 2, -59, 3100},
    {&brush_resize_tool, "brush_resize_tool", "", "", 4, 0, 1, 0, 1, 2, -59, 100},
};

TEST(ToolTable, EveryObjectHasTheValuesOfItsDefinition) {
  std::set<const P_icon*> seen;
  for (const TableRow& row : kTable) {
    SCOPED_TRACE(row.object);
    const P_icon& t = *row.tool;
    // insert reports false for a pointer it already holds, which catches a row copied without
    // changing its object.
    EXPECT_TRUE(seen.insert(row.tool).second) << "listed twice";
    EXPECT_EQ(t.IconName, row.iconName);
    EXPECT_EQ(t.OptionBar, row.optionBar);
    EXPECT_EQ(t.Flags, row.flags);
    EXPECT_EQ(t.TakesUndo, bool(row.takesUndo));
    EXPECT_EQ(t.ClearsSelection, bool(row.clearsSelection));
    EXPECT_EQ(t.EdgeMode, row.edgeMode);
    EXPECT_EQ(t.SnapsToGrid, bool(row.snapsToGrid));
    EXPECT_EQ(t.Clicks, row.clicks);
    EXPECT_EQ(t.Cursor, row.cursor);
    EXPECT_EQ(t.HelpContext, row.helpContext);
    EXPECT_EQ(t.Button, nullptr);  // the palette sets it
    // No StatusHint check: each tool's Activate sets its own, and other suites
    // of this program activate tools.
  }
}

// Every IconName is a palette hint and an undo step's name.
TEST(ToolTable, EveryIconNameHasAnEnglishText) {
  // ProgramDir is global and shared with the other tests of the program, so the old value is kept
  // and put back after loading.
  const std::string oldDir = pixmora::ProgramDir;
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  pixmora::TLang english;
  {
    // Records message boxes while it lives, so a problem during loading shows up in the list and
    // can be checked below.
    test_support::RecordingBoxes boxes;
    english.Load(QStringLiteral("English"));
    // With the texts not loaded, every name below would be reported as missing, so the test stops
    // at the real cause.
    ASSERT_TRUE(boxes.shown.empty());
  }
  pixmora::ProgramDir = oldDir;
  for (const TableRow& row : kTable) {
    // Tools such as idle_tool and gridpos_tool have an empty name and so no text to find.
    if (!*row.iconName) continue;
    EXPECT_TRUE(english.LangKeys.contains(QString::fromLatin1(row.iconName))) << row.iconName;
  }
}

// The figures keep their status hints' keys as data; each has its text, or
// the status bar would show the key itself.
TEST(ToolTable, TheFiguresStatusHintKeysHaveEnglishTexts) {
  const std::string oldDir = pixmora::ProgramDir;
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  pixmora::TLang english;
  {
    test_support::RecordingBoxes boxes;
    english.Load(QStringLiteral("English"));
  }
  // Once loaded, the texts are in the object, so the folder can be put back before the checks.
  pixmora::ProgramDir = oldDir;
  // The list's type is spelled out so that the four objects are all taken as their common base,
  // which holds the two hint keys.
  for (const P_elpse* figure :
       std::initializer_list<const P_elpse*>{&circle_tool, &circlef_tool, &ellipse_tool, &ellipsef_tool})
    for (const char* key : {figure->HintBefore, figure->HintAfter})
      EXPECT_TRUE(english.LangKeys.contains(QString::fromLatin1(key))) << figure->IconName << " " << key;
}

TEST(ToolTable, EveryObjectIsFoundByTheNameOfItsDefinition) {
  // Compares the objects themselves, so tools that share an icon name, such as brush_crc1_tool and
  // brush_box1_tool, must still be told apart.
  for (const TableRow& row : kTable) EXPECT_EQ(ToolNamed(row.object), row.tool) << row.object;
  // An unknown or empty name gives null and not some default tool, so callers can test the result.
  EXPECT_EQ(ToolNamed("no_such_tool"), nullptr);
  EXPECT_EQ(ToolNamed(""), nullptr);
}

// The shell's tests build the palette from a copy of the order; it must be
// the table's, and every variant must name a tool.
TEST(ToolTable, ThePaletteOrderIsTheStartupPalette) {
  const std::vector<pixmora::TPaletteGroupEntry> expected = pixmora::StartupPaletteOrder();
  const std::vector<PaletteGroup>& order = PaletteOrder();
  // Both lists are indexed together below, so a difference in length has to end the test here; the
  // same holds for the variants of each group.
  ASSERT_EQ(order.size(), expected.size());
  for (std::size_t g = 0; g < order.size(); ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(order[g].hotKey, expected[g].hotKey);
    EXPECT_EQ(order[g].groupIndex, expected[g].groupIndex);
    EXPECT_EQ(order[g].columns, expected[g].columns);
    // The shell's copy holds Qt strings and the table holds standard ones, so the copy's side is
    // converted for each comparison.
    EXPECT_EQ(order[g].altTool, expected[g].altTool.toStdString());
    ASSERT_EQ(order[g].variants.size(), expected[g].variants.size());
    for (std::size_t v = 0; v < order[g].variants.size(); ++v) {
      EXPECT_EQ(order[g].variants[v].glyph, expected[g].variants[v].glyph.toStdString());
      EXPECT_EQ(order[g].variants[v].tool, expected[g].variants[v].tool.toStdString());
      // Two equal lists could share the same misspelt name; looking each one up shows that it
      // leads to a tool.
      EXPECT_NE(ToolNamed(order[g].variants[v].tool), nullptr) << order[g].variants[v].tool;
    }
  }
}

TEST(ToolTable, ALaterLayerAddsItsToolsAndVariants) {
  // A table of its own, so that the registrations below do not reach the table the rest of the
  // program uses.
  ToolTable table;
  // A local object, so the table may keep its address but never own it.
  P_icon layerTool({.IconName = "LayerTool"});
  P_icon other;
  EXPECT_TRUE(table.RegisterTool("layer_tool", &layerTool));
  EXPECT_EQ(table.ToolNamed("layer_tool"), &layerTool);
  // A taken name keeps its tool, the table's own or a registered one.
  EXPECT_FALSE(table.RegisterTool("layer_tool", &other));
  EXPECT_FALSE(table.RegisterTool("line_tool", &other));
  EXPECT_EQ(table.ToolNamed("layer_tool"), &layerTool);
  EXPECT_EQ(table.ToolNamed("line_tool"), &line_tool);
  EXPECT_FALSE(table.RegisterTool("null_tool", nullptr));
  // The refused null must not reserve the name either.
  EXPECT_EQ(table.ToolNamed("null_tool"), nullptr);

  // A variant joins the group of the tool it names, at its end.
  const std::size_t groups = table.PaletteOrder().size();
  EXPECT_TRUE(table.AddPaletteVariant("box_sqr_tool", {"LAYER1", "layer_tool"}));
  // Group 4 holds the four box tools, so the addition makes five. The reference is last used
  // before AddPaletteGroup below, since a longer vector may move its groups and leave it dangling.
  const PaletteGroup& rect = table.PaletteOrder()[4];
  ASSERT_EQ(rect.variants.size(), 5u);
  EXPECT_EQ(rect.variants.back().tool, "layer_tool");
  // The first argument has to be a tool already in some group; otherwise there is no group to
  // join, and the call returns false.
  EXPECT_FALSE(table.AddPaletteVariant("no_such_tool", {"LAYER2", "layer_tool"}));
  // A group of its own goes last.
  table.AddPaletteGroup({{{"LAYER3", "layer_tool"}}, 'I', 1, 8, ""});
  ASSERT_EQ(table.PaletteOrder().size(), groups + 1);
  EXPECT_EQ(table.PaletteOrder().back().hotKey, 'I');
  EXPECT_EQ(table.ToolNamed(table.PaletteOrder().back().variants[0].tool), &layerTool);
  // The program's table is another one.
  EXPECT_EQ(ToolNamed("layer_tool"), nullptr);
  // The same group in the shared table still has its four variants.
  EXPECT_EQ(PaletteOrder()[4].variants.size(), 4u);
}

TEST(ToolTable, TheGridToolsBarIsTheGridBar) {
  // grid_tool is the program's own object and the table test expects its Clicks to be 0, so the
  // value is saved here and put back at the end.
  const std::int32_t clicks = grid_tool.Clicks;
  grid_tool.Clicks = 1;
  // The bar's state is read from the tool's Clicks each time and not kept separately, so setting
  // the field is enough to turn it on or off.
  EXPECT_TRUE(GridBarOn());
  grid_tool.Clicks = 0;
  EXPECT_FALSE(GridBarOn());
  grid_tool.Clicks = clicks;
}

// Tool code relies on these base classes for shared behaviour. A cast gives null when an object no
// longer derives from the class named, so moving a tool to another base shows up here.
TEST(ToolTable, ClassesDeriveAsTheToolsBuildOnEachOther) {
  EXPECT_NE(dynamic_cast<P_line*>(&line_cont_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_spline*>(&spline_cont_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_fill_draw*>(&cut_draw_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_filled*>(&cut_poly_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_fill*>(&cut_wand_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_bend_brush*>(&shear_brush_LnR_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_resize*>(&resize_spray_tool), nullptr);
  EXPECT_NE(dynamic_cast<P_stretch_brush*>(&stretch_brush_Y_tool), nullptr);
  // The commands have different types, so each is first taken as P_icon to fit into one list; the
  // dynamic_cast then looks at the real object at run time.
  for (P_icon* command : {static_cast<P_icon*>(&brush_crc_tool), static_cast<P_icon*>(&brush_box4_tool),
                          static_cast<P_icon*>(&clear_tool), static_cast<P_icon*>(&brush_resize_tool)})
    EXPECT_NE(dynamic_cast<P_func*>(command), nullptr) << command->IconName;
}

TEST(ToolTable, TheBrushResizerLauncherStartsAtTheRoundResizer) {
  // This reads the program's own object, so it holds only as long as no earlier test in the same
  // run has changed Target. The round resizer is the one expected, not resize_box_brush_tool.
  EXPECT_EQ(brush_resize_tool.Target, &resize_crc_brush_tool);
}

TEST(ToolTable, CursorSlotsNameTheirPictures) {
  // The names are an array that starts at FirstToolCursor, so a cursor's number less that start is
  // its index. Inserting a name or renumbering a cursor shifts this pairing, and EXPECT_STREQ
  // compares the text and not the address.
  EXPECT_STREQ(ToolCursorNames[crToolCross - FirstToolCursor], "CROSS");
  EXPECT_STREQ(ToolCursorNames[crFill - FirstToolCursor], "FILL");
  EXPECT_STREQ(ToolCursorNames[crPipette - FirstToolCursor], "PIPETTE");
  EXPECT_STREQ(ToolCursorNames[crClosedHand - FirstToolCursor], "CLOSHAND");
  // Ties the constants to the numbers in the table above: crFill must be -55 and crMoveHand -53.
  EXPECT_EQ(fill_solid_tool.Cursor, crFill);
  EXPECT_EQ(move_tool.Cursor, crMoveHand);
}

}  // namespace
}  // namespace tools::tool_table_test
