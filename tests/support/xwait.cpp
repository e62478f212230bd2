// The desktop scenes' eyes on the X server (tests/app/desktop/lib.sh): one
// process per wait, which watches the windows the manager manages on a
// connection of its own until what is asked comes true, instead of a shell
// loop that starts xdotool and sleep ten times a second. Also takes the
// screenshots and reads their pixels, which ImageMagick does ten times slower.
//
//   xwait window PID PATTERN SECONDS   the first visible window of PID whose
//                                      name matches, once one shows
//   xwait gone PID PATTERN SECONDS     until no visible window of PID matches
//   xwait list PID PATTERN             the visible windows that match, a line each
//   xwait names PID                    the names of PID's visible windows
//   xwait active PATTERN SECONDS       the active window's name, once it matches
//                                      (or when the time is up)
//   xwait activate WINDOW SECONDS      asks the manager to activate the window
//                                      (again each second) until it is active
//   xwait focused WINDOW SECONDS       until the window is the active one; the
//                                      active window then (0 for none)
//   xwait hidden WINDOW SECONDS        until the window is not (or no longer) shown
//   xwait shot FILE.png                the whole screen
//   xwait pixel FILE.png X Y           one pixel of a PNG file, as #RRGGBB
//   xwait seen X Y                     one pixel of the screen, as #RRGGBB
//
// Windows are the managed ones (the root's client list, bottom to top as
// stacked); patterns are extended regular expressions, and case counts:
// xdotool's search ignores it, and its '^Pixmora$' found the splash window,
// "pixmora", when it looked at the moment the splash showed. A wait that runs
// out of time exits 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <regex.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display = nullptr;

// A window that goes between two requests is no fault here: it is no longer
// one of those looked for.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

// Reads a property of the given item size and hands its items to take;
// nothing when it is missing or of another size.
template <typename Take>
void ReadProperty(Window window, Atom property, Atom type, int format, Take take) {
  Atom actual = None;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actual, &actualFormat, &count, &after,
                         &data) == Success &&
      data && actualFormat == format)
    take(data, count);
  if (data) XFree(data);
}

// A property's items (32-bit items come as longs), empty when it is missing.
std::vector<unsigned long> Longs(Window window, Atom property, Atom type) {
  std::vector<unsigned long> items;
  ReadProperty(window, property, type, 32, [&](unsigned char* data, unsigned long count) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    items.assign(longs, longs + count);
  });
  return items;
}

std::string Name(Window window) {
  std::string name;
  ReadProperty(window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8,
               [&](unsigned char* data, unsigned long count) { name.assign(reinterpret_cast<char*>(data), count); });
  if (!name.empty()) return name;
  char* old = nullptr;
  if (XFetchName(display, window, &old) && old) {
    name = old;
    XFree(old);
  }
  return name;
}

