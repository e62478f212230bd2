// Varied inputs for the compression round trips: noise, text, runs, image
// rows, few-value noise, long-period repeats and mixtures, of sizes from 0 to
// beyond two windows.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace deflate_test {

inline std::vector<uint8_t> CorpusPiece(std::mt19937& rng, int kind, size_t n) {
  std::vector<uint8_t> v;
  v.reserve(n);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (kind) {
    case 0:  // noise
      while (v.size() < n) v.push_back(uint8_t(rng()));
      break;
    case 1: {  // text
      static const char* words[] = {"the ",   "pixel ",  "buffer ", "of ",     "a ",     "paint ", "program ",
                                    "reads ", "colour ", "and ",    "writes ", "rows\n", "zoom ",  "x "};
      while (v.size() < n)
        for (const char* c = words[uni(0, 13)]; *c && v.size() < n; ++c) v.push_back(uint8_t(*c));
      break;
    }
    case 2: {  // runs of one byte
      while (v.size() < n) {
        const uint8_t b = uint8_t(uni(0, 3) ? uni(0, 7) : uni(0, 255));
        for (int k = uni(1, 600); k > 0 && v.size() < n; --k) v.push_back(b);
      }
      break;
    }
    case 3: {  // RGB rows of a soft gradient with noise, Sub-filtered
      const int width = uni(16, 700);
      int prev[3] = {};
      for (size_t i = 0; v.size() < n; ++i) {
        const int x = int(i / 3) % width, y = int(i / 3) / width, c = int(i % 3);
        const int value = (x * (c + 1) + y * 2 + uni(0, 6)) & 255;
        v.push_back(uint8_t(value - prev[c]));
        prev[c] = value;
      }
      break;
    }
    case 4: {  // noise of few values
      const int values = uni(2, 4);
      while (v.size() < n) v.push_back(uint8_t(uni(0, values - 1) * 85));
      break;
    }
    case 5: {  // a random block repeated, the period up to beyond the window
      const size_t period = size_t(uni(1, 40000));
      std::vector<uint8_t> block(period);
      for (auto& b : block) b = uint8_t(rng());
      for (size_t i = 0; v.size() < n; ++i) v.push_back(uint8_t(block[i % period] ^ (uni(0, 99) == 0)));
      break;
    }
    default:  // one byte throughout
      v.assign(n, uint8_t(uni(0, 255)));
      break;
  }
  return v;
}

// Input number i of the corpus; the same i always gives the same bytes.
inline std::vector<uint8_t> CorpusInput(int i) {
  std::mt19937 rng(uint32_t(i) * 7919u + 1u);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const size_t size = i % 50 == 49 ? size_t(uni(66000, 110000)) : size_t(uni(0, 1) ? uni(0, 300) : uni(0, 12000));
  if (i % 8 != 7) return CorpusPiece(rng, i % 8, size);
  std::vector<uint8_t> v;
  while (v.size() < size) {
    const auto piece = CorpusPiece(rng, uni(0, 6), std::min<size_t>(size - v.size(), size_t(uni(1, 5000))));
    v.insert(v.end(), piece.begin(), piece.end());
  }
  return v;
}

constexpr int kCorpusSize = 500;

}  // namespace deflate_test
