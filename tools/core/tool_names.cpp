/*
 * Turns a tool's name, as written in data, into a pointer to its one global object. The lookup
 * walks a fixed table and hands back a pointer the caller does not own.
 */
#include "tools/core/tool_names.h"

#include "tools/core/tool_objects.h"

namespace tools {

namespace {

struct NamedTool {
  // Views a string literal, which lives as long as the program.
  std::string_view name;
  P_icon* tool;
};

// Each object defined in tool_objects.cpp has a row here, and nothing checks that this stays so. A
// new tool without its row still compiles, but ToolNamed returns null for it, and SelectTool
// returns at once on null, so the tool would silently never be selected by name.
const NamedTool Named[] = {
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

}  // namespace

P_icon* ToolNamed(std::string_view name) {
  // The match is exact, with case and full length: "brush_crc_tool" is found at the 22nd row,
  // after 21 failed comparisons, while "brush_crc" or "Brush_crc_tool" runs to the end. Were a
  // name listed twice, the first row would win.
  for (const NamedTool& t : Named)
    if (t.name == name) return t.tool;
  // An empty name ends here too, as no row has one.
  return nullptr;
}

}  // namespace tools
