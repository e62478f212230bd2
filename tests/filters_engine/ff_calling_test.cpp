// The routines keep the System V contract: callee-saved registers and the
// stack pointer as they were, the x87 stack empty, its control word unchanged;
// the code runs from a read-and-execute mapping and from a copy anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include "filters/formula/ff_exec_memory.h"
#include "tests/filters_engine/ff_test_support.h"

namespace ff_calling_test {

using namespace filters;

// ff_canary_call(routine, args, out): loads canaries into RBX, RBP and R12 to
// R15, calls the routine with args[0..4] in RDI, RSI, RDX, RCX and R8, and
// stores its result, those six registers, RSP before the call and RSP after it
// into out[0..8].
extern "C" std::uint64_t ff_canary_call(const void* routine, const std::uint64_t* args, std::uint64_t* out);
// Seven pushes and the return address take 64 bytes, which leaves the stack aligned to 16 bytes at
// the call, as System V requires. The out pointer is pushed last because RDX need not survive the
// call; it is found again at the top of the stack. RSI is loaded last of the arguments since it is
// the base the others are read through.
asm(R"(
  .text
  .globl ff_canary_call
  .type ff_canary_call, @function
ff_canary_call:
  push %rbx
  push %rbp
  push %r12
  push %r13
  push %r14
  push %r15
  push %rdx
  mov %rdi, %rax
  mov 0(%rsi), %rdi
  mov 24(%rsi), %rcx
  mov 32(%rsi), %r8
  mov 16(%rsi), %rdx
  mov 8(%rsi), %rsi
  movabs $0x1111111111111111, %rbx
  movabs $0x2222222222222222, %rbp
  movabs $0x3333333333333333, %r12
  movabs $0x4444444444444444, %r13
  movabs $0x5555555555555555, %r14
  movabs $0x6666666666666666, %r15
  mov (%rsp), %r9
  mov %rsp, 56(%r9)
  call *%rax
  mov (%rsp), %rcx
  mov %rax, (%rcx)
  mov %rbx, 8(%rcx)
  mov %rbp, 16(%rcx)
  mov %r12, 24(%rcx)
  mov %r13, 32(%rcx)
  mov %r14, 40(%rcx)
  mov %r15, 48(%rcx)
  mov %rsp, 64(%rcx)
  pop %rdx
  pop %r15
  pop %r14
  pop %r13
  pop %r12
  pop %rbp
  pop %rbx
  ret
  .size ff_canary_call, .-ff_canary_call
)");

namespace {

std::uint16_t ControlWord() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

// The x87 tag word: all ones when the register stack is empty.
std::uint16_t TagWord() {
  std::uint32_t env[7];
  // The 28-byte environment holds the control, status and tag words in its first three entries, so
  // env[2] is the tag word. fnstenv also masks the x87 exceptions once it has stored them; fldenv
  // puts the state back.
  asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(env));
  return std::uint16_t(env[2]);
}

// Runs a routine through the canary call and checks the whole contract around it. It takes at most
// five arguments; those not given are 0, and integers travel as pointer values. The result is the
// low 32 bits of RAX.
std::int32_t Call(const void* routine, std::initializer_list<const void*> args) {
  std::uint64_t in[5] = {}, out[9] = {};
  std::size_t k = 0;
  for (const void* a : args) in[k++] = reinterpret_cast<std::uintptr_t>(a);
  // Read before the call, to be compared with the word found after it.
  const std::uint16_t cw = ControlWord();
  ff_canary_call(routine, in, out);
  const std::uint64_t canaries[6] = {0x1111111111111111, 0x2222222222222222, 0x3333333333333333,
                                     0x4444444444444444, 0x5555555555555555, 0x6666666666666666};
  // out[1] to out[6] hold RBX, RBP and R12 to R15 as the routine left them, in the order of the
  // canaries.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(out[1 + r], canaries[r]) << "register " << r;
  EXPECT_EQ(out[8], out[7]) << "the stack pointer moved";
  EXPECT_EQ(TagWord(), 0xFFFF) << "values left on the x87 stack";
  EXPECT_EQ(ControlWord(), cw);
  return std::int32_t(out[0]);
}

// Every function, the conditional and the floating-point ones among them.
const char* const Texts[3] = {
    "cnv(1,2,1,2,4,2,1,2,1,16) + src(x, y, 1) + rad(d, m, 2) + c2d(x, y) + c2m(u, v) + sqr(i)",
    "x > X/2 ? mix(r, g, 3, 4) + scl(b, 0, 255, 10, 20) + val(2, r, g) : map(g, 1) + rnd(0, 9)",
    ("abs(u) + add(1, 2, 3) + ctl(3) + dif(r, b) + put(g, 7) + get(7) + max(1, 2) + min(3, 4) + sub(5, 6, 0) + "
     "cos(d) + r2x(d, m) + r2y(d, m) + sin(d) + tan(d) + (1 / 0) + (-7 % 2)"),
};

// Each routine runs twice, once through Call and once through FFRoutines, and the results must
// agree.
TEST(FormulaCalling, RoutinesKeepTheCallersRegistersStackAndX87) {
  FFCompiler compiler;
  const FFRoutines routines(compiler.FFCompileAll({Texts[0], Texts[1], Texts[2]}));
  ASSERT_TRUE(routines.Native());
  ff_test::Picture picture(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      picture.At(x, y);
      FFContext& c = *picture.context;
      // Copied before anything runs, so both sides start from the same record. Setup and the three
      // channels then run once on each, in the same order, so whatever they write to their record
      // stays in step.
      auto copy = std::make_unique<FFContext>(c);
      Call(reinterpret_cast<const void*>(routines.SetupEntry()), {picture.Pixel(), FFOrigin(c)});
      routines.Setup(picture.Pixel(), *copy);
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(Call(reinterpret_cast<const void*>(routines.ChannelEntry(ch)), {FFOrigin(c)}),
                  routines.Channel(ch, *copy));
    }
}

TEST(FormulaCalling, TheRowRoutineKeepsTheContractAndPaintsWhatTheRoutinesDo) {
  FFCompiler compiler;
  const FFRoutines routines(compiler.FFCompileAll({Texts[0], Texts[1], Texts[2]}));
  ASSERT_TRUE(routines.Native());
  ff_test::Picture picture(7, 3);
  // Clears the top byte of every third of the 21 pixels. Since a row has 7, the gaps fall in other
  // columns in each row: 0, 3 and 6, then 2 and 5, then 1 and 4.
  for (std::size_t k = 0; k < picture.pixels.size(); k += 3) picture.pixels[k] &= 0x00FFFFFF;  // not selected
  for (const bool selectedOnly : {false, true})
    for (int y = 0; y < 3; ++y) {
      FFContext& c = *picture.context;
      auto copy = std::make_unique<FFContext>(c);
      // The filler shows which pixels were written: those skipped in selected-only mode must still
      // hold it on both sides.
      std::vector<std::uint32_t> ours(7, 0xDEADBEEF), theirs(ours);
      const std::uint32_t* row = picture.pixels.data() + 7 * y;
      // The caller sets y only. The row routine has to step x itself, which the comparison of the
      // records below covers.
      c.y = y;
      Call(reinterpret_cast<const void*>(routines.RowEntry()),
           {FFOrigin(c), row, ours.data(), reinterpret_cast<const void*>(std::intptr_t(7)),
            reinterpret_cast<const void*>(std::intptr_t(selectedOnly))});
      // The routines one by one, as the row's comment says.
      copy->y = y;
      for (int x = 0; x < 7; ++x) {
        // A skipped pixel runs no setup and leaves x alone, so the record must stay as the last
        // selected pixel left it.
        if (selectedOnly && (row[x] >> 24) == 0) continue;
        copy->x = x;
        routines.Setup(row + x, *copy);
        std::uint32_t out = 0;
        // Clamps each channel to a byte and packs channel 0 highest: 300, -5 and 16 give 0xFF0010.
        for (int ch = 0; ch < 3; ++ch) out = out << 8 | std::uint32_t(std::clamp(routines.Channel(ch, *copy), 0, 255));
        theirs[std::size_t(x)] = out;
      }
      EXPECT_EQ(ours, theirs) << "row " << y << (selectedOnly ? ", selected only" : "");
      // The row reads r, g and b from the pixel, not from the record.
      copy->r = c.r, copy->g = c.g, copy->b = c.b;
      // Compares the records too, not just the pixels, so a routine that stored a wrong value
      // without showing it in this row is still caught.
      EXPECT_EQ(std::memcmp(&c, copy.get(), FFPrefix + 18028), 0) << "the records differ after row " << y;
    }
}

TEST(FormulaCalling, ARowRoundsToNearestWhateverTheCallersControlWord) {
  FFCompiler compiler;
  // sqr(7) is 2.65: 3 to nearest, 2 toward 0; d and m come from the setup.
  const FFProgram program = compiler.FFCompileAll({"sqr(x * 7) * 10 + c2m(x, 1)", "d & 255", "m * 20"});
  // The second argument turns native code off, so both ways of running the same program are
  // tested.
  const FFRoutines native(program), evaluated(program, false);
  ff_test::Picture picture(9, 2);
  auto run = [&](const FFRoutines& routines) {
    std::vector<std::uint32_t> out(9);
    FFRunRow(routines, *picture.context, picture.pixels.data(), out.data(), 0, 9, false);
    return out;
  };
  // The expected row is made under the normal control word. The assertion on FFControlWord below
  // makes sure that it was.
  const std::vector<std::uint32_t> nearest = run(evaluated);
  const std::uint16_t caller = ControlWord();
  ASSERT_EQ(caller, FFControlWord);
  // Bits 10 and 11 both set select rounding toward zero.
  const std::uint16_t towardZero = 0x0F7F;
  for (const FFRoutines* routines : {&native, &evaluated}) {
    asm volatile("fldcw %0" : : "m"(towardZero));
    const std::vector<std::uint32_t> out = run(*routines);
    EXPECT_EQ(ControlWord(), towardZero) << "the caller's control word is put back";
    // Restores the normal rounding before the rows are compared, and before the next pass.
    asm volatile("fldcw %0" : : "m"(caller));
    EXPECT_EQ(out, nearest);
  }
}

TEST(FormulaCalling, TheCodeLivesInAReadAndExecuteMapping) {
  FFCompiler compiler;
  const FFRoutines routines(compiler.FFCompileAll({"r", "g", "b"}));
  ASSERT_TRUE(routines.Native());
  const auto start = reinterpret_cast<std::uintptr_t>(routines.Memory()->Data());
  std::ifstream maps("/proc/self/maps");
  bool found = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0, to = 0;
    char perms[5] = {};
    // Each line begins with an address range and four permission letters; perms has room for those
    // and the closing zero. Lines of another form are skipped.
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
    if (start >= from && start < to) {
      found = true;
      // Readable, executable and private, but not writable.
      EXPECT_STREQ(perms, "r-xp") << line;
    }
  }
  // Without this the test would pass if no mapping contained the code.
  EXPECT_TRUE(found);
}

