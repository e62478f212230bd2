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

// Marks every backend SANE has loaded as never to be unloaded: its exit
// would unload them, and the next call load them again; kept, the leak
// checker can also name what they keep for themselves.
int KeepBackend(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "/sane/libsane-"))
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

// One session: init on entry, exit on leaving, so each call sees the
// configuration as it is now.
class Session {
public:
  Session() : lib_(Load()) {
    int version = 0;
    if (lib_ && lib_->init(&version, nullptr) != Good) lib_ = nullptr;
  }
  ~Session() {
    if (!lib_) return;
    dl_iterate_phdr(KeepBackend, nullptr);
    lib_->exit();
  }
  Library* operator->() const { return lib_; }
  explicit operator bool() const { return lib_ != nullptr; }

  QStringList Devices() const {
    QStringList names;
    const Device** list = nullptr;
    if (!lib_ || lib_->get_devices(&list, 0) != Good || !list) return names;
    for (; *list; ++list)
      if ((*list)->name) names << QString::fromUtf8((*list)->name);
    return names;
  }

private:
  Library* lib_;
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

QStringList ScannerDevices() {
  sane::Session session;
  return session.Devices();
}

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
  sane::Session session;
  if (!session) return nullptr;
  const QStringList devices = session.Devices();
  if (devices.isEmpty()) return nullptr;
  const QString name = devices.contains(sane::Chosen()) ? sane::Chosen() : devices.first();
  sane::Handle device = nullptr;
  if (session->open(name.toUtf8().constData(), &device) != sane::Good) return nullptr;
  std::vector<unsigned char> data;
  sane::Parameters p{};
  bool ok = session->start(device) == sane::Good && session->get_parameters(device, &p) == sane::Good &&
            (p.format == sane::FrameGray || p.format == sane::FrameRgb) &&
            (p.depth == 1 || p.depth == 8 || p.depth == 16) && p.pixels_per_line > 0 && p.bytes_per_line > 0;
  if (ok) {
    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
      int got = 0;
      const sane::Status s = session->read(device, chunk.data(), int(chunk.size()), &got);
      if (s == sane::Eof) break;
      if (s != sane::Good) {
        ok = false;
        break;
      }
      data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
  }
  session->cancel(device);
  session->close(device);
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
