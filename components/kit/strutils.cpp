/*
 * Implements string helpers over UTF-8 byte strings: trimming and padding, search, word splitting,
 * number notations, command-line lookup, XOR scrambling and wildcard masks. Padding, word and mask
 * code works on single bytes, so a non-ASCII character counts as several; case changes, collation
 * and the code page conversions go through QString instead. Character positions passed to and from
 * callers count from 1, and a returned 0 means not found. The functions keep no state between
 * calls, and many are thin layers: trimming and padding variants share a few primitives, word
 * extraction rests on WordPosition, and IsWild searches with FindPart.
 */
#include "components/kit/strutils.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include "imaging/base/strings.h"
#include "platform/exceptions.h"
#include "platform/textcompare.h"

namespace kit {

namespace {

// The cast keeps bytes from 0x80 up at indexes 128 to 255; where char is signed they would
// otherwise turn into huge indexes.
bool In(const TCharSet& set, char c) { return set[static_cast<unsigned char>(c)]; }

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string Utf8(const QString& s) { return s.toStdString(); }

std::string LocaleUpper(std::string_view s) { return Utf8(QLocale().toUpper(Q(s))); }

int Collate(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? platform::AnsiCompareText(Q(a), Q(b)) : platform::AnsiCompareStr(Q(a), Q(b));
}

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kOem[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Returns 0 for a character that is no numeral, which RomanToInt uses as its error test.
int RomanValue(char c) {
  switch (c) {
    case 'I':
    case 'i': return 1;
    case 'V':
    case 'v': return 5;
    case 'X':
    case 'x': return 10;
    case 'L':
    case 'l': return 50;
    case 'C':
    case 'c': return 100;
    case 'D':
    case 'd': return 500;
    case 'M':
    case 'm': return 1000;
    default: return 0;
  }
}

// One decimal digit of a Roman numeral: one, five and ten of its order.
void RomanDigit(std::string& out, int d, char one, char five, char ten) {
  // Nine and four are subtractive pairs, and nine must be tested before the d >= 5 branch. For the
  // tens, d = 7 gives L and then two X, "LXX"; d = 0 appends nothing.
  if (d == 9) {
    out += one;
    out += ten;
  } else if (d >= 5) {
    out += five;
    out.append(size_t(d - 5), one);
  } else if (d == 4) {
    out += one;
    out += five;
  } else {
    out.append(size_t(d), one);
  }
}

int HexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TCharSet CharSet(std::string_view chars) {
  TCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// ---- spaces and filling ----------------------------------------------------

std::string DelChars(std::string_view S, char Chr) {
  std::string r;
  r.reserve(S.size());
  for (char c : S)
    if (c != Chr) r += c;
  return r;
}

std::string DelSpace(std::string_view S) { return DelChars(S, ' '); }

std::string DelBSpace(std::string_view S) {
  // Only the space character is trimmed, not tabs. A string of spaces alone finds no position, and
  // substr would throw on npos, hence the separate empty result.
  const size_t b = S.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(S.substr(b));
}

std::string DelESpace(std::string_view S) {
  const size_t e = S.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(S.substr(0, e + 1));
}

std::string DelRSpace(std::string_view S) { return DelBSpace(DelESpace(S)); }

// A space is dropped when the source byte before it is also a space, so the first of each run
// stays, including one at either end: "a   b" becomes "a b".
std::string DelSpace1(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i)
    if (S[i] != ' ' || i == 0 || S[i - 1] != ' ') r += S[i];
  return r;
}

std::string Tab2Space(std::string_view S, std::uint8_t Numb) {
  std::string r;
  for (char c : S) {
    if (c == '\t') r.append(Numb, ' ');
    else r += c;
  }
  return r;
}

// The test for N < 1 matters because a negative count cast to size_t would ask for an enormous
// string.
std::string MakeStr(char C, int N) { return N < 1 ? std::string() : std::string(size_t(N), C); }

std::string MS(char C, int N) { return MakeStr(C, N); }

// Pads on the left up to N bytes; a string already that long comes back whole, never cut. The
// length is capped before the cast so that it fits an int.
std::string AddChar(char C, std::string_view S, int N) {
  const int len = int(std::min<size_t>(S.size(), size_t(INT32_MAX)));
  return len < N ? MakeStr(C, N - len) + std::string(S) : std::string(S);
}

std::string AddCharR(char C, std::string_view S, int N) {
  const int len = int(std::min<size_t>(S.size(), size_t(INT32_MAX)));
  return len < N ? std::string(S) + MakeStr(C, N - len) : std::string(S);
}

std::string LeftStr(std::string_view S, int N) { return AddCharR(' ', S, N); }

std::string RightStr(std::string_view S, int N) { return AddChar(' ', S, N); }

std::string CenterStr(std::string_view S, int Len) {
  const int len = int(std::min<size_t>(S.size(), size_t(INT32_MAX)));
  if (len >= Len) return std::string(S);
  // Both halves are rounded down separately, and AddCharR fills whatever remains. Two bytes in a
  // width of 7 get 3 - 1 = 2 spaces before and 3 after; three bytes in 6 get 2 before and 1 after.
  return AddCharR(' ', MakeStr(' ', Len / 2 - len / 2) + std::string(S), Len);
}

// An empty S counts as empty whatever the set holds.
bool IsEmptyStr(std::string_view S, const TCharSet& EmptyChars) {
  for (char c : S)
    if (!In(EmptyChars, c)) return false;
  return true;
}

// ---- searching, copying and comparing ----------------------------------------

std::string ReplaceStr(std::string_view S, std::string_view Srch, std::string_view Replace) {
  // An empty search string would match at every position without advancing, and the loop would
  // never end. Inserted text is not searched again, so Replace may contain Srch.
  if (Srch.empty()) return std::string(S);
  std::string r;
  size_t from = 0;
  for (size_t at; (at = S.find(Srch, from)) != std::string_view::npos; from = at + Srch.size()) {
    r.append(S.substr(from, at - from));
    r.append(Replace);
  }
  r.append(S.substr(from));
  return r;
}

int NPos(std::string_view C, std::string_view S, int N) {
  if (C.empty() || N < 1) return 0;
  size_t from = 0, at = 0;
  for (int k = 0; k < N; ++k) {
    at = S.find(C, from);
    if (at == std::string_view::npos) return 0;
    // Moving on by one byte rather than by the length of C lets matches overlap: the second "aa"
    // in "aaa" is at position 2.
    from = at + 1;
  }
  return int(at + 1);
}

// When Symb is absent, find gives npos, which substr takes as "up to the end", so the whole string
// is returned.
std::string Copy2Symb(std::string_view S, char Symb) { return std::string(S.substr(0, S.find(Symb))); }

std::string Copy2SymbDel(std::string& S, char Symb) {
  std::string r = Copy2Symb(S, Symb);
  // The remainder starts at Symb itself and only leading spaces are stripped from it. A space
  // separator therefore disappears, while "a,b" split at ',' returns "a" and leaves ",b" in S.
  S = DelBSpace(std::string_view(S).substr(r.size()));
  return r;
}

std::string Copy2Space(std::string_view S) { return Copy2Symb(S, ' '); }

std::string Copy2SpaceDel(std::string& S) { return Copy2SymbDel(S, ' '); }

int CompStr(std::string_view S1, std::string_view S2) { return Collate(S1, S2, false); }

int CompText(std::string_view S1, std::string_view S2) { return Collate(S1, S2, true); }

std::string QuotedString(std::string_view S, char Quote) {
  std::string r(1, Quote);
  for (char c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  r += Quote;
  return r;
}

// Undoes QuotedString: a doubled quote yields one, and the first single quote ends the text, with
// anything after it ignored. A string that does not begin with Quote is returned unchanged, and a
// missing closing quote takes everything to the end.
std::string ExtractQuotedString(std::string_view S, char Quote) {
  if (S.empty() || S[0] != Quote) return std::string(S);
  std::string r;
  for (size_t i = 1; i < S.size(); ++i) {
    if (S[i] == Quote) {
      if (i + 1 < S.size() && S[i + 1] == Quote) ++i;
      else break;
    }
    r += S[i];
  }
  return r;
}

// The result is code page 437 bytes, no longer UTF-8, so it must not be passed to helpers that
// decode their input. Characters outside the table become '?'; one stored as a surrogate pair
// becomes two.
std::string StrToOem(std::string_view S) {
  std::string r;
  for (QChar c : Q(S)) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      r += char(u);
      continue;
    }
    char out = '?';
    for (int i = 0; i < 128; ++i)
      if (kOem[i] == u) out = char(0x80 + i);
    r += out;
  }
  return r;
}

// The result is UTF-8 and can be longer than the input: byte 0x82 maps to U+00E9, which takes two
// bytes.
std::string OemToAnsiStr(std::string_view S) {
  QString r;
  for (char c : S) {
    const unsigned char b = static_cast<unsigned char>(c);
    r += b < 0x80 ? QChar(char16_t(b)) : QChar(kOem[b - 0x80]);
  }
  return Utf8(r);
}

std::string AnsiProperCase(std::string_view S, const TCharSet& WordDelims) {
  const QLocale locale;
  const QString lower = locale.toLower(Q(S));
  QString r;
  bool start = true;
  for (QChar c : lower) {
    // The set covers byte values, so only ASCII characters are looked up in it; any other
    // character counts as part of a word.
    const bool delim = c.unicode() < 0x80 && WordDelims[c.unicode()];
    r += start && !delim ? locale.toUpper(QString(c)) : QString(c);
    start = delim;
  }
  return Utf8(r);
}

// ---- words --------------------------------------------------------------------

int WordCount(std::string_view S, const TCharSet& WordDelims) {
  // Counts word starts, meaning a non-delimiter at the beginning or right after a delimiter. Runs
  // of delimiters thus produce no empty words, unlike the fields of ExtractDelimited.
  int n = 0;
  for (size_t i = 0; i < S.size(); ++i)
    if (!In(WordDelims, S[i]) && (i == 0 || In(WordDelims, S[i - 1]))) ++n;
  return n;
}

int WordPosition(int N, std::string_view S, const TCharSet& WordDelims) {
  if (N < 1) return 0;
  int n = 0;
  for (size_t i = 0; i < S.size(); ++i)
    if (!In(WordDelims, S[i]) && (i == 0 || In(WordDelims, S[i - 1])) && ++n == N) return int(i + 1);
  return 0;
}

std::string ExtractWordPos(int N, std::string_view S, const TCharSet& WordDelims, int& Pos) {
  Pos = WordPosition(N, S, WordDelims);
  if (Pos == 0) return std::string();
  size_t e = size_t(Pos - 1);
  while (e < S.size() && !In(WordDelims, S[e])) ++e;
  return std::string(S.substr(size_t(Pos - 1), e - size_t(Pos - 1)));
}

std::string ExtractWord(int N, std::string_view S, const TCharSet& WordDelims) {
  int pos = 0;
  return ExtractWordPos(N, S, WordDelims, pos);
}

// Each delimiter closes a field, so empty fields count: in "a,,b" field 2 is empty and field 3 is
// "b". An empty result can also mean that there is no field N.
std::string ExtractDelimited(int N, std::string_view S, const TCharSet& Delims) {
  std::string r;
  int field = 1;
  for (size_t i = 0; i < S.size() && field <= N; ++i) {
    if (In(Delims, S[i])) ++field;
    else if (field == N) r += S[i];
  }
  return r;
}

// Meant for repeated calls, with Pos carrying the place to resume. On "ab,cd" from 1 it returns
// "ab" and sets Pos to 4, then "cd" and sets Pos to 6, past the end. Empty fields also return an
// empty string, so a loop should compare Pos with the length instead of testing the result.
std::string ExtractSubstr(std::string_view S, int& Pos, const TCharSet& Delims) {
  if (Pos < 1) Pos = 1;
  size_t i = size_t(Pos - 1);
  if (i >= S.size()) return std::string();
  const size_t from = i;
  while (i < S.size() && !In(Delims, S[i])) ++i;
  std::string r(S.substr(from, i - from));
  if (i < S.size()) ++i;  // past the one delimiter
  Pos = int(i + 1);
  return r;
}

bool IsWordPresent(std::string_view W, std::string_view S, const TCharSet& WordDelims) {
  const int n = WordCount(S, WordDelims);
  for (int i = 1; i <= n; ++i)
    if (ExtractWord(i, S, WordDelims) == W) return true;
  return false;
}

// ---- numbers --------------------------------------------------------------------

std::string Numb2USA(std::string_view S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    // A comma goes in where the bytes left are a multiple of three, so "1234567" becomes
    // "1,234,567". Signs and decimal points are counted like digits, so S should hold digits only.
    if (i > 0 && (S.size() - i) % 3 == 0) r += ',';
    r += S[i];
  }
  return r;
}

std::string Dec2Hex(int N, std::uint8_t A) {
  static const char digits[] = "0123456789ABCDEF";
  // Working unsigned makes the shift bring in zeros, so the loop ends for negative numbers too: -1
  // gives "FFFFFFFF". The body runs at least once, so 0 gives "0". A is a minimum width; 255 with
  // A = 4 gives "00FF".
  std::uint32_t v = std::uint32_t(N);
  std::string r;
  do {
    r.insert(r.begin(), digits[v & 15]);
    v >>= 4;
  } while (v);
  return AddChar('0', r, A);
}

std::string D2H(int N, std::uint8_t A) { return Dec2Hex(N, A); }

int Hex2Dec(std::string_view S) {
  // The '$' prefix marks the text as hexadecimal for the parser and is added only when S has none.
  const std::string text = S.find('$') == std::string_view::npos ? "$" + std::string(S) : std::string(S);
  return rasteron::StrToIntDef(text, 0);
}

int H2D(std::string_view S) { return Hex2Dec(S); }

std::string Dec2Numb(int N, std::uint8_t A, std::uint8_t B) {
  // A smaller base has no digits: the loop below would never end.
  if (B < 2) throw platform::EConvertError(QStringLiteral("Invalid number base %1").arg(B));
  std::uint32_t v = std::uint32_t(N);
  std::string r;
  do {
    const std::uint32_t d = v % B;
    // Digits above 9 continue from 'A', which reaches 'Z' at 35, so letters suffice up to base 36.
    // For example, 10 in base 2 with A = 8 gives "00001010".
    r.insert(r.begin(), char(d < 10 ? '0' + d : 'A' + d - 10));
    v /= B;
  } while (v);
  return AddChar('0', r, A);
}

int Numb2Dec(std::string_view S, std::uint8_t B) {
  // Digits are not checked; the sum wraps around in 32 bits as the callers expect.
  std::uint32_t result = 0, power = 1;
  for (size_t i = S.size(); i-- > 0;) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    // After upper-casing, '0' (48) maps to 0 and 'A' (65) to 10. "1F" in base 16 is read from the
    // right: 15 * 1 + 1 * 16 = 31.
    const std::uint32_t digit = c <= 64 ? std::uint32_t(c) - 48u : std::uint32_t(c) - 55u;
    result += digit * power;
    power *= B;
  }
  return int(result);
}

