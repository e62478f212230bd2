// A fresh folder for one test, made with exclusive creation under an
// unpredictable name, and removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class TempDir {
public:
  TempDir();  // throws std::runtime_error when no folder can be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // A path in the folder: dir / "out.png".
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> List() const;

private:
  std::string path_;
};

}  // namespace test_support
