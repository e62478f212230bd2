// The test components: one source, one variant per build (PXC_TEST_*). Each
// uses the protocol header alone and reports what it is sent to the
// recorder of the program that loaded it.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "filters/components/pxc_protocol.h"
#include "tests/filters/plugins/recorder.h"

#define STR2(x) #x
#define STR(x) STR2(x)

namespace {

const char* const ComponentName = STR(PXC_TEST_NAME);

void Record(int32_t command, const void* data, uint32_t size) {
  static PXCRECORDPROC record = reinterpret_cast<PXCRECORDPROC>(dlsym(RTLD_DEFAULT, PXC_RECORDER_NAME));
  if (record) record(ComponentName, command, data, size);
}

void RecordFields(const PXCPARAMS& p) {
  const int64_t fields[22] = {int64_t(reinterpret_cast<uintptr_t>(p.hWnd)),
                              int64_t(reinterpret_cast<uintptr_t>(p.Src)),
                              int64_t(reinterpret_cast<uintptr_t>(p.Dst)),
                              p.Width,
                              p.Height,
                              p.X1,
                              p.Y1,
                              p.X2,
                              p.Y2,
                              p.SelMask,
                              p.Final,
                              p.DrawColor,
                              p.BackColor,
                              int64_t(reinterpret_cast<uintptr_t>(p.CosTable)),
                              int64_t(reinterpret_cast<uintptr_t>(p.SinTable)),
                              int64_t(reinterpret_cast<uintptr_t>(p.TanTable)),
                              int64_t(reinterpret_cast<uintptr_t>(p.Images)),
                              p.ActiveImage,
                              p.Palette,
                              int64_t(reinterpret_cast<uintptr_t>(p.PaletteColors)),
                              p.Preview,
                              p.CompIndex};
  Record(PXC_RECORD_FIELDS, fields, sizeof fields);
}

[[maybe_unused]] void RecordCommand(void* data, int32_t command) {
  switch (command) {
    case PXC_INIT:
      Record(command, data, sizeof(PXCPARAMS));
      RecordFields(*static_cast<const PXCPARAMS*>(data));
      break;
    case PXC_PROCESS: Record(command, data, sizeof(PXCPARAMS)); break;
    case PXC_SETPARAMS: Record(command, data, PXC_VALUES_SIZE); break;
    case PXC_BUTTON: Record(command, data, 4); break;
    case PXC_CLICK: Record(command, data, sizeof(PXCCLICK)); break;
    default: Record(command, nullptr, 0); break;
  }
}

// Inverts the colour of the rectangle's pixels (the selected ones under
// SelMask), keeping their flag bits; rows stops after that many rows.
[[maybe_unused]] void Invert(const PXCPARAMS& p, int rows) {
  for (int y = p.Y1; y <= p.Y2 && rows-- > 0; ++y)
    for (int x = p.X1; x <= p.X2; ++x) {
      const uint32_t v = p.Src[y * p.Width + x];
      if (p.SelMask && !(v & PXC_SELECTION_BIT)) continue;
      p.Dst[y * p.Width + x] = (v & 0xFF000000u) | (~v & 0xFFFFFFu);
    }
}

// Records a command that arrives while another of the component's calls
// runs: the host must never call in then.
class [[maybe_unused]] TCallCheck {
public:
  explicit TCallCheck(int32_t command) : previous_(running_) {
    if (running_ >= 0) {
      const int32_t both[2] = {command, running_};
      Record(PXC_RECORD_REENTERED, both, sizeof both);
    }
    running_ = command;
  }
  ~TCallCheck() { running_ = previous_; }

private:
  static inline int32_t running_ = -1;
  int32_t previous_;
};

// Sends a message and records its answer.
[[maybe_unused]] intptr_t SendAndRecord(PXCHOST* host, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  const intptr_t result = PXCSendMessage(host, msg, wParam, lParam);
  const int64_t answer[2] = {msg, result};
  Record(PXC_RECORD_ANSWER, answer, sizeof answer);
  return result;
}

[[maybe_unused]] int32_t g_mode = 0;
[[maybe_unused]] volatile uintptr_t g_wild = 0x40;  // below any mapping
[[maybe_unused]] volatile int g_zero = 0;

}  // namespace

// --- descriptions

