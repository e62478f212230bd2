// SANE's own test device, enabled for the life of the object: one device,
// "test:0", scanning a colour pattern of 80 x 60 mm at 50 dots per inch.
// SANE keeps the first configuration folder it was given for the whole
// process, so the files go where SANE_CONFIG_DIR already points (run_test.sh
// sets it), or into a folder of the object's own, and go again afterwards.
// The program starts SANE once: the object ends the session before and after
// (a session over a loaded backend is the process's last, so one object per
// test process; tests/discover_suites.cmake gives each suite that scans a
// process of its own).
// Extra backends of the system's list may be named beside the test one.
// The device's reader thread waits 100 ms after each block it hands over:
// the backend cancels that thread, asynchronously, on the read that finds
// the frame's end, and a thread cancelled inside free() holds its heap's lock
// for good, so the read never returns (once in some ten thousand scans on a
// loaded machine). Waiting, the reader is cancelled in its sleep, holding
// nothing.
#pragma once

#include <QByteArray>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scanner.h"
#include "tests/support/temp_dir.h"

namespace shell_test {

class SaneTestDevice {
public:
  explicit SaneTestDevice(const std::string& extraBackends = {}) {
    platform::EndScanning();
    QByteArray folder = qgetenv("SANE_CONFIG_DIR");
    ownFolder_ = folder.isEmpty();
    if (ownFolder_) folder = QByteArray::fromStdString(dir_ / "sane");
    folder_ = folder.toStdString();
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "/dll.conf") << "test\n" << extraBackends;
    std::ofstream(folder_ + "/test.conf") << "number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\n"
                                             "test-picture \"Color pattern\"\nbr_x 80.0\nbr_y 60.0\n"
                                             "read-delay true\nread-delay-duration 100000\n";
    if (ownFolder_) qputenv("SANE_CONFIG_DIR", folder);
  }
  ~SaneTestDevice() {
    platform::EndScanning();
    std::filesystem::remove(folder_ + "/dll.conf");
    std::filesystem::remove(folder_ + "/test.conf");
    if (ownFolder_) qunsetenv("SANE_CONFIG_DIR");
  }
  SaneTestDevice(const SaneTestDevice&) = delete;
  SaneTestDevice& operator=(const SaneTestDevice&) = delete;

  // Without SANE there is no device to enable (scripts/deps.sh installs it).
  static bool SaneInstalled() { return QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/libsane.so.1")); }

private:
  test_support::TempDir dir_;
  std::string folder_;
  bool ownFolder_ = false;
};

}  // namespace shell_test
