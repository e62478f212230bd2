/*
 * Defines the program's tool objects as globals, each with its settings, and gathers them into one
 * table that finds a tool by name and holds the palette's layout. The palette refers to tools by
 * name alone, so a name in StartupPalette has to match an entry of ProgramTools exactly. The table
 * is built on the first call to TheToolTable, and the free functions at the end forward to that
 * one object, so later registrations are seen by all callers. Start-up of this file also hands
 * grid_tool to SetGridBarTool, placed below the tool's definition so that the tool is already
 * constructed.
 */
#include "tools/tool_table.h"

#include <algorithm>
#include <initializer_list>

#include "app/document/tool_codes.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"

namespace tools {

// Each definition names just the settings that differ from the defaults; a field left out keeps
// its default. Designated initializers must follow the order in which the fields are declared, so
// a new field goes in at its declared place or the line does not compile. The bend, rotate, shear
// and stretch tools share help context 1200 and have no place in StartupPalette; they are found by
// name.
P_bend_brush_UnD bend_brush_UnD_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 1200, .IconName = "BendUDBr"});
P_bend_brush_LnR bend_brush_LnR_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 1200, .IconName = "BendLRBr"});
// The four box tools differ in type and icon alone; their settings are kept identical, so a change
// to one normally belongs in all four.
P_box_sqr box_sqr_tool(
    {.TakesUndo = true, .EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2400, .IconName = "BoxSqrIcon"});
P_box_sqrf box_sqrf_tool(
    {.TakesUndo = true, .EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2400, .IconName = "BoxSqrfIcon"});
P_box_rect box_rect_tool(
    {.TakesUndo = true, .EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2400, .IconName = "BoxRectIcon"});
P_box_rectf box_rectf_tool(
    {.TakesUndo = true, .EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2400, .IconName = "BoxRectfIcon"});
P_circle circle_tool({.EdgeMode = pixmora::emClampedAwaitingClicks,
                      .HelpContext = 2500,
                      .OptionBar = "CIRCLEBAR",
                      .IconName = "CircleIcon"});
P_circlef circlef_tool({.EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2500, .IconName = "CirclefIcon"});
P_ellipse ellipse_tool({.EdgeMode = pixmora::emClampedAwaitingClicks,
                        .HelpContext = 2500,
                        .OptionBar = "ELLIPSEBAR",
                        .IconName = "EllipseIcon"});
P_ellipsef ellipsef_tool({.EdgeMode = pixmora::emClampedAwaitingClicks,
                          .HelpContext = 2500,
                          .IconName = "EllipsefIcon"});
P_clone clone_tool({.TakesUndo = true,
                    .EdgeMode = pixmora::emClampedInSequence,
                    .HelpContext = 2700,
                    .OptionBar = "CLONEBAR",
                    .IconName = "CloneIcon"});
// All five cut tools turn ClearsSelection off and take undo, and a new one should do the same to
// behave like its neighbours. The two rectangular ones also set EdgeMode, which the freehand,
// polygon and wand tools leave at its default.
P_cut_box cut_box_tool({.Flags = 1,
                        .TakesUndo = true,
                        .ClearsSelection = false,
                        .EdgeMode = pixmora::emClampedInSequence,
                        .HelpContext = 3000,
                        .IconName = "CutRectIcon"});
P_cut_resize cut_resize_tool({.Flags = 1,
                              .TakesUndo = true,
                              .ClearsSelection = false,
                              .EdgeMode = pixmora::emClampedInSequence,
                              .HelpContext = 3000,
                              .OptionBar = "CUTBAR",
                              .Clicks = 1,
                              .IconName = "CutPredefRectIcon"});
P_cut_draw cut_draw_tool(
    {.Flags = 1, .TakesUndo = true, .ClearsSelection = false, .HelpContext = 3000, .IconName = "CutFhandIcon"});
P_cut_poly cut_poly_tool(
    {.Flags = 1, .TakesUndo = true, .ClearsSelection = false, .HelpContext = 3000, .IconName = "CutPolygonIcon"});
// Unlike the other cut tools the wand opts out of grid snapping, as the solid and pattern fills
// and the colour pickers do, so the pixel clicked is not shifted to a grid point.
P_cut_wand cut_wand_tool({.Flags = 1,
                          .TakesUndo = true,
                          .ClearsSelection = false,
                          .SnapsToGrid = false,
                          .HelpContext = 3000,
                          .OptionBar = "WANDBAR",
                          .Clicks = 1,
                          .IconName = "CutWandIcon",
                          .Cursor = crWand});