int RomanToInt(std::string_view S) {
  bool negative = false;
  if (!S.empty() && S[0] == '-') {
    negative = true;
    S.remove_prefix(1);
  }
  std::uint32_t sum = 0;
  for (size_t i = 0; i < S.size();) {
    const int v = RomanValue(S[i]);
    if (!v) return 0;
    const int next = i + 1 < S.size() ? RomanValue(S[i + 1]) : 0;
    // A next value of 0 means either the end of the text or a character that is no numeral; only
    // the second makes the whole result 0.
    if (i + 1 < S.size() && !next) return 0;
    // A smaller numeral before a larger one is subtracted and both are consumed: "XIV" adds 10,
    // then 5 - 1 = 4, giving 14. The order of numerals is not checked, so "IC" is read as 99.
    if (next > v) {
      sum += std::uint32_t(next - v);
      i += 2;
    } else {
      sum += std::uint32_t(v);
      i += 1;
    }
  }
  return int(negative ? 0u - sum : sum);
}

std::string IntToRoman(int Value) {
  if (Value <= 0) return std::string();
  // Thousands are written as repeated M with no upper bound. 1994 is built as M, CM, XC, IV.
  std::string r(size_t(Value / 1000), 'M');
  RomanDigit(r, Value / 100 % 10, 'C', 'D', 'M');
  RomanDigit(r, Value / 10 % 10, 'X', 'L', 'C');
  RomanDigit(r, Value % 10, 'I', 'V', 'X');
  return r;
}