#if defined(PXC_TEST_INVERT)
#define DESC "Ver=2\rName=Invert\rOpt=PS"
#elif defined(PXC_TEST_TYPES)
#define DESC                                                                                      \
  "Ver=2.00\rName=Types\rPar1=I2,Level,1,100,10\rPar2=F,Amount,2,0.5,0,10,1.5\rPar3=B,Press\r"    \
  "Par4=C,Check,1\rPar5=S,Slide,0,255,128\rPar6=L,List,3,One,Two,Three,2\rPar7=O,Colour,FF8000\r" \
  "Par8=P,Point,32768,65535\rPar9=G1,Image,1"
#elif defined(PXC_TEST_SENDER)
#define DESC "Ver=2\rName=Sender"
#elif defined(PXC_TEST_FAULT)
#define DESC "Ver=2\rName=Fault\rPar1=I,Mode,0,9,0"
#elif defined(PXC_TEST_VER15)
#define DESC "Ver=1.5\rName=Old"
#elif defined(PXC_TEST_NOPROCESS)
#define DESC "Ver=2\rName=No Process"
#elif defined(PXC_TEST_DIALOG)
// Every parameter type, in the order of their row heights' table, the
// integer hidden from novices; inverts.
#define DESC                                                                                                \
  "Ver=2\rName=All Types\rCopyright=(c) 2026 the Pixmora test components\rContact=tests@pixmora.invalid\r"  \
  "Help=alltypes,310\rOpt=PW\rPar1=B,Press\rPar2=C,Check,1\rPar3=F,Amount,2,0.5,0,10,1.5\rPar4=G,Image,2\r" \
  "Par5=I2,Level,1,100,10\rPar6=L,List,3,One,Two,Three,2\rPar7=O,Colour,FF8000\rPar8=P,Point,32768,65535\r" \
  "Par9=S,Slide,0,255,128"
#elif defined(PXC_TEST_FAULTDLG)
#define DESC "Ver=2\rName=Fault Dialog\rOpt=W\rPar1=I,Mode,0,19,0\rPar2=B,Press"
#elif defined(PXC_TEST_SLOW)
// Inverts a row at a time, resting the pause (ms) after each, long enough for
// a person's key to arrive during a run.
#define DESC "Ver=2\rName=Slow\rOpt=W\rPar1=I,Pause,0,100,20"
#elif defined(PXC_TEST_HUGESLIDE)
// A slider over the whole 32-bit range; inverts.
#define DESC "Ver=2\rName=Huge Slide\rOpt=PW\rPar1=S,HugeSlide,-2147483648,2147483647,0"
#elif defined(PXC_TEST_SLIDELIMITS)
// Sends its slider the limits INT_MIN and INT_MAX - 1 and the page step 2
// from every run; inverts.
#define DESC "Ver=2\rName=Slide Limits\rOpt=PW\rPar1=S,Level,0,255,10"
#elif defined(PXC_TEST_ICONS)
#define DESC "Ver=2\rName=Icons\rIcon=GlyphA\rOpt=P\rIcon=GlyphB"
#elif defined(PXC_TEST_SCRIPTED) || defined(PXC_TEST_REASSERT) || defined(PXC_TEST_STEPPER)
// Every value type. Scripted sends, from inside every command, what the
// test program's plan says, and has a B button too; Reassert sends every
// value it is given back from inside PXC_SETPARAMS; Stepper answers each with
// another (the next item, colour, window...), so it never agrees with its
// dialog. All three invert.
#define VALUE_LINES                                                                                \
  "\rOpt=PW\rPar1=L,Mode,3,One,Two,Three,2\rPar2=I,Level,0,100,10\rPar3=F,Amount,2,0.5,0,10,1.5\r" \
  "Par4=O,Colour,FF8000\rPar5=G,Image,1\rPar6=C,Check,1\rPar7=S,Slide,0,255,128\rPar8=P,Point,32768,32768"
