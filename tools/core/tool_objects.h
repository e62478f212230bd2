// Every tool object of the program, with the values its definition gives;
// each family's classes live in its own header, included here so the
// palette and the shell can name all of them.
#pragma once

#include "tools/bend.h"
#include "tools/box.h"
#include "tools/brush_resize.h"
#include "tools/clone.h"
#include "tools/core/tool.h"
#include "tools/cut.h"
#include "tools/ellipse.h"
#include "tools/fill.h"
#include "tools/filled.h"
#include "tools/grid.h"
#include "tools/line.h"
#include "tools/move.h"
#include "tools/pen.h"
#include "tools/pick.h"
#include "tools/presets.h"
#include "tools/spray.h"
#include "tools/stretch.h"
#include "tools/text.h"

namespace tools {

// Declares one shared object per tool; the address serves as identity, as when the cut code
// compares CurrentTool with cut_resize_tool or hands pen_disc_tool to SelectTool.
extern P_bend_brush_UnD bend_brush_UnD_tool;
extern P_bend_brush_LnR bend_brush_LnR_tool;
extern P_box_sqr box_sqr_tool;
extern P_box_sqrf box_sqrf_tool;
extern P_box_rect box_rect_tool;
extern P_box_rectf box_rectf_tool;
extern P_circle circle_tool;
extern P_circlef circlef_tool;
extern P_ellipse ellipse_tool;
extern P_ellipsef ellipsef_tool;
extern P_clone clone_tool;
extern P_cut_box cut_box_tool;
// One click is enough: BeginCut sets the far corner from the size fields and returns false. Width
// 384 clicked at x = 10 ends at 393, or at 299 on an image 300 wide.
extern P_cut_resize cut_resize_tool;
// FinishOutline clears OwnStep before the pen is selected; left set, a later Deactivate would undo
// a finished cut.
extern P_cut_draw cut_draw_tool;
extern P_cut_poly cut_poly_tool;
extern P_cut_wand cut_wand_tool;
// A right-button cut of a marked region borrows this object's FillRegion to paint the background
// colour, with Tint set to 0 for the call and restored afterwards.
extern P_fill_solid fill_solid_tool;
extern P_fill_pattern fill_pattern_tool;
extern P_fill_pos fill_pos_tool;
extern P_fill_draw fill_draw_tool;
extern P_fill_poly fill_poly_tool;
extern P_brush_crc brush_crc_tool;
extern P_brush_crc1 brush_crc1_tool;
extern P_brush_crc2 brush_crc2_tool;
extern P_brush_crc3 brush_crc3_tool;
extern P_brush_crc4 brush_crc4_tool;
extern P_brush_box brush_box_tool;
extern P_brush_box1 brush_box1_tool;
extern P_brush_box2 brush_box2_tool;
extern P_brush_box3 brush_box3_tool;
extern P_brush_box4 brush_box4_tool;
extern P_clear clear_tool;
extern P_get_col get_col_tool;
extern P_ch_col ch_col_tool;
extern P_gridpos gridpos_tool;
extern P_grid grid_tool;
extern P_icon idle_tool;
extern P_line line_tool;
extern P_line_cont line_cont_tool;
extern P_spline spline_tool;
extern P_spline_cont spline_cont_tool;
extern P_move move_tool;
extern P_pen_one pen_one_tool;
extern P_pen_cont pen_cont_tool;
// Becomes current after a cut into the user brush; it is selected last, once the brush pixels, hot
// spot and cursor are set.
extern P_pen_disc pen_disc_tool;
extern P_resize_crc_brush resize_crc_brush_tool;
extern P_resize_box_brush resize_box_brush_tool;
extern P_resize_spray resize_spray_tool;
extern P_rotate_brush rotate_brush_tool;
extern P_shear_brush_UnD shear_brush_UnD_tool;
extern P_shear_brush_LnR shear_brush_LnR_tool;
extern P_spray spray_tool;
extern P_airbrush airbrush_tool;
extern P_stretch_brush stretch_brush_tool;
extern P_stretch_brush_X stretch_brush_X_tool;
extern P_stretch_brush_Y stretch_brush_Y_tool;
extern P_text text_tool;
extern P_brush_resize brush_resize_tool;

}  // namespace tools
