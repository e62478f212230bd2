// One user's work on a 12-megapixel photograph in the real program, run in
// this process: open a JPEG into a window, a flood fill of about half the
// image with its undo step, Undo, Redo, Save As PNG, Save As JPEG, a repaint
// of the whole view at zooms 1, 1/2 and 2, and closing the window. Each row
// sets the shell's time (command to idle) beside the engine call that does
// the work in the same run (decoder, fill with its undo copies, encoder,
// drawImage in a plain widget repainted in turn with the view; for the close,
// the toolkit alone floating the bars and destroying a window of plain
// widgets in the image window's shape, with the document's blocks freed),
// and the peak resident memory beside the image's own size.
// The blank window the program opens after its last one closes is timed
// apart, beside no engine call.
//
//   bench_session [--size WxH] [--rounds N] [--pause S] [--shot DIR]
//
// --size: a smaller photograph (for callgrind); --pause S: S seconds before
// each command, as a user works (the engine calls run back to back);
// --shot DIR: on a real display
// (Xvfb), a screenshot halfway through the PNG save (progress shown in the
// status bar, the image drawn) goes to DIR/png-save-halfway.png.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "app/commands/file_dialogs.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/startup.h"
#include "bench/bench_util.h"
#include "bench/photo.h"
#include "components/docking/docktlbr.h"
#include "components/kit/timerlist.h"
#include "filters/formula/ff_filter.h"
#include "filters/formula/ffact_form.h"
#include "imaging/gfxfile.h"
#include "imaging/kept_blocks.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/ticks.h"
#include "program/run.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/fill.h"
#include "tools/flood/flood.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The system's clock, moved on by hand past the timers that would make the
// script wait (the window-change timer swallows presses for 100 ms).
class SteppedTicks : public platform::TTickSource {
public:
  std::uint64_t Milliseconds() override {
    return std::uint64_t(
               std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count()) +
           offset_;
  }
  void Advance(std::uint64_t ms) { offset_ += ms; }

private:
  std::uint64_t offset_ = 0;
};

// Every question is answered No: nothing the script did is kept.
class AnswerNo : public platform::TMessageBoxService {
public:
  int Show(QWidget*, const QString& text, const QString&, unsigned) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    return platform::IDNO;
  }
};

class ScriptedOpen : public pixmora::TOpenImageDialog {
public:
  bool Execute() override {
    FileName = answer;
    return true;
  }
  std::string answer;
};

class ScriptedSave : public pixmora::TSaveImageDialog {
public:
  bool Execute() override {
    FileName = answer;
    ShowAgain = false;
    return true;
  }
  void TypeChange(int) override {}
  pixmora::TSavePanelState PanelState() const override { return state; }
  std::string answer;
  pixmora::TSavePanelState state;
};

// Until the program is idle: posted events (paints, deferred deletes, the
// program's own messages) and whatever they post in turn.
void Idle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

long ProcStatusKB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n + 1, nullptr, 10);
  return 0;
}

// Peak resident memory starts again from the current one.
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

struct Row {
  const char* name;
  double shell = 1e30, engine = 1e30, first = -1, engineFirst = -1;
  std::vector<double> all;
  // The best of the runs after the first.
  double Repeated() const { return all.size() > 1 ? *std::min_element(all.begin() + 1, all.end()) : 1e30; }
  void Shell(double s) {
    all.push_back(s);
    shell = std::min(shell, s);
    if (first < 0) first = s;
  }
  // The engine's best of runs, its first run kept apart: cold, as the
  // shell's first round is, on fresh memory (no block kept from before).
  template <class Fn>
  void Engine(Fn fn, int runs) {
    rasteron::ReleaseKeptBlocks();
    for (int i = 0; i < runs; ++i) {
      const double s = bench::BestSeconds(fn, 1);
      engine = std::min(engine, s);
      if (engineFirst < 0) engineFirst = s;
    }
  }
};

// The document's steps as it holds them: a step cut from a whole-image copy
// keeps that block, its pages past the step's pixels given back.
void StepBlock(rasteron::Buffer& block, int w, int h, std::size_t stepBytes) {
  block.Free();
  if (stepBytes == 0) return;
  block.Alloc({w, h});
  std::memset(block.pixels, 1, std::size_t(w) * h * 4);
  const std::size_t bytes = std::size_t(w) * h * 4;
  if (bytes > stepBytes) rasteron::GiveBackPages(reinterpret_cast<char*>(block.pixels) + stepBytes, bytes - stepBytes);
}