P_fill_solid fill_solid_tool({.TakesUndo = true,
                              .SnapsToGrid = false,
                              .HelpContext = 2800,
                              .OptionBar = "SFILLBAR",
                              .Clicks = 1,
                              .IconName = "SolidFillIcon",
                              .Cursor = crFill});
P_fill_pattern fill_pattern_tool({.TakesUndo = true,
                                  .SnapsToGrid = false,
                                  .HelpContext = 2800,
                                  .OptionBar = "PFILLBAR",
                                  .Clicks = 1,
                                  .IconName = "PatFillIcon",
                                  .Cursor = crFill});
// Has neither an icon nor a palette entry; it is reached through its name or the object itself.
P_fill_pos fill_pos_tool({.Flags = 1, .Clicks = 1});
P_fill_draw fill_draw_tool({.TakesUndo = true, .HelpContext = 2600, .IconName = "ShapefIcon"});
P_fill_poly fill_poly_tool({.TakesUndo = true, .HelpContext = 2600, .IconName = "PolygonfIcon"});
// The numbered presets of the round and the box brush reuse the same icon names: brush_crc1_tool
// and brush_box1_tool both say "1x1". IconName therefore cannot identify a tool; use the table's
// name for that. The palette tells the two apart by its own glyphs, BRUSH11 and BRUSH21.
P_brush_crc brush_crc_tool({.Flags = 4, .IconName = "CircBrushIcon"});
P_brush_crc1 brush_crc1_tool({.Flags = 4, .IconName = "1x1"});
P_brush_crc2 brush_crc2_tool({.Flags = 4, .IconName = "3x3"});
P_brush_crc3 brush_crc3_tool({.Flags = 4, .IconName = "11x11"});
P_brush_crc4 brush_crc4_tool({.Flags = 4, .IconName = "21x21"});
P_brush_box brush_box_tool({.Flags = 4, .IconName = "RectBrushIcon"});
P_brush_box1 brush_box1_tool({.Flags = 4, .IconName = "1x1"});
P_brush_box2 brush_box2_tool({.Flags = 4, .IconName = "3x3"});
P_brush_box3 brush_box3_tool({.Flags = 4, .IconName = "11x11"});
P_brush_box4 brush_box4_tool({.Flags = 4, .IconName = "21x21"});
P_clear clear_tool({.Flags = 4, .TakesUndo = true, .HelpContext = 3700, .IconName = "ClrImageIcon"});
P_get_col get_col_tool({.Flags = 1,
                        .ClearsSelection = false,
                        .SnapsToGrid = false,
                        .HelpContext = 3200,
                        .Clicks = 1,
                        .IconName = "GetColIcon",
                        .Cursor = crPipette});
P_ch_col ch_col_tool({.TakesUndo = true,
                      .ClearsSelection = false,
                      .SnapsToGrid = false,
                      .HelpContext = 3300,
                      .OptionBar = "CHBAR",
                      .Clicks = 1,
                      .IconName = "ChangeColIcon",
                      .Cursor = crPipette});
// Like fill_pos_tool, a helper without an icon or a palette entry. It shares help context 3400
// with grid_tool.
P_gridpos gridpos_tool({.Flags = 1, .SnapsToGrid = false, .HelpContext = 3400, .Clicks = 1});
P_grid grid_tool({.Flags = 8, .HelpContext = 3400, .OptionBar = "xxx", .Clicks = 0, .IconName = "GridIcon"});
P_line line_tool({.TakesUndo = true,
                  .EdgeMode = pixmora::emClampedAwaitingClicks,
                  .HelpContext = 2200,
                  .OptionBar = "LINEBAR",
                  .IconName = "SingleLineIcon"});
P_line_cont line_cont_tool({.TakesUndo = true,
                            .EdgeMode = pixmora::emClampedAwaitingClicks,
                            .HelpContext = 2200,
                            .OptionBar = "LINEBAR",
                            .IconName = "ContLineIcon"});
// Both curve tools ask for three clicks and share CURVEBAR, just as the two line tools share
// LINEBAR; renaming a bar means changing both definitions of the pair.
P_spline spline_tool({.TakesUndo = true,
                      .EdgeMode = pixmora::emClampedAwaitingClicks,
                      .HelpContext = 2300,
                      .OptionBar = "CURVEBAR",
                      .Clicks = 3,
                      .IconName = "SingleCurveIcon"});
P_spline_cont spline_cont_tool({.TakesUndo = true,
                                .EdgeMode = pixmora::emClampedAwaitingClicks,
                                .HelpContext = 2300,
                                .OptionBar = "CURVEBAR",
                                .Clicks = 3,
                                .IconName = "ContCurveIcon"});
