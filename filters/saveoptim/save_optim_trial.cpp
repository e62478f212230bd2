/*
 * Gives trial saves a temporary folder for as long as a TTrialFolder lives, and sends their saving
 * and loading through an object that can be swapped. FileName builds the paths that Reserve
 * creates and Remove deletes, and the destructor goes through the same names. If the folder could
 * not be made, path_ stays empty, names come back empty, and Reserve and Remove leave the disk
 * alone.
 */
#include "filters/saveoptim/save_optim_trial.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/commands/file_io.h"
#include "app/commands/format_list.h"
#include "app/services/system_info.h"

namespace filters {

TTrialFolder::TTrialFolder() {
  std::string base = pixmora::SystemInfo().TempFolder();
  if (!base.empty() && base.back() != '/') base += '/';
  std::string pattern = base + "pixmora-optim.XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp makes the folder with mode 0700, under a name nobody could plant.
  if (mkdtemp(buf.data())) path_ = std::string(buf.data()) + "/";
}

TTrialFolder::~TTrialFolder() {
  if (path_.empty()) return;
  // Only the names trial saves use, and whatever a failed save left beside
  // them: the folder is ours alone.
  for (int slot = 0; slot < 4; ++slot)
    for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
      if (f->color_depths != 0) Remove(FileName(slot, *f));
  // rmdir takes only an empty folder, so it must follow the removals.
  rmdir(path_.c_str());
}

std::string TTrialFolder::FileName(int slot, const rasteron::GFXFile& format) const {
  if (path_.empty()) return {};
  return path_ + std::to_string(slot) + "." + pixmora::FirstExtension(format);
}

void TTrialFolder::Remove(const std::string& name) const {
  // path_ ends in "/", so a neighbouring folder whose name merely starts the same does not match.
  if (path_.empty() || name.compare(0, path_.size(), path_) != 0) return;
  unlink(name.c_str());
}

bool TTrialFolder::Reserve(const std::string& name) const {
  if (path_.empty() || name.compare(0, path_.size(), path_) != 0) return false;
  // O_EXCL fails on a name that already exists, so reserving one again needs a Remove first.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TSaveOptimFiles::~TSaveOptimFiles() = default;

int TSaveOptimFiles::Save(const std::string& name, pixmora::UDBuffer& buffer, rasteron::GFXSaveParams& params) {
  return pixmora::SaveImageFile(name, buffer, params, true);
}

int TSaveOptimFiles::Load(pixmora::UDBuffer& buffer, const std::string& name) {
  return pixmora::LoadImageFile(&buffer, name, 0, true);
}

namespace {
TSaveOptimFiles realFiles;
TSaveOptimFiles* installed = nullptr;
}  // namespace

TSaveOptimFiles& SaveOptimFiles() { return installed ? *installed : realFiles; }

// Passing the returned pointer back in restores the earlier state, null included.
TSaveOptimFiles* SetSaveOptimFiles(TSaveOptimFiles* files) {
  TSaveOptimFiles* old = installed;
  installed = files;
  return old;
}

}  // namespace filters
