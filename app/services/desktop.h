// The desktop the program runs on, as the Desktop menu's commands see it:
// the wallpaper's file, read and set, and the two folders that hold the
// start-up, waiting and shutdown screens. Where the desktop has a settings
// command the wallpaper goes through it, run with an argument list and never
// through a shell; elsewhere it is read from the settings store and cannot be
// set. The folders are settings of the store, by default the settings folder.
#pragma once

#include <string>
#include <vector>

namespace pixmora {

// Runs a program without a shell.
class TCommandRunner {
public:
  virtual ~TCommandRunner();
  // Whether the program is found on the path.
  virtual bool Available(const std::string& program) = 0;
  // Runs it to its end and gives its exit code (-1 when it did not start or
  // did not end in time) and what it wrote to its standard output.
  virtual int Run(const std::string& program, const std::vector<std::string>& args, std::string* output) = 0;
};

// The runner of the real program: QProcess, a few seconds at most.
class TProcessRunner : public TCommandRunner {
public:
  bool Available(const std::string& program) override;
  int Run(const std::string& program, const std::vector<std::string>& args, std::string* output) override;
};

enum TWallpaperResult {
  wrSet,     // the desktop shows the file
  wrNoWay,   // the desktop offers no way to set it
  wrFailed,  // its settings command refused
};

class TDesktop {
public:
  virtual ~TDesktop();
  // The wallpaper's file; empty when there is none or it cannot be read.
  virtual std::string WallpaperFile() = 0;
  virtual TWallpaperResult SetWallpaper(const std::string& file) = 0;
  // The folder of the waiting and shutdown screens, without a final "/".
  virtual std::string WindowsFolder() = 0;
  // The folder of the start-up screen, ending in "/".
  virtual std::string BootFolder() = 0;
};

// Where the store keeps the two folders ("WinDir", "BootDir") under the local
// machine, and the wallpaper under the current user.
extern const char* const DesktopSetupKey;
extern const char* const DesktopWallpaperKey;

// The desktop named by a list of desktop names as $XDG_CURRENT_DESKTOP gives
// it ("ubuntu:GNOME"), with its settings command run by runner.
class TSystemDesktop : public TDesktop {
public:
  TSystemDesktop(TCommandRunner& runner, std::string desktopNames);
  std::string WallpaperFile() override;
  TWallpaperResult SetWallpaper(const std::string& file) override;
  std::string WindowsFolder() override;
  std::string BootFolder() override;

private:
  struct Setting;
  // The wallpaper setting of this desktop when its command is there.
  const Setting* CommandSetting();

  TCommandRunner& runner_;
  std::string names_;
};

// The installed desktop, or the real one of this session.
TDesktop& Desktop();
// Installs a desktop (null: the real one) and returns the one it replaces
// (null for the real one). The caller keeps ownership.
TDesktop* SetDesktop(TDesktop* desktop);

// A GVariant text string: quoted, its quotes and backslashes escaped; and
// back (what a settings command prints), empty when it is none.
std::string QuoteSettingText(const std::string& text);
std::string UnquoteSettingText(const std::string& printed);

}  // namespace pixmora
