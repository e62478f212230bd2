#include "platform/scanner.h"

#include <dlfcn.h>
#include <link.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDialog>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dib.h"
#include "platform/screen.h"
#include "platform/termination.h"

namespace platform {

struct TScanBlock {
  std::vector<unsigned char> bytes;
};

namespace sane {

// The library's calls as its published interface describes them.
using Status = int;
using Handle = void*;
struct Device {
  const char* name;
  const char* vendor;
  const char* model;
  const char* type;
};
enum Frame { FrameGray = 0, FrameRgb = 1 };
struct Parameters {
  int format;
  int last_frame;
  int bytes_per_line;
  int pixels_per_line;
  int lines;
  int depth;
};
constexpr Status Good = 0, Eof = 5;

struct Library {
  void* so = nullptr;
  Status (*init)(int*, void*) = nullptr;
  void (*exit)() = nullptr;
  Status (*get_devices)(const Device***, int) = nullptr;
  Status (*open)(const char*, Handle*) = nullptr;
  void (*close)(Handle) = nullptr;
  Status (*start)(Handle) = nullptr;
  Status (*get_parameters)(Handle, Parameters*) = nullptr;
  Status (*read)(Handle, unsigned char*, int, int*) = nullptr;
  void (*cancel)(Handle) = nullptr;
};

template <typename F>
bool Resolve(void* so, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(so, name));
  return f != nullptr;
}

// The library: the one named by PIXMORA_SANE_LIBRARY (a stand-in, for one),
// else the system's. Loaded once and kept: unloading a library with
// backends' threads is unsafe. Loading asks no backend anything.
Library* Load() {
  static Library lib;
  static bool tried = false;
  // Asked from the window's thread (is there a scanner?) and from the worker.
  static std::mutex loading;
  std::lock_guard lock(loading);
  if (tried) return lib.so ? &lib : nullptr;
  tried = true;
  const QByteArray named = qgetenv("PIXMORA_SANE_LIBRARY");
  void* so = dlopen(named.isEmpty() ? "libsane.so.1" : named.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!so) return nullptr;
  if (!Resolve(so, "sane_init", lib.init) || !Resolve(so, "sane_exit", lib.exit) ||
      !Resolve(so, "sane_get_devices", lib.get_devices) || !Resolve(so, "sane_open", lib.open) ||
      !Resolve(so, "sane_close", lib.close) || !Resolve(so, "sane_start", lib.start) ||
      !Resolve(so, "sane_get_parameters", lib.get_parameters) || !Resolve(so, "sane_read", lib.read) ||
      !Resolve(so, "sane_cancel", lib.cancel)) {
    dlclose(so);
    return nullptr;
  }
  lib.so = so;
  return &lib;
}

// The backends SANE has loaded, each held by a reference of our own.
int HoldBackend(dl_phdr_info* info, size_t, void* held) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "/sane/libsane-"))
    if (void* so = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD))
      static_cast<std::vector<void*>*>(held)->push_back(so);
  return 0;
}

// The one thread that makes every SANE call, one at a time. A backend may
// probe the network for a long while, or block in a read for ever: the
// windows are painted meanwhile, and a call that stays silent past its bound
// is left to itself (its result is dropped). While it runs, no other call is
// made; the session is not ended under it.
class Worker {
public:
  using Clock = std::chrono::steady_clock;

  // Runs the job there and waits, the windows painted and the hourglass
  // shown, until it ends, or until it has been silent (no Alive) for
  // silenceMs, or until the program is asked to end. False when it did not
  // end; false at once when an earlier job is still running past its bound.
  // Unattended (at the end), the events are left alone and no cursor shown.
  bool Run(std::function<void()> job, int silenceMs, bool attended = true) {
    auto task = std::make_shared<Task>();
    task->job = std::move(job);
    {
      std::lock_guard lock(state_->mutex);
      if (state_->busy) return false;
      state_->busy = true;
      state_->alive = Clock::now();
      state_->task = task;
      if (!state_->started) {
        state_->started = true;
        std::thread(Loop, state_).detach();
      }
    }
    state_->wake.notify_all();
    TScreen* screen = attended && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? Screen() : nullptr;
    const TCursor previous = screen ? screen->Cursor() : crDefault;
    if (screen) screen->SetCursor(crHourGlass);
    bool done = false;
    for (;;) {
      {
        std::unique_lock lock(state_->mutex);
        state_->wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return task->done; });
        done = task->done;
        if (done || Clock::now() - state_->alive > std::chrono::milliseconds(silenceMs)) break;
      }
      if (!attended) continue;
      if (TerminationRequested()) break;
      // Paints, timers and the end request; no input reaches the program meanwhile.
      if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (screen) screen->SetCursor(previous);
    return done;
  }

  // Called by a running job: it has heard from the device.
  void Alive() {
    std::lock_guard lock(state_->mutex);
    state_->alive = Clock::now();
  }

  // A job is still running (one that overran its bound, when asked from the
  // window's thread between runs).
  bool Busy() {
    std::lock_guard lock(state_->mutex);
    return state_->busy;
  }

