// The state the image window, the tool manager and the tools share: one
// object, holding the tool globals under their names. The fields the shell
// writes itself (cursor, mouse, click stage, feedback flags) live in the
// shell's TToolContext; they are bound here by reference, so both sides see
// one value.
#pragma once

#include <cstdint>
#include <vector>

#include "app/document/tool_state.h"
#include "app/services/preference_values.h"
#include "tools/core/brush.h"

namespace pixmora {
class UDBuffer;
}

namespace tools {

class OptionBarModel;

class P_icon;
class ToolHost;

// The screen cursors the tools use: slots -59 .. -44 of the screen's cursor
// table, loaded from the cursor pictures of these names.
// The first slot is the tool cross, pixmora::crToolCross.
using pixmora::crToolCross;
enum ToolCursor : std::int16_t {
  crCrossPlus = -58,
  crCrossMinus = -57,
  crCrossOk = -56,
  crFill = -55,
  crHand = -54,
  crMoveHand = -53,
  crRotate = -52,
  crSpray = -51,
  crAirbrush = -50,
  crWand = -49,
  crWandPlus = -48,
  crWandMinus = -47,
  crPipette = -46,
  crOpenHand = -45,
  crClosedHand = -44,
};
constexpr int FirstToolCursor = -59;
constexpr int ToolCursorCount = 16;
// Resource names by slot, from -59 up.
extern const char* const ToolCursorNames[ToolCursorCount];

// An image rectangle, inclusive; empty is left = top = 0xFFFF, right = bottom = -1.
struct DirtyRectangle {
  std::int32_t left = 0xFFFF, top = 0xFFFF, right = -1, bottom = -1;
  bool IsEmpty() const { return right < left || bottom < top; }
};

// A palette button as the tool core sees it: the index of its group in
// ToolGroups. The palette keeps the widget behind it.
struct ToolButton {
  int Tag = 0;
};

// One tool variant of the palette, in palette order.
struct ToolVariant {
  P_icon* Tool = nullptr;
};

// One palette button.
struct ToolGroup {
  ToolButton* Button = nullptr;
  int FirstVariant = 0;
  int CurrentVariant = 0;
  int VariantCount = 0;
  int HotKey = 0;
  P_icon* AlternateTool = nullptr;  // chosen by a right click
};

// The active view: zoom f/g as the shell stores it, scroll positions and
// client size in view pixels. The program keeps it current.
struct ViewGeometry {
  std::uint32_t Zoom = 1;
  int ScrollX = 0, ScrollY = 0;
  int ClientWidth = 0, ClientHeight = 0;
  // z: the numerator is the low 16 bits, the denominator the high ones; 0 means 1.
  double Factor() const {
    const unsigned f = Zoom & 0xFFFF, g = Zoom >> 16;
    return double(f ? f : 1) / double(g ? g : 1);
  }
};

// The colour of a pixel, 0x00RRGGBB, without the flags of its top byte.
constexpr std::uint32_t ColourMask = 0xFFFFFF;

class ToolContext {
public:
  // Binds to the shell's shared fields; a test passes one of its own.
  explicit ToolContext(pixmora::TToolContext& shared = pixmora::ToolContext());
  ~ToolContext();
  ToolContext(const ToolContext&) = delete;
  ToolContext& operator=(const ToolContext&) = delete;

  ToolHost* Host = nullptr;  // never null once installed; see tools::Host()

  // ---- the tool manager ----
  P_icon* CurrentTool;
  std::int32_t ToolSuspendCount = 0;  // 0 normal, -1 suspended
  P_icon* LastTool = nullptr;         // the last ordinary tool selected
  std::int32_t ReturnVariant = -1;    // variant of the last temporary or unremembered tool
  P_icon* NextToolAfterCommand = nullptr;
  P_icon* SuspendedTool = nullptr;
  std::vector<ToolVariant> ToolVariants;
  std::vector<ToolGroup> ToolGroups;

  // ---- shared with the shell ----
  int& ClickStage;  // a pixmora::ClickStageCode
  pixmora::TPoint& ImageCursor;
  pixmora::TPoint& ViewMouse;
  unsigned char& MouseShift;  // pixmora::MouseShiftBit bits
  bool& MouseButtonDown;
  bool& FeedbackOutside;
  bool& FeedbackOnCanvas;

  // ---- feedback ----
  pixmora::TPoint ShownCursor{0, 0};
  DirtyRectangle DirtyRect;

  // ---- the documents tools draw into ----
  pixmora::UDBuffer* CurImage = nullptr;  // the active image window's, or none
  // Counts one more change of CurImage, when there is one.
  void MarkModified();
  pixmora::UDBuffer* ClipView;    // the shell's ClipView
  pixmora::UDBuffer* UserBrush;   // the shell's UserBrush
  pixmora::UDBuffer* PaintBrush;  // the shell's PaintBrush
  // Pixels under a brush or text preview, from (0, 0). Owned by the context
  // and held out of line, as Options is, so this header needs neither the
  // image nor the option bar headers.
  pixmora::UDBuffer& SaveUnder;
  BrushInfo Brush;  // "BrushInfo"

  // ---- colours as pixels, 0x00RRGGBB ----
  std::uint32_t DrawColor = 0x000000;
  std::uint32_t BackColor = 0xFFFFFF;

  // ---- the active view ----
  ViewGeometry View;

  // ---- the option bar's controls and the grid bar's numbers ----
  OptionBarModel& Options;

  // ---- the preferences tools read ----
  static bool Clipping() { return pixmora::Clipping; }
  static bool OptimBrush() { return pixmora::OptimBrush; }
  static bool InstBrush() { return pixmora::InstBrush; }
  static bool AntiAlias() { return pixmora::AntiAlias; }
  static bool ResizeNeigh() { return pixmora::ResizeNeigh; }
};

// The context in use and its host. The program installs one at start-up;
// tests install their own for the length of a test.
ToolContext& Context();
ToolHost& Host();
// Returns the previous context; null puts the default one back.
ToolContext* SetContext(ToolContext* context);

// Installs a context for a scope, and puts the previous one back.
class ScopedContext {
public:
  explicit ScopedContext(ToolContext& context) : previous_(SetContext(&context)) {}
  ~ScopedContext() { SetContext(previous_); }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

private:
  ToolContext* previous_;
};

}  // namespace tools
