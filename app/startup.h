// The program's entry: the display check, the program folder, the title, the
// first windows and the message loop.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <QRect>
#include <QString>

namespace platform {
class TApplication;
}

namespace pixmora {

// The program's folder, ending with a separator; empty when it cannot be found.
extern std::string ProgramDir;
// The desktop's work area, as start-up found it.
extern QRect WorkArea;
// 1 when files are named on the command line, else -1.
extern int FirstFileArg;

// The folder of the running executable, from /proc/self/exe (the command line
// may name it by any path, or none).
std::string ExecutableFolder();

// Displays shallower than this cannot show the images as they are.
constexpr int MinDisplayDepth = 15;

// Opens each file in a new image window, in order, cascaded below the main
// window; the first that cannot be loaded shows why and ends the loading
// (the file loader's messages and recovery).
// Without files, one blank untitled image. Returns the windows opened.
int OpenStartupImages(const std::vector<std::string>& files);

// Called once from the message loop when start-up has opened its windows;
// the scenario tests drive the running program from it.
extern std::function<void()> OnMessageLoop;

// The display's bits per pixel; tests give their own.
extern std::function<int()> DisplayDepth;

// The program on its application: the display check, the program folder,
// the title, the main window and its start-up, the message loop while an
// image window is open, then the settings saved. Returns the exit code.
int RunProgram(platform::TApplication& app, const std::vector<std::string>& files);

// Runs the program; returns its exit code.
int WinMain(int argc, char** argv);

}  // namespace pixmora
