// What the filter plug-in scan's tests share: a copy of the test filters in
// a folder of the test's own, a settings folder, the main window whose
// Image menu takes the "&Adobe" item, and readers of what a scan left.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace pixmora {
class TMainForm;
}
namespace platform {
class TMenuItem;
}

namespace psf_test {

// The built test filters (tests/filters/plugins, psfilters/).
std::string FiltersDir();
// What tests put in later (psfilters_extra/).
std::string ExtraDir();
// Copies the folder's tree into dest.
void CopyTree(const std::string& from, const std::string& dest);
std::vector<unsigned char> ReadBytes(const std::string& path);

// One filter as the enumeration reports it, or a menu item shows it.
using Filter = std::tuple<std::string, std::string, std::string>;  // key, category, name

// The "&Adobe" submenu as text: one "category/name#tag" line per item.
std::vector<std::string> MenuLines(const platform::TMenuItem* adobe);

class ScanTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The path of a file in the scanned folder.
  std::string In(const std::string& name) const { return folder / name; }
  std::string CachePath() const;
  // A new scan as the Preferences command runs one: the old item taken away.
  void Rescan();

  test_support::SettingsFolder settings;
  test_support::TempDir folder;
  pixmora::TMainForm* main = nullptr;

private:
  bool useAdobe_ = false;
  std::string adobeLoc_;
};

}  // namespace psf_test
