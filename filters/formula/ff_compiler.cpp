/*
 * Turns the three expression texts into streams of stack-machine operations, with the record
 * fields they use and their nominal code sizes. For each channel, CompileChannel resets the shared
 * state and FFParse alternates between an operand state and an operator state, both fed by
 * FFNextToken. Operands go straight to the stream, while operators wait on ops_ until precedence
 * releases them. The last token stays in kind_ and value_, where the level that started a nested
 * parse checks what ended it. A negative result passes up to CompileChannel, which then emits the
 * constant 0 instead.
 */
#include "filters/formula/ff_compiler.h"

#include <algorithm>
#include <cstring>

namespace filters {

namespace {

// The index is the operator's number in the stream, in FFPrecedence and in the code generator's
// switch, so the order is fixed. A first character may begin at most two two-character operators,
// as second_ is filled through two slots.
constexpr const char* OperatorText[FFTwoOperandCount + 1] = {"",   "|", "||", "^",  "&", "&&", "==", "!=", "<", "<<",
                                                             "<=", ">", ">>", ">=", "+", "-",  "*",  "/",  "%"};
constexpr const char* Punctuation = "()?:,~";

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A name's first four characters, first character lowest.
std::uint32_t Pack(const char* text, int length) {
  // Names that agree in their first four characters pack to the same value, so the rest of a
  // longer name is ignored.
  std::uint32_t v = 0;
  for (int k = 0; k < std::min(length, 4); ++k) v |= std::uint32_t(std::uint8_t(text[k])) << (8 * k);
  return v;
}

std::uint32_t Pack(const char* name) { return Pack(name, static_cast<int>(std::strlen(name))); }

int FindFunction(std::uint32_t packed) {
  for (int k = 0; k < FFFunctionCount; ++k)
    if (Pack(FFFunctions[k].name) == packed) return k;
  return -1;
}

unsigned UseFlag(std::uint32_t packed) {
  static constexpr struct {
    const char* name;
    unsigned flag;
  } flags[] = {{"r", FFUsesR}, {"g", FFUsesG}, {"b", FFUsesB}, {"i", FFUsesI},    {"u", FFUsesU},
               {"v", FFUsesV}, {"d", FFUsesD}, {"m", FFUsesM}, {"cnv", FFUsesCnv}};
  for (const auto& f : flags)
    if (Pack(f.name) == packed) return f.flag;
  return 0;
}

}  // namespace

void FFCompiler::FFInitTables() {
  if (tablesBuilt_) return;
  for (int n = 1; n <= FFTwoOperandCount; ++n) {
    const auto first = std::uint8_t(OperatorText[n][0]);
    delimiter_[first] = true;
    if (OperatorText[n][1] == 0) {
      single_[first] = std::uint8_t(n);
    } else {
      // For "<", slot 0 takes "<<" (9) and slot 1 takes "<=" (10), while the plain "<" (8) goes to
      // single_.
      const int slot = second_[first][0] ? 1 : 0;
      second_[first][slot] = std::uint8_t(OperatorText[n][1]);
      secondOp_[first][slot] = std::uint8_t(n);
    }
  }
  for (const char* p = Punctuation; *p; ++p) delimiter_[std::uint8_t(*p)] = true;
  // The same six characters as in IsBlank: one missing here would become part of the name before
  // it.
  for (const char ch : {' ', '\t', '\r', '\n', '\v', '\f'}) delimiter_[std::uint8_t(ch)] = true;
  tablesBuilt_ = true;
}

void FFCompiler::FFBeginCode(FFChannelCode& block) {
  block_ = &block;
  block.stream.clear();
  block.size = 0;
  block.used = 0;
  capacity_ = FFCapacity;
  opCount_ = 0;
  jumpCount_ = 0;
  pos_ = 0;
  tokenStart_ = 0;
  kind_ = FFTokEnd;
}

int FFCompiler::FFNextToken() {
  // Taken before the blanks are skipped, so an error's length covers the blanks in front of the
  // token too.
  tokenStart_ = pos_;
  while (pos_ < length_ && IsBlank(buffer_[pos_])) ++pos_;
  value_ = 0;
  if (pos_ >= length_) return kind_ = FFTokEnd;
  const char ch = buffer_[pos_];
  if (ch >= '0' && ch <= '9') {
    if (ch == '0' && pos_ + 1 < length_ && (buffer_[pos_ + 1] == 'x' || buffer_[pos_ + 1] == 'X')) {
      pos_ += 2;
      // "0x" with no digit after it is the number 0.
      for (int d; pos_ < length_ && (d = HexDigit(buffer_[pos_])) >= 0; ++pos_) value_ = value_ * 16 + unsigned(d);
    } else {
      for (; pos_ < length_ && buffer_[pos_] >= '0' && buffer_[pos_] <= '9'; ++pos_)
        value_ = value_ * 10 + unsigned(buffer_[pos_] - '0');
    }
    return kind_ = FFTokNumber;
  }
  // strchr also finds the terminator, so a zero byte in the text becomes punctuation of value 0,
  // which no rule accepts.
  if (std::strchr(Punctuation, ch)) {
    ++pos_;
    value_ = std::uint8_t(ch);
    return kind_ = FFTokPunct;
  }
  const auto first = std::uint8_t(ch);
  if (single_[first] || second_[first][0]) {
    ++pos_;
    // The two-character forms are tried first: "<=" would otherwise split into "<" and a lone "=".
    for (int slot = 0; slot < 2 && second_[first][slot]; ++slot)
      if (pos_ < length_ && std::uint8_t(buffer_[pos_]) == second_[first][slot]) {
        ++pos_;
        value_ = secondOp_[first][slot];
        return kind_ = FFTokOperator;
      }
    if (single_[first]) {
      value_ = single_[first];
      return kind_ = FFTokOperator;
    }
    value_ = first;  // a lone "=" or "!"
    return kind_ = FFTokName;
  }
  const int start = pos_;
  while (pos_ < length_ && !delimiter_[std::uint8_t(buffer_[pos_])]) ++pos_;
  value_ = Pack(buffer_ + start, pos_ - start);
  return kind_ = FFTokName;
}

bool FFCompiler::PushOperator(int number) {
  if (opCount_ >= FFStackLimit) return false;
  ops_[opCount_++] = std::uint8_t(number);
  return true;
}

int FFCompiler::PopAbove(int base, int precedence) {
  // Equal precedence is released too, which groups to the left: in "r - g - b" the second minus
  // first emits r - g. Operators below base belong to an enclosing level and stay.
  while (opCount_ > base && FFPrecedence[ops_[opCount_ - 1]] >= precedence)
    if (FFEmitOperator(ops_[--opCount_]) < 0) return -1;
  return 0;
}

int FFCompiler::Fail() { return -1; }

// On 0 the token that ended the expression is already consumed, and the caller must check that it
// is the right one. Callers of a nested parse pass opCount_ as base.
int FFCompiler::FFParse(int base, bool allowComma) {
  for (;;) {
    if (ParseOperand(base, allowComma) < 0) return -1;
    const int r = ParseOperator(base, allowComma);
    if (r <= 0) return r;  // 1: a comma, another operand follows
  }
}

// The operand state: prefix operators, then one operand.
int FFCompiler::ParseOperand(int, bool) {
  for (;;) {
    const int kind = FFNextToken();
    if (kind == FFTokOperator) {
      // A prefix plus emits nothing.
      if (value_ == FFAdd) continue;
      if (value_ == FFSub && PushOperator(FFNeg)) continue;
      return Fail();
    }
    if (kind == FFTokName && value_ == '!') {
      if (!PushOperator(FFNot)) return Fail();
      continue;
    }
    if (kind == FFTokPunct && value_ == '~') {
      if (!PushOperator(FFCompl)) return Fail();
      continue;
    }
    if (kind == FFTokPunct && value_ == '(') {
      if (FFParse(opCount_, true) < 0) return -1;
      if (kind_ != FFTokPunct || value_ != ')') return Fail();
      return 0;
    }
    // The low 32 bits count: 4294967295 goes in as -1.
    if (kind == FFTokNumber) return FFEmitConst(std::int32_t(value_)) < 0 ? Fail() : 0;
    if (kind != FFTokName) return Fail();

    std::uint32_t name = value_;
    // Replaced before UseFlag, so that c in the green channel marks g as used.
    if (name == 'c') name = std::uint8_t("rgb"[channel_]);
    block_->used |= UseFlag(name);
    const int index = FindFunction(name);
    if (index < 0) return Fail();
    const int args = FFFunctions[index].args;
    if (args > 0) {
      if (FFNextToken() != FFTokPunct || value_ != '(') return Fail();
      for (int a = 0; a < args; ++a) {
        // Commas separate arguments here; a comma expression as an argument needs its own
        // parentheses.
        if (FFParse(opCount_, false) < 0) return -1;
        const char expected = a + 1 < args ? ',' : ')';
        if (kind_ != FFTokPunct || value_ != std::uint8_t(expected)) return Fail();
      }
    }
    const auto fn = static_cast<FFFn>(index);
    if (fn == FFFn::z) return FFEmitConst(channel_) < 0 ? Fail() : 0;
    // The channel follows the written arguments as a hidden last operand, which the cnv template
    // expects on top.
    if (fn == FFFn::cnv && FFEmitConst(channel_) < 0) return Fail();
    return FFEmitFunction(index) < 0 ? Fail() : 0;
  }
}

// The operator state: 0 when the expression ended, 1 when an operand follows
// (after an operator or a comma).
int FFCompiler::ParseOperator(int base, bool allowComma) {
  for (;;) {
    const int kind = FFNextToken();
    if (kind == FFTokOperator) {
      if (PopAbove(base, FFPrecedence[value_]) < 0 || !PushOperator(int(value_))) return Fail();
      return 1;  // back to the operand state
    }
    if (kind != FFTokEnd && kind != FFTokPunct) return Fail();
    // The condition must be complete before the test: "r + g ? 1 : 2" tests r + g.
    if (PopAbove(base, 0) < 0) return Fail();
    if (kind == FFTokPunct && value_ == '?') {
      if (jumpCount_ >= FFStackLimit || FFEmitOperator(FFTestJump) < 0) return Fail();
      FFStream& s = block_->stream;
      jumps_[jumpCount_++] = int(s.size()) - 1;
      if (FFParse(opCount_, true) < 0) return -1;
      if (kind_ != FFTokPunct || value_ != ':') return Fail();
      if (FFEmitOperator(FFJump) < 0) return Fail();
      // Targets are stream indexes, not bytes. "r ? g : b" gives r, test, g, jump, b, landing at 0
      // to 5: the test goes to 4, the jump to 5.
      s[jumps_[jumpCount_ - 1]].operand = int(s.size());
      jumps_[jumpCount_ - 1] = int(s.size()) - 1;
      // A comma after the last branch ends the whole conditional and is left to the enclosing
      // level.
      if (FFParse(opCount_, false) < 0) return -1;
      if (FFEmitOperator(FFLanding) < 0) return Fail();
      s[jumps_[--jumpCount_]].operand = int(s.size()) - 1;
    }
    // The value on the left is dropped, so a comma expression yields its last operand.
    if (allowComma && kind_ == FFTokPunct && value_ == ',') return FFEmitOperator(FFDrop) < 0 ? Fail() : 1;
    return 0;
  }
}

int FFCompiler::FFEmitConst(std::int32_t value) {
  if ((capacity_ -= FFTemplateBytes[0]) < 0) return -1;
  block_->stream.push_back({FFConstCode, value});
  return 0;
}

int FFCompiler::FFEmitOperator(int number) {
  if ((capacity_ -= FFTemplateBytes[number]) < 0) return -1;
  block_->stream.push_back({std::uint8_t(number), 0});
  return 0;
}

int FFCompiler::FFEmitFunction(int index) {
  const int bytes = FFFunctions[index].bytes;
  // A size of 0 marks a function without a template, which is rejected like an overrun of the
  // capacity.
  if (bytes == 0 || (capacity_ -= bytes) < 0) return -1;
  block_->stream.push_back({std::uint8_t(FFFunctionCode + index), 0});
  return 0;
}

// Nominal bytes, not those FFGenerateChannel makes: a full 4090 bytes of templates give 4096.
void FFCompiler::FFEndCode() { block_->size = 3 + (FFCapacity - capacity_) + 3; }

void FFCompiler::CompileChannel(const std::string& text, int channel, FFChannelCode& out) {
  FFInitTables();
  // Text beyond the buffer size is not compiled; buffer_ needs one byte more for the final zero.
  length_ = static_cast<int>(std::min<std::size_t>(text.size(), FFCompileBufferSize));
  std::memcpy(buffer_, text.data(), std::size_t(length_));
  buffer_[length_] = 0;
  channel_ = channel;
  FFBeginCode(out);
  // FFParse also returns 0 at a stray ")" or ":", so the end of the text is checked as well.
  if (FFParse(0, true) == 0 && kind_ == FFTokEnd) {
    out.ok = true;
    out.errorPos = out.errorLen = 0;
  } else {
    // Saved first, as FFBeginCode clears both positions. The error runs back from its position: "r
    // + $" gives position 5, length 2.
    const int position = pos_, tokenLength = pos_ - tokenStart_;
    FFBeginCode(out);
    FFEmitConst(0);
    out.ok = false;
    out.errorPos = position;
    out.errorLen = tokenLength;
  }
  FFEndCode();
}

FFProgram FFCompiler::FFCompileAll(const std::array<std::string, 3>& texts) {
  FFProgram p;
  for (int ch = 0; ch < 3; ++ch) {
    CompileChannel(texts[std::size_t(ch)], ch, p.channel[std::size_t(ch)]);
    p.used |= p.channel[std::size_t(ch)].used;
  }
  using namespace ffsetup;
  const unsigned u = p.used;
  int size = Prologue + Epilogue;
  if (u & FFUsesR) size += R;
  if (u & FFUsesG) size += G;
  if (u & FFUsesB) size += B;
  if (u & FFUsesI) size += I;
  if (u & FFUsesU) size += U;
  if (u & FFUsesV) size += V;
  // With both in use the setup computes the centred coordinates once, so the pair has a size of
  // its own.
  if ((u & FFUsesD) && (u & FFUsesM)) size += DM;
  else if (u & FFUsesD) size += D;
  else if (u & FFUsesM) size += M;
  if (u & FFUsesCnv) size += Edges;
  p.setupSize = size;
  return p;
}

}  // namespace filters