bool Viewable(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

struct Pattern {
  regex_t compiled;
  explicit Pattern(const char* text) {
    if (regcomp(&compiled, text, REG_EXTENDED | REG_NOSUB) != 0) {
      std::fprintf(stderr, "xwait: not a pattern: %s\n", text);
      std::exit(2);
    }
  }
  bool Matches(const std::string& text) const { return regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0; }
};

// The windows being watched for changes of name, mapping and place.
std::set<Window> watched;

std::vector<Window> Clients() {
  const Window root = DefaultRootWindow(display);
  auto list = Longs(root, Intern("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
  if (list.empty()) list = Longs(root, Intern("_NET_CLIENT_LIST"), XA_WINDOW);
  std::vector<Window> clients(list.begin(), list.end());
  for (Window w : clients)
    if (watched.insert(w).second) XSelectInput(display, w, StructureNotifyMask | PropertyChangeMask);
  return clients;
}

// The visible managed windows of the process whose name matches.
std::vector<Window> Matching(long pid, const Pattern& pattern) {
  std::vector<Window> found;
  for (Window w : Clients()) {
    auto pids = Longs(w, Intern("_NET_WM_PID"), XA_CARDINAL);
    if (pids.empty() || static_cast<long>(pids[0]) != pid) continue;
    if (Viewable(w) && pattern.Matches(Name(w))) found.push_back(w);
  }
  return found;
}

Window Active() {
  auto active = Longs(DefaultRootWindow(display), Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  return active.empty() ? None : active[0];
}

// Calls check until it returns true or the time is up (false then). Checks
// again on every event of the watched windows and the root, and at least
// ten times a second for what no event announces (a frame the manager hides
// or shows leaves its client's own mapping as it was).
template <typename Check>
bool Until(double seconds, Check check) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    if (check()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (!XPending(display)) poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == DestroyNotify) watched.erase(event.xdestroywindow.window);
    }
  }
}

void Ask(Window window, const char* message, long first) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(message);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// As a pager asks (the manager does not weigh it against the user's focus),
// on the window's workspace when it is on another one.
void Activate(Window window) {
  const Window root = DefaultRootWindow(display);
  const auto desktop = Longs(window, Intern("_NET_WM_DESKTOP"), XA_CARDINAL);
  const auto current = Longs(root, Intern("_NET_CURRENT_DESKTOP"), XA_CARDINAL);
  if (!desktop.empty() && !current.empty() && desktop[0] != 0xFFFFFFFFul && desktop[0] != current[0])
    Ask(root, "_NET_CURRENT_DESKTOP", static_cast<long>(desktop[0]));
  Ask(window, "_NET_ACTIVE_WINDOW", 2);
  XFlush(display);
}

// A rectangle of the screen as 8-bit RGB, empty when it cannot be read.
std::vector<unsigned char> Screen(int x, int y, unsigned width, unsigned height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
  std::vector<unsigned char> rgb;
  if (!image) return rgb;
  rgb.resize(static_cast<size_t>(width) * height * 3);
  unsigned char* out = rgb.data();
  const auto channel = [](unsigned long p, unsigned long mask) {
    return static_cast<unsigned char>((p & mask) >> __builtin_ctzl(mask));
  };
  for (int row = 0; row < image->height; ++row)
    for (int column = 0; column < image->width; ++column) {
      const unsigned long p = XGetPixel(image, column, row);
      *out++ = channel(p, image->red_mask);
      *out++ = channel(p, image->green_mask);
      *out++ = channel(p, image->blue_mask);
    }
  XDestroyImage(image);
  return rgb;
}

void PrintColour(const unsigned char* p) { std::printf("#%02X%02X%02X\n", p[0], p[1], p[2]); }

int Seen(int x, int y) {
  const auto rgb = Screen(x, y, 1, 1);
  if (rgb.empty()) {
    std::fprintf(stderr, "xwait: no pixel of the screen at %d,%d\n", x, y);
    return 1;
  }
  PrintColour(rgb.data());
  return 0;
}

int Shot(const char* file) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
  const auto width = static_cast<unsigned>(attributes.width), height = static_cast<unsigned>(attributes.height);
  const auto rgb = Screen(0, 0, width, height);
  if (rgb.empty()) {
    std::fprintf(stderr, "xwait: the screen could not be read\n");
    return 1;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = PNG_FORMAT_RGB;
  png.flags = PNG_IMAGE_FLAG_FAST;  // looked at, not kept: speed before size
  // Written aside and renamed, so that a reader never meets half a file.
  const std::string part = std::string(file) + ".part";
  if (!png_image_write_to_file(&png, part.c_str(), 0, rgb.data(), 0, nullptr) || std::rename(part.c_str(), file) != 0) {
    std::fprintf(stderr, "xwait: %s not written: %s\n", file, png.message);
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}

int Pixel(const char* file, long x, long y) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file)) {
    std::fprintf(stderr, "xwait: %s: %s\n", file, png.message);
    return 1;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "xwait: %s: %s\n", file, png.message);
    return 1;
  }
  if (x < 0 || y < 0 || x >= static_cast<long>(png.width) || y >= static_cast<long>(png.height)) {
    std::fprintf(stderr, "xwait: %ld,%ld lies outside %s\n", x, y, file);
    return 1;
  }
  PrintColour(&rgb[(static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) * 3]);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: xwait window|gone PID PATTERN SECONDS | list PID PATTERN | names PID |\n"
               "       active PATTERN SECONDS | activate|focused|hidden WINDOW SECONDS | shot FILE | pixel FILE X Y | "
               "seen X Y\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "pixel") return argc == 5 ? Pixel(argv[2], std::atol(argv[3]), std::atol(argv[4])) : Usage();
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xwait: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask | SubstructureNotifyMask);
  if (command == "shot" && argc == 3) return Shot(argv[2]);
  if (command == "seen" && argc == 4) return Seen(std::atoi(argv[2]), std::atoi(argv[3]));
  if ((command == "window" || command == "gone") && argc == 5) {
    const long pid = std::atol(argv[2]);
    const Pattern pattern(argv[3]);
    std::vector<Window> found;
    const bool gone = command == "gone";
    const bool done = Until(std::atof(argv[4]), [&] {
      found = Matching(pid, pattern);
      return gone == found.empty();
    });
    if (done && !gone) std::printf("%lu\n", found.front());
    return done ? 0 : 1;
  }
  if (command == "list" && argc == 4) {
    for (Window w : Matching(std::atol(argv[2]), Pattern(argv[3]))) std::printf("%lu\n", w);
    return 0;
  }
  if (command == "names" && argc == 3) {
    for (Window w : Matching(std::atol(argv[2]), Pattern(""))) std::printf("%s\n", Name(w).c_str());
    return 0;
  }
  if (command == "active" && argc == 4) {
    const Pattern pattern(argv[2]);
    std::string name;
    const bool done = Until(std::atof(argv[3]), [&] {
      const Window active = Active();
      if (active != None && watched.insert(active).second) XSelectInput(display, active, PropertyChangeMask);
      name = active == None ? "" : Name(active);
      return pattern.Matches(name);
    });
    std::printf("%s\n", name.c_str());
    return done ? 0 : 1;
  }
  if (command == "focused" && argc == 4) {
    const Window window = std::strtoul(argv[2], nullptr, 10);
    Window active = None;
    const bool done = Until(std::atof(argv[3]), [&] { return (active = Active()) == window; });
    std::printf("%lu\n", active);
    return done ? 0 : 1;
  }
  if (command == "hidden" && argc == 4) {
    const Window window = std::strtoul(argv[2], nullptr, 10);
    if (watched.insert(window).second) XSelectInput(display, window, StructureNotifyMask);
    return Until(std::atof(argv[3]), [&] { return !Viewable(window); }) ? 0 : 1;
  }
  if (command == "activate" && argc == 4) {
    // Asked first in any case: the root may still name the window active
    // while the keyboard is elsewhere (a window manager just replaced).
    const Window window = std::strtoul(argv[2], nullptr, 10);
    Activate(window);
    auto asked = Clock::now();
    return Until(std::atof(argv[3]),
                 [&] {
                   if (Active() == window) return true;
                   if (Clock::now() - asked >= std::chrono::seconds(1)) {
                     Activate(window);
                     asked = Clock::now();
                   }
                   return false;
                 })
               ? 0
               : 1;
  }
  return Usage();
}