private:
  struct Task {
    std::function<void()> job;
    bool done = false;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<Task> task;
    Clock::time_point alive;
    bool busy = false, started = false;
  };

  static void Loop(std::shared_ptr<State> state) {
    for (;;) {
      std::shared_ptr<Task> task;
      {
        std::unique_lock lock(state->mutex);
        state->wake.wait(lock, [&] { return state->task != nullptr; });
        task = std::move(state->task);
      }
      task->job();
      {
        std::lock_guard lock(state->mutex);
        task->done = true;
        state->busy = false;
      }
      state->wake.notify_all();
    }
  }

  // Shared with the thread, which may outlive every other object.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// How long a device may stay silent before the program stops waiting for it.
int AnswerMs = 15000;
// The end of the session at shut-down: a short wait, then the program ends anyway.
constexpr int ExitMs = 2000;

// The program's one SANE session: started on first use, on the worker, and
// ended once at shut-down. A backend may keep state past its exit (some free
// their device list there and again on the next call), so the library is
// never started twice over a backend that stayed loaded. The session's fields
// are the worker's; the window's thread reads over_ only between runs.
class Session {
public:
  static Session& Shared() {
    // Never destroyed: a worker stuck in a backend may return after the end.
    static Session* session = new Session;
    return *session;
  }

  // The library is there (nothing is asked of its backends).
  bool Installed() { return !over_ && Load() != nullptr; }

  // On the worker.
  Library* Get() {
    if (lib_ || over_) return lib_;
    Library* lib = Load();
    int version = 0;
    if (lib && lib->init(&version, nullptr) == Good) lib_ = lib;
    return lib_;
  }

  // On the worker.
  QStringList ListDevices() {
    QStringList names;
    Library* lib = Get();
    const Device** list = nullptr;
    if (!lib || lib->get_devices(&list, 0) != Good || !list) return names;
    for (; *list; ++list)
      if ((*list)->name) names << QString::fromUtf8((*list)->name);
    return names;
  }

  QStringList Devices(ScanOutcome& outcome) {
    auto names = std::make_shared<QStringList>();
    if (!worker_.Run([this, names] { *names = ListDevices(); }, AnswerMs)) {
      outcome = ScanOutcome::NoAnswer;
      return {};
    }
    outcome = names->isEmpty() ? ScanOutcome::NoDevice : ScanOutcome::Done;
    return *names;
  }

  void End() {
    if (!lib_ && !worker_.Busy()) return;
    // A call that never returned: the backends are left as they are.
    if (worker_.Busy()) {
      over_ = true;
      return;
    }
    const bool ended = worker_.Run(
        [this] {
          // The backends stay mapped to the end of the process: the leak
          // checker names what they keep, and no thread of theirs runs on
          // unmapped code.
          std::vector<void*> held;
          dl_iterate_phdr(HoldBackend, &held);
          lib_->exit();
          lib_ = nullptr;
          // With no backend loaded nothing outlived the exit: a new session may start.
          over_ = !held.empty();
        },
        ExitMs, false);
    if (!ended) over_ = true;
  }

  Worker& Thread() { return worker_; }

private:
  Library* lib_ = nullptr;
  std::atomic<bool> over_ = false;
  Worker worker_;
};

QString& Chosen() {
  static QString name;
  return name;
}

// One sample of a row as 8 bits.
unsigned char Sample(const unsigned char* row, int index, int depth, bool grey) {
  switch (depth) {
    case 1: return ((row[index >> 3] >> (7 - (index & 7))) & 1) != grey ? 255 : 0;  // grey: a set bit is black
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, row + 2 * index, 2);
      return static_cast<unsigned char>(v >> 8);
    }
    default: return row[index];
  }
}

ScanOutcome& LastOutcome() {
  static ScanOutcome outcome = ScanOutcome::Done;
  return outcome;
}

}  // namespace sane

QStringList ScannerDevices() { return sane::Session::Shared().Devices(sane::LastOutcome()); }

ScanOutcome LastScanOutcome() { return sane::LastOutcome(); }

void SetScannerPatience(int ms) { sane::AnswerMs = ms; }

void EndScanning() { sane::Session::Shared().End(); }

QString SelectedScanner() { return sane::Chosen(); }
void SetSelectedScanner(const QString& name) { sane::Chosen() = name; }

bool TWAIN_IsAvailable() { return sane::Session::Shared().Installed(); }

