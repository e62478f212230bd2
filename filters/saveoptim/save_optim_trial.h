// The save optimiser's trial files: a private folder (mode 0700, made with
// mkdtemp in the system's temporary folder) that lives as long as the
// dialog, and the save and load the trials go through, which tests wrap.
#pragma once

#include <string>

#include "imaging/gfxfile.h"

namespace pixmora {
class UDBuffer;
}

namespace filters {

class TTrialFolder {
public:
  // Makes the folder; Valid() is false when it could not be made.
  TTrialFolder();
  // Removes the files it named and the folder.
  ~TTrialFolder();
  TTrialFolder(const TTrialFolder&) = delete;
  TTrialFolder& operator=(const TTrialFolder&) = delete;

  bool Valid() const { return !path_.empty(); }
  // The folder, ending in "/"; empty when it could not be made.
  const std::string& Path() const { return path_; }
  // A slot's trial file: its number 0..3 and the format's first extension,
  // "0.JPG"; empty without a folder.
  std::string FileName(int slot, const rasteron::GFXFile& format) const;
  // Deletes a trial file of this folder (nothing else); a missing one is fine.
  void Remove(const std::string& name) const;
  // Reserves a name: creates it empty and exclusively, so nothing else can
  // stand there; false when it cannot be made.
  bool Reserve(const std::string& name) const;

private:
  std::string path_;
};

// The quiet save and load of the trials.
class TSaveOptimFiles {
public:
  virtual ~TSaveOptimFiles();
  // SaveImageFile quietly; 0 when written.
  virtual int Save(const std::string& name, pixmora::UDBuffer& buffer, rasteron::GFXSaveParams& params);
  // LoadImageFile quietly into the buffer; 0 when loaded.
  virtual int Load(pixmora::UDBuffer& buffer, const std::string& name);
};

TSaveOptimFiles& SaveOptimFiles();
// Installs a stand-in (null: the real ones) and returns the one replaced, or
// null for the real ones. The caller keeps ownership.
TSaveOptimFiles* SetSaveOptimFiles(TSaveOptimFiles* files);

}  // namespace filters
