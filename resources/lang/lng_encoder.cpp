/*
 * Turns a text into a language file: its length in four bytes, lowest first, then the description
 * of a canonical prefix code, then the text as code bits, highest bit first. EncodeLanguageText
 * counts the bytes, gets code lengths from LimitedLengths, lets Describe assign the codes, and has
 * Fits try the description on the decoder's own table builder. When the tables refuse it, the
 * length limit drops by one and the round repeats, so text is packed only with a code the decoder
 * took.
 */
#include "resources/lang/lng_encoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "app/services/lang_decoder.h"

namespace pixmora::lng {

namespace {

struct Item {
  std::uint64_t weight;
  std::vector<std::uint8_t> symbols;  // the leaves a package holds
};

// Optimal code lengths no longer than limit (package-merge); symbols.size()
// must be at least 2 and at most 2^limit.
std::array<int, 256> LimitedLengths(const std::vector<std::pair<std::uint64_t, std::uint8_t>>& symbols, int limit) {
  std::vector<Item> leaves;
  for (const auto& [weight, symbol] : symbols) leaves.push_back({weight, {symbol}});
  std::stable_sort(leaves.begin(), leaves.end(), [](const Item& a, const Item& b) { return a.weight < b.weight; });
  std::vector<Item> current = leaves;
  for (int i = 1; i < limit; ++i) {
    std::vector<Item> packages;
    // Pairs the cheapest items; an odd last one is dropped for this round.
    for (std::size_t j = 0; j + 1 < current.size(); j += 2) {
      Item p{current[j].weight + current[j + 1].weight, current[j].symbols};
      p.symbols.insert(p.symbols.end(), current[j + 1].symbols.begin(), current[j + 1].symbols.end());
      packages.push_back(std::move(p));
    }
    current.clear();
    // Both inputs must already be sorted by weight; on a tie std::merge puts the leaf before the
    // package.
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(current),
               [](const Item& a, const Item& b) { return a.weight < b.weight; });
  }
  std::array<int, 256> lengths{};
  // A symbol's length is how often it occurs in the cheapest 2n - 2 items. Weights a1 b1 c2 with
  // limit 2 give the list a, b, c, ab; all four are taken, so a and b get 2 bits and c gets 1.
  for (std::size_t j = 0; j < 2 * symbols.size() - 2; ++j)
    for (std::uint8_t s : current[j].symbols) ++lengths[s];
  return lengths;
}

// The description (m, then per length its count and symbols) and each
// symbol's code, canonical in order of length and byte value.
std::vector<std::uint8_t> Describe(const std::array<int, 256>& lengths, std::array<std::uint32_t, 256>& codes) {
  int shortest = 64, longest = 0;
  for (int len : lengths)
    if (len) shortest = std::min(shortest, len), longest = std::max(longest, len);
  std::vector<std::uint8_t> out{std::uint8_t(shortest)};
  std::uint32_t code = 0;
  for (int n = shortest; n <= longest; ++n) {
    std::vector<std::uint8_t> group;
    for (int s = 0; s < 256; ++s)
      if (lengths[s] == n) group.push_back(std::uint8_t(s));
    // A length between the shortest and longest that no symbol uses still writes its count, 0. The
    // count is one byte, so 256 symbols of one length would wrap to 0.
    out.push_back(std::uint8_t(group.size()));
    for (std::uint8_t s : group) {
      out.push_back(s);
      codes[s] = code++;
    }
    // The next length goes on from the code after the last one, with a zero bit added: c of 1 bit
    // is 0, then a and b of 2 bits are 10 and 11.
    code <<= 1;
  }
  return out;
}

bool Fits(const std::vector<std::uint8_t>& description) {
  DecodeTables tables;
  std::size_t pos = 0;
  std::string reason;
  // Bytes left over count as a failure too, since the code bits must start right where the
  // description ends.
  return BuildDecodeTables(description.data(), description.size(), pos, tables, reason) && pos == description.size();
}

}  // namespace

std::vector<std::uint8_t> EncodeLanguageText(const std::string& text) {
  if (text.size() > 0xFFFFFFFFu) throw std::length_error("text longer than a language file holds");
  const std::uint32_t N = std::uint32_t(text.size());
  std::vector<std::uint8_t> file{std::uint8_t(N), std::uint8_t(N >> 8), std::uint8_t(N >> 16), std::uint8_t(N >> 24)};
  std::array<std::uint64_t, 256> counts{};
  for (unsigned char c : text) ++counts[c];
  std::vector<std::pair<std::uint64_t, std::uint8_t>> symbols;
  for (int s = 0; s < 256; ++s)
    if (counts[s]) symbols.push_back({counts[s], std::uint8_t(s)});
  // One distinct byte needs no code bits: a 0 stands where the shortest length would, then the
  // byte itself. "aaa" becomes 3 0 0 0 0 97, and an empty text six zeros.
  if (symbols.size() < 2) {
    file.push_back(0);
    file.push_back(symbols.empty() ? 0 : symbols[0].second);
    return file;
  }

  // From the optimal lengths down: the first limit whose code the tables hold.
  std::array<std::uint32_t, 256> codes{};
  std::array<int, 256> lengths{};
  std::vector<std::uint8_t> description;
  int limit = 40;
  for (; limit >= 8; --limit) {
    lengths = LimitedLengths(symbols, limit);
    if (symbols.size() == 256 && limit == 8) {
      // All 256 bytes in 8 bits would be a count of 256; one byte goes to 7
      // bits and two to 9 instead.
      auto byWeight = symbols;
      std::sort(byWeight.begin(), byWeight.end());
      // The code stays complete: one code of 7 bits, two of 9 and 253 of 8 fill 2/256 + 1/256 +
      // 253/256 = 1. The most frequent byte gets the short code.
      lengths[byWeight.back().second] = 7;
      lengths[byWeight[0].second] = lengths[byWeight[1].second] = 9;
    }
    description = Describe(lengths, codes);
    if (Fits(description)) break;
  }
  if (limit < 8) throw std::logic_error("no code length limit fits the decoder's tables");
  file.insert(file.end(), description.begin(), description.end());

  std::uint8_t byte = 0;
  int used = 0;
  for (unsigned char c : text) {
    for (int b = lengths[c] - 1; b >= 0; --b) {
      byte = std::uint8_t((byte << 1) | ((codes[c] >> b) & 1));
      if (++used == 8) file.push_back(byte), byte = 0, used = 0;
    }
  }
  // The last bits move to the top of their byte, with zeros below; the length field tells the
  // decoder where to stop.
  if (used) file.push_back(std::uint8_t(byte << (8 - used)));
  return file;
}

}  // namespace pixmora::lng
