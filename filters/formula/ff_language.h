// The formula language's tables: operators with their precedence, the names
// and functions, and the nominal template sizes that every limit is counted in.
#pragma once

#include <cstdint>
#include <vector>

namespace filters {

// Template numbers: 1 to 18 two-operand operators, 19 to 21 prefix ones, then
// the conditional's test, jump and landing, and the comma's drop.
enum FFOperator : std::uint8_t {
  FFOr = 1,
  FFLogOr,
  FFXor,
  FFAnd,
  FFLogAnd,
  FFEq,
  FFNe,
  FFLt,
  FFShl,
  FFLe,
  FFGt,
  FFShr,
  FFGe,
  FFAdd,
  FFSub,
  FFMul,
  FFDiv,
  FFMod,
  FFNot,
  FFCompl,
  FFNeg,
  FFTestJump = 22,
  FFJump = 23,
  FFLanding = 24,
  FFDrop = 25,
};
constexpr int FFTwoOperandCount = 18;

// The names and functions in table order.
enum class FFFn : std::uint8_t {
  r,
  g,
  b,
  a,
  c,
  x,
  y,
  X,
  Y,
  i,
  u,
  v,
  z,
  Z,
  d,
  dmin,
  D,
  m,
  mmin,
  M,
  abs,
  add,
  cnv,
  ctl,
  dif,
  put,
  get,
  map,
  max,
  min,
  mix,
  rnd,
  scl,
  sqr,
  src,
  sub,
  val,
  c2d,
  c2m,
  cos,
  r2x,
  r2y,
  rad,
  sin,
  tan,
};
constexpr int FFFunctionCount = 45;

struct FFFunctionInfo {
  char name[5];
  std::uint8_t args;
  std::uint8_t bytes;  // nominal template size; 0: never pasted
};
extern const FFFunctionInfo FFFunctions[FFFunctionCount];

// Nominal sizes of the constant and of templates 1 to 25 (index 0: the constant).
extern const std::uint8_t FFTemplateBytes[26];
// Precedence of templates 1 to 21, loosest 1 (D) to prefix 11 (N).
extern const std::uint8_t FFPrecedence[22];

// One pasted template of a channel's stream. Code 0 is a constant (operand
// its value), 1 to 25 a template of the list above (operand of 22 and 23: the
// index the jump lands on), FFFunctionCode + n a name or function.
constexpr std::uint8_t FFConstCode = 0;
constexpr std::uint8_t FFFunctionCode = 32;
struct FFOp {
  std::uint8_t code;
  std::int32_t operand;
};
using FFStream = std::vector<FFOp>;

inline bool FFIsFunction(const FFOp& op) { return op.code >= FFFunctionCode; }
inline FFFn FFFunctionOf(const FFOp& op) { return static_cast<FFFn>(op.code - FFFunctionCode); }

// Used-variable flags: what the pixel setup must load.
enum FFUses : unsigned {
  FFUsesR = 1,
  FFUsesG = 2,
  FFUsesB = 4,
  FFUsesI = 8,
  FFUsesU = 16,
  FFUsesV = 32,
  FFUsesD = 64,
  FFUsesM = 128,
  FFUsesCnv = 256,
};

// Nominal sizes of the setup pieces.
namespace ffsetup {
constexpr int Prologue = 6, R = 6, G = 6, B = 5, I = 35, U = 38, V = 38, DM = 65, D = 38, M = 43, Edges = 36,
              Epilogue = 2, Block = 512;
}
constexpr int FFBlockBytes = 4096;
constexpr int FFCapacity = 4090;

}  // namespace filters