// The plain way to show an image in a widget: an opaque widget whose paint
// draws the pixels with drawImage. The view's repaint stands beside it, both
// through the widget's own repaint. A tooltip-type window: shown during the
// session, it takes the activation from none of the program's windows.
class DrawImageWidget : public QWidget {
public:
  DrawImageWidget(const QImage& source, const QRectF& from)
      : QWidget(nullptr, Qt::ToolTip), source_(source), from_(from) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(QRectF(rect()), source_, from_);
  }

private:
  const QImage& source_;
  QRectF from_;
};

// The shape of a window's widget tree: what the toolkit itself must build,
// show and destroy for it, with no control of ours around the widgets.
struct ShapeNode {
  int parent;  // index of the parent node, -1 for the window
  QRect geometry;
  bool shown;
  bool bar;  // a bar the close floats
};

void CaptureShape(QWidget* widget, int parent, const std::vector<QWidget*>& bars, std::vector<ShapeNode>& out) {
  const int index = int(out.size());
  out.push_back(
      {parent, widget->geometry(), !widget->isHidden(), std::find(bars.begin(), bars.end(), widget) != bars.end()});
  for (QObject* child : widget->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) CaptureShape(w, index, bars, out);
}

// Plain widgets in the captured shape; the bars' widgets come back apart.
QWidget* BuildShape(const std::vector<ShapeNode>& shape, std::vector<QWidget*>& bars) {
  std::vector<QWidget*> made(shape.size());
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const ShapeNode& n = shape[i];
    made[i] = new QWidget(n.parent < 0 ? nullptr : made[std::size_t(n.parent)]);
    made[i]->setGeometry(n.geometry);
    if (n.parent >= 0) made[i]->setVisible(n.shown);
    if (n.bar) bars.push_back(made[i]);
  }
  return made[0];
}

struct Options {
  int width = 4000, height = 3000, rounds = 3;
  double pause = 0;
  std::string shotDir;
};

// The photograph: a sky of gentle gradients over the top half (the fill's
// region), the synthetic camera picture below.
std::string WritePhoto(const std::string& dir, int w, int h) {
  std::vector<std::uint8_t> rgb = bench::SyntheticPhoto(w, h, true);
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = b.PixelAt(0, y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
      row[x] = y < h / 2 ? std::uint32_t(110 + 20 * y / h) << 16 | std::uint32_t(160 + 10 * x / w) << 8 | 225u
                         : std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
  }
  const std::string path = dir + "/photo.jpg";
  rasteron::GFXSaveParams params;
  params.quality = 90;
  rasteron::GFXFile::Save(b, path, nullptr, &params);
  return path;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The screenshot halfway through the PNG save: the program's own hooks run,
// then, once past half, the screen is shot.
std::string ShotPath;
bool ShotTaken = false;
SteppedTicks* ShotTicks = nullptr;

bool ShootingStep(int position) {
  // The bar shows a step only so often: the clock is moved past that for the
  // step shot, so the shot shows where the save is.
  const bool shoot = !ShotTaken && position >= 50 && !ShotPath.empty();
  if (shoot && ShotTicks) ShotTicks->Advance(1000);
  const bool go = pixmora::ProgressStepProc(position);
  if (shoot) {
    ShotTaken = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromStdString(ShotPath));
  }
  return go;
}

class Session {
public:
  Session(const Options& o, std::string dir, std::string photo)
      : o_(o), dir_(std::move(dir)), photo_(std::move(photo)) {}