bool TWAIN_SelectImageSource(QWidget* parent) {
  const QStringList devices = ScannerDevices();
  if (devices.isEmpty()) return false;
  bool ok = false;
  const int current = std::max<int>(0, devices.indexOf(sane::Chosen()));
  const QString name = QInputDialog::getItem(parent, QObject::tr("Select Source"), QObject::tr("Sources:"), devices,
                                             current, false, &ok);
  if (ok) sane::Chosen() = name;
  sane::LastOutcome() = ok ? ScanOutcome::Done : ScanOutcome::Cancelled;
  return ok;
}

namespace sane {

struct Scan {
  std::vector<unsigned char> data;
  Parameters p{};
  bool ok = false;
};

// On the worker: one frame of the named device, else of the first listed.
void ScanFrame(Session& session, const QString& chosen, Scan& frame, ScanOutcome& outcome) {
  outcome = ScanOutcome::NoDevice;
  Library* lib = session.Get();
  if (!lib) return;
  const QStringList devices = session.ListDevices();
  session.Thread().Alive();
  if (devices.isEmpty()) return;
  outcome = ScanOutcome::Cancelled;
  const QString name = devices.contains(chosen) ? chosen : devices.first();
  Handle device = nullptr;
  if (lib->open(name.toUtf8().constData(), &device) != Good) return;
  session.Thread().Alive();
  Parameters& p = frame.p;
  bool ok = lib->start(device) == Good && lib->get_parameters(device, &p) == Good &&
            (p.format == FrameGray || p.format == FrameRgb) && (p.depth == 1 || p.depth == 8 || p.depth == 16) &&
            p.pixels_per_line > 0 && p.bytes_per_line > 0;
  if (ok) {
    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
      int got = 0;
      const Status s = lib->read(device, chunk.data(), int(chunk.size()), &got);
      session.Thread().Alive();
      if (s == Eof) break;
      if (s != Good) {
        ok = false;
        break;
      }
      frame.data.insert(frame.data.end(), chunk.begin(), chunk.begin() + got);
    }
  }
  lib->cancel(device);
  lib->close(device);
  frame.ok = ok;
}

}  // namespace sane

HSCANDIB TWAIN_AcquireNative(QWidget*, unsigned) {
  sane::Session& session = sane::Session::Shared();
  auto frame = std::make_shared<sane::Scan>();
  auto outcome = std::make_shared<ScanOutcome>(ScanOutcome::NoAnswer);
  const QString chosen = sane::Chosen();
  // The scan may take its time, as long as the device keeps sending.
  if (!session.Thread().Run([&session, frame, outcome, chosen] { sane::ScanFrame(session, chosen, *frame, *outcome); },
                            sane::AnswerMs)) {
    sane::LastOutcome() = ScanOutcome::NoAnswer;
    return nullptr;
  }
  sane::LastOutcome() = *outcome;
  const sane::Parameters& p = frame->p;
  const std::vector<unsigned char>& data = frame->data;
  const int lines = frame->ok ? int(data.size() / std::size_t(p.bytes_per_line)) : 0;
  if (lines <= 0) return nullptr;
  sane::LastOutcome() = ScanOutcome::Done;

  // A packed bitmap, rows bottom-up: 24 bits, or 8-bit grey with a table.
  const bool grey = p.format == sane::FrameGray;
  const int width = p.pixels_per_line, bits = grey ? 8 : 24;
  const int table = grey ? 256 * 4 : 0;
  const std::size_t rowBytes = (std::size_t(width) * bits + 31) / 32 * 4;
  auto* block = new TScanBlock;
  block->bytes.assign(DIB_INFO_HEADER_SIZE + table + rowBytes * lines, 0);
  TBitmapV4Header header;
  header.Width = width;
  header.Height = lines;
  header.BitCount = std::uint16_t(bits);
  std::memcpy(block->bytes.data(), &header, DIB_INFO_HEADER_SIZE);
  unsigned char* out = block->bytes.data() + DIB_INFO_HEADER_SIZE;
  for (int i = 0; i < table / 4; ++i) out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = static_cast<unsigned char>(i);
  out += table;
  for (int y = 0; y < lines; ++y) {
    const unsigned char* in = data.data() + std::size_t(y) * p.bytes_per_line;
    unsigned char* row = out + std::size_t(lines - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      if (grey) {
        row[x] = sane::Sample(in, x, p.depth, true);
      } else {
        // Stored blue, green, red.
        row[3 * x] = sane::Sample(in, 3 * x + 2, p.depth, false);
        row[3 * x + 1] = sane::Sample(in, 3 * x + 1, p.depth, false);
        row[3 * x + 2] = sane::Sample(in, 3 * x, p.depth, false);
      }
    }
  }
  return block;
}

void TWAIN_FreeNative(HSCANDIB handle) { delete handle; }

const void* ScanBlockData(HSCANDIB handle) { return handle ? handle->bytes.data() : nullptr; }
std::size_t ScanBlockSize(HSCANDIB handle) { return handle ? handle->bytes.size() : 0; }

}  // namespace platform
