// The program's entry: the display check, the program folder, the title, the
// first windows and the message loop.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <QString>

namespace pixmora {

class TMainForm;

// The program's folder, ending with a separator; empty when it cannot be found.
extern std::string ProgramDir;

// The folder of the running executable, from /proc/self/exe (the command line
// may name it by any path, or none).
std::string ExecutableFolder();

// Displays shallower than this cannot show the images as they are.
constexpr int MinDisplayDepth = 15;

// The text shown when an image file named on the command line cannot be
// loaded: the file, then the library's reason.
QString LoadErrorText(const std::string& fileName, const std::exception& e);

// Opens each file in a new image window, in order, cascaded below the main
// window; the first that cannot be loaded shows why and ends the loading.
// Without files, one blank untitled image. Returns the windows opened.
int OpenStartupImages(const std::vector<std::string>& files);

// Called once from the message loop when start-up has opened its windows;
// the scenario tests drive the running program from it.
extern std::function<void()> OnMessageLoop;

// Called once the main window is built and the settings are read, before
// the tools start and the window shows; the program installs there what
// lives in the main window but belongs to a higher layer.
extern std::function<void(TMainForm&)> OnMainFormReady;

// Runs the program; returns its exit code.
int WinMain(int argc, char** argv);

}  // namespace pixmora
