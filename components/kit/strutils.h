// The kit's string routines. Strings are byte strings (UTF-8 text); positions
// are 1-based byte positions and 0 means "not found". Character sets are sets
// of byte values. Case conversion and comparison follow the user's locale.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

using TCharSet = std::bitset<256>;

// The set of the given bytes.
TCharSet CharSet(std::string_view chars);

// ---- spaces and filling ----

std::string DelChars(std::string_view S, char Chr);
std::string DelSpace(std::string_view S);
std::string DelBSpace(std::string_view S);  // leading spaces removed
std::string DelESpace(std::string_view S);  // trailing spaces removed
std::string DelRSpace(std::string_view S);  // both
std::string DelSpace1(std::string_view S);  // runs of spaces shortened to one
// Every tab replaced by Numb spaces (no tab stops).
std::string Tab2Space(std::string_view S, std::uint8_t Numb);
// N copies of C; empty when N is below 1.
std::string MakeStr(char C, int N);
std::string MS(char C, int N);
// S padded with C on the left (AddChar) or right (AddCharR) to length N.
std::string AddChar(char C, std::string_view S, int N);
std::string AddCharR(char C, std::string_view S, int N);
std::string LeftStr(std::string_view S, int N);   // padded right with spaces
std::string RightStr(std::string_view S, int N);  // padded left with spaces
std::string CenterStr(std::string_view S, int Len);
// Whether every byte of S is in EmptyChars (true for an empty S).
bool IsEmptyStr(std::string_view S, const TCharSet& EmptyChars);

// ---- searching, copying and comparing ----

// Every occurrence, left to right, without rescanning the inserted text; an
// empty Srch leaves S unchanged.
std::string ReplaceStr(std::string_view S, std::string_view Srch, std::string_view Replace);
// Position of the N-th occurrence of C in S (occurrences may overlap), or 0.
int NPos(std::string_view C, std::string_view S, int N);
// The text before the first Symb, or all of S.
std::string Copy2Symb(std::string_view S, char Symb);
// Copy2Symb; S keeps the rest from the Symb on, without leading spaces.
std::string Copy2SymbDel(std::string& S, char Symb);
std::string Copy2Space(std::string_view S);
std::string Copy2SpaceDel(std::string& S);
// -1, 0 or 1 by the locale's collation (punctuation counts); CompText ignores case.
int CompStr(std::string_view S1, std::string_view S2);
int CompText(std::string_view S1, std::string_view S2);
// Quote, S with each Quote doubled, Quote.
std::string QuotedString(std::string_view S, char Quote);
// When S begins with Quote: the text up to the closing quote (or the end),
// doubled quotes made single; otherwise S.
std::string ExtractQuotedString(std::string_view S, char Quote);
// Text to the OEM code page (code page 437), one byte per character ("?" for
// characters it lacks), and back.
std::string StrToOem(std::string_view S);
std::string OemToAnsiStr(std::string_view S);
// S in lower case, each word's first letter in upper case.
std::string AnsiProperCase(std::string_view S, const TCharSet& WordDelims);

// ---- words: maximal runs of bytes not in the delimiter set ----

int WordCount(std::string_view S, const TCharSet& WordDelims);
// Position of the N-th word's first byte; 0 when there are fewer words.
int WordPosition(int N, std::string_view S, const TCharSet& WordDelims);
std::string ExtractWord(int N, std::string_view S, const TCharSet& WordDelims);
std::string ExtractWordPos(int N, std::string_view S, const TCharSet& WordDelims, int& Pos);
// The N-th field, where every delimiter ends a field (so fields may be empty).
std::string ExtractDelimited(int N, std::string_view S, const TCharSet& Delims);
// The text from Pos to the next delimiter; Pos moves past that delimiter.
std::string ExtractSubstr(std::string_view S, int& Pos, const TCharSet& Delims);
bool IsWordPresent(std::string_view W, std::string_view S, const TCharSet& WordDelims);

// ---- numbers ----

// Digits grouped by three with commas: 1234567 gives 1,234,567.
std::string Numb2USA(std::string_view S);
// Upper-case hexadecimal with at least A digits (negative numbers as 32 bits).
std::string Dec2Hex(int N, std::uint8_t A);
std::string D2H(int N, std::uint8_t A);
// S as hexadecimal ("$" optional); 0 when it does not read.
int Hex2Dec(std::string_view S);
int H2D(std::string_view S);
// N as an unsigned 32-bit number in base B (2 or more), at least A digits.
// EConvertError for a base below 2.
std::string Dec2Numb(int N, std::uint8_t A, std::uint8_t B);
// S read in base B without validation (see the .cpp).
int Numb2Dec(std::string_view S, std::uint8_t B);
int RomanToInt(std::string_view S);
std::string IntToRoman(int Value);
// The lowest Digits bits (at most 32), a space before each bit whose number
// (from 1 at the lowest) is a multiple of Spaces; Spaces below 1: no spaces.
std::string IntToBin(int Value, int Digits, int Spaces);

// ---- command line and scrambling ----

// The parameter after the first one that is Switch (ignoring case) behind
// one of SwitchChars (any first character when SwitchChars is empty);
// empty when there is none. Params are the program's arguments after its name.
std::string GetCmdLineArg(std::string_view Switch, const TCharSet& SwitchChars);
std::string GetCmdLineArg(std::string_view Switch, const TCharSet& SwitchChars, const std::vector<std::string>& Params);
// Src combined with Key by exclusive or (both cut to 255 bytes).
std::string XorString(std::string_view Key, std::string_view Src);
// The same combination written as lower-case hexadecimal pairs, and back.
std::string XorEncode(std::string_view Key, std::string_view Source);
std::string XorDecode(std::string_view Key, std::string_view Source);

// ---- masks ----

// Position of HelpWilds in InputStr, "?" matching any byte; 0 when absent.
int FindPart(std::string_view HelpWilds, std::string_view InputStr);
// Mask match: "?" one character, "*" any run.
bool IsWild(std::string_view InputStr, std::string_view Wilds, bool IgnoreCase);

}  // namespace kit
