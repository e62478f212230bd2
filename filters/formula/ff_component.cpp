/*
 * Turns compiled routines and the dialog's texts into a finished component. FFComponentDescription
 * forms the text, FFComponentBlock puts it behind a header and the code, and FFMakeComponent lays
 * that block over the room FFFindRoom locates in an in-memory copy of the template. The image
 * keeps its length, and the target is not touched until the block is known to fit.
 */
#include "filters/formula/ff_component.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "filters/formula/ff_routines.h"
#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"

namespace filters {

namespace {

// The marker, built so that its four bytes stand nowhere in this code.
std::array<std::uint8_t, 4> Marker() { return {'F', 'F', 'C', std::uint8_t('C' + 1)}; }

// Stores v low byte first whatever the host's byte order; the four bytes at that offset must
// already exist.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
}

}  // namespace

std::string FFComponentDescription(const TFFComponentText& text) {
  std::string out =
      "Ver=2.00\rName=" + text.Title + "\rCopyright=" + text.Copyright + "\rContact=" + text.Author + "\rOpt=PW\r";
  for (int n = 0; n < FFControlCount; ++n) {
    std::string name = text.Names[std::size_t(n)];
    std::replace(name.begin(), name.end(), ',', ' ');
    const std::string value = std::to_string(text.Values[std::size_t(n)]);
    out += "Par" + std::to_string(n + 1) + (name.empty() ? "=S9," : "=S,") + name + ",0,255," + value + "\r";
  }
  return out;
}

std::vector<std::uint8_t> FFComponentBlock(const FFRoutines& routines, const std::string& description) {
  static constexpr int order[4] = {3, 0, 1, 2};  // setup, red, green, blue
  // The zeroed header comes first, so the sizes can be filled in by offset while the code is
  // appended behind it.
  std::vector<std::uint8_t> block(FFBlockHeader);
  block[0] = 'f', block[1] = 'f', block[2] = 'c', block[3] = 'd';
  for (int k = 0; k < 4; ++k) {
    const std::vector<std::uint8_t>& code = routines.Bytes(order[k]);
    Put32(block, 4 + 4 * std::size_t(k), std::uint32_t(code.size()));
    block.insert(block.end(), code.begin(), code.end());
  }
  block.insert(block.end(), description.begin(), description.end());
  return block;
}

// The announced size counts from the marker and includes the marker and the size field, hence the
// minimum of 8. With the marker at 600 of a 1000-byte image, a room of 8 to 400 is accepted.
bool FFFindRoom(const std::vector<std::uint8_t>& image, std::size_t& marker, std::size_t& room) {
  const std::array<std::uint8_t, 4> m = Marker();
  const auto found = std::find_end(image.begin(), image.end(), m.begin(), m.end());
  if (found == image.end()) return false;
  marker = std::size_t(found - image.begin());
  if (marker + 8 > image.size()) return false;
  room = 0;
  for (int k = 0; k < 4; ++k) room |= std::size_t(image[marker + 4 + std::size_t(k)]) << (8 * k);
  return room >= 8 && room <= image.size() - marker;
}

bool FFMakeComponent(const std::string& templatePath, const std::string& target,
                     const std::vector<std::uint8_t>& block) {
  std::ifstream in(templatePath, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // A block exactly as long as the room is refused too.
  std::size_t marker = 0, room = 0;
  // The text ends at the room's first zero after it.
  if (!FFFindRoom(image, marker, room) || block.size() >= room) return false;
  std::copy(block.begin(), block.end(), image.begin() + std::ptrdiff_t(marker));
  try {
    rasteron::TSafeFileStream file(target);
    file.WriteBuffer(image.data(), image.size());
    file.Commit();
    return true;
  } catch (const rasteron::Exception&) {
    return false;
  }
}

}  // namespace filters
