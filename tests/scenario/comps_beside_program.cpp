#include "tests/scenario/comps_beside_program.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace scenario {

namespace fs = std::filesystem;

CompsBesideProgram::CompsBesideProgram(const std::vector<std::pair<std::string, std::string>>& files)
    : dir_((fs::path(PIXMORA_SCENARIO_PROGRAM_DIR) / "Comps").string()) {
  // ctest runs scenarios three at a time, each in a slot; the folder beside the
  // program is shared by all of them, so one that lays it must run alone.
  if (std::getenv("PIXMORA_SCENARIO_SLOT") != nullptr) {
    throw std::logic_error(
        "this scenario lays components beside the program: list it among the scenarios that "
        "run alone in tests/scenario/CMakeLists.txt");
  }
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  for (const auto& [relative, component] : files) {
    const fs::path to = fs::path(dir_) / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(PIXMORA_SCENARIO_COMPONENTS) / component, to);
  }
}

CompsBesideProgram::~CompsBesideProgram() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

}  // namespace scenario
