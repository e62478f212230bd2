// A small x86-64 encoder: the instructions the formula filter's templates use,
// appended to a byte vector.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace filters::x64 {

enum Reg : std::uint8_t { rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8, r9, r10, r11, r12, r13, r14, r15 };

// [base + index * scale + disp]; index -1: none.
struct Mem {
  Reg base;
  int index = -1;
  int scale = 1;
  std::int32_t disp = 0;
};
inline Mem Ptr(Reg base, std::int32_t disp = 0) { return {base, -1, 1, disp}; }
inline Mem Ptr(Reg base, Reg index, int scale, std::int32_t disp = 0) { return {base, index, scale, disp}; }

enum Cond : std::uint8_t { O, NO, B, AE, E, NE, BE, A, S, NS, P, NP, L, GE, LE, G };
enum Alu : std::uint8_t { Add = 0, Or = 1, And = 4, SubOp = 5, Xor = 6, Cmp = 7 };
enum Shift : std::uint8_t { Shl = 4, Shr = 5, Sar = 7 };

// A place in the code that short jumps land on.
struct Label {
  int at = -1;
  std::vector<int> fixups;  // positions of rel8 fields
};

class Assembler {
public:
  // Room for a typical routine at once, so that appending seldom moves it.
  Assembler() { code.reserve(1024); }

  std::vector<std::uint8_t> code;

  int Size() const { return static_cast<int>(code.size()); }
  void Bytes(std::initializer_list<std::uint8_t> bytes) { code.insert(code.end(), bytes); }
  void Imm32(std::int32_t v);

  void Endbr64() { Bytes({0xF3, 0x0F, 0x1E, 0xFA}); }
  void Ret() { Bytes({0xC3}); }
  void Push(Reg r);
  void Pop(Reg r);

  // 32-bit unless w (64-bit).
  void Mov(Reg dst, Reg src, bool w = false) { RR({0x89}, src, dst, w); }
  void Mov(Reg dst, Mem m, bool w = false) { RM({0x8B}, dst, m, w); }
  void Mov(Mem m, Reg src, bool w = false) { RM({0x89}, src, m, w); }
  void MovImm(Reg dst, std::int32_t v);
  void MovImm64(Reg dst, std::int32_t v);  // sign-extended
  void Op(Alu op, Reg dst, Reg src, bool w = false) { RR({std::uint8_t(op * 8 + 1)}, src, dst, w); }
  void Op(Alu op, Reg dst, Mem m, bool w = false) { RM({std::uint8_t(op * 8 + 3)}, dst, m, w); }
  void OpImm(Alu op, Reg dst, std::int32_t v, bool w = false);
  void OpImm(Alu op, Mem m, std::int32_t v);  // 32-bit
  void Test(Reg a, Reg b, bool w = false) { RR({0x85}, b, a, w); }
  void TestImm(Reg r, std::int32_t v) { RR({0xF7}, 0, r, false), Imm32(v); }
  void Imul(Reg dst, Reg src, bool w = false) { RR({0x0F, 0xAF}, dst, src, w); }
  void Imul(Reg dst, Mem m) { RM({0x0F, 0xAF}, dst, m, false); }
  void ImulImm(Reg dst, Reg src, std::int32_t v) { RR({0x69}, dst, src, false), Imm32(v); }
  void ShiftImm(Shift op, Reg r, int n, bool w = false);
  void ShiftImm(Shift op, Mem m, int n);
  void ShiftCl(Shift op, Reg r) { RR({0xD3}, op, r, false); }
  void Neg(Reg r, bool w = false) { RR({0xF7}, 3, r, w); }
  void Not(Reg r) { RR({0xF7}, 2, r, false); }
  void Idiv(Reg r) { RR({0xF7}, 7, r, true); }  // rdx:rax by a 64-bit register
  void Div(Reg r) { RR({0xF7}, 6, r, false); }  // edx:eax by a 32-bit register, unsigned
  void Cdq() { Bytes({0x99}); }
  void Cdqe() { Bytes({0x48, 0x98}); }
  void Cqo() { Bytes({0x48, 0x99}); }
  void Movsxd(Reg dst, Reg src) { RR({0x63}, dst, src, true); }
  void Movsxd(Reg dst, Mem m) { RM({0x63}, dst, m, true); }
  void Movzx8(Reg dst, Reg src) { RR({0x0F, 0xB6}, dst, src, false); }  // src: al, cl, dl, bl
  void Movzx8(Reg dst, Mem m) { RM({0x0F, 0xB6}, dst, m, false); }
  void Movzx16(Reg dst, Reg src) { RR({0x0F, 0xB7}, dst, src, false); }
  void Movzx16(Reg dst, Mem m) { RM({0x0F, 0xB7}, dst, m, false); }
  void Movsx16(Reg dst, Reg src) { RR({0x0F, 0xBF}, dst, src, false); }
  void Setcc(Cond cc, Reg r) { RR({0x0F, std::uint8_t(0x90 + cc)}, 0, r, false); }  // al, cl, dl, bl
  void Cmov(Cond cc, Reg dst, Reg src, bool w = false) { RR({0x0F, std::uint8_t(0x40 + cc)}, dst, src, w); }
  void Lea(Reg dst, Mem m, bool w = true) { RM({0x8D}, dst, m, w); }

  // Short jumps within a template.
  void Jcc(Cond cc, Label& l);
  void Jmp(Label& l);
  void Bind(Label& l);
  // Near jumps whose 32-bit field is patched later: the field's position.
  int Jcc32(Cond cc);
  int Jmp32();
  void Patch32(int field, int target);

  // x87, on 32-bit memory operands.
  void Fild(Mem m) { RM({0xDB}, 0, m, false); }
  void Fistp(Mem m) { RM({0xDB}, 3, m, false); }
  void Fmul(Mem m) { RM({0xD8}, 1, m, false); }  // by a 32-bit float
  void FmulSelf() { Bytes({0xD8, 0xC8}); }       // st0 *= st0
  void Faddp() { Bytes({0xDE, 0xC1}); }
  void Fsqrt() { Bytes({0xD9, 0xFA}); }
  void Fpatan() { Bytes({0xD9, 0xF3}); }

private:
  void Rex(bool w, int reg, int index, int base, bool force = false);
  void RR(std::initializer_list<std::uint8_t> opcode, int reg, int rm, bool w);
  void RM(std::initializer_list<std::uint8_t> opcode, int reg, Mem m, bool w);
};

}  // namespace filters::x64
