/*
 * Provides ASCII case mapping, comparison, trimming and number parsing that do not depend on the
 * locale; bytes outside ASCII letters pass through the case functions unchanged. Trim returns a
 * view into its argument, so that text must outlive the result.
 */
#include "imaging/base/strings.h"

#include <climits>
#include <cstdint>

namespace rasteron {

namespace {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Strips spaces, then a sign, then a base prefix, and collects digits in 64 bits: "-0x10" leaves
// "10", which gives 16 and then -16. A sign or prefix with no digits after it gives def.
int StrToIntDef(std::string_view s, int def) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return def;
  int64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && Lower(c) >= 'a' && Lower(c) <= 'f') d = Lower(c) - 'a' + 10;
    else return def;
    v = v * base + d;
    // Stopping here keeps v small enough that the next multiplication cannot overflow, however
    // long the text is.
    if (v > int64_t{UINT32_MAX}) return def;
  }
  if (negative) v = -v;
  // Hexadecimal values fill all 32 bits ("$FFFFFFFF" is -1), decimal ones must fit.
  if (base == 16 && !negative && v > INT_MAX) return static_cast<int>(static_cast<uint32_t>(v));
  if (v < INT_MIN || v > INT_MAX) return def;
  return static_cast<int>(v);
}

}  // namespace rasteron