TEST(FormulaCalling, BytesCopiedElsewhereGiveTheSameValues) {
  FFCompiler compiler;
  const FFRoutines routines(compiler.FFCompileAll({Texts[0], Texts[1], Texts[2]}));
  // Each routine's bytes alone, in a mapping of its own at another address.
  std::unique_ptr<FFExecMemory> copies[4];
  // Indices 0 to 2 are the channel routines and 3 is the setup routine.
  for (int k = 0; k < 4; ++k) {
    // The 64 filler bytes put the routine at another offset within its page, so code that relied
    // on its own address or its place in a page would fail here.
    std::vector<std::uint8_t> bytes(64, 0x90);  // moved off the page start
    bytes.insert(bytes.end(), routines.Bytes(k).begin(), routines.Bytes(k).end());
    copies[k] = FFExecMemory::Map(bytes);
    ASSERT_TRUE(copies[k]);
  }
  ff_test::Picture picture(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      picture.At(x, y);
      auto mine = std::make_unique<FFContext>(*picture.context), theirs = std::make_unique<FFContext>(*picture.context);
      routines.Setup(picture.Pixel(), *mine);
      // The setup copy runs first, because the channels read values it leaves in the record, such
      // as d and m.
      Call(copies[3]->Data() + 64, {picture.Pixel(), FFOrigin(*theirs)});
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(Call(copies[ch]->Data() + 64, {FFOrigin(*theirs)}), routines.Channel(ch, *mine));
    }
}

TEST(FormulaCalling, WithoutExecutableMemoryTheEvaluatorRunsAndTheBytesAreStillMade) {
  FFCompiler compiler;
  // The false keeps the code from being mapped for execution, as if no executable memory were to
  // be had.
  const FFRoutines routines(compiler.FFCompileAll({"255-c", "c", "(r+g+b)/3"}), false);
  EXPECT_FALSE(routines.Native());
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(routines.Bytes(k).empty());
  ff_test::Picture picture(3, 3);
  routines.Setup(picture.Pixel(), *picture.context);
  // c is the channel's own value, here the red 47 of the first pixel, so the result is 208. The
  // mean of 47, 49 and 42 below is 46.
  EXPECT_EQ(routines.Channel(0, *picture.context), 255 - 47);
  EXPECT_EQ(routines.Channel(2, *picture.context), (47 + 49 + 42) / 3);
}

}  // namespace

}  // namespace ff_calling_test
