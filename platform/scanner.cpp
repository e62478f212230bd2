#include "platform/scanner.h"

#include <dlfcn.h>
#include <link.h>
#include <QInputDialog>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dib.h"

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

// Loaded once and kept: unloading a library with backends' threads is unsafe.
Library* Load() {
  static Library lib;
  static bool tried = false;
  if (tried) return lib.so ? &lib : nullptr;
  tried = true;
  void* so = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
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

// The program's one SANE session: started on first use, ended once at
// shut-down. A backend may keep state past its exit (some free their device
// list there and again on the next call), so the library is never started
// twice over a backend that stayed loaded.
class Session {
public:
  static Session& Shared() {
    static Session session;
    return session;
  }

  Library* Get() {
    if (lib_ || over_) return lib_;
    Library* lib = Load();
    int version = 0;
    if (lib && lib->init(&version, nullptr) == Good) lib_ = lib;
    return lib_;
  }

  void End() {
    if (!lib_) return;
    // The backends stay mapped to the end of the process: the leak checker
    // names what they keep, and no thread of theirs runs on unmapped code.
    std::vector<void*> held;
    dl_iterate_phdr(HoldBackend, &held);
    lib_->exit();
    lib_ = nullptr;
    // With no backend loaded nothing outlived the exit: a new session may start.
    over_ = !held.empty();
  }

  QStringList Devices() {
    QStringList names;
    Library* lib = Get();
    const Device** list = nullptr;
    if (!lib || lib->get_devices(&list, 0) != Good || !list) return names;
    for (; *list; ++list)
      if ((*list)->name) names << QString::fromUtf8((*list)->name);
    return names;
  }

private:
  Library* lib_ = nullptr;
  bool over_ = false;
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

}  // namespace sane

QStringList ScannerDevices() { return sane::Session::Shared().Devices(); }

void EndScanning() { sane::Session::Shared().End(); }

QString SelectedScanner() { return sane::Chosen(); }
void SetSelectedScanner(const QString& name) { sane::Chosen() = name; }

bool TWAIN_IsAvailable() { return !ScannerDevices().isEmpty(); }

bool TWAIN_SelectImageSource(QWidget* parent) {
  const QStringList devices = ScannerDevices();
  if (devices.isEmpty()) return false;
  bool ok = false;
  const int current = std::max<int>(0, devices.indexOf(sane::Chosen()));
  const QString name = QInputDialog::getItem(parent, QObject::tr("Select Source"), QObject::tr("Sources:"), devices,
                                             current, false, &ok);
  if (ok) sane::Chosen() = name;
  return ok;
}

HSCANDIB TWAIN_AcquireNative(QWidget*, unsigned) {
  sane::Session& session = sane::Session::Shared();
  sane::Library* lib = session.Get();
  if (!lib) return nullptr;
  const QStringList devices = session.Devices();
  if (devices.isEmpty()) return nullptr;
  const QString name = devices.contains(sane::Chosen()) ? sane::Chosen() : devices.first();
  sane::Handle device = nullptr;
  if (lib->open(name.toUtf8().constData(), &device) != sane::Good) return nullptr;
  std::vector<unsigned char> data;
  sane::Parameters p{};
  bool ok = lib->start(device) == sane::Good && lib->get_parameters(device, &p) == sane::Good &&
            (p.format == sane::FrameGray || p.format == sane::FrameRgb) &&
            (p.depth == 1 || p.depth == 8 || p.depth == 16) && p.pixels_per_line > 0 && p.bytes_per_line > 0;
  if (ok) {
    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
      int got = 0;
      const sane::Status s = lib->read(device, chunk.data(), int(chunk.size()), &got);
      if (s == sane::Eof) break;
      if (s != sane::Good) {
        ok = false;
        break;
      }
      data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
  }
  lib->cancel(device);
  lib->close(device);
  const int lines = ok ? int(data.size() / std::size_t(p.bytes_per_line)) : 0;
  if (lines <= 0) return nullptr;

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