#if defined(PXC_TEST_SCRIPTED)
#define DESC "Ver=2\rName=Scripted" VALUE_LINES "\rPar9=B,Press"
#elif defined(PXC_TEST_REASSERT)
#define DESC "Ver=2\rName=Reassert" VALUE_LINES
#else
#define DESC "Ver=2\rName=Stepper" VALUE_LINES
#endif
#elif defined(PXC_TEST_THREADER)
// Starts, at its first PXC_INIT, a thread of its own that sends every
// message in turn, outside any call of its own, until the test program stops
// it; it keeps itself loaded for that. Inverts.
#define DESC "Ver=2\rName=Threader\rOpt=W\rPar1=I,Level,0,100,10"
#elif defined(PXC_TEST_LOOPER)
// Answers every value block with its value + 1 and OK, and its run on the
// image with Preview (the request to stop) and progress: left alone it
// would run for ever. Inverts.
#define DESC "Ver=2\rName=Looper\rPar1=I,Level,0,1000000,0"
#elif defined(PXC_TEST_STUBBORN)
// Its run on the image never returns: it inverts a row, rests the pause (ms)
// and reports its progress, for ever, whatever the answer; it records each
// message before it sends it. Its other runs invert at once.
#define DESC "Ver=2\rName=Stubborn\rOpt=P\rPar1=I,Pause,0,100,20"
#elif defined(PXC_TEST_SLIDETABLE)
// Sliders at the ends of the 32-bit range, defaults at either end; inverts.
// A click hides the first row, by a message its PXCPROCESS ends with.
#define DESC                                                                                              \
  "Ver=2\rName=Slide Table\rOpt=P\rPar1=S,Low,-2147483648,0,-2147483648\rPar2=S,LowTop,-2147483648,0,0\r" \
  "Par3=S,High,0,2147483647,2147483647\rPar4=S,HighLow,0,2147483647,0\r"                                  \
  "Par5=S,Whole,-2147483648,2147483647,2147483647\rPar6=S,Negative,-20,-5,-10"
#elif defined(PXC_TEST_ALARMER)
// Starts, at its first PXC_INIT, a timer signal aimed at the thread that
// called it (the program's), whose handler sends every message in turn,
// until the test program stops it; it keeps itself loaded for that. Inverts.
#define DESC "Ver=2\rName=Alarmer\rOpt=W\rPar1=I,Level,0,100,10"
#elif defined(PXC_TEST_SELECT)
// Changes the selection and keeps whole-image steps; mode 1 asks for a new
// image in the middle of its run and writes on through its old Dst; mode 2
// answers a click with OK.
#define DESC "Ver=2\rName=Select\rOpt=PSU\rPar1=I,Mode,0,9,0"
#endif

#if defined(PXC_TEST_NAMED)
// Named after its own file, so copies laid out in a tree are told apart: a
// file whose name begins with "icon" also names a glyph, "iconb..." GlyphB.
namespace {
char g_desc[512];
}
PXC_EXPORT const char* PXCGETDESC(void) {
  Dl_info info{};
  const char* path = dladdr(reinterpret_cast<void*>(&PXCGETDESC), &info) && info.dli_fname ? info.dli_fname : "";
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  const char* point = std::strrchr(base, '.');
  const int length = int(point ? point - base : int(std::strlen(base)));
  const char* icon = "";
  if (std::strncmp(base, "icon", 4) == 0) icon = base[4] == 'b' ? "\rIcon=GlyphB" : "\rIcon=GlyphA";
  std::snprintf(g_desc, sizeof g_desc, "Ver=2\rName=%.*s%s", length, base, icon);
  return g_desc;
}
#endif

#if defined(PXC_TEST_GETDESC) || defined(PXC_TEST_BOTH)
PXC_EXPORT const char* PXCGETDESC(void) {
  Record(0, nullptr, 0);  // command 0: the description was asked for
  return "Ver=2\rName=From GetDesc";
}
#endif
#if defined(PXC_TEST_BOTH)
#define DESC "Ver=2\rName=From Desc"
#endif

#ifdef DESC
extern "C" {
__attribute__((visibility("default"))) const char* PXCDESC = DESC;
}
#endif

// --- the command entry

#if !defined(PXC_TEST_NOPROCESS)

