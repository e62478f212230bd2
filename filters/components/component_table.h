// The components found by the scan: one entry per component in scan order,
// with what its description says, the folders they lie in, and the names as
// the user reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "filters/components/param_lines.h"
#include "filters/components/param_rows.h"
#include "filters/components/pxc_protocol.h"
#include "platform/resources.h"

namespace kit {
class TKitSpinEdit;
}
namespace pixmora {
class TBuffer;
}
namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TMenuItem;
class TScrollBar;
class TShape;
}  // namespace platform
namespace rasteron {
class Buffer;
}

namespace filters {

constexpr int MaxComponents = 256;
// The help context of a component whose "Help=" names none.
constexpr std::int32_t DefaultCompHelpContext = 100;

// The controls of one parameter while the dialog exists, by type: the
// first control (B button, C check box, F and I spin edit, L list, O swatch,
// P x spin edit, S slider, G thumbnail view whose Tag is the window number),
// P's y spin edit, S's value text, and G's window number with its
// thumbnail's pixels (owned) and the 120 x 90 box they are centred in.
struct TParamControls {
  platform::TButton* Button = nullptr;
  platform::TCheckBox* Check = nullptr;
  kit::TKitSpinEdit* Spin = nullptr;
  platform::TComboBox* List = nullptr;
  platform::TShape* Swatch = nullptr;
  platform::TScrollBar* Slider = nullptr;
  pixmora::TBuffer* Thumb = nullptr;
  kit::TKitSpinEdit* SpinY = nullptr;
  platform::TLabel* ValueText = nullptr;
  kit::TKitSpinEdit* WindowNumber = nullptr;
  rasteron::Buffer* ThumbPixels = nullptr;
  std::int16_t BoxTop = 0, BoxLeft = 0;
};

struct PXCDSTR {
  void* Module = nullptr;  // the loaded file while the component runs, else stale
  PXCPROCESSPROC Process = nullptr;
  float Version = 0;
  std::string Name, Copyright, Contact;
  std::string Path;
  std::string HelpFile;  // relative to the program's folder
  std::int32_t HelpContext = DefaultCompHelpContext;
  std::string Options;
  std::array<std::string, MaxParams> ParLines;
  // The parameters' caption labels and controls while the dialog exists.
  std::array<platform::TLabel*, MaxParams> CaptionLabels{};
  std::array<TParamControls, MaxParams> Controls{};
  PXCVALUES Values{};  // of the last accepted run; the defaults after the scan
  PXCVALUES Defaults{};
  std::array<std::uint8_t, MaxParams> ParTypes{};
  // The parameter lines parsed, one row per line (a type of 0 for none).
  TParamRows Rows;
  std::int16_t ToolIndex = -1;  // the glyph's variant in the tool palette, -1 for none
};

extern std::array<PXCDSTR, MaxComponents> CompTable;
extern int CompCount;
// The folders found, upper case, in scan order.
extern std::vector<std::string> CompDirList;
extern int CompFolderCount;
// Where the next component item goes.
extern platform::TMenuItem* CompMenu;
extern bool CompScanDone;
// The description being parsed.
extern std::string CompDescText;

// A file the last scan passed over, and why.
struct TSkippedComponent {
  std::string Path, Reason;
};
extern std::vector<TSkippedComponent> CompSkipped;
// The last argument of the next glyph's AddToolButton: 8 opens the
// components' palette button, 0 adds a variant to it.
extern int CompGlyphColumns;

// The "[Messages]" text of "~" + name, or the name when there is none.
std::string TranslateCompName(const std::string& name);

// The value of a key of CompDescText (key without its "=").
std::string DescValue(const std::string& key);

// Reads a "Help=" value: with a comma the file as written and the context
// after it (100 when that is no whole number); without, the value upper
// cased and translated, and context 100.
void ParseCompHelp(const std::string& value, std::string& file, std::int32_t& context);

// Fills CompTable[CompCount] from CompDescText (Path already set), adds
// the glyph (from module's resources) and the menu item, and counts the
// entry. False, with nothing counted, when "Ver=" is below 2 or no number.
bool ParseCompDescription(platform::HINSTANCE module);

// The entry's rows, types and defaults from its parameter lines; then
// Values = Defaults.
void ParseParamDefaults(PXCDSTR& entry);

// Appends an item to CompMenu (a separator first when CompMenu holds one
// item). A clickable item selects its component.
platform::TMenuItem* AddCompMenuItem(const QString& caption, bool clickable);

// The translated name of the component whose glyph is this palette
// variant; empty for none.
std::string ComponentGlyphName(int variant);

}  // namespace filters
