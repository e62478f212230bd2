// The root of every tool: the fields the image window and the tool manager
// read, and the six operations they call. Tool objects are static and live
// for the whole run; the operations read the tool context (tools::Context()).
#pragma once

#include <cstdint>
#include <string>

#include "app/document/tool_codes.h"

namespace tools {

// Click stages, mouse-shift bits, edge modes, status panels by name.
using namespace pixmora::tool_codes;

struct ToolButton;

// Flags bits.
constexpr std::uint16_t tfTemporary = 1;      // ReselectLastTool when its sequence ends
constexpr std::uint16_t tfNotRemembered = 2;  // never LastTool
constexpr std::uint16_t tfCommand = 4;        // selecting it runs Activate and returns
constexpr std::uint16_t tfToggle = 8;         // selecting it switches it on or off

// HelpContext of a tool without a help topic of its own.
constexpr std::int32_t NoHelpTopic = 100;

// The values a tool's definition gives; fields left alone keep the defaults.
struct ToolFields {
  std::uint16_t Flags = 0;
  bool TakesUndo = false;
  bool ClearsSelection = true;
  std::int16_t EdgeMode = pixmora::emNeverClamped;  // a pixmora::EdgeModeCode
  bool SnapsToGrid = true;
  std::int32_t HelpContext = NoHelpTopic;
  const char* OptionBar = "";
  std::int32_t Clicks = 2;
  const char* IconName = "";
  std::int16_t Cursor = pixmora::crToolCross;
};

// No virtual destructor: tool objects are static and never deleted.
class P_icon {
public:
  P_icon() = default;
  explicit P_icon(const ToolFields& fields);
  P_icon(const P_icon&) = delete;
  P_icon& operator=(const P_icon&) = delete;

  virtual void ShowFeedback() {}
  virtual void RepaintFeedback() {}
  virtual void HideFeedback() {}
  virtual void Click() {}
  virtual void Activate() {}
  // next: the tool about to become current, or null when suspended.
  virtual void Deactivate(P_icon* /*next*/) {}

  // The palette hint of the tool's variant, when the tool names its variants
  // itself (a component brush names the component); empty: the hint is the
  // translated IconName.
  virtual std::string VariantHint(int /*variant*/) const { return {}; }

  // StatusHint = the translated message text of key.
  void SetStatusHint(const std::string& key);

  bool IsMultiClick() const { return Clicks >= 2; }

  std::uint16_t Flags = 0;
  bool TakesUndo = false;
  bool ClearsSelection = true;
  std::int16_t EdgeMode = pixmora::emNeverClamped;
  bool SnapsToGrid = true;
  std::int32_t HelpContext = NoHelpTopic;
  std::string OptionBar;
  std::int32_t Clicks = 2;       // for a toggle tool: 1 on, 0 off
  ToolButton* Button = nullptr;  // set by the palette
  std::string IconName;
  std::int16_t Cursor = pixmora::crToolCross;
  std::string StatusHint;
};

// A one-shot command: its Activate is the command.
class P_func : public P_icon {
public:
  using P_icon::P_icon;
};

// The tool current while no other is: it does nothing.
extern P_icon idle_tool;

}  // namespace tools