std::string IntToBin(int Value, int Digits, int Spaces) {
  std::string r;
  // Shifting a 32-bit value by 32 or more is undefined, so the digit count is capped. Groups are
  // counted from the lowest bit and the space precedes its group, also at the front: 5 with 8
  // digits and groups of 4 gives " 0000 0101".
  for (int bit = std::min(Digits, 32); bit >= 1; --bit) {
    if (Spaces >= 1 && bit % Spaces == 0) r += ' ';
    r += (std::uint32_t(Value) >> (bit - 1)) & 1u ? '1' : '0';
  }
  return r;
}

// ---- command line and scrambling -------------------------------------------------

std::string GetCmdLineArg(std::string_view Switch, const TCharSet& SwitchChars,
                          const std::vector<std::string>& Params) {
  for (size_t i = 0; i < Params.size(); ++i) {
    const std::string& p = Params[i];
    // With an empty SwitchChars no parameter is skipped here, but its first character is still
    // dropped before the comparison.
    if (SwitchChars.any() && !(p.size() > 1 && In(SwitchChars, p[0]))) continue;
    const std::string_view rest = p.empty() ? std::string_view() : std::string_view(p).substr(1);
    // The first matching switch decides. Its value is the following parameter, even if that looks
    // like a switch; a switch in last place gives an empty string, the same as one not found.
    if (Q(rest).compare(Q(Switch), Qt::CaseInsensitive) == 0)
      return i + 1 < Params.size() ? Params[i + 1] : std::string();
  }
  return std::string();
}

