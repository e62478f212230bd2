// The back end: each stream becomes x86-64 code of the same stack machine
// (top in EAX, the rest in 8-byte stack slots, the record's origin in RBX),
// System V: a channel routine is int32_t (uint8_t* origin), the setup
// void (const uint32_t* pixel, uint8_t* origin). The code holds no absolute
// address and makes no call, so its bytes run wherever they are copied.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filters/formula/ff_language.h"

namespace filters {

std::vector<std::uint8_t> FFGenerateChannel(const FFStream& stream);
std::vector<std::uint8_t> FFGenerateSetup(unsigned used);
// The runner's row: void (uint8_t* origin, const uint32_t* source, uint32_t*
// target, intptr_t width, intptr_t selectedOnly), the setup and the three
// channels inline for each pixel, as FFRunRow does with the routines, except
// that r, g and b are read from the pixel and not left in the record. Only for
// running here: it is no part of what Make copies.
std::vector<std::uint8_t> FFGenerateRow(const std::array<const FFStream*, 3>& channels, unsigned used);

// Block sizes: a channel block holds the longest routine 4090 nominal bytes of
// templates can make, by the worst ratio of a template's real size to its
// nominal one; the setup block holds the setup with every piece.
int FFChannelBlockBytes();
int FFSetupBlockBytes();

// The real size of one template (code 0: the constant, 1 to 25, or
// FFFunctionCode + n), for the sizing above and its tests.
int FFTemplateRealBytes(std::uint8_t code);

}  // namespace filters
