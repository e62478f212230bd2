/*
 * Turns the description in CompDescText into a table entry, with its palette glyph and its menu
 * item. The entry being filled is the one at CompCount, whose Path must be set beforehand; the
 * count rises only at the end, so a refused description adds no component. Glyph and menu item are
 * made before that, and both refer to the entry by the still unchanged count.
 */
#include "filters/components/component_table.h"

#include <charconv>
#include <exception>

#include "app/document/tool_codes.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "filters/components/component_module.h"
#include "filters/components/component_scan.h"
#include "filters/components/component_tools.h"
#include "platform/menus.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

std::array<PXCDSTR, MaxComponents> CompTable;
int CompCount = 0;
std::vector<std::string> CompDirList;
int CompFolderCount = 0;
platform::TMenuItem* CompMenu = nullptr;
bool CompScanDone = false;
std::string CompDescText;
std::vector<TSkippedComponent> CompSkipped;
int CompGlyphColumns = 8;

namespace {

// Items past this many in a menu start a new column.
constexpr int MenuColumnLength = 20;
constexpr int ComponentHotKey = 'I';

// The entry being parsed: its glyph's hint asks for its name before the
// entry is counted.
int parsingIndex = -1;

void AddCompGlyph(PXCDSTR& entry, const std::string& icon, platform::HINSTANCE module) {
  pixmora::TToolPalette* palette = pixmora::MainForm ? pixmora::MainForm->Palette.get() : nullptr;
  if (!palette || !module) return;
  const int variant = palette->ToolVariantCount;
  // Set before the button is added, because the palette asks for the hint meanwhile and
  // ComponentGlyphName finds the entry by this number.
  entry.ToolIndex = std::int16_t(variant);
  try {
    palette->AddToolButton(QString::fromStdString(icon), &component_brush_tool, ComponentHotKey,
                           pixmora::PaletteToolGroup, module, CompGlyphColumns);
  } catch (const std::exception&) {
    // A glyph the file lacks: the component stays, without a brush.
  }
  // Success shows in the count: if it went from 12 to 13 the entry keeps variant 12, otherwise it
  // gets -1. The column value goes to the first glyph that succeeds; later ones pass 0.
  if (palette->ToolVariantCount == variant + 1) CompGlyphColumns = 0;
  else entry.ToolIndex = -1;
}

}  // namespace

std::string TranslateCompName(const std::string& name) {
  // The key is the mark and the name; a key without a text comes back
  // whole, and loses the mark.
  constexpr char TranslationMark = '~';
  std::string text = tools::Host().LangText(std::string(1, TranslationMark) + name);
  if (!text.empty() && text[0] == TranslationMark) text.erase(0, 1);
  return text;
}

std::string DescValue(const std::string& key) { return DescValue(CompDescText, key); }

// Splits at the first comma: "blur,12" gives the file "blur" and context 12, while "blur,12x",
// "blur, 12" or a number past 32 bits keeps the default context. Without a comma the value in
// capitals is the translation key for the file's name.
void ParseCompHelp(const std::string& value, std::string& file, std::int32_t& context) {
  context = DefaultCompHelpContext;
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos) {
    file = TranslateCompName(QString::fromStdString(value).toUpper().toStdString());
    return;
  }
  file = value.substr(0, comma);
  const std::string number = value.substr(comma + 1);
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // Not a whole number: the default context rather than a failed scan.
  if (error == std::errc() && end == number.data() + number.size() && !number.empty()) context = parsed;
}

void ParseParamDefaults(PXCDSTR& entry) {
  ParseParamRows(entry.ParLines, entry.Rows, entry.Defaults);
  for (int i = 0; i < MaxParams; ++i) entry.ParTypes[std::size_t(i)] = std::uint8_t(entry.Rows[std::size_t(i)].Type);
  entry.Values = entry.Defaults;
}

bool ParseCompDescription(platform::HINSTANCE module) {
  if (CompCount >= MaxComponents) return false;
  PXCDSTR& entry = CompTable[std::size_t(CompCount)];
  const std::string path = entry.Path;
  // Wipes what a refused file or an earlier scan left here; only the path, set by
  // GetCompDescription, is carried over.
  entry = PXCDSTR{};
  entry.Path = path;

  const float version = DescVersion(CompDescText);
  // The negated test refuses a NaN as well; 1.9 fails, 2 passes.
  if (!(version >= 2)) return false;
  entry.Version = version;
  ParseCompHelp(DescValue("Help"), entry.HelpFile, entry.HelpContext);
  entry.Name = DescValue("Name");
  entry.Copyright = DescValue("Copyright");
  entry.Contact = DescValue("Contact");
  entry.Options = DescValue("Opt");

  const std::string icon = DescValue("Icon");
  // Lets ComponentGlyphName search this entry too; Name must be filled by now, since the hint is
  // made from it.
  parsingIndex = CompCount;
  if (!icon.empty() && !CompScanDone) AddCompGlyph(entry, icon, module);
  parsingIndex = -1;

  for (int i = 0; i < MaxParams; ++i) entry.ParLines[std::size_t(i)] = DescValue("Par" + std::to_string(i + 1));
  ParseParamDefaults(entry);
  if (CompMenu) AddCompMenuItem(QLatin1Char('&') + QString::fromStdString(TranslateCompName(entry.Name)), true);
  ++CompCount;
  return true;
}

platform::TMenuItem* AddCompMenuItem(const QString& caption, bool clickable) {
  platform::TComponent* owner = CompMenu->Owner();
  auto* item = new platform::TMenuItem(owner);
  item->SetCaption(caption);
  if (CompMenu->Count() == 1) {
    auto* separator = new platform::TMenuItem(owner);
    separator->SetCaption(QStringLiteral("-"));
    CompMenu->Add(separator);
  }
  if (clickable) {
    item->SetTag(CompCount);
    item->OnClick = CompMenuClick;
    // The count is taken before the item is added, so the 21st item opens a column; in a folder,
    // Browse and the separator count too, which makes that the 19th component.
    if (CompMenu->Count() % MenuColumnLength == 0) item->SetBreak(platform::mbBarBreak);
  }
  CompMenu->Add(item);
  return item;
}

std::string ComponentGlyphName(int variant) {
  // An entry whose glyph failed holds -1, so a negative variant would match it.
  if (variant < 0) return {};
  const int last = parsingIndex >= 0 ? parsingIndex : CompCount - 1;
  for (int i = 0; i <= last && i < MaxComponents; ++i)
    if (CompTable[std::size_t(i)].ToolIndex == variant) return TranslateCompName(CompTable[std::size_t(i)].Name);
  return {};
}

}  // namespace filters