std::string GetCmdLineArg(std::string_view Switch, const TCharSet& SwitchChars) {
  std::vector<std::string> params;
  // The arguments are available only once the application object exists; without it the search
  // runs on an empty list. Index 0 is the program itself and is skipped.
  if (QCoreApplication::instance()) {
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) params.push_back(Utf8(args[i]));
  }
  return GetCmdLineArg(Switch, SwitchChars, params);
}

std::string XorString(std::string_view Key, std::string_view Src) {
  // Both are short strings: a length byte and at most 255 characters.
  Key = Key.substr(0, 255);
  // XOR is its own inverse, so a second call with the same key restores the text, up to the 255
  // bytes kept.
  std::string r(Src.substr(0, 255));
  if (!Key.empty())
    for (size_t i = 0; i < r.size(); ++i) r[i] = char(r[i] ^ Key[i % Key.size()]);
  return r;
}

std::string XorEncode(std::string_view Key, std::string_view Source) {
  static const char digits[] = "0123456789abcdef";
  std::string r;
  r.reserve(Source.size() * 2);
  for (size_t i = 0; i < Source.size(); ++i) {
    // The unsigned cast keeps both digit indexes between 0 and 15 for bytes from 0x80 up. Two hex
    // digits per byte keep the result printable, and the length is not limited as in XorString.
    const unsigned char c = static_cast<unsigned char>(Key.empty() ? Source[i] : char(Source[i] ^ Key[i % Key.size()]));
    r += digits[c >> 4];
    r += digits[c & 15];
  }
  return r;
}

