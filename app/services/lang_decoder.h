// The language file's decoder: a 4-byte length N, the shortest code length m
// and a canonical prefix code described by the count and symbols of each
// length, then the codes packed most significant bit first. Lookups resolve
// up to 8 bits at a time through at most four tables of 256 entries.
// Standard C++ only, so the build tool and the tests share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmora::lng {

// A decoded text with m = 0 (one byte repeated) is refused beyond this
// length: nothing in the file bounds it otherwise.
constexpr std::uint32_t MaxRepeatLength = 16u << 20;
constexpr int MaxLevels = 4;

struct Entry {
  std::int8_t length = 0;  // >= 0: code length within the level; < 0: bits to the next level
  std::uint8_t symbol = 0;
  bool used = false;  // entries no code reaches stay unused
};

struct DecodeTables {
  Entry level[MaxLevels][256];
  int levels = 0;
};

// Builds the tables from the description at data[pos] (m first); pos ends
// after the description. False with a reason for a description that is cut
// short, overfills the code space, lists more symbols than fit or needs a
// fifth level.
bool BuildDecodeTables(const std::uint8_t* data, std::size_t size, std::size_t& pos, DecodeTables& tables,
                       std::string& reason);

// Decodes a whole language file into its text. False with a short reason,
// and text untouched, when the file is damaged.
bool DecodeLanguageFile(const std::vector<std::uint8_t>& file, std::string& text, std::string& reason);

}  // namespace pixmora::lng
