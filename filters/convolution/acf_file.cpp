/*
 * Stores a kernel, divisor and bias as big-endian words and reads them back. Both directions pass
 * the values through the word helpers in the same order, cells, divisor, bias, which is what lets
 * a saved file load again. Stream exceptions end here and become a false result.
 */
#include "filters/convolution/acf_file.h"

#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"
#include "imaging/base/stream.h"

namespace filters {

std::int16_t ReadWord16BE(rasteron::TStream& file) {
  std::uint8_t b[2];
  file.ReadBuffer(b, 2);
  // The bytes 0xFF 0xF7 join to 0xFFF7, which the signed cast turns into -9.
  return std::int16_t(std::uint16_t(b[0] << 8 | b[1]));
}

void WriteWord16BE(rasteron::TStream& file, int value) {
  const std::uint8_t b[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
  file.WriteBuffer(b, 2);
}

bool LoadACF(const std::string& path, TACFContents& contents) {
  try {
    rasteron::TFileStream file(path, rasteron::fmOpenRead);
    // The whole record first: a short file changes nothing.
    std::uint8_t bytes[ACFFileSize];
    if (file.ReadUpTo(bytes, ACFFileSize) != ACFFileSize) return false;
    rasteron::TCustomMemoryStream record(bytes, ACFFileSize);
    TACFContents read;
    for (int& c : read.Cells) c = ReadWord16BE(record);
    read.Divisor = ReadWord16BE(record);
    read.Bias = ReadWord16BE(record);
    contents = read;
    return true;
  } catch (const rasteron::Exception&) {
    return false;
  }
}

bool SaveACF(const std::string& path, const TACFContents& contents) {
  try {
    rasteron::TSafeFileStream file(path);
    for (int c : contents.Cells) WriteWord16BE(file, c);
    WriteWord16BE(file, contents.Divisor);
    WriteWord16BE(file, contents.Bias);
    // Reached only after all the words are written; an exception on the way skips it.
    file.Commit();
    return true;
  } catch (const rasteron::Exception&) {
    return false;
  }
}

}  // namespace filters
