#include "app/forms/palette_build.h"

#include <initializer_list>

#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"

namespace pixmora {

namespace {

struct TPaletteVariant {
  const char* glyph;
  const char* tool;
};

struct TPaletteGroup {
  std::initializer_list<TPaletteVariant> variants;
  int hotKey;
  int groupIndex;
  int columns;
};

const TPaletteGroup StartupPalette[] = {
    {{{"BRUSH1", "brush_crc_tool"},
      {"BRUSH11", "brush_crc1_tool"},
      {"BRUSH12", "brush_crc2_tool"},
      {"BRUSH13", "brush_crc3_tool"},
      {"BRUSH14", "brush_crc4_tool"},
      {"BRUSH2", "brush_box_tool"},
      {"BRUSH21", "brush_box1_tool"},
      {"BRUSH22", "brush_box2_tool"},
      {"BRUSH23", "brush_box3_tool"},
      {"BRUSH24", "brush_box4_tool"}},
     0,
     PaletteToolGroup,
     5},
    {{{"PEN1", "pen_cont_tool"}, {"PEN2", "pen_disc_tool"}, {"PEN3", "pen_one_tool"}}, 'P', PaletteToolGroup, 4},
    {{{"LINE1", "line_tool"}, {"LINE2", "line_cont_tool"}}, 'L', PaletteToolGroup, 4},
    {{{"SPLINE1", "spline_tool"}, {"SPLINE2", "spline_cont_tool"}}, 'U', PaletteToolGroup, 4},
    {{{"RECT1", "box_rectf_tool"}, {"RECT2", "box_rect_tool"}, {"RECT3", "box_sqrf_tool"}, {"RECT4", "box_sqr_tool"}},
     'R',
     PaletteToolGroup,
     4},
    {{{"CRC1", "circle_tool"}, {"CRC2", "circlef_tool"}, {"CRC3", "ellipse_tool"}, {"CRC4", "ellipsef_tool"}},
     'C',
     PaletteToolGroup,
     4},
    {{{"FILLDRAW", "fill_draw_tool"}, {"FILLPOLY", "fill_poly_tool"}}, 'D', PaletteToolGroup, 4},
    {{{"SPRAY1", "spray_tool"}, {"SPRAY2", "airbrush_tool"}}, 'S', PaletteToolGroup, 4},
    {{{"FILL1", "fill_solid_tool"}, {"FILL2", "fill_pattern_tool"}}, 'F', PaletteToolGroup, 4},
    {{{"TEXT", "text_tool"}}, 'T', PaletteToolGroup, 4},
    {{{"CUT1", "cut_box_tool"},
      {"CUT2", "cut_resize_tool"},
      {"CUT3", "cut_draw_tool"},
      {"CUT4", "cut_poly_tool"},
      {"CUT5", "cut_wand_tool"}},
     'B',
     PaletteToolGroup,
     5},
    {{{"CLONE", "clone_tool"}}, 'O', PaletteToolGroup, 4},
    {{{"GETCOL", "get_col_tool"}}, 'G', PaletteToolGroup, 4},
    {{{"CHCOL", "ch_col_tool"}}, 'H', PaletteToolGroup, 4},
    {{{"GRID", "grid_tool"}}, hkShift | '3', PaletteGridGroup, 4},
    {{{"MOVE", "move_tool"}}, 'V', PaletteToolGroup, 4},
    {{{"CLEAR", "clear_tool"}}, hkShift | hkCtrl | 'C', PalettePushButton, 4},
};

}  // namespace

void BuildToolPalette(TToolPalette& palette, TPaletteTools& tools) {
  bool first = true;
  for (const TPaletteGroup& group : StartupPalette) {
    int columns = group.columns;
    for (const TPaletteVariant& v : group.variants) {
      palette.AddToolButton(QString::fromLatin1(v.glyph), tools.ToolNamed(QString::fromLatin1(v.tool)), group.hotKey,
                            group.groupIndex, platform::HInstance, columns);
      columns = 0;
    }
    if (first) palette.SetGroupAltTool(tools.ToolNamed(QStringLiteral("brush_resize_tool")), 0);
    first = false;
  }
}

}  // namespace pixmora