P_move move_tool({.ClearsSelection = false, .HelpContext = 3800, .IconName = "MoveSelIcon", .Cursor = crMoveHand});
P_pen_one pen_one_tool({.TakesUndo = true,
                        .EdgeMode = pixmora::emClampedAwaitingClicks,
                        .HelpContext = 2100,
                        .IconName = "SingleFhandIcon"});
P_pen_cont pen_cont_tool({.TakesUndo = true,
                          .EdgeMode = pixmora::emClampedAwaitingClicks,
                          .HelpContext = 2100,
                          .IconName = "ContFhandIcon"});
P_pen_disc pen_disc_tool(
    {.TakesUndo = true, .EdgeMode = pixmora::emClampedAwaitingClicks, .HelpContext = 2100, .IconName = "DotFhandIcon"});
// The three resize tools share the ResizeBr icon. The help context separates them: 2000 for the
// two brush shapes, 2900 for the spray, the same number as the spray and airbrush tools use.
P_resize_crc_brush resize_crc_brush_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 2000, .IconName = "ResizeBr"});
P_resize_box_brush resize_box_brush_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 2000, .IconName = "ResizeBr"});
P_resize_spray resize_spray_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 2900, .IconName = "ResizeBr"});
P_rotate_brush rotate_brush_tool({.Flags = 1,
                                  .EdgeMode = pixmora::emClampedInSequence,
                                  .HelpContext = 1200,
                                  .IconName = "Rotate",
                                  .Cursor = crRotate});
P_shear_brush_UnD shear_brush_UnD_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 1200, .IconName = "ShearUDBr"});
P_shear_brush_LnR shear_brush_LnR_tool(
    {.Flags = 1, .EdgeMode = pixmora::emClampedInSequence, .HelpContext = 1200, .IconName = "ShearLRBr"});
P_spray spray_tool(
    {.TakesUndo = true, .HelpContext = 2900, .OptionBar = "SPRAYBAR", .IconName = "SprayIcon", .Cursor = crSpray});
P_airbrush airbrush_tool({.TakesUndo = true,
                          .HelpContext = 2900,
                          .OptionBar = "AIRBRUSHBAR",
                          .IconName = "ABrushIcon",
                          .Cursor = crAirbrush});
P_stretch_brush stretch_brush_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchBr"});
P_stretch_brush_X stretch_brush_X_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchXBr"});
P_stretch_brush_Y stretch_brush_Y_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchYBr"});
// The help context equals TTextForm::HelpContextNumber, so the tool and its dialog lead to the
// same topic; change the two together.
P_text text_tool({.Flags = 2, .ClearsSelection = false, .HelpContext = 3100, .IconName = "TextIcon"});
// Takes the address of resize_crc_brush_tool, so it stays below that definition: objects in one
// file are constructed from top to bottom, and the target is then complete when this constructor
// runs. It has no icon and appears in the palette only as the brush group's right-click tool.
P_brush_resize brush_resize_tool({.Flags = 4}, &resize_crc_brush_tool);

