// The language file's encoder, for the build tool and the decoder's tests:
// a canonical prefix code whose lengths the decoder's four table levels hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmora::lng {

// The language file holding text. Throws std::length_error for a text longer
// than the 32-bit length field.
std::vector<std::uint8_t> EncodeLanguageText(const std::string& text);

}  // namespace pixmora::lng
