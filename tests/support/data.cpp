/*
 * Builds paths under the data folder compiled in as PIXMORA_TEST_DATA and splits manifest lines
 * into names and texts. ReadManifest finds its file through DataPath, which starts from DataDir.
 */
#include "tests/support/data.h"

#include <fstream>

namespace test_support {

const std::string& DataDir() {
  static const std::string dir = PIXMORA_TEST_DATA;
  return dir;
}

std::string DataPath(const std::string& relative) { return DataDir() + "/" + relative; }

std::vector<ManifestLine> ReadManifest(const std::string& folder) {
  std::vector<ManifestLine> lines;
  std::ifstream in(DataPath(folder + "/manifest.txt"));
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t end = line.find_first_of(" \t", start);
    ManifestLine m;
    m.name = line.substr(start, end - start);
    if (end != std::string::npos) {
      // With "a.pcx  two runs" the name is "a.pcx" and the text "two runs", inner blanks kept. A
      // name alone leaves text empty.
      const size_t text = line.find_first_not_of(" \t", end);
      if (text != std::string::npos) m.text = line.substr(text);
    }
    lines.push_back(std::move(m));
  }
  return lines;
}

}  // namespace test_support
