/*
 * Defines the one object of each tool with the values that steer it. The objects have static
 * storage, so the tool manager, the palette's groups and the name table can keep plain pointers,
 * compare tools by address and never delete them. SelectTool reads Flags to choose between a
 * command, a toggle and an ordinary switch, then passes the help context, hint and cursor of an
 * ordinary tool to the host. A field left out keeps the default of its struct, and those named
 * must stay in the order the struct declares them, or the initializer does not compile.
 */
#include "tools/core/tool_objects.h"

namespace tools {

P_bend_brush_UnD bend_brush_UnD_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 1200, .IconName = "BendUDBr"});
P_bend_brush_LnR bend_brush_LnR_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 1200, .IconName = "BendLRBr"});
// TakesUndo ties a tool to the undo engine: when SelectTool leaves it while ClickStage is not
// csNone, the manager calls UndoStep on the current image. Set it only for a tool that has
// recorded its own step by then, or the step taken back would be an earlier one.
P_box_sqr box_sqr_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2400, .IconName = "BoxSqrIcon"});
P_box_sqrf box_sqrf_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2400, .IconName = "BoxSqrfIcon"});
P_box_rect box_rect_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2400, .IconName = "BoxRectIcon"});
P_box_rectf box_rectf_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2400, .IconName = "BoxRectfIcon"});
P_circle circle_tool({.EdgeMode = 1, .HelpContext = 2500, .OptionBar = "CIRCLEBAR", .IconName = "CircleIcon"});
P_circlef circlef_tool({.EdgeMode = 1, .HelpContext = 2500, .IconName = "CirclefIcon"});
P_ellipse ellipse_tool({.EdgeMode = 1, .HelpContext = 2500, .OptionBar = "ELLIPSEBAR", .IconName = "EllipseIcon"});
P_ellipsef ellipsef_tool({.EdgeMode = 1, .HelpContext = 2500, .IconName = "EllipsefIcon"});
P_clone clone_tool(
    {.TakesUndo = true, .EdgeMode = 2, .HelpContext = 2700, .OptionBar = "CLONEBAR", .IconName = "CloneIcon"});
P_cut_box cut_box_tool({.Flags = 1,
                        .TakesUndo = true,
                        .ClearsSelection = false,
                        .EdgeMode = 2,
                        .HelpContext = 3000,
                        .IconName = "CutRectIcon"});
P_cut_resize cut_resize_tool({.Flags = 1,
                              .TakesUndo = true,
                              .ClearsSelection = false,
                              .EdgeMode = 2,
                              .HelpContext = 3000,
                              .OptionBar = "CUTBAR",
                              .Clicks = 1,
                              .IconName = "CutPredefRectIcon"});
P_cut_draw cut_draw_tool(
    {.Flags = 1, .TakesUndo = true, .ClearsSelection = false, .HelpContext = 3000, .IconName = "CutFhandIcon"});
P_cut_poly cut_poly_tool(
    {.Flags = 1, .TakesUndo = true, .ClearsSelection = false, .HelpContext = 3000, .IconName = "CutPolygonIcon"});
// Cursor is a slot of the screen's cursor table, and its name is found by subtracting
// FirstToolCursor: -49 - (-59) = 10, and ToolCursorNames[10] is "WAND". A value outside -59 .. -44
// has no entry in that array.
P_cut_wand cut_wand_tool({.Flags = 1,
                          .TakesUndo = true,
                          .ClearsSelection = false,
                          .SnapsToGrid = false,
                          .HelpContext = 3000,
                          .OptionBar = "WANDBAR",
                          .Clicks = 1,
                          .IconName = "CutWandIcon",
                          .Cursor = -49});
// Slot -55 gives index 4, "FILL", for both this tool and fill_pattern_tool.
P_fill_solid fill_solid_tool({.TakesUndo = true,
                              .SnapsToGrid = false,
                              .HelpContext = 2800,
                              .OptionBar = "SFILLBAR",
                              .Clicks = 1,
                              .IconName = "SolidFillIcon",
                              .Cursor = -55});
P_fill_pattern fill_pattern_tool({.TakesUndo = true,
                                  .SnapsToGrid = false,
                                  .HelpContext = 2800,
                                  .OptionBar = "PFILLBAR",
                                  .Clicks = 1,
                                  .IconName = "PatFillIcon",
                                  .Cursor = -55});
P_fill_pos fill_pos_tool({.Flags = 1, .Clicks = 1});
P_fill_draw fill_draw_tool({.TakesUndo = true, .HelpContext = 2600, .IconName = "ShapefIcon"});
P_fill_poly fill_poly_tool({.TakesUndo = true, .HelpContext = 2600, .IconName = "PolygonfIcon"});
// For a command with a button, IconName is also the key RunCommands gives to LangText for the
// button's hint. The round and box brushes of one size share a key, such as "1x1", so their hints
// read the same.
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
                        .Cursor = -46});