namespace {

// The key is the variable's own name written out as text; nothing ties the two together, so rename
// both at once. Only addresses are stored, which lets the table be built during start-up even
// before a tool's constructor has run. A tool defined above but not listed here cannot be found by
// name.
std::vector<ToolTable::NamedTool> ProgramTools() {
  return {
      {"bend_brush_UnD_tool", &bend_brush_UnD_tool},
      {"bend_brush_LnR_tool", &bend_brush_LnR_tool},
      {"box_sqr_tool", &box_sqr_tool},
      {"box_sqrf_tool", &box_sqrf_tool},
      {"box_rect_tool", &box_rect_tool},
      {"box_rectf_tool", &box_rectf_tool},
      {"circle_tool", &circle_tool},
      {"circlef_tool", &circlef_tool},
      {"ellipse_tool", &ellipse_tool},
      {"ellipsef_tool", &ellipsef_tool},
      {"clone_tool", &clone_tool},
      {"cut_box_tool", &cut_box_tool},
      {"cut_resize_tool", &cut_resize_tool},
      {"cut_draw_tool", &cut_draw_tool},
      {"cut_poly_tool", &cut_poly_tool},
      {"cut_wand_tool", &cut_wand_tool},
      {"fill_solid_tool", &fill_solid_tool},
      {"fill_pattern_tool", &fill_pattern_tool},
      {"fill_pos_tool", &fill_pos_tool},
      {"fill_draw_tool", &fill_draw_tool},
      {"fill_poly_tool", &fill_poly_tool},
      {"brush_crc_tool", &brush_crc_tool},
      {"brush_crc1_tool", &brush_crc1_tool},
      {"brush_crc2_tool", &brush_crc2_tool},
      {"brush_crc3_tool", &brush_crc3_tool},
      {"brush_crc4_tool", &brush_crc4_tool},
      {"brush_box_tool", &brush_box_tool},
      {"brush_box1_tool", &brush_box1_tool},
      {"brush_box2_tool", &brush_box2_tool},
      {"brush_box3_tool", &brush_box3_tool},
      {"brush_box4_tool", &brush_box4_tool},
      {"clear_tool", &clear_tool},
      {"get_col_tool", &get_col_tool},
      {"ch_col_tool", &ch_col_tool},
      {"gridpos_tool", &gridpos_tool},
      {"grid_tool", &grid_tool},
      {"idle_tool", &idle_tool},
      {"line_tool", &line_tool},
      {"line_cont_tool", &line_cont_tool},
      {"spline_tool", &spline_tool},
      {"spline_cont_tool", &spline_cont_tool},
      {"move_tool", &move_tool},
      {"pen_one_tool", &pen_one_tool},
      {"pen_cont_tool", &pen_cont_tool},
      {"pen_disc_tool", &pen_disc_tool},
      {"resize_crc_brush_tool", &resize_crc_brush_tool},
      {"resize_box_brush_tool", &resize_box_brush_tool},
      {"resize_spray_tool", &resize_spray_tool},
      {"rotate_brush_tool", &rotate_brush_tool},
      {"shear_brush_UnD_tool", &shear_brush_UnD_tool},
      {"shear_brush_LnR_tool", &shear_brush_LnR_tool},
      {"spray_tool", &spray_tool},
      {"airbrush_tool", &airbrush_tool},
      {"stretch_brush_tool", &stretch_brush_tool},
      {"stretch_brush_X_tool", &stretch_brush_X_tool},
      {"stretch_brush_Y_tool", &stretch_brush_Y_tool},
      {"text_tool", &text_tool},
      {"brush_resize_tool", &brush_resize_tool},
  };
}

// Supplies the usual four columns and an empty right-click tool, so that most rows below need only
// variants, key and group index.
PaletteGroup Group(std::initializer_list<PaletteVariant> variants, int hotKey, int groupIndex, int columns = 4,
                   std::string altTool = {}) {
  return PaletteGroup{variants, hotKey, groupIndex, columns, std::move(altTool)};
}

// The order here is the order in the palette. Ten brushes in five columns make two rows, round
// ones first and boxes second; the five cut tools need five columns to fit in one row, where the
// default four would push the wand onto a second. Hot keys must stay distinct: plain 'C' belongs
// to the circles, so clear adds Shift and Ctrl. The grid and clear entries carry group indexes of
// their own, which keeps them apart from the drawing tools.
std::vector<PaletteGroup> StartupPalette() {
  return {
      Group({{"BRUSH1", "brush_crc_tool"},
             {"BRUSH11", "brush_crc1_tool"},
             {"BRUSH12", "brush_crc2_tool"},
             {"BRUSH13", "brush_crc3_tool"},
             {"BRUSH14", "brush_crc4_tool"},
             {"BRUSH2", "brush_box_tool"},
             {"BRUSH21", "brush_box1_tool"},
             {"BRUSH22", "brush_box2_tool"},
             {"BRUSH23", "brush_box3_tool"},
             {"BRUSH24", "brush_box4_tool"}},
            0, pixmora::PaletteToolGroup, 5, "brush_resize_tool"),
      Group({{"PEN1", "pen_cont_tool"}, {"PEN2", "pen_disc_tool"}, {"PEN3", "pen_one_tool"}}, 'P',
            pixmora::PaletteToolGroup),
      Group({{"LINE1", "line_tool"}, {"LINE2", "line_cont_tool"}}, 'L', pixmora::PaletteToolGroup),
      Group({{"SPLINE1", "spline_tool"}, {"SPLINE2", "spline_cont_tool"}}, 'U', pixmora::PaletteToolGroup),
      Group({{"RECT1", "box_rectf_tool"},
             {"RECT2", "box_rect_tool"},
             {"RECT3", "box_sqrf_tool"},
             {"RECT4", "box_sqr_tool"}},
            'R', pixmora::PaletteToolGroup),
      Group({{"CRC1", "circle_tool"}, {"CRC2", "circlef_tool"}, {"CRC3", "ellipse_tool"}, {"CRC4", "ellipsef_tool"}},
            'C', pixmora::PaletteToolGroup),
      Group({{"FILLDRAW", "fill_draw_tool"}, {"FILLPOLY", "fill_poly_tool"}}, 'D', pixmora::PaletteToolGroup),
      Group({{"SPRAY1", "spray_tool"}, {"SPRAY2", "airbrush_tool"}}, 'S', pixmora::PaletteToolGroup),
      Group({{"FILL1", "fill_solid_tool"}, {"FILL2", "fill_pattern_tool"}}, 'F', pixmora::PaletteToolGroup),
      Group({{"TEXT", "text_tool"}}, 'T', pixmora::PaletteToolGroup),
      Group({{"CUT1", "cut_box_tool"},
             {"CUT2", "cut_resize_tool"},
             {"CUT3", "cut_draw_tool"},
             {"CUT4", "cut_poly_tool"},
             {"CUT5", "cut_wand_tool"}},
            'B', pixmora::PaletteToolGroup, 5),
      Group({{"CLONE", "clone_tool"}}, 'O', pixmora::PaletteToolGroup),
      Group({{"GETCOL", "get_col_tool"}}, 'G', pixmora::PaletteToolGroup),
      Group({{"CHCOL", "ch_col_tool"}}, 'H', pixmora::PaletteToolGroup),
      Group({{"GRID", "grid_tool"}}, pixmora::hkShift | '3', pixmora::PaletteGridGroup),
      Group({{"MOVE", "move_tool"}}, 'V', pixmora::PaletteToolGroup),
      Group({{"CLEAR", "clear_tool"}}, pixmora::hkShift | pixmora::hkCtrl | 'C', pixmora::PalettePushButton),
  };
}

// The grid tool's bar is the grid bar; it shows while the grid is on.
[[maybe_unused]] const bool GridBarInstalled = (SetGridBarTool(&grid_tool), true);

}  // namespace

