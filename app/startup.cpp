#include "app/startup.h"

#include <filesystem>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/forms/image_window.h"
#include "app/forms/view.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "app/startup_window.h"
#include "components/docking/tree_scanner.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/colors.h"

namespace pixmora {

std::string ProgramDir;
std::function<void()> OnMessageLoop;

std::string ExecutableFolder() {
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::size_t cut = exe.rfind('/');
  if (ec || cut == std::string::npos) return {};
  return exe.substr(0, cut + 1);
}

QString LoadErrorText(const std::string& fileName, const std::exception& e) {
  QString reason;
  if (dynamic_cast<const rasteron::EInvalidImage*>(&e))
    reason = QStringLiteral(
                 "The file is not an image in a format Pixmora reads, or its data is "
                 "damaged (%1).")
                 .arg(QString::fromUtf8(e.what()));
  else if (dynamic_cast<const rasteron::EReadError*>(&e))
    reason = QStringLiteral("The file ends before its image does (%1).").arg(QString::fromUtf8(e.what()));
  else reason = QString::fromUtf8(e.what());
  return QString::fromStdString(fileName) + QStringLiteral("\n\n") + reason;
}

namespace {

constexpr int NewImageWidth = 384, NewImageHeight = 288;

// The offset between cascaded image windows.
int CascadeStep() {
  return platform::GetSystemMetrics(platform::SM_CYCAPTION) + platform::GetSystemMetrics(platform::SM_CYBORDER) + 4;
}

// Loads the file into a new window; false after showing why it could not.
bool OpenImageWindow(const std::string& name, QPoint topLeft) {
  platform::TApplication* app = platform::Application();
  auto window = std::make_unique<TImageWindow>(app);
  try {
    rasteron::GFXFileDesc desc;
    if (!rasteron::GFXFile::Load(window->Doc, name, nullptr, 0, &desc)) return false;  // stopped
    window->Doc.SaveParams = desc;
  } catch (const std::exception& e) {
    window.reset();
    app->MessageBox(LoadErrorText(name, e), app->Title(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  window->Doc.FileName = ec ? name : full.lexically_normal().string();
  window->Doc.NeedsSaveAs = 0;
  window.release()->ShowDocument(topLeft);
  return true;
}

}  // namespace

int OpenStartupImages(const std::vector<std::string>& files) {
  const QRect area = platform::DesktopWorkArea();
  auto place = [&](int n) { return area.topLeft() + QPoint(n * CascadeStep(), n * CascadeStep()); };
  if (files.empty()) {
    auto window = new TImageWindow(platform::Application());
    UDBuffer& doc = window->Doc;
    doc.Alloc({NewImageWidth, NewImageHeight});
    if (doc.pixels) doc.Box(rasteron::Rect(0, 0, NewImageWidth - 1, NewImageHeight - 1), 0x00FFFFFF);
    doc.UntitledNumber = 1;
    doc.NeedsSaveAs = 1;
    doc.Untouched = 1;
    window->ShowDocument(place(0));
    return 1;
  }
  int opened = 0;
  for (const std::string& name : files) {
    if (!OpenImageWindow(name, place(opened))) break;
    ++opened;
  }
  return opened;
}

int WinMain(int argc, char** argv) {
  // The own-frame windows need an X server; under Wayland that is XWayland.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  platform::TApplication app(argc, argv);
  app.SetTitle(QStringLiteral("Pixmora"));

  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || screen->depth() < MinDisplayDepth) {
    app.MessageBox(QStringLiteral("First switch to HiColor or True Color display mode"), QStringLiteral("Pixmora"),
                   platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
  }
  ProgramDir = ExecutableFolder();

  // Until the main window exists, a stand-in keeps its place and colours.
  TStartupSettingsWindow settingsWindow;
  try {
    LoadSettings(settingsWindow);
    Tools().StartUp();
    TreeScan::TTreeScanner scanner(&app);
    ScanLanguageFiles(scanner);
    SetMainHelpFile();

    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (OpenStartupImages(files) > 0) {
      if (OnMessageLoop) QTimer::singleShot(0, &app, OnMessageLoop);
      app.exec();
    }
    SaveSettings(settingsWindow);
  } catch (const std::exception& e) {
    app.ShowException(e);
  }
  delete Lang;
  Lang = nullptr;
  return 0;
}

}  // namespace pixmora
