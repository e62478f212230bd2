// A component's "Icon=" glyph, read from its file's resources, becomes a tool
// palette button and outlives the unloaded module.
#include <QImage>

#include <gtest/gtest.h>

#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "components/docking/toolbar_button.h"
#include "filters/components/component_module.h"
#include "platform/bitmaps.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/resources.h"
#include "tests/filters/plugins/recorder_host.h"
#include "tests/support/data.h"

namespace glyph_test {

using namespace platform;

TEST(ComponentGlyph, TheIconGlyphIsReadFromTheFileAndOutlivesTheModule) {
  const std::string path = test_support::ComponentPath("icons");
  filters::TComponentModule component;
  ASSERT_TRUE(component.Load(path)) << component.Reason();
  std::string reason;
  const HINSTANCE module = AddResourceFile(path, reason);
  ASSERT_NE(module, 0u) << reason;
  component.Unload();

  const std::string icon = filters::DescValue(component.Desc(), "Icon");
  ASSERT_EQ(icon, "GlyphA");  // the first of the two
  pixmora::TPaletteTools tools;
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  pixmora::TToolPalette palette(panel, tools, nullptr);
  ASSERT_EQ(palette.AddToolButton(QString::fromStdString(icon), nullptr, 0, 1, module, 8), 0);
  ASSERT_EQ(palette.AddToolButton("GLYPHB", nullptr, 0, 1, module, 0), 0);

  const QImage a(QString::fromStdString(test_support::DataPath("filters/glyph_a.bmp")));
  const QImage b(QString::fromStdString(test_support::DataPath("filters/glyph_b.bmp")));
  ASSERT_FALSE(a.isNull());
  const QImage shownA = palette.ToolVariants[0].glyph->Image().convertToFormat(QImage::Format_RGB32);
  const QImage shownB = palette.ToolVariants[1].glyph->Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shownA, a.convertToFormat(QImage::Format_RGB32));
  // The second variant's glyph carries the variant mark in its corner; the
  // rest is its picture.
  EXPECT_EQ(shownB.copy(0, 0, 20, 20), b.convertToFormat(QImage::Format_RGB32).copy(0, 0, 20, 20));

  // A name the file lacks, and a file without resources.
  EXPECT_THROW(palette.AddToolButton("GLYPHC", nullptr, 0, 1, module, 0), EResNotFound);
  EXPECT_EQ(AddResourceFile(test_support::ComponentPath("invert"), reason), 0u);
  EXPECT_EQ(reason, "no resource section");
  EXPECT_EQ(AddResourceFile(test_support::ComponentPath("notelf"), reason), 0u);
  EXPECT_EQ(reason, "not an ELF file");
}

}  // namespace glyph_test