  void Run() {
    platform::TScopedTickSource ticks(&ticks_);
    pixmora::TOpenImageDialog* oldOpen = pixmora::SetOpenDialog(&open_);
    pixmora::TSaveImageDialog* oldSave = pixmora::SetSaveDialog(&save_);
    Idle();
    FirstSteps();
    // The first round on fresh memory, as in a program just started: not on
    // the blocks the photograph's writing left kept.
    rasteron::ReleaseKeptBlocks();
    blankKB_ = ProcStatusKB("VmRSS:");
    ResetPeak();
    for (int r = 0; r < o_.rounds; ++r) Round(r);
    peakKB_ = ProcStatusKB("VmHWM:");
    Engines();
    pixmora::SetOpenDialog(oldOpen);
    pixmora::SetSaveDialog(oldSave);
    Report();
  }

private:
  // A user's pace: time between commands, in which a virtual machine's host
  // takes back the memory the program gave back.
  void Pace() const {
    if (o_.pause > 0) usleep(useconds_t(o_.pause * 1e6));
  }

  // A human pace for the first steps: a user acts a second or more after
  // the picture shows.
  void HumanPace() const { usleep(useconds_t(std::max(o_.pause, 1.0) * 1e6)); }

  // Opens the photograph into a window on fresh memory, as a program just
  // started does (no block kept from before).
  pixmora::TImageForm* OpenFresh() {
    rasteron::ReleaseKeptBlocks();
    open_.answer = photo_;
    pixmora::MainForm->OpenImageClick(nullptr);
    Idle();
    return pixmora::ImageForm;
  }

  // The flood fill of the sky: a press and release through the view.
  double Fill(pixmora::TImageForm& window, std::uint32_t colour) {
    pixmora::Tools().SelectTool(&tools::fill_solid_tool, true, -1);
    tools::SetToolOption(tools::fbTolerance, 24);
    tools::Context().DrawColor = colour;
    pixmora::MainForm->ImageChangeTimer->SetEnabled(false);
    ticks_.Advance(1000);
    pixmora::TBuffer* view = window.ShowBuf;
    const double z = pixmora::ZoomFactor();
    const QPoint at(int(o_.width / 2 * z), int(o_.height / 8 * z));
    SendMouse(view, QEvent::MouseMove, at);
    HumanPace();
    const auto t0 = Clock::now();
    SendMouse(view, QEvent::MouseButtonPress, at);
    SendMouse(view, QEvent::MouseButtonRelease, at);
    Idle();
    return Since(t0);
  }

  // Image > Formula Filter with every channel inverted: the dialog opened
  // (the work copy taken), then OK (the run, the step, the tool left).
  void Formula(double& opened, double& ok) {
    HumanPace();
    // Asked for by its key, Ctrl+F, as a user does: the Ctrl goes down a
    // moment (a quick hand's) before the F that opens the dialog.
    if (pixmora::ImageForm) {
      QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
      QApplication::sendEvent(pixmora::ImageForm, &ctrl);
      usleep(150000);
    }
    auto t0 = Clock::now();
    pixmora::MainForm->FormulaFilter1->Click();
    Idle();
    opened = Since(t0);
    if (pixmora::ImageForm) {
      QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
      QApplication::sendEvent(pixmora::ImageForm, &ctrl);
    }
    filters::TFFactForm* form = filters::ff_filter_tool.Form();
    if (!form) {
      std::fprintf(stderr, "the Formula Filter's dialog did not open\n");
      std::exit(1);
    }
    for (platform::TMemo* memo : form->Channels()) memo->SetText(QStringLiteral("255-c"));
    Idle();
    HumanPace();
    t0 = Clock::now();
    form->OkBtn->Click();
    Idle();
    ok = Since(t0);
  }

  double TimedUndo() {
    HumanPace();
    const auto t0 = Clock::now();
    pixmora::MainForm->Undo1Click(nullptr);
    Idle();
    return Since(t0);
  }

  double TimedRedo() {
    HumanPace();
    const auto t0 = Clock::now();
    pixmora::MainForm->Redo1Click(nullptr);
    Idle();
    return Since(t0);
  }

