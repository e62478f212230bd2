// Where the suites find tests/data, and the manifests of its fixture folders.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The source tree's tests/data folder, without a trailing slash.
const std::string& DataDir();

// A path below tests/data: DataPath("png/good/rgb8.png").
std::string DataPath(const std::string& relative);

// A line of a fixture folder's manifest.txt: the fixture's path in the folder
// ("bad/run.pcx"; png's manifest leaves the extension out) and the rest of
// the line, which says what the file is or what a test expects of it.
struct ManifestLine {
  std::string name, text;
};

// The lines of tests/data/FOLDER/manifest.txt, without blank lines and "#"
// comments; empty when there is no manifest.
std::vector<ManifestLine> ReadManifest(const std::string& folder);

}  // namespace test_support
