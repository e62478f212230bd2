// lngpack IN OUT: compresses a language text into a language file, checks
// that it decodes back to the text, and writes it through a temporary file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/services/lang_decoder.h"
#include "resources/lang/lng_encoder.h"

// Returns 2 for a wrong call, 1 when reading, checking or writing fails, and 0 once the language
// file is in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lngpack TEXT LNGFILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "lngpack: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::uint8_t> file = pixmora::lng::EncodeLanguageText(text);
  std::string back, reason;
  // Nothing is written before this check, so a failure here leaves an existing language file as it
  // was.
  if (!pixmora::lng::DecodeLanguageFile(file, back, reason) || back != text) {
    std::cerr << "lngpack: " << argv[1] << " does not decode back (" << reason << ")\n";
    return 1;
  }
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    // The block closes the stream before the rename below needs the finished file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Small outputs sit in the stream's buffer until now, so a full disk shows here and not unseen
    // in the destructor.
    if (!out.flush()) {
      std::cerr << "lngpack: cannot write " << temp << "\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "lngpack: cannot write " << argv[2] << "\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