#if defined(PXC_TEST_FAULT) || defined(PXC_TEST_FAULTDLG)
namespace {

void SetControlWords() {
  const unsigned short x87 = 0x0C7F;  // round toward zero
  const unsigned mxcsr = 0x7F80;      // round toward zero
  __asm__ volatile("fldcw %0" : : "m"(x87));
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void WildWrite() { *reinterpret_cast<volatile uint32_t*>(g_wild) = 1; }

// Modes: 1 a wild write after half the rows, 2 an integer division by zero,
// 3 an exception, 4 changed control words, 5 changed control words and a
// wild write, 6 an illegal instruction, 7 a message sent in the middle; 8 and
// 9 a wild write in PXC_SETPARAMS and in PXC_DONE; 10, 11 and 12 (the
// dialog's variant) in PXC_BUTTON, PXC_PRESET and PXC_CLICK; 13 no fault:
// inverts row by row, sending its progress after each and stopping when
// told; 14 a wild write inside the C library (memset) after half the rows.
void Fault(PXCPARAMS& p) {
  switch (g_mode) {
    case 1:
      Invert(p, (p.Y2 - p.Y1 + 1) / 2);
      WildWrite();
      break;
    case 2: p.Dst[0] = uint32_t(p.Width / g_zero); break;
    case 3: throw std::runtime_error("component failure");
    case 4: SetControlWords(); break;
    case 5:
      SetControlWords();
      WildWrite();
      break;
    case 6: __builtin_trap();
    case 14:
      Invert(p, (p.Y2 - p.Y1 + 1) / 2);
      std::memset(reinterpret_cast<void*>(g_wild), 1, 1 << 20);
      break;
    case 13:
      // A row at a time, asking after each whether to go on.
      for (int y = p.Y1; y <= p.Y2; ++y) {
        PXCPARAMS row = p;
        row.Y1 = row.Y2 = y;
        Invert(row, 1);
        if (PXCSendMessage(p.hWnd, PXCM_PROGRESS, uintptr_t(y - p.Y1 + 1), 0)) break;
      }
      break;
    case 7:
      PXCSendMessage(p.hWnd, PXCM_PROGRESS, 1, 0);
      Record(PXC_RECORD_RESUMED, nullptr, 0);
      break;
    default: break;
  }
}

}  // namespace
#endif

#if defined(PXC_TEST_REASSERT) || defined(PXC_TEST_STEPPER)
namespace {

// Sends the block's values as PXCM_SETPARAM: as they are (Reassert) or each
// moved on (Stepper). Offsets: L 0, I 4, F 8, O 16, G 20, C 24, S 28, P 32.
void SendValues(PXCHOST* host, const unsigned char* block, bool step) {
  auto get = [block](int at) {
    int32_t v;
    std::memcpy(&v, block + at, 4);
    return v;
  };
  static double amount;
  std::memcpy(&amount, block + 8, 8);
  const uint32_t point = uint32_t(get(32));
  uint32_t x = point & 0xFFFF;
  const uint32_t y = point >> 16;
  int32_t values[8] = {get(0), get(4), 0, get(16), get(20), get(24), get(28), 0};
  if (step) {
    values[0] = values[0] % 3 + 1;
    values[1] = (values[1] + 7) % 101;
    amount = amount + 0.5 > 10 ? 0.5 : amount + 0.5;
    values[3] ^= 0x102030;
    values[4] = values[4] == 1 ? 2 : 1;
    values[5] = !values[5];
    values[6] = (values[6] + 5) % 256;
    x = (x + 8192) & 0xFFFF;
  }
  for (int n = 1; n <= 8; ++n) {
    const uintptr_t wParam = uintptr_t(n) | uintptr_t(PXCA_VALUE) << 16;
    intptr_t lParam = values[n - 1];
    if (n == 3) lParam = intptr_t(reinterpret_cast<uintptr_t>(&amount));
    if (n == 8) lParam = intptr_t(x << 16 | y);  // x in the message's high word
    PXCSendMessage(host, PXCM_SETPARAM, wParam, lParam);
  }
}

}  // namespace
#endif

#if defined(PXC_TEST_THREADER) || defined(PXC_TEST_ALARMER)
namespace {

// The messages the thread sends in turn, and per message how often it sent
// it and how often the host acted on it (an answer other than a refusal).
constexpr uint32_t ThreadMessages[] = {PXCM_PREVIEW,       PXCM_OK,       PXCM_CANCEL,      PXCM_NEWIMAGE,
                                       PXCM_SETPARAM,      PXCM_PROGRESS, PXCM_PROGRESSMAX, PXCM_AUTOPREVIEW_OFF,
                                       PXCM_AUTOPREVIEW_ON};
constexpr int ThreadKinds = int(sizeof ThreadMessages / sizeof ThreadMessages[0]);
std::atomic<bool> g_stop{false};
std::atomic<int> g_sent[ThreadKinds], g_acted[ThreadKinds];

// Sends message k of ThreadMessages and counts it.
void SendOne(PXCHOST* host, int k) {
  const uint32_t msg = ThreadMessages[k];
  uintptr_t wParam = 3;
  intptr_t lParam = 1;
  if (msg == PXCM_NEWIMAGE) wParam = 37, lParam = 23;
  if (msg == PXCM_SETPARAM) wParam = 1 | uintptr_t(PXCA_VALUE) << 16, lParam = 99;
  const intptr_t answer = PXCSendMessage(host, msg, wParam, lParam);
  ++g_sent[k];
  const bool refused = msg == PXCM_NEWIMAGE ? answer == 0 : answer == PXCR_REFUSED;
  if (!refused) ++g_acted[k];
}

// Keeps the component loaded for as long as the program runs, whatever
// the host unloads.
void StayLoaded(void* symbol) {
  Dl_info info{};
  if (dladdr(symbol, &info) && info.dli_fname) dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace
#endif

#if defined(PXC_TEST_THREADER)
namespace {

// Never destroyed: the thread may still run when the program ends.
std::thread* g_thread = nullptr;

void SendForEver(PXCHOST* host, int pauseUs) {
  for (int k = 0; !g_stop.load(); k = (k + 1) % ThreadKinds) {
    SendOne(host, k);
    usleep(useconds_t(pauseUs));
  }
}

}  // namespace

// The test program's hold on the thread: stops it and reports, per message
// of ThreadMessages, how often it was sent and acted on; the count returned.
PXC_EXPORT int32_t PxcTestThreadStop(uint32_t* messages, int32_t* sent, int32_t* acted) {
  g_stop = true;
  if (g_thread && g_thread->joinable()) g_thread->join();
  delete g_thread;
  g_thread = nullptr;
  for (int k = 0; k < ThreadKinds; ++k) {
    messages[k] = ThreadMessages[k];
    sent[k] = g_sent[k].exchange(0);
    acted[k] = g_acted[k].exchange(0);
  }
  g_stop = false;
  return ThreadKinds;
}
#endif

#if defined(PXC_TEST_ALARMER)
namespace {

PXCHOST* g_alarmHost = nullptr;
pid_t g_programThread = 0;
timer_t g_timer{};
bool g_timing = false;
std::atomic<int> g_next{0}, g_onProgramThread{0};

void OnAlarm(int) {
  if (g_stop.load() || !g_alarmHost) return;
  const int saved = errno;
  if (gettid() == g_programThread) ++g_onProgramThread;
  SendOne(g_alarmHost, g_next++ % ThreadKinds);
  errno = saved;
}

// Every 2 ms a SIGALRM at the program's thread, for as long as it runs.
void StartAlarm(PXCHOST* host) {
  g_alarmHost = host;
  g_programThread = gettid();
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  event._sigev_un._tid = g_programThread;
  if (timer_create(CLOCK_MONOTONIC, &event, &g_timer) != 0) return;
  itimerspec every{};
  every.it_interval.tv_nsec = every.it_value.tv_nsec = 2000000;
  g_timing = timer_settime(g_timer, 0, &every, nullptr) == 0;
}

}  // namespace

// The test program's hold on the timer: stops it and reports as the
// threader's does, and how many handlers ran on the program's thread.
PXC_EXPORT int32_t PxcTestAlarmStop(uint32_t* messages, int32_t* sent, int32_t* acted, int32_t* onProgramThread) {
  g_stop = true;
  if (g_timing) timer_delete(g_timer);
  g_timing = false;
  for (int k = 0; k < ThreadKinds; ++k) {
    messages[k] = ThreadMessages[k];
    sent[k] = g_sent[k].exchange(0);
    acted[k] = g_acted[k].exchange(0);
  }
  *onProgramThread = g_onProgramThread.exchange(0);
  g_alarmHost = nullptr;
  return ThreadKinds;
}
#endif

#if defined(PXC_TEST_SLIDETABLE)
namespace {
PXCHOST* g_clickHost = nullptr;
}  // namespace
static int32_t Process(void* data, int32_t command);

// A click hides the first row by a message that is the call's last act:
// sent as a tail call, it returns straight to the host. (The entry answers
// in the register's width, which the host reads the low half of, so the
// compiler may jump to the host's function.)
PXC_EXPORT intptr_t PXCPROCESS(void* data, int32_t command) {
  if (command == PXC_CLICK && g_clickHost)
    return PXCSendMessage(g_clickHost, PXCM_SETPARAM, 1 | uintptr_t(PXCA_VISIBLE) << 16, 0);
  return Process(data, command);
}
#define PXC_COMMANDS __attribute__((noinline)) static int32_t Process
#else
#define PXC_COMMANDS PXC_EXPORT int32_t PXCPROCESS
#endif

PXC_COMMANDS(void* data, int32_t command) {
  RecordCommand(data, command);
#if defined(PXC_TEST_SCRIPTED) || defined(PXC_TEST_REASSERT) || defined(PXC_TEST_STEPPER) || defined(PXC_TEST_SENDER)
  const TCallCheck check(command);
  static PXCHOST* host = nullptr;
  if (command == PXC_INIT || command == PXC_PROCESS) host = static_cast<PXCPARAMS*>(data)->hWnd;
#endif
#if defined(PXC_TEST_INVERT) || defined(PXC_TEST_DIALOG) || defined(PXC_TEST_ICONS) || defined(PXC_TEST_HUGESLIDE)
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#elif defined(PXC_TEST_SLIDELIMITS)
  if (command == PXC_PROCESS) {
    PXCPARAMS& p = *static_cast<PXCPARAMS*>(data);
    PXCSendMessage(p.hWnd, PXCM_SETPARAM, 1 | uintptr_t(PXCA_MIN) << 16, INT32_MIN);
    PXCSendMessage(p.hWnd, PXCM_SETPARAM, 1 | uintptr_t(PXCA_MAX) << 16, INT32_MAX - 1);
    PXCSendMessage(p.hWnd, PXCM_SETPARAM, 1 | uintptr_t(PXCA_STEP) << 16, 2);
    Invert(p, 1 << 30);
  }
#elif defined(PXC_TEST_SELECT)
  static PXCHOST* host = nullptr;
  if (command == PXC_INIT) host = static_cast<PXCPARAMS*>(data)->hWnd;
  if (command == PXC_SETPARAMS) std::memcpy(&g_mode, data, 4);
  // Mode 2: a click presses OK from inside the component's call.
  if (command == PXC_CLICK && g_mode == 2 && host) PXCSendMessage(host, PXCM_OK, 0, 0);
  if (command == PXC_PROCESS) {
    PXCPARAMS& p = *static_cast<PXCPARAMS*>(data);
    if (g_mode == 1) {
      uint32_t* old = p.Dst;
      const int64_t answer[2] = {PXCM_NEWIMAGE, PXCSendMessage(p.hWnd, PXCM_NEWIMAGE, 200, 100)};
      Record(PXC_RECORD_ANSWER, answer, sizeof answer);
      old[0] = p.Src[0];  // the old pixels are still there
    } else {
      // The 3 x 3 pixels at the rectangle's corner become the selection.
      for (int y = p.Y1; y <= p.Y2; ++y)
        for (int x = p.X1; x <= p.X2; ++x) {
          const uint32_t v = p.Src[y * p.Width + x] & ~PXC_SELECTION_BIT;
          p.Dst[y * p.Width + x] = x < p.X1 + 3 && y < p.Y1 + 3 ? v | PXC_SELECTION_BIT : v;
        }
    }
  }
#elif defined(PXC_TEST_THREADER)
  if (command == PXC_INIT && !g_thread) {
    // Stays loaded while its thread runs, whatever the host unloads.
    StayLoaded(reinterpret_cast<void*>(&PxcTestThreadStop));
    g_thread = new std::thread(SendForEver, static_cast<PXCPARAMS*>(data)->hWnd, 500);
  }
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#elif defined(PXC_TEST_ALARMER)
  if (command == PXC_INIT && !g_alarmHost) {
    g_stop = false;
    StayLoaded(reinterpret_cast<void*>(&PxcTestAlarmStop));
    StartAlarm(static_cast<PXCPARAMS*>(data)->hWnd);
  }
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#elif defined(PXC_TEST_STUBBORN)
  static PXCHOST* host = nullptr;
  if (command == PXC_INIT) host = static_cast<PXCPARAMS*>(data)->hWnd;
  if (command == PXC_SETPARAMS) std::memcpy(&g_mode, data, 4);
  if (command == PXC_PROCESS) {
    const PXCPARAMS& p = *static_cast<PXCPARAMS*>(data);
    if (!p.Final) {
      Invert(p, 1 << 30);
      return 0;
    }
    for (int y = p.Y1;; y = y < p.Y2 ? y + 1 : p.Y1) {
      PXCPARAMS row = p;
      row.Y1 = row.Y2 = y;
      Invert(row, 1);
      usleep(useconds_t(g_mode) * 1000);
      const int32_t sending = PXCM_PROGRESS;
      Record(PXC_RECORD_SENDING, &sending, sizeof sending);
      SendAndRecord(host, PXCM_PROGRESS, uintptr_t(y - p.Y1 + 1), 0);
    }
  }
#elif defined(PXC_TEST_SLIDETABLE)
  if (command == PXC_INIT) g_clickHost = static_cast<PXCPARAMS*>(data)->hWnd;
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#elif defined(PXC_TEST_LOOPER)
  const TCallCheck check(command);
  static PXCHOST* host = nullptr;
  if (command == PXC_INIT) host = static_cast<PXCPARAMS*>(data)->hWnd;
  if (command == PXC_SETPARAMS && host) {
    int32_t level;
    std::memcpy(&level, data, 4);
    SendAndRecord(host, PXCM_SETPARAM, 1 | uintptr_t(PXCA_VALUE) << 16, level + 1);
    SendAndRecord(host, PXCM_OK, 0, 0);
  }
  if (command == PXC_PROCESS) {
    PXCPARAMS& p = *static_cast<PXCPARAMS*>(data);
    Invert(p, 1 << 30);
    if (p.Final) {
      SendAndRecord(p.hWnd, PXCM_PREVIEW, 0, 0);
      SendAndRecord(p.hWnd, PXCM_PROGRESS, 1, 0);
    }
  }
#elif defined(PXC_TEST_SLOW)
  if (command == PXC_SETPARAMS) std::memcpy(&g_mode, data, 4);
  if (command == PXC_PROCESS) {
    const PXCPARAMS& p = *static_cast<PXCPARAMS*>(data);
    for (int y = p.Y1; y <= p.Y2; ++y) {
      PXCPARAMS row = p;
      row.Y1 = row.Y2 = y;
      Invert(row, 1);
      usleep(useconds_t(g_mode) * 1000);
      if (PXCSendMessage(p.hWnd, PXCM_PROGRESS, uintptr_t(y - p.Y1 + 1), 0)) break;
    }
  }
#elif defined(PXC_TEST_FAULTDLG)
  if (command == PXC_SETPARAMS) std::memcpy(&g_mode, data, 4);
  if (command == PXC_PROCESS) Fault(*static_cast<PXCPARAMS*>(data));
  if ((command == PXC_BUTTON && g_mode == 10) || (command == PXC_PRESET && g_mode == 11) ||
      (command == PXC_CLICK && g_mode == 12))
    WildWrite();
#elif defined(PXC_TEST_FAULT)
  if (command == PXC_SETPARAMS) std::memcpy(&g_mode, data, 4);
  if (command == PXC_PROCESS) Fault(*static_cast<PXCPARAMS*>(data));
  if ((command == PXC_SETPARAMS && g_mode == 8) || (command == PXC_DONE && g_mode == 9)) WildWrite();
#elif defined(PXC_TEST_SENDER)
  if (command == PXC_PROCESS)
    for (uint32_t msg = PXCM_PREVIEW; msg <= PXCM_AUTOPREVIEW_OFF; ++msg)
      SendAndRecord(host, msg, (uintptr_t(msg) << 16) | 3, intptr_t(msg) * 10);
#elif defined(PXC_TEST_SCRIPTED)
  static PXCPLANPROC plan = reinterpret_cast<PXCPLANPROC>(dlsym(RTLD_DEFAULT, PXC_PLAN_NAME));
  PXCTESTMSG messages[16];
  const int32_t count = plan && host ? plan(command, data, messages, 16) : 0;
  for (int32_t i = 0; i < count && i < 16; ++i)
    SendAndRecord(host, messages[i].msg, messages[i].wParam, messages[i].lParam);
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#elif defined(PXC_TEST_REASSERT) || defined(PXC_TEST_STEPPER)
  if (command == PXC_SETPARAMS && host)
#if defined(PXC_TEST_STEPPER)
    SendValues(host, static_cast<const unsigned char*>(data), true);
#else
    SendValues(host, static_cast<const unsigned char*>(data), false);
#endif
  if (command == PXC_PROCESS) Invert(*static_cast<PXCPARAMS*>(data), 1 << 30);
#endif
  return 0;
}

#endif
