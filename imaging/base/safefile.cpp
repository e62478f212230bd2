/*
 * Writes a file under a temporary name beside the target and renames it into place on Commit.
 * CreateTemp makes the checks and opens the descriptor before the stream object exists, then
 * passes both paths and the mode on in a Temp. From then on done_ marks the work as finished:
 * whichever of Commit and Discard comes first settles the outcome, and the destructor discards
 * what was not committed.
 */
#include "imaging/base/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "imaging/base/exception.h"

namespace rasteron {

namespace {

[[noreturn]] void CreateFailed(const std::string& name, int err) {
  EFCreateError e("Cannot create file \"" + name + "\". " + std::strerror(err));
  e.SetSystemError(err);
  throw e;
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      std::string r(real);
      std::free(real);
      return r;
    }
  }
  return name;
}

}  // namespace

TSafeFileStream::Temp TSafeFileStream::CreateTemp(const std::string& name) {
  const std::string target = ResolveTarget(name);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // An empty name or one ending in a slash leaves no file name to create.
  if (base.empty()) CreateFailed(name, EISDIR);

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) CreateFailed(name, EISDIR);
  // Path and target are the same here, so direct_ must keep Discard from unlinking the device or
  // pipe itself.
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) CreateFailed(name, errno);
    return {fd, target, target, true};
  }
  // Renaming would replace a file the user may not write; refuse it as opening it would.
  if (exists && ::access(target.c_str(), W_OK) != 0) CreateFailed(name, errno);

  // A hidden name that no one can predict, created exclusively.
  std::random_device rd;
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The dots, eight random characters and "tmp" add 14 characters, so cutting the base at
    // NAME_MAX - 16 keeps the name within the limit.
    std::string path = dir + "." + base.substr(0, NAME_MAX - 16) + ".";
    for (int i = 0; i < 8; ++i) path += digits[rd() % 36];
    path += ".tmp";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A replaced file keeps its permissions; a new one gets the usual 0666 less umask.
      if (exists) (void)::fchmod(fd, st.st_mode & 07777);
      return {fd, path, target, false};
    }
    // Only a name already taken is worth another try; another name would not cure a missing
    // folder.
    if (errno != EEXIST) CreateFailed(name, errno);
  }
  CreateFailed(name, EEXIST);
}

TSafeFileStream::TSafeFileStream(const std::string& target) : TSafeFileStream(CreateTemp(target)) {}

TSafeFileStream::TSafeFileStream(Temp temp)
    : TFileStream(temp.fd, temp.path), target_(std::move(temp.target)), direct_(temp.direct) {}

TSafeFileStream::~TSafeFileStream() {
  if (!done_) Discard();
}

void TSafeFileStream::Commit(bool sync) {
  if (done_) return;
  if (direct_) {
    if (sync) Flush();
    done_ = committed_ = true;
    return;
  }
  try {
    // The flush comes before the rename, so the target's name never moves to data that failed to
    // reach the disk.
    if (sync) Flush();
  } catch (...) {
    Discard();
    throw;
  }
  if (::rename(FileName().c_str(), target_.c_str()) != 0) {
    // Saved first, because the unlink in Discard may change errno.
    const int err = errno;
    Discard();
    EWriteError e("Cannot write file \"" + target_ + "\". " + std::strerror(err));
    e.SetSystemError(err);
    throw e;
  }
  done_ = committed_ = true;
}

void TSafeFileStream::Discard() {
  if (done_) return;
  done_ = true;
  if (!direct_) ::unlink(FileName().c_str());
}

}  // namespace rasteron