ToolTable::ToolTable() : named_(ProgramTools()), palette_(StartupPalette()) {}

// A linear scan with an exact, case-sensitive match. The result points at the tool itself, not
// into the vector, so it stays good when later registrations make the vector grow.
P_icon* ToolTable::ToolNamed(std::string_view name) const {
  for (const NamedTool& t : named_)
    if (t.name == name) return t.tool;
  return nullptr;
}

bool ToolTable::RegisterTool(std::string_view name, P_icon* tool) {
  // Refusing a known name keeps names unique, so a later layer cannot replace a tool: registering
  // "line_tool" again returns false and the first one stays.
  if (!tool || ToolNamed(name)) return false;
  // The name is copied, so the caller's string may be temporary. The tool is not: the table keeps
  // the bare pointer and never deletes it, so the object must outlive the table's use.
  named_.push_back({std::string(name), tool});
  return true;
}

// The group is stored as given, without looking up its tool names. Growing the vector can move its
// elements, so references to groups taken from PaletteOrder must not be kept across this call.
void ToolTable::AddPaletteGroup(PaletteGroup group) { palette_.push_back(std::move(group)); }

// Looks through the groups in palette order and stops at the first whose variants include inGroup.
// With "pen_one_tool" the new variant becomes the fourth of the pen group. A right-click tool does
// not count as a member, so "brush_resize_tool" finds no group and gives false.
bool ToolTable::AddPaletteVariant(std::string_view inGroup, PaletteVariant variant) {
  for (PaletteGroup& g : palette_)
    if (std::any_of(g.variants.begin(), g.variants.end(), [&](const PaletteVariant& v) { return v.tool == inGroup; })) {
      // Appending may move the group's variants, but the loop returns at once, so no stale
      // iterator is used.
      g.variants.push_back(std::move(variant));
      return true;
    }
  return false;
}

// A local static is built on first use, so another file's start-up code can register tools without
// depending on the order in which files are initialized.
ToolTable& TheToolTable() {
  static ToolTable table;
  return table;
}

P_icon* ToolNamed(std::string_view name) { return TheToolTable().ToolNamed(name); }
bool RegisterTool(std::string_view name, P_icon* tool) { return TheToolTable().RegisterTool(name, tool); }
const std::vector<PaletteGroup>& PaletteOrder() { return TheToolTable().PaletteOrder(); }
void AddPaletteGroup(PaletteGroup group) { TheToolTable().AddPaletteGroup(std::move(group)); }
bool AddPaletteVariant(std::string_view inGroup, PaletteVariant variant) {
  return TheToolTable().AddPaletteVariant(inGroup, std::move(variant));
}

}  // namespace tools