std::string XorDecode(std::string_view Key, std::string_view Source) {
  std::string r;
  for (size_t i = 0; i + 1 < Source.size(); i += 2) {
    const int h = HexNibble(Source[i]), l = HexNibble(Source[i + 1]);
    char c = h < 0 || l < 0 ? ' ' : char(h * 16 + l);
    // i / 2 is the index of the decoded byte, which lines the key up with XorEncode. A pair that
    // is not hexadecimal stands for a space before the XOR, and an odd last character is ignored.
    if (!Key.empty()) c = char(c ^ Key[(i / 2) % Key.size()]);
    r += c;
  }
  return r;
}

// ---- masks ---------------------------------------------------------------------------

int FindPart(std::string_view HelpWilds, std::string_view InputStr) {
  // IsWild relies on 0 meaning no match, and an empty pattern gives 0 as well. A '?' stands for
  // any one byte: "b?d" is found in "abcd" at 2.
  if (HelpWilds.empty()) return 0;
  if (HelpWilds.find('?') == std::string_view::npos) {
    const size_t at = InputStr.find(HelpWilds);
    return at == std::string_view::npos ? 0 : int(at + 1);
  }
  if (HelpWilds.size() > InputStr.size()) return 0;
  for (size_t i = 0; i + HelpWilds.size() <= InputStr.size(); ++i) {
    size_t j = 0;
    while (j < HelpWilds.size() && (HelpWilds[j] == InputStr[i + j] || HelpWilds[j] == '?')) ++j;
    if (j == HelpWilds.size()) return int(i + 1);
  }
  return 0;
}

