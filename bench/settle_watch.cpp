// A stopwatch for what a user sees: grabs a rectangle of the X screen, starts
// a command, and polls the rectangle every few milliseconds in this one
// process until it has not changed for a while; prints the milliseconds from
// the command's start to the rectangle's last change.
//
//   settle_watch [--pid-file FILE] X Y W H POLL_MS QUIET_MS LIMIT_MS -- COMMAND...
//
// The command is left running (a program started, or xdotool sending a key,
// which ends by itself); its process id goes to FILE when asked. Exits 1 when
// the rectangle never changed within LIMIT_MS, or was still changing then.
// The grab goes through shared memory where the server has it (one copy, no
// socket transfer), so a poll of a whole 1600 x 1000 screen costs about a
// millisecond. With SETTLE_WATCH_TRACE set, each change's time goes to
// standard error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One rectangle of the root window, grabbed again and again into the same image.
class Grabber {
public:
  Grabber(Display* display, int x, int y, int w, int h) : display_(display), x_(x), y_(y), w_(w), h_(h) {
    root_ = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    if (XShmQueryExtension(display)) {
      image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                               &shm_, w, h);
      if (image_) {
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * h, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        if (shm_.shmid >= 0 && image_->data != reinterpret_cast<char*>(-1) && XShmAttach(display, &shm_)) {
          XSync(display, False);
          shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
          shared_ = true;
        } else {
          XDestroyImage(image_);
          image_ = nullptr;
        }
      }
    }
  }
  ~Grabber() {
    if (shared_) {
      XShmDetach(display_, &shm_);
      XDestroyImage(image_);
      shmdt(shm_.shmaddr);
    }
  }
  Grabber(const Grabber&) = delete;
  Grabber& operator=(const Grabber&) = delete;

  // The rectangle's bytes now, row by row; false when the grab failed.
  bool Grab(std::vector<char>& out) {
    XImage* image = image_;
    if (shared_) {
      if (!XShmGetImage(display_, root_, image_, x_, y_, AllPlanes)) return false;
    } else {
      image = XGetImage(display_, root_, x_, y_, w_, h_, AllPlanes, ZPixmap);
      if (!image) return false;
    }
    const size_t row = static_cast<size_t>(w_) * image->bits_per_pixel / 8;
    out.resize(row * h_);
    for (int r = 0; r < h_; ++r)
      std::memcpy(out.data() + row * r, image->data + static_cast<size_t>(image->bytes_per_line) * r, row);
    if (!shared_) XDestroyImage(image);
    return true;
  }

private:
  Display* display_;
  Window root_;
  int x_, y_, w_, h_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
};

// Grabs, starts the command and polls; the exit status.
int Watch(Display* display, int x, int y, int w, int h, int poll_ms, int quiet_ms, int limit_ms, char** command,
          const char* pid_file) {
  Grabber grabber(display, x, y, w, h);
  std::vector<char> last, now;
  if (!grabber.Grab(last)) {
    std::fprintf(stderr, "settle_watch: cannot grab the rectangle\n");
    return 1;
  }

  const Clock::time_point start = Clock::now();
  // The command writes to our standard error: standard output is the figure
  // alone, and a reader of it is not kept waiting by a program left running.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  pid_t pid;
  const int err = posix_spawnp(&pid, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "settle_watch: cannot start %s\n", command[0]);
    return 1;
  }
  if (pid_file) {
    if (FILE* f = std::fopen(pid_file, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(pid));
      std::fclose(f);
    }
  }

  const bool trace = std::getenv("SETTLE_WATCH_TRACE") != nullptr;
  Clock::time_point changed{};
  bool seen = false;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    const Clock::time_point t = Clock::now();
    if (grabber.Grab(now) && now != last) {
      changed = t;
      seen = true;
      if (trace) std::fprintf(stderr, "changed at %.0f ms\n", Ms(start, t));
      last.swap(now);
    } else if (seen && Ms(changed, t) >= quiet_ms) {
      break;
    }
    if (Ms(start, t) > limit_ms) {
      std::fprintf(stderr, "settle_watch: %s within %d ms\n", seen ? "still changing" : "no change", limit_ms);
      return 1;
    }
  }
  std::printf("%.0f\n", Ms(start, changed));
  std::fflush(stdout);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: settle_watch [--pid-file FILE] X Y W H POLL_MS QUIET_MS LIMIT_MS -- COMMAND...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int a = 1;
  const char* pid_file = nullptr;
  if (a + 1 < argc && std::strcmp(argv[a], "--pid-file") == 0) {
    pid_file = argv[a + 1];
    a += 2;
  }
  if (argc - a < 9 || std::strcmp(argv[a + 7], "--") != 0) return Usage();
  int n[7];
  for (int i = 0; i < 7; ++i) {
    char* end = nullptr;
    n[i] = static_cast<int>(std::strtol(argv[a + i], &end, 10));
    if (!end || *end || n[i] < 0) return Usage();
  }
  const int x = n[0], y = n[1], w = n[2], h = n[3], poll_ms = n[4], quiet_ms = n[5], limit_ms = n[6];
  if (w == 0 || h == 0) return Usage();
  char** command = argv + a + 8;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "settle_watch: no display\n");
    return 1;
  }
  const int status = Watch(display, x, y, w, h, poll_ms, quiet_ms, limit_ms, command, pid_file);
  XCloseDisplay(display);
  return status;
}
