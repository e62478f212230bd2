// The formula filter's front end: the lexer and the shunting-yard parser,
// which paste a channel's templates into its stream as soon as their order is
// known, charging each template's nominal size against the block's capacity.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "filters/formula/ff_language.h"

namespace filters {

constexpr int FFCompileBufferSize = 1024;
constexpr int FFStackLimit = 128;

// One channel's compiled stream.
struct FFChannelCode {
  FFStream stream;
  int size = 0;  // nominal routine size: prologue, templates and epilogue
  bool ok = true;
  int errorPos = 0, errorLen = 0;  // of a syntax error, in characters of the text
  unsigned used = 0;               // FFUses flags
};

// The three channels and the pixel setup they need.
struct FFProgram {
  std::array<FFChannelCode, 3> channel;
  unsigned used = 0;  // the channels' flags combined
  int setupSize = 0;  // nominal
};

enum FFTokenKind { FFTokEnd, FFTokNumber, FFTokPunct, FFTokOperator, FFTokName };

class FFCompiler {
public:
  // Builds the lexer's tables once; later calls do nothing.
  void FFInitTables();
  // Starts a routine in the block: capacity 4090, empty stacks and flags, the
  // lexer at the start of the compile buffer.
  void FFBeginCode(FFChannelCode& block);
  // The kind of the next token; sets its value and where it began.
  int FFNextToken();
  // 0 on success, -1 on a syntax error or an exhausted limit; leaves the token
  // that ended the expression current.
  int FFParse(int base, bool allowComma);
  // Each pastes one template; -1 when the capacity would fall below 0.
  int FFEmitConst(std::int32_t value);
  int FFEmitOperator(int number);
  int FFEmitFunction(int index);
  // Closes the routine: its nominal size.
  void FFEndCode();
  // Compiles the three texts (red, green, blue) and sizes the setup.
  FFProgram FFCompileAll(const std::array<std::string, 3>& texts);

  // Compiles one text as channel 0, 1 or 2 (what FFCompileAll does per channel).
  void CompileChannel(const std::string& text, int channel, FFChannelCode& out);

private:
  int Fail();
  int ParseOperand(int base, bool allowComma);
  int ParseOperator(int base, bool allowComma);
  bool PushOperator(int number);
  int PopAbove(int base, int precedence);

  bool tablesBuilt_ = false;
  std::uint8_t single_[256] = {};     // operator of a lone character
  std::uint8_t second_[256][2] = {};  // second characters completing one: char, operator
  std::uint8_t secondOp_[256][2] = {};
  bool delimiter_[256] = {};  // ends a name: blanks, operator and punctuation characters

  char buffer_[FFCompileBufferSize + 1] = {};
  int length_ = 0, pos_ = 0, tokenStart_ = 0;
  int channel_ = 0;
  int kind_ = FFTokEnd;
  std::uint32_t value_ = 0;

  FFChannelCode* block_ = nullptr;
  int capacity_ = 0;
  std::uint8_t ops_[FFStackLimit] = {};
  int opCount_ = 0;
  int jumps_[FFStackLimit] = {};
  int jumpCount_ = 0;
};

}  // namespace filters
