/*
 * Prepares and undoes the state a plug-in scan works on, and turns the resulting menu into text
 * that tests can compare. SetUp saves the preferences, then points them at a private copy of the
 * built filters, so a test may add or change files there. The filter list and the failure record
 * are globals and are reset on both sides of a test; TearDown also puts the saved preferences
 * back.
 */
#include "tests/filters/psfilter_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/forms/main_form.h"
#include "app/services/preference_values.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/adobe_scan.h"
#include "platform/application.h"
#include "platform/menus.h"

namespace fs = std::filesystem;

namespace psf_test {

std::string FiltersDir() { return PIXMORA_TEST_PSFILTERS_DIR; }

std::string ExtraDir() { return FiltersDir() + "_extra"; }

void CopyTree(const std::string& from, const std::string& dest) {
  // Overwriting lets a second tree be copied over one already in place.
  fs::copy(from, dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> MenuLines(const platform::TMenuItem* adobe) {
  std::vector<std::string> lines;
  // No menu gives no lines, so a caller can compare the result without checking first.
  if (!adobe) return lines;
  for (int c = 0; c < adobe->Count(); ++c) {
    const platform::TMenuItem* category = adobe->Items(c);
    for (int i = 0; i < category->Count(); ++i) {
      const platform::TMenuItem* item = category->Items(i);
      lines.push_back(category->Caption().toStdString() + "/" + item->Caption().toStdString() + "#" +
                      std::to_string(item->Tag()));
    }
  }
  return lines;
}

void ScanTest::SetUp() {
  useAdobe_ = pixmora::UseAdobe;
  adobeLoc_ = pixmora::AdobeLoc;
  CopyTree(FiltersDir(), folder.path());
  pixmora::UseAdobe = true;
  pixmora::AdobeLoc = folder.path() + "/";
  main = new pixmora::TMainForm(platform::Application());
  filters::NewAdobeFilterList();
  filters::AdobeFailedFiles.reset();
}

void ScanTest::TearDown() {
  delete main;
  filters::NewAdobeFilterList();
  filters::AdobeFailedFiles.reset();
  pixmora::UseAdobe = useAdobe_;
  pixmora::AdobeLoc = adobeLoc_;
}

std::string ScanTest::CachePath() const { return settings / "adobe.cch"; }

void ScanTest::Rescan() {
  // Removes the menu item but not the list, so a further scan appends its entries behind the old
  // ones.
  filters::RemoveAdobeMenuItem();
  filters::ScanAdobePlugIns();
}

}  // namespace psf_test