bool IsWild(std::string_view InputStr, std::string_view Wilds, bool IgnoreCase) {
  if (InputStr == Wilds) return true;
  std::string mask(Wilds);
  // Runs of '*' must shrink to one, because an empty segment between two stars would make FindPart
  // return 0 and the match fail. This also lets "***" pass the test below, which accepts even an
  // empty input.
  for (size_t at; (at = mask.find("**")) != std::string::npos;) mask.erase(at, 1);
  if (mask == "*") return true;
  std::string input(InputStr);
  if (IgnoreCase) {
    input = LocaleUpper(input);
    mask = LocaleUpper(mask);
  }
  if (mask.empty() || input.empty()) return false;

  const size_t n = input.size(), m = mask.size();
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (mask[j] == input[i] || mask[j] == '?') {
      ++i;
      ++j;
      continue;
    }
    if (mask[j] != '*') return false;
    const size_t next = mask.find('*', j + 1);
    const std::string_view segment =
        std::string_view(mask).substr(j + 1, next == std::string::npos ? std::string::npos : next - j - 1);
    const size_t len = segment.size();
    // With no further star the segment is anchored at the end of the input. After a trailing '*'
    // it is empty, so the rest of the input is accepted.
    if (next == std::string::npos) {
      // The last segment must end the input, within what is left of it.
      if (len > n - i) return false;
      for (size_t k = 0; k < len; ++k)
        if (segment[len - 1 - k] != input[n - 1 - k] && segment[len - 1 - k] != '?') return false;
      return true;
    }
    j = next;
    const int p = FindPart(segment, std::string_view(input).substr(i));
    if (p == 0) return false;
    // Skips the bytes the star covers and the segment itself; the leftmost match leaves the most
    // input for later segments. For "a*b*c" on "axbyc", i is 1, "b" is found at 2 in "xbyc", and i
    // becomes 3, with j on the second star.
    i += size_t(p) - 1 + len;
  }
  if (i < n) return false;
  return j >= m || mask[m - 1] == '*';
}

}  // namespace kit