// Shows the same pipette cursor as get_col_tool (-46, index 13), but sets TakesUndo, so leaving it
// in mid-sequence takes a step back.
P_ch_col ch_col_tool({.TakesUndo = true,
                      .ClearsSelection = false,
                      .SnapsToGrid = false,
                      .HelpContext = 3300,
                      .OptionBar = "CHBAR",
                      .Clicks = 1,
                      .IconName = "ChangeColIcon",
                      .Cursor = -46});
P_gridpos gridpos_tool({.Flags = 1, .SnapsToGrid = false, .HelpContext = 3400, .Clicks = 1});
// For a toggle, the manager uses Clicks as the on/off state, not as a fixed setting. At 0 Toggle
// calls Activate and stores 1; at 1 it calls Deactivate and stores 0. Starting at 1 would make the
// first selection switch it off.
P_grid grid_tool({.Flags = 8, .HelpContext = 3400, .OptionBar = "xxx", .Clicks = 0, .IconName = "GridIcon"});
// A plain P_icon, current before the first selection and while a tool is suspended. The manager
// recognises it by address, so there must be just this one object, and SelectTool keeps it out of
// LastTool.
P_icon idle_tool;
P_line line_tool(
    {.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2200, .OptionBar = "LINEBAR", .IconName = "SingleLineIcon"});
// Names the same option bar as line_tool. On a switch between the two, HideOptionBar receives both
// the old and the new tool, so a host can compare their bars.
P_line_cont line_cont_tool(
    {.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2200, .OptionBar = "LINEBAR", .IconName = "ContLineIcon"});
P_spline spline_tool({.TakesUndo = true,
                      .EdgeMode = 1,
                      .HelpContext = 2300,
                      .OptionBar = "CURVEBAR",
                      .Clicks = 3,
                      .IconName = "SingleCurveIcon"});
P_spline_cont spline_cont_tool({.TakesUndo = true,
                                .EdgeMode = 1,
                                .HelpContext = 2300,
                                .OptionBar = "CURVEBAR",
                                .Clicks = 3,
                                .IconName = "ContCurveIcon"});
P_move move_tool({.ClearsSelection = false, .HelpContext = 3800, .IconName = "MoveSelIcon", .Cursor = -53});
P_pen_one pen_one_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2100, .IconName = "SingleFhandIcon"});
P_pen_cont pen_cont_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2100, .IconName = "ContFhandIcon"});
P_pen_disc pen_disc_tool({.TakesUndo = true, .EdgeMode = 1, .HelpContext = 2100, .IconName = "DotFhandIcon"});
// This and the next two share an icon name; the spray one differs in its help context, 2900
// instead of 2000.
P_resize_crc_brush resize_crc_brush_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 2000, .IconName = "ResizeBr"});
P_resize_box_brush resize_box_brush_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 2000, .IconName = "ResizeBr"});
P_resize_spray resize_spray_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 2900, .IconName = "ResizeBr"});
// SelectTool sets this cursor on every open image view, whereas ResumeTool sets it on the active
// view only.
P_rotate_brush rotate_brush_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 1200, .IconName = "Rotate", .Cursor = -52});
P_shear_brush_UnD shear_brush_UnD_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 1200, .IconName = "ShearUDBr"});
P_shear_brush_LnR shear_brush_LnR_tool({.Flags = 1, .EdgeMode = 2, .HelpContext = 1200, .IconName = "ShearLRBr"});
P_spray spray_tool(
    {.TakesUndo = true, .HelpContext = 2900, .OptionBar = "SPRAYBAR", .IconName = "SprayIcon", .Cursor = -51});
P_airbrush airbrush_tool(
    {.TakesUndo = true, .HelpContext = 2900, .OptionBar = "AIRBRUSHBAR", .IconName = "ABrushIcon", .Cursor = -50});
P_stretch_brush stretch_brush_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchBr"});
P_stretch_brush_X stretch_brush_X_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchXBr"});
P_stretch_brush_Y stretch_brush_Y_tool({.Flags = 1, .HelpContext = 1200, .IconName = "StretchYBr"});
// Flags is a set of bits, tested with & in the manager, so a tool that needs two properties takes
// their values joined with |.
P_text text_tool({.Flags = 2, .ClearsSelection = false, .HelpContext = 3100, .IconName = "TextIcon"});
// Takes a pointer to another tool, not a copy, so both sides refer to the same
// resize_crc_brush_tool that ToolNamed returns.
P_brush_resize brush_resize_tool({.Flags = 4}, &resize_crc_brush_tool);

}  // namespace tools
