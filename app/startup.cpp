#include "app/startup.h"

#include <filesystem>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/commands/file_io.h"
#include "app/forms/file_panels.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/tree_scanner.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "imaging/kept_blocks.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/formclasses.h"
#include "platform/scanner.h"
#include "platform/termination.h"

namespace pixmora {

std::string ProgramDir;
QRect WorkArea;
int FirstFileArg = -1;
std::function<void()> OnMessageLoop;

std::string ExecutableFolder() {
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::size_t cut = exe.rfind('/');
  if (ec || cut == std::string::npos) return {};
  return exe.substr(0, cut + 1);
}

namespace {

void CloseModalWindows() {
  // A box may open another as it goes: a few rounds, no more.
  for (int round = 0; round < 8; ++round) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->close();
  }
}

constexpr int NewImageWidth = 384, NewImageHeight = 288;

// Loads the file into a new window; false after showing why it could not
// (a failed load leaves at most the untitled blank in its place).
bool OpenImageWindow(const std::string& name) { return LoadImageFile(nullptr, name, 0, false) == lrLoaded; }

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
  // A process just started has no pages to reuse: its pictures decode into
  // fresh blocks, which cost the least to touch first as huge pages (a
  // 12-megapixel photograph's load took a third to half the time).
  struct Huge {
    Huge() { rasteron::SetFreshBlocksHuge(true); }
    ~Huge() { rasteron::SetFreshBlocksHuge(false); }
  } huge;
  int opened = 0;
  for (const std::string& name : files) {
    if (!OpenImageWindow(name)) break;
    ++opened;
  }
  return opened;
}

int PrimaryDisplayDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

std::function<int()> DisplayDepth = PrimaryDisplayDepth;

int RunProgram(platform::TApplication& app, const std::vector<std::string>& files) {
  if ((DisplayDepth ? DisplayDepth() : PrimaryDisplayDepth()) < MinDisplayDepth) {
    app.MessageBox(QStringLiteral("First switch to HiColor or True Color display mode"), QStringLiteral("Pixmora"),
                   platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
  }
  // The executable's folder: a program path cut from the command line can
  // name the current folder, and plug-ins would load from there.
  ProgramDir = ExecutableFolder();
  app.SetTitle(QStringLiteral("Pixmora"));

  TMainForm* mainForm = nullptr;
  // Ended from outside: every question and dialog goes, every loop ends, and
  // the code that opened them runs on without asking more (nothing is shown
  // from now on); the shut-down of every exit follows, without its questions.
  platform::TTerminationWatch termination;
  termination.OnTerminate = [] {
    CloseModalWindows();
    QCoreApplication::exit(0);
  };
  try {
    // The first picture decodes while the windows are made: the main
    // window's making and the decode's first touches of fresh memory take
    // about as long.
    if (!files.empty()) BeginStartupDecode(files.front());
    struct EndDecode {
      ~EndDecode() { EndStartupDecode(); }
    } endDecode;
    // Made through the application, which then knows it as its main form
    // (the one that keeps its taskbar entry, for one).
    mainForm = static_cast<TMainForm*>(app.CreateForm(platform::FormClassOf<TMainForm>()));
    CreateFilePanels(&app);
    mainForm->StartUp(files);
    EndStartupDecode();
    if (ImgFormCount > 0 && !platform::TerminationRequested()) {
      if (!mainForm->isVisible()) mainForm->Show();
      // The keys go to the image from the start.
      FocusImageForm();
      if (OnMessageLoop) QTimer::singleShot(0, &app, OnMessageLoop);
      app.exec();
    }
    if (mainForm && platform::TerminationRequested()) mainForm->ShutDownUnattended();
    // The shut-down request saved them when the main window closed.
    if (mainForm) mainForm->SaveSettingsUnlessSaved();
  } catch (const std::exception& e) {
    app.ShowException(e);
  }
  delete Lang;
  Lang = nullptr;
  return 0;
}

int WinMain(int argc, char** argv) {
  // The first picture named decodes while the toolkit starts too: its file
  // name is the command line's first word unless that is one of Qt's options
  // (which never names a JPEG; the start then decodes the first file left).
  if (argc > 1) BeginStartupDecode(argv[1]);
  platform::TApplication app(argc, argv);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  const int code = RunProgram(app, files);
  platform::EndScanning();
  return code;
}

}  // namespace pixmora
