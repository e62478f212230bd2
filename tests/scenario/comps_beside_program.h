// A "Comps" folder beside the program for one scenario, made of copies of the
// test components, and removed afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace scenario {

class CompsBesideProgram {
public:
  // Each entry: the path inside Comps, the test component's file it copies.
  explicit CompsBesideProgram(const std::vector<std::pair<std::string, std::string>>& files);
  ~CompsBesideProgram();
  CompsBesideProgram(const CompsBesideProgram&) = delete;
  CompsBesideProgram& operator=(const CompsBesideProgram&) = delete;

private:
  std::string dir_;
};

}  // namespace scenario