  // The first whole-picture steps on a photograph just opened beside the
  // same steps repeated (the command again after its undo), at a human pace,
  // with the memory the program holds: before the open, at its peak, and
  // once the steps are done.
  void FirstSteps() {
    rasteron::ReleaseKeptBlocks();
    const long before = ProcStatusKB("VmRSS:");
    ResetPeak();
    pixmora::TImageForm* window = OpenFresh();
    stepsOpenKB_ = ProcStatusKB("VmRSS:") - before;
    firstFill.Shell(Fill(*window, 0x20A040));
    firstFillUndo.Shell(TimedUndo());
    firstFillRedo.Shell(TimedRedo());
    TimedUndo();
    for (int i = 0; i < 3; ++i) {
      firstFill.Shell(Fill(*window, i % 2 ? 0x20A040 : 0xC02020));
      firstFillUndo.Shell(TimedUndo());
    }
    firstFillRedo.Shell(TimedRedo());
    HumanPace();
    pixmora::MainForm->Close1Click(nullptr);
    Idle();

    window = OpenFresh();
    double opened = 0, ok = 0;
    Formula(opened, ok);
    firstFormulaOpen.Shell(opened);
    firstFormula.Shell(ok);
    firstFormulaUndo.Shell(TimedUndo());
    firstFormulaRedo.Shell(TimedRedo());
    TimedUndo();
    for (int i = 0; i < 3; ++i) {
      Formula(opened, ok);
      firstFormulaOpen.Shell(opened);
      firstFormula.Shell(ok);
      firstFormulaUndo.Shell(TimedUndo());
    }
    firstFormulaRedo.Shell(TimedRedo());
    HumanPace();
    stepsSteadyKB_ = ProcStatusKB("VmRSS:") - before;
    stepsPeakKB_ = ProcStatusKB("VmHWM:") - before;
    pixmora::MainForm->Close1Click(nullptr);
    Idle();

    // The dialog's first opening on a photograph opened again, its widgets
    // made once before in this run.
    OpenFresh();
    Formula(opened, ok);
    againFormulaOpen = opened;
    pixmora::MainForm->Close1Click(nullptr);
    Idle();
  }

