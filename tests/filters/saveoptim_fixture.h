// What the save optimiser's tests share: the photograph as the current image,
// a temporary folder as the system's, fresh slot records, and the trial save
// and load wrapped so a test sees and steers them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/udbuffer.h"
#include "app/services/system_info.h"
#include "filters/saveoptim/save_optim_form.h"
#include "filters/saveoptim/save_optim_trial.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace filters::testing {

// The real save and load, recorded; a test may fail a save or act inside it.
class RecordingFiles : public TSaveOptimFiles {
public:
  int Save(const std::string& name, pixmora::UDBuffer& buffer, rasteron::GFXSaveParams& params) override;
  int Load(pixmora::UDBuffer& buffer, const std::string& name) override;

  std::vector<std::string> saves, loads;
  std::vector<rasteron::GFXSaveParams> params;
  int failSave = 0;                  // non-zero: the save answers this and writes nothing
  std::function<void()> duringSave;  // runs before the real save
};

class TempFolderInfo : public pixmora::TSystemInfo {
public:
  explicit TempFolderInfo(std::string folder) : folder_(std::move(folder)) {}
  std::string TempFolder() override { return folder_; }

private:
  std::string folder_;
};

class SaveOptimTest : public ::testing::Test {
protected:
  SaveOptimTest();
  ~SaveOptimTest() override;

  // The dialog over the current image (not shown).
  std::unique_ptr<TSaveOptimForm> MakeForm();
  // The position of a format in the dialog's list, by its description.
  static int TypeIndex(const TSaveOptimForm& form, const char* description);
  // Selects a format and depth code in the current slot, as a user would.
  static void Choose(TSaveOptimForm& form, const char* description, int depthCode);

  test_support::TempDir temp;
  TempFolderInfo info;
  pixmora::TSystemInfo* previousInfo;
  RecordingFiles files;
  TSaveOptimFiles* previousFiles;
  pixmora::UDBuffer doc;
  pixmora::UDBuffer* previousImage;
  test_support::RecordingBoxes boxes;
};

}  // namespace filters::testing
