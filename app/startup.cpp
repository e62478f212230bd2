#include "app/startup.h"

#include <filesystem>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/tree_scanner.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/colors.h"

namespace pixmora {

std::string ProgramDir;
std::function<void()> OnMessageLoop;
std::function<void(TMainForm&)> OnMainFormReady;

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

// Loads the file into a new window; false after showing why it could not.
bool OpenImageWindow(const std::string& name) {
  platform::TApplication* app = platform::Application();
  rasteron::Buffer pixels;
  rasteron::GFXFileDesc desc;
  try {
    if (!rasteron::GFXFile::Load(pixels, name, nullptr, 0, &desc)) return false;  // stopped
  } catch (const std::exception& e) {
    app->MessageBox(LoadErrorText(name, e), app->Title(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  TImageForm* window = NewImageForm(QSize(pixels.Width(), pixels.Height()), name);
  static_cast<rasteron::Buffer&>(window->Doc) = std::move(pixels);
  window->Doc.SaveParams = desc;
  window->Doc.FileName = ec ? name : full.lexically_normal().string();
  window->Doc.NeedsSaveAs = 0;
  window->ShowBuf->SetBuffer(&window->Doc);
  window->UpdateCaption(0);
  return true;
}

}  // namespace

int OpenStartupImages(const std::vector<std::string>& files) {
  if (files.empty()) {
    TImageForm* window = NewImageForm({NewImageWidth, NewImageHeight}, {});
    window->Doc.Untouched = 1;
    window->UpdateCaption(0);
    window->Show();
    FitImageForm(window);
    return 1;
  }
  int opened = 0;
  for (const std::string& name : files) {
    if (!OpenImageWindow(name)) break;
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

  try {
    auto* mainForm = new TMainForm(&app);
    LoadSettings(*mainForm);
    if (OnMainFormReady) OnMainFormReady(*mainForm);
    Tools().StartUp();
    InstallProgressHooks();
    mainForm->Show();
    mainForm->Toolbar->SetVisible(true);
    mainForm->Palettebar->SetVisible(true);
    TreeScan::TTreeScanner scanner(&app);
    ScanLanguageFiles(scanner);
    SetMainHelpFile();

    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (OpenStartupImages(files) > 0) {
      ApplyZoom();
      if (AlwaysDock && ImageForm) ImageForm->DockToolbars(true);
      if (OnMessageLoop) QTimer::singleShot(0, &app, OnMessageLoop);
      app.exec();
    }
    mainForm->Closing = true;
    SaveSettings(*mainForm);
  } catch (const std::exception& e) {
    app.ShowException(e);
  }
  delete Lang;
  Lang = nullptr;
  return 0;
}

}  // namespace pixmora
