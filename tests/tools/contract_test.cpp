// What the filter and plug-in hosts build on: the tool core's names with the
// types and signatures they rely on. A change here breaks them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "app/document/udbuffer.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"

namespace tools::contract_test {
namespace {

// Pins down the declarations that other code builds on. Each static_assert compares types exactly,
// without conversions, so a changed width, a lost reference or an added parameter stops the build.
// What types cannot show is left to two run-time tests: one uses Slot() to work out the place of
// each operation in the virtual table, the other reads the byte offsets and size of BrushInfo.
template <typename T, typename U>
constexpr bool Is = std::is_same_v<T, U>;

// Fields the hosts' tools set in their initialisers.
static_assert(Is<decltype(P_icon::Flags), std::uint16_t>);
static_assert(Is<decltype(P_icon::TakesUndo), bool>);
static_assert(Is<decltype(P_icon::ClearsSelection), bool>);
static_assert(Is<decltype(P_icon::EdgeMode), std::int16_t>);
static_assert(Is<decltype(P_icon::SnapsToGrid), bool>);
static_assert(Is<decltype(P_icon::HelpContext), std::int32_t>);
static_assert(Is<decltype(P_icon::OptionBar), std::string>);
static_assert(Is<decltype(P_icon::Clicks), std::int32_t>);
static_assert(Is<decltype(P_icon::Button), ToolButton*>);
static_assert(Is<decltype(ToolButton::Tag), int>);
static_assert(Is<decltype(P_icon::IconName), std::string>);
static_assert(Is<decltype(P_icon::Cursor), std::int16_t>);
static_assert(Is<decltype(P_icon::StatusHint), std::string>);
static_assert(std::is_base_of_v<P_icon, P_func>);

// The six operations.
static_assert(Is<decltype(&P_icon::ShowFeedback), void (P_icon::*)()>);
// A member pointer's type names the class that declares the function, so these checks also fail if
// an operation moves to a base of P_icon or becomes const or noexcept.
static_assert(Is<decltype(&P_icon::RepaintFeedback), void (P_icon::*)()>);
static_assert(Is<decltype(&P_icon::HideFeedback), void (P_icon::*)()>);
static_assert(Is<decltype(&P_icon::Click), void (P_icon::*)()>);
static_assert(Is<decltype(&P_icon::Activate), void (P_icon::*)()>);
static_assert(Is<decltype(&P_icon::Deactivate), void (P_icon::*)(P_icon*)>);

// The context.
static_assert(Is<decltype(ToolContext::CurrentTool), P_icon*>);
static_assert(Is<decltype(ToolContext::SuspendedTool), P_icon*>);
static_assert(Is<decltype(ToolContext::NextToolAfterCommand), P_icon*>);
// decltype of a plain member name gives its declared type, so int& demands a reference member that
// refers to a variable kept elsewhere. ShownCursor below must be held by value.
static_assert(Is<decltype(ToolContext::ClickStage), int&>);
static_assert(Is<decltype(ToolContext::ImageCursor), pixmora::TPoint&>);
static_assert(Is<decltype(ToolContext::ShownCursor), pixmora::TPoint>);
static_assert(Is<decltype(ToolContext::MouseShift), unsigned char&>);
static_assert(Is<decltype(ToolContext::DirtyRect), DirtyRectangle>);
static_assert(Is<decltype(ToolContext::ClipView), pixmora::UDBuffer*>);
static_assert(Is<decltype(ToolContext::UserBrush), pixmora::UDBuffer*>);
static_assert(Is<decltype(ToolContext::PaintBrush), pixmora::UDBuffer*>);
static_assert(Is<decltype(ToolContext::Brush), BrushInfo>);
static_assert(Is<decltype(BrushInfo::Handle), std::uint8_t>);
static_assert(Is<decltype(pixmora::SelectionBit), const unsigned>);

// The manager and the feedback protocol.
static_assert(Is<decltype(&SelectTool), void (*)(P_icon*, bool, int)>);
// Taking the address like this compiles only while the name has a single overload. Default
// arguments are not part of the type and go unnoticed.
static_assert(Is<decltype(&ReselectLastTool), void (*)(bool)>);
static_assert(Is<decltype(&SuspendTool), void (*)()>);
static_assert(Is<decltype(&ResumeTool), void (*)()>);
static_assert(Is<decltype(&HideToolFeedback), void (*)()>);
static_assert(Is<decltype(&ExtendDirtyRect), void (*)(int, int, int, int)>);
static_assert(Is<decltype(&ResetDirtyRect), void (*)()>);

// The slot of a virtual operation in the virtual table (the Itanium C++ ABI
// stores a virtual member pointer as 1 + its byte offset there).
template <typename F>
std::ptrdiff_t Slot(F member) {
  std::ptrdiff_t raw;
  static_assert(sizeof(member) >= sizeof(raw));
  std::memcpy(&raw, &member, sizeof(raw));
  // With 8-byte pointers Deactivate is stored as 41, and (41 - 1) / 8 gives slot 5.
  return (raw - 1) / std::ptrdiff_t(sizeof(void*));
}

TEST(ToolContract, TheSixOperationsKeepTheirOrder) {
  // A virtual function declared ahead of these would move them all on. A virtual destructor takes
  // two entries in this ABI and would put ShowFeedback at 2.
  EXPECT_EQ(Slot(&P_icon::ShowFeedback), 0);
  EXPECT_EQ(Slot(&P_icon::RepaintFeedback), 1);
  EXPECT_EQ(Slot(&P_icon::HideFeedback), 2);
  EXPECT_EQ(Slot(&P_icon::Click), 3);
  EXPECT_EQ(Slot(&P_icon::Activate), 4);
  EXPECT_EQ(Slot(&P_icon::Deactivate), 5);
}

TEST(ToolContract, BrushInfoKeepsItsFieldsWhereUndoStepsCarryThem) {
  EXPECT_EQ(offsetof(BrushInfo, Extra), 0u);
  EXPECT_EQ(offsetof(BrushInfo, ColorMode), 12u);
  EXPECT_EQ(offsetof(BrushInfo, Multicolor), 13u);
  EXPECT_EQ(offsetof(BrushInfo, PresetSize), 14u);
  EXPECT_EQ(offsetof(BrushInfo, Handle), 16u);
  // Handle is one byte at 16, so the size also fixes the three bytes after it.
  EXPECT_EQ(sizeof(BrushInfo), 20u);
}

}  // namespace
}  // namespace tools::contract_test
