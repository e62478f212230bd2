// The start-up palette as the tool table orders it, for the shell's tests and
// the gallery, which run without the tools; the tools' tests check that it
// matches the table.
#pragma once

#include <initializer_list>
#include <vector>

#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"

namespace pixmora {

// Builds one entry from braced name pairs, so that the table below stays readable. The defaults
// suit the common group: the pen entry gives only its three variants, 'P' and the tool group, and
// so gets 4 columns and an empty altTool. The brushes and the cut tools pass 5 columns instead.
inline TPaletteGroupEntry PaletteGroupEntry(std::initializer_list<TPaletteVariantEntry> variants, int hotKey,
                                            int groupIndex, int columns = 4, QString altTool = {}) {
  // The values are positional, so their order here must follow that of TPaletteGroupEntry. altTool
  // is taken by value and moved in, which spares a second copy of the string.
  return TPaletteGroupEntry{variants, hotKey, groupIndex, columns, std::move(altTool)};
}

// Returns a new vector on each call, so a caller may change its copy freely. The order of the
// entries is part of the result, and so is the order of the variants within each. A hot key is a
// plain capital letter, or a character with modifier flags joined by OR, as in hkShift | '3' for
// the grid; the brushes have 0. Only the brushes name an altTool.
inline std::vector<TPaletteGroupEntry> StartupPaletteOrder() {
  // Shared by every entry except the grid, which has PaletteGridGroup, and clear, which has
  // PalettePushButton.
  const int tool = PaletteToolGroup;
  return {
      PaletteGroupEntry({{"BRUSH1", "brush_crc_tool"},
                         {"BRUSH11", "brush_crc1_tool"},
                         {"BRUSH12", "brush_crc2_tool"},
                         {"BRUSH13", "brush_crc3_tool"},
                         {"BRUSH14", "brush_crc4_tool"},
                         {"BRUSH2", "brush_box_tool"},
                         {"BRUSH21", "brush_box1_tool"},
                         {"BRUSH22", "brush_box2_tool"},
                         {"BRUSH23", "brush_box3_tool"},
                         {"BRUSH24", "brush_box4_tool"}},
                        0, tool, 5, "brush_resize_tool"),
      PaletteGroupEntry({{"PEN1", "pen_cont_tool"}, {"PEN2", "pen_disc_tool"}, {"PEN3", "pen_one_tool"}}, 'P', tool),
      PaletteGroupEntry({{"LINE1", "line_tool"}, {"LINE2", "line_cont_tool"}}, 'L', tool),
      PaletteGroupEntry({{"SPLINE1", "spline_tool"}, {"SPLINE2", "spline_cont_tool"}}, 'U', tool),
      PaletteGroupEntry({{"RECT1", "box_rectf_tool"},
                         {"RECT2", "box_rect_tool"},
                         {"RECT3", "box_sqrf_tool"},
                         {"RECT4", "box_sqr_tool"}},
                        'R', tool),
      PaletteGroupEntry(
          {{"CRC1", "circle_tool"}, {"CRC2", "circlef_tool"}, {"CRC3", "ellipse_tool"}, {"CRC4", "ellipsef_tool"}}, 'C',
          tool),
      PaletteGroupEntry({{"FILLDRAW", "fill_draw_tool"}, {"FILLPOLY", "fill_poly_tool"}}, 'D', tool),
      PaletteGroupEntry({{"SPRAY1", "spray_tool"}, {"SPRAY2", "airbrush_tool"}}, 'S', tool),
      PaletteGroupEntry({{"FILL1", "fill_solid_tool"}, {"FILL2", "fill_pattern_tool"}}, 'F', tool),
      PaletteGroupEntry({{"TEXT", "text_tool"}}, 'T', tool),
      PaletteGroupEntry({{"CUT1", "cut_box_tool"},
                         {"CUT2", "cut_resize_tool"},
                         {"CUT3", "cut_draw_tool"},
                         {"CUT4", "cut_poly_tool"},
                         {"CUT5", "cut_wand_tool"}},
                        'B', tool, 5),
      PaletteGroupEntry({{"CLONE", "clone_tool"}}, 'O', tool),
      PaletteGroupEntry({{"GETCOL", "get_col_tool"}}, 'G', tool),
      PaletteGroupEntry({{"CHCOL", "ch_col_tool"}}, 'H', tool),
      PaletteGroupEntry({{"GRID", "grid_tool"}}, hkShift | '3', PaletteGridGroup),
      PaletteGroupEntry({{"MOVE", "move_tool"}}, 'V', tool),
      PaletteGroupEntry({{"CLEAR", "clear_tool"}}, hkShift | hkCtrl | 'C', PalettePushButton),
  };
}

}  // namespace pixmora
