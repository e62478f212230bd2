#include "app/commands/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/commands/file_io.h"
#include "app/services/preferences.h"

namespace pixmora {

std::string BackupName(const std::string& name) {
  const std::string folder = FolderOf(name);
  const std::string file = name.substr(folder.size());
  const std::size_t dot = file.rfind('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1, 2);
  return folder + base + "._" + ext;
}

namespace {

// A new name beside the backup that nobody else holds.
std::string ReserveTempName(const std::string& folder) {
  std::string path = folder + ".pixmora-backup-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  close(fd);
  return path;
}

// A copy of the file's bytes into the reserved (empty) file.
bool CopyInto(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = write(out, buffer + done, std::size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  return ok;
}

}  // namespace

bool BackupFile(const std::string& fileName) {
  if (!BackupFiles) return true;
  const std::string name = FullFileName(fileName);
  struct stat st {};
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;  // nothing to keep
  const std::string backup = BackupName(name);
  // The old file stays where it is until the new one replaces it; the backup
  // appears under its name whole, replacing an older one.
  std::string temp = ReserveTempName(FolderOf(name));
  if (temp.empty()) return false;
  bool made = false;
  if (unlink(temp.c_str()) == 0) {
    made = linkat(AT_FDCWD, name.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!made) {
      // Where links fail, a copy under a name created exclusively again.
      temp = ReserveTempName(FolderOf(name));
      if (temp.empty()) return false;
      made = CopyInto(name, temp);
    }
  }
  if (made && std::rename(temp.c_str(), backup.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace pixmora
