// Replacing a file safely: the data goes to a new temporary file in the
// target's folder, which is renamed over the target only when complete. A
// stream that is not committed removes its temporary file, so a failed or
// stopped write never leaves a half-written file under the target's name.
// A target that exists but is not a regular file (a device, a pipe) cannot be
// replaced; it is written directly.
#pragma once

#include <string>

#include "imaging/base/export.h"
#include "imaging/base/stream.h"

namespace rasteron {

class RASTERON_API TSafeFileStream : public TFileStream {
public:
  // Raises EFCreateError when the target could not be written (its folder is
  // missing or not writable, the target is a folder or a read-only file).
  explicit TSafeFileStream(const std::string& target);
  ~TSafeFileStream() override;

  // The name the data will have (a symbolic link is followed).
  const std::string& Target() const { return target_; }
  // Flushes the data to the disk and renames the file over the target;
  // raises EWriteError (and removes the temporary file) when that fails.
  // Without `sync` the flush is left to the system, as command-line programs
  // leave it: the target still never shows a half-written file, but a crash
  // of the system soon after may lose the data.
  void Commit(bool sync = true);
  // Removes the temporary file; nothing happens to the target.
  void Discard();
  bool Committed() const { return done_ && committed_; }

private:
  struct Temp {
    int fd;
    std::string path;
    std::string target;
    bool direct;
  };
  static Temp CreateTemp(const std::string& name);
  explicit TSafeFileStream(Temp temp);
  std::string target_;
  bool direct_ = false;
  bool done_ = false;
  bool committed_ = false;
};

}  // namespace rasteron