  void Round(int round) {
    pixmora::TMainForm& main = *pixmora::MainForm;
    open_.answer = photo_;
    Pace();
    auto t0 = Clock::now();
    main.OpenImageClick(nullptr);
    Idle();
    open.Shell(Since(t0));
    pixmora::TImageForm* window = pixmora::ImageForm;
    pixmora::UDBuffer& doc = window->Doc;
    openPainted.Shell(Since(t0));
    if (round == 0) viewSize_ = window->ShowBuf->size();

    // The fill: a press and release on the sky through the view.
    pixmora::Tools().SelectTool(&tools::fill_solid_tool, true, -1);
    tools::SetToolOption(tools::fbTolerance, 24);
    tools::Context().DrawColor = round % 2 ? 0xC02020 : 0x20A040;
    main.ImageChangeTimer->SetEnabled(false);
    ticks_.Advance(1000);
    pixmora::TBuffer* view = window->ShowBuf;
    const double z = pixmora::ZoomFactor();
    const QPoint at(int(o_.width / 2 * z), int(o_.height / 8 * z));
    SendMouse(view, QEvent::MouseMove, at);
    Pace();
    t0 = Clock::now();
    SendMouse(view, QEvent::MouseButtonPress, at);
    SendMouse(view, QEvent::MouseButtonRelease, at);
    Idle();
    fill.Shell(Since(t0));
    if (round == 0) {
      filled_ = 0;
      const std::uint32_t c = tools::Context().DrawColor;
      for (int y = 0; y < doc.Height(); ++y)
        for (int x = 0; x < doc.Width(); ++x) filled_ += (*doc.PixelAt(x, y) & 0xFFFFFF) == c;
    }

    Pace();
    t0 = Clock::now();
    main.Undo1Click(nullptr);
    Idle();
    undo.Shell(Since(t0));
    Pace();
    t0 = Clock::now();
    main.Redo1Click(nullptr);
    Idle();
    redo.Shell(Since(t0));

    save_.answer = dir_ + "/saved.png";
    save_.state = {};
    std::filesystem::remove(save_.answer);
    ShotPath = round == 0 && !o_.shotDir.empty() ? o_.shotDir + "/png-save-halfway.png" : std::string();
    if (!ShotPath.empty()) {
      // The status bar in the shot: a fitted window can reach past the
      // bottom of the screen.
      const QRect frame = window->frameGeometry(), screen = QGuiApplication::primaryScreen()->geometry();
      if (frame.bottom() >= screen.bottom())
        window->resize(window->width(), window->height() - (frame.bottom() - screen.bottom()) - 1);
      Idle();
    }
    if (!ShotPath.empty()) {
      ShotTicks = &ticks_;
      rasteron::GFXFile::SetProgFunc(pixmora::ProgressStartProc, ShootingStep, pixmora::ProgressEndProc);
    }
    Pace();
    t0 = Clock::now();
    main.SavePictureAs(nullptr);
    Idle();
    savePng.Shell(Since(t0));
    if (!ShotPath.empty()) pixmora::InstallProgressHooks();

    save_.answer = dir_ + "/saved.jpg";
    save_.state.QualityEnabled = true;
    save_.state.Quality = 90;
    std::filesystem::remove(save_.answer);
    Pace();
    t0 = Clock::now();
    main.SavePictureAs(nullptr);
    Idle();
    saveJpeg.Shell(Since(t0));

    // Each zoom's repaint in turn with the plain widget's over the same
    // pixels: right after a save every copy runs slower for a while (drawImage
    // alone too), which a reference timed apart, later, would not meet.
    const QImage pixels(reinterpret_cast<const uchar*>(doc.pixels), doc.Width(), doc.Height(),
                        qsizetype(doc.stride) * 4, QImage::Format_RGB32);
    for (Zoom& zoom : zooms) {
      pixmora::SetZoomFactor(zoom.factor);
      pixmora::ApplyZoom();
      Idle();
      const QRect r = view->visibleRegion().boundingRect();
      if (round == 0) zoom.rect = r;
      DrawImageWidget plain(pixels, QRectF(r.left() / zoom.factor, r.top() / zoom.factor, r.width() / zoom.factor,
                                           r.height() / zoom.factor));
      plain.resize(r.size());
      plain.show();
      Idle();
      const auto best = bench::BestSecondsTogether<2>({[&] { view->repaint(); }, [&] { plain.repaint(); }}, 5);
      zoom.row.Shell(best[0]);
      zoom.row.engine = std::min(zoom.row.engine, best[1]);
      plain.hide();
      Idle();
    }

    // The close itself: the window and its document freed. The blank window
    // the program opens after its last one closes is a row of its own.
    stepKB_ = doc.UndoMemKB + doc.RedoMemKB;
    windowSize_ = window->size();
    shape_.clear();
    CaptureShape(window, -1, {main.Toolbar->Widget(), main.Palettebar->Widget()}, shape_);
    Pace();
    t0 = Clock::now();
    main.Close1Click(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    close.Shell(Since(t0));
    t0 = Clock::now();
    Idle();
    blank.Shell(Since(t0));
  }

  // The engine calls the rows stand beside, on the same photograph.
  void Engines() {
    rasteron::Buffer image;
    Pace();
    open.Engine(
        [&] {
          rasteron::Buffer b;
          rasteron::GFXFile::Load(b, photo_, nullptr, 0, nullptr);
          bench::Consume(b.pixels);
          if (!image.pixels) image = b;
        },
        3);
    // The open as a whole: the decode, then a new window of the view's size
    // with the whole picture drawn into it, shown and painted once.
    Pace();
    openPainted.Engine(
        [&] {
          rasteron::Buffer b;
          rasteron::GFXFile::Load(b, photo_, nullptr, 0, nullptr);
          const QImage pixels(reinterpret_cast<const uchar*>(b.pixels), b.Width(), b.Height(), qsizetype(b.stride) * 4,
                              QImage::Format_RGB32);
          DrawImageWidget painted(pixels, QRectF(0, 0, b.Width(), b.Height()));
          painted.resize(viewSize_);
          painted.show();
          Idle();
        },
        3);
    const int w = image.Width(), h = image.Height();
    // The fill: the whole-image undo copy the press opens, the marking and
    // painting, and the step trimmed to the changed rectangle.
    rasteron::Rect box;
    const auto fillOnce = [&] {
      rasteron::Buffer work, step, trimmed;
      work.Alloc({w, h});
      work.Copy(image, {0, 0}, 0xFFFFFFFFu);
      step.Alloc({w, h});
      step.Copy(work, {0, 0}, 0xFFFFFFFFu);
      tools::flood::MarkRegion(work, w / 2, h / 8, 24, false);
      box = tools::flood::FillMarked(work, 0x20A040);
      trimmed.Alloc({box.right - box.left + 1, box.bottom - box.top + 1});
      rasteron::Buffer part;
      part.Alloc(step, box, false);
      trimmed.Copy(part, {0, 0}, 0xFFFFFFFFu);
      bench::Consume(trimmed.pixels);
    };
    fill.engine = bench::BestSeconds(fillOnce, 3);
    // Undo and redo: the current pixels of the step's rectangle saved, the
    // step's pixels put back. The step's pixels are a block of their own,
    // made before (putting back the copy just made would read memory still
    // in the cache, which no real step is).
    rasteron::Buffer stepPixels;
    stepPixels.Alloc({box.right - box.left + 1, box.bottom - box.top + 1});
    {
      rasteron::Buffer part;
      part.Alloc(image, box, false);
      stepPixels.Copy(part, {0, 0}, 0xFFFFFFFFu);
    }
    const auto swap = [&] {
      rasteron::Buffer saved, part;
      saved.Alloc({box.right - box.left + 1, box.bottom - box.top + 1});
      part.Alloc(image, box, false);
      saved.Copy(part, {0, 0}, 0xFFFFFFFFu);
      image.Copy(stepPixels, {box.left, box.top}, 0xFFFFFFFFu);
      bench::Consume(image.pixels);
      bench::Consume(saved.pixels);
    };
    // Each in the state of the caches the shell meets: the undo right after
    // a fill's work, which leaves the pixels to trade out of the cache; the
    // redo right after the undo, which has just read and written them.
    undo.engine = redo.engine = 1e30;
    for (int round = 0; round < 3; ++round) {
      fillOnce();
      undo.engine = std::min(undo.engine, bench::BestSeconds(swap, 1));
      redo.engine = std::min(redo.engine, bench::BestSeconds(swap, 1));
    }
    const std::string png = dir_ + "/engine.png", jpg = dir_ + "/engine.jpg";
    Pace();
    savePng.Engine(
        [&] {
          rasteron::GFXSaveParams p;
          rasteron::GFXFile::Save(image, png, nullptr, &p);
        },
        3);
    Pace();
    saveJpeg.Engine(
        [&] {
          rasteron::GFXSaveParams p;
          p.quality = 90;
          rasteron::GFXFile::Save(image, jpg, nullptr, &p);
        },
        3);
    const QImage source(reinterpret_cast<const uchar*>(image.pixels), w, h, qsizetype(image.stride) * 4,
                        QImage::Format_RGB32);
    for (auto& zoom : zooms) {
      const QRect r = zoom.rect;
      QImage target(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_RGB32);
      const QRectF src(r.left() / zoom.factor, r.top() / zoom.factor, r.width() / zoom.factor,
                       r.height() / zoom.factor);
      zoom.drawImage = bench::BestSeconds([&] {
        QPainter p(&target);
        p.drawImage(QRectF(0, 0, r.width(), r.height()), source, src);
        p.end();
        bench::Consume(target.constBits());
      });
    }
    // The close: the toolkit alone doing what the close does to the image
    // window's widgets. A window of plain widgets in the same tree (the
    // same number, nesting, places and shown ones), shown and painted; then
    // its bars' widgets taken out and floated as windows of their own, the
    // window closed and destroyed (its backing store goes with it), and the
    // image's block and the steps' given back, in blocks as the document
    // holds them (StepBlock). A bare window of the same size, and the blocks
    // alone, are printed apart.
    const std::size_t stepBytes = std::size_t(stepKB_) * 1024;
    const auto blocks = [&](rasteron::Buffer& b, rasteron::Buffer& steps) {
      b.Alloc({w, h});
      std::memset(b.pixels, 0, std::size_t(w) * h * 4);
      StepBlock(steps, w, h, stepBytes);
    };
    for (int i = 0; i < 3; ++i) {
      rasteron::Buffer b, steps;
      blocks(b, steps);
      auto t = Clock::now();
      b.Free();
      steps.Free();
      blocks_ = std::min(blocks_, Since(t));

      auto* bare = new QWidget;
      bare->resize(windowSize_);
      bare->show();
      Idle();
      bare->repaint();
      blocks(b, steps);
      t = Clock::now();
      bare->close();
      delete bare;
      b.Free();
      steps.Free();
      bareClose_ = std::min(bareClose_, Since(t));

      std::vector<QWidget*> bars;
      QWidget* same = BuildShape(shape_, bars);
      same->show();
      Idle();
      same->repaint();
      blocks(b, steps);
      t = Clock::now();
      for (QWidget* bar : bars) {
        const QPoint at = bar->mapToGlobal(QPoint());
        bar->setParent(nullptr, Qt::Tool);
        bar->move(at);
        bar->show();
      }
      same->close();
      delete same;
      b.Free();
      steps.Free();
      close.engine = std::min(close.engine, Since(t));
      qDeleteAll(bars);
    }
  }

  void Report() {
    char title[160];
    std::snprintf(title, sizeof title, "%d x %d photograph", o_.width, o_.height);
    std::printf("One session on a %s (best of %d rounds", title, o_.rounds);
    if (o_.pause > 0) std::printf(", %.1f s before each command", o_.pause);
    std::printf("); %ld pixels filled\n", filled_);
    std::string section = std::to_string(o_.width * o_.height / 1000000) + " MP";
    if (o_.pause > 0) {
      char pace[64];
      std::snprintf(pace, sizeof pace, ", %g s before each command", o_.pause);
      section += pace;
    }
    bench::Section(section);
    bench::Header("engine (ms)");
    for (Row* r : {&open, &openPainted, &fill, &undo, &redo, &savePng, &saveJpeg})
      bench::Row(r->name, r->shell, r->engine);
    // The first round of the file commands beside the engine's first call,
    // both on fresh memory.
    for (Row* r : {&open, &openPainted, &savePng, &saveJpeg}) {
      const std::string name = std::string(r->name) + ", first round";
      bench::Row(name.c_str(), r->first, r->engineFirst);
    }
    for (auto& zoom : zooms) {
      char name[96];
      std::snprintf(name, sizeof name, "%s, %d x %d", zoom.row.name, zoom.rect.width(), zoom.rect.height());
      bench::Row(name, zoom.row.shell, zoom.row.engine);
      std::printf("%-40s %12s %12.3f\n", "  drawImage into an image alone", "", zoom.drawImage * 1e3);
    }
    bench::Row(close.name, close.shell, close.engine);
    std::printf("%-40s %12s %12.3f\n", "  a bare window of its size instead", "", bareClose_ * 1e3);
    std::printf("%-40s %12s %12.3f\n", "  the blocks freed alone", "", blocks_ * 1e3);
    // No engine call makes a window: the blank one is shown for the whole close's sake.
    std::printf("%-40s %12.3f\n", blank.name, blank.shell * 1e3);
    bench::Record(blank.name, "ms", blank.shell * 1e3, "none", 0);
    // What a user meets the first time: fresh memory, first paints.
    std::printf("first round (ms):");
    for (Row* r : {&open, &fill, &undo, &redo, &savePng, &saveJpeg, &close, &blank})
      std::printf(" %s %.1f;", r->name, r->first * 1e3);
    std::printf("\n");
    const double pixelMB = double(o_.width) * o_.height * 4 / (1024.0 * 1024.0);
    // The first whole-picture steps of a window just opened beside the same
    // steps repeated (best of three), at a human pace.
    bench::Header("repeated (ms)");
    for (Row* r : {&firstFill, &firstFillUndo, &firstFillRedo, &firstFormulaOpen, &firstFormula, &firstFormulaUndo,
                   &firstFormulaRedo}) {
      const std::string name = std::string(r->name) + ", first after the open";
      bench::Row(name.c_str(), r->first, r->Repeated());
      std::printf("  each run:");
      for (double t : r->all) std::printf(" %.1f", t * 1e3);
      std::printf("\n");
    }
    {
      const std::string name = std::string(firstFormulaOpen.name) + ", first after another open";
      bench::Row(name.c_str(), againFormulaOpen, firstFormulaOpen.Repeated());
    }
    std::printf("first steps: the open %.1f MB, peak %.1f MB, after the steps %.1f MB above the blank program\n",
                stepsOpenKB_ / 1024.0, stepsPeakKB_ / 1024.0, stepsSteadyKB_ / 1024.0);
    bench::Header("pixels (MB)");
    bench::Figure("first steps: peak memory above the program before the open", "MB", stepsPeakKB_ / 1024.0, pixelMB);
    bench::Figure("first steps: memory held after them", "MB", stepsSteadyKB_ / 1024.0, pixelMB);
    const double usedMB = double(peakKB_ - blankKB_) / 1024.0;
    std::printf("blank program %.1f MB, peak %.1f MB, the image's pixels %.1f MB\n", blankKB_ / 1024.0,
                peakKB_ / 1024.0, pixelMB);
    bench::Header("pixels (MB)");
    bench::Figure("peak memory above the blank program", "MB", usedMB, pixelMB);
  }

  struct Zoom {
    double factor;
    Row row;
    QRect rect;
    double drawImage = 0;
  };

  Options o_;
  std::string dir_, photo_;
  SteppedTicks ticks_;
  ScriptedOpen open_;
  ScriptedSave save_;
  long blankKB_ = 0, peakKB_ = 0, filled_ = 0, stepKB_ = 0;
  long stepsOpenKB_ = 0, stepsPeakKB_ = 0, stepsSteadyKB_ = 0;
  double againFormulaOpen = 0;
  QSize windowSize_, viewSize_;
  std::vector<ShapeNode> shape_;
  double blocks_ = 1e30, bareClose_ = 1e30;

  // The same open twice: beside the decode alone, and beside the decode and
  // a new window's first paint.
  Row open{"open JPEG into a window"}, openPainted{"open JPEG, beside decode + first paint"},
      fill{"flood fill with its undo step"}, undo{"undo"}, redo{"redo"}, savePng{"Save As PNG"},
      saveJpeg{"Save As JPEG"}, close{"close the window"}, blank{"the blank window after the last close"};
  // The first steps after an open, each beside its best repeat.
  Row firstFill{"flood fill with its undo step"}, firstFillUndo{"undo of the fill"}, firstFillRedo{"redo of the fill"},
      firstFormulaOpen{"Formula Filter, its dialog opened"}, firstFormula{"Formula Filter, OK"},
      firstFormulaUndo{"undo of the Formula Filter"}, firstFormulaRedo{"redo of the Formula Filter"};
  Zoom zooms[3] = {
      {1.0, {"view repaint, zoom 1"}, {}}, {0.5, {"view repaint, zoom 1/2"}, {}}, {2.0, {"view repaint, zoom 2"}, {}}};
};

}  // namespace

// The offscreen platform cannot raise windows; the program asks at every activation.
QtMessageHandler PreviousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support raise()"))) return;
  if (PreviousHandler) PreviousHandler(type, context, text);
}

int main(int argc, char** argv) {
  PreviousHandler = qInstallMessageHandler(QuietHandler);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
    } else if (a == "--rounds" && i + 1 < argc) {
      o.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--pause" && i + 1 < argc) {
      o.pause = std::max(0.0, std::atof(argv[++i]));
    } else if (a == "--shot" && i + 1 < argc) {
      o.shotDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--rounds N] [--pause S] [--shot DIR]\n", argv[0]);
      return 2;
    }
  }
  if (o.shotDir.empty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!o.shotDir.empty()) std::filesystem::create_directories(o.shotDir);

  char pattern[] = "/tmp/bench_session.XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  std::filesystem::create_directories(dir + "/settings");
  qputenv("PIXMORA_CONFIG_DIR", QByteArray::fromStdString(dir + "/settings"));
  {
    // A returning user's settings: the novice level, no tip of the day.
    platform::TRegistry reg;
    if (reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true)) {
      reg.WriteInteger(QStringLiteral("Level"), 0);
      reg.WriteBool(QStringLiteral("ShowTOD"), false);
    }
    reg.CloseKey();
  }
  const std::string photo = WritePhoto(dir, o.width, o.height);

  AnswerNo boxes;
  platform::TApplication::OnCreated = [&boxes](platform::TApplication& app) { app.SetMessageBoxService(&boxes); };
  Session session(o, dir, photo);
  pixmora::OnMessageLoop = [&session] {
    session.Run();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
  };
  char* args[] = {argv[0], nullptr};
  int count = 1;
  const int code = pixmora::RunPixmora(count, args);
  std::filesystem::remove_all(dir);
  return code;
}
