// The template of the components that the Formula Filter's Make writes
// ("ffpxc.dll" beside the program, an ELF shared object whatever its name).
// Its executable room below starts with the marker and the room's size;
// Make overwrites it with the block: "ffcd", the sizes of the setup, red,
// green and blue routines, their code, and the description. The routines
// hold no absolute address and make no call, so they run where they lie.
// Only the protocol and the context record are shared with the program.
#include <cstring>

#include "filters/components/pxc_protocol.h"
#include "filters/formula/ff_context.h"

// 64 KiB: the marker (spelt as bytes, so that it stands nowhere else in the
// object), the room as a 32-bit number, zeros.
__asm__(
    ".pushsection .text.ffpxc_room,\"ax\",@progbits\n"
    ".balign 16\n"
    ".globl ffpxc_room\n"
    ".hidden ffpxc_room\n"
    "ffpxc_room:\n"
    ".byte 0x46, 0x46, 0x43, 0x44\n"
    ".long 65536\n"
    ".zero 65528\n"
    ".popsection\n");

extern "C" const unsigned char ffpxc_room[];

namespace {

using filters::FFContext;

constexpr std::uint32_t Room = 65536;
constexpr std::uint32_t Header = 20;

using Setup = void (*)(const std::uint32_t* pixel, std::uint8_t* origin);
using Channel = std::int32_t (*)(std::uint8_t* origin);

struct Block {
  bool valid = false;
  Setup setup = nullptr;
  Channel channel[3] = {};
  const char* text = nullptr;
};

Block ReadBlock() {
  Block b;
  const unsigned char* room = ffpxc_room;
  if (std::memcmp(room, "ffcd", 4) != 0) return b;
  std::uint32_t sizes[4];
  std::memcpy(sizes, room + 4, sizeof sizes);
  std::uint64_t at = Header;
  const unsigned char* starts[4];
  for (int k = 0; k < 4; ++k) {
    starts[k] = room + at;
    at += sizes[k];
    if (at >= Room) return b;
  }
  b.setup = reinterpret_cast<Setup>(const_cast<unsigned char*>(starts[0]));
  for (int ch = 0; ch < 3; ++ch) b.channel[ch] = reinterpret_cast<Channel>(const_cast<unsigned char*>(starts[ch + 1]));
  b.text = reinterpret_cast<const char*>(room + at);
  b.valid = true;
  return b;
}

FFContext context;

// The x87 control word the routines are written for while they run.
class ControlWord {
public:
  ControlWord() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t word = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(word));
  }
  ~ControlWord() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  ControlWord(const ControlWord&) = delete;
  ControlWord& operator=(const ControlWord&) = delete;

private:
  std::uint16_t saved_ = 0;
};

std::int32_t Clamp(std::int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void Init(const PXCPARAMS& p) {
  std::memset(&context, 0, sizeof context);
  if (p.SinTable) std::memcpy(context.sine, p.SinTable, sizeof context.sine);
  if (p.TanTable) std::memcpy(context.tangent, p.TanTable, sizeof context.tangent);
  filters::FFFillWeights(context);
  filters::FFSetPicture(context, p.Src, p.Width, p.Width, p.Height);
}

void SetParams(const unsigned char* values) {
  for (int n = 0; n < filters::FFControlCount; ++n) std::memcpy(&context.ctl[n], values + 4 * n, 4);
}

void Process(const Block& b, const PXCPARAMS& p) {
  FFContext& c = context;
  filters::FFSetPicture(c, p.Src, p.Width, p.Width, p.Height);
  // Each run starts as the program's does: the variables, the random state
  // and the cells at 0.
  c.r = c.g = c.b = c.i = c.u = c.v = c.d = c.m = c.random = 0;
  std::memset(c.cells, 0, sizeof c.cells);
  std::uint8_t* origin = filters::FFOrigin(c);
  const ControlWord word;
  if (p.Final == 1) PXCSendMessage(p.hWnd, PXCM_PROGRESSMAX, std::uintptr_t(p.Y2 - p.Y1 + 1), 0);
  for (int y = p.Y1; y <= p.Y2; ++y) {
    c.y = y;
    const std::uint32_t* from = p.Src + std::ptrdiff_t(y) * p.Width;
    std::uint32_t* to = p.Dst + std::ptrdiff_t(y) * p.Width;
    for (int x = p.X1; x <= p.X2; ++x) {
      const std::uint32_t v = from[x];
      if (p.SelMask && (v >> 24) == 0) continue;
      c.x = x;
      b.setup(from + x, origin);
      const std::int32_t red = Clamp(b.channel[0](origin));
      const std::int32_t green = Clamp(b.channel[1](origin));
      const std::int32_t blue = Clamp(b.channel[2](origin));
      to[x] = (v & 0xFF000000u) | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
    }
    if (p.Final == 1 && PXCSendMessage(p.hWnd, PXCM_PROGRESS, std::uintptr_t(y - p.Y1 + 1), 0) == 1) break;
  }
}

}  // namespace

PXC_EXPORT const char* PXCGETDESC(void) {
  const Block b = ReadBlock();
  // Without a block the template is no component of its own.
  return b.valid ? b.text : "Name=Formula Filter template\r";
}

PXC_EXPORT int32_t PXCPROCESS(void* data, int32_t command) {
  const Block b = ReadBlock();
  if (!b.valid) return 0;
  switch (command) {
    case PXC_INIT: Init(*static_cast<PXCPARAMS*>(data)); break;
    case PXC_SETPARAMS: SetParams(static_cast<const unsigned char*>(data)); break;
    case PXC_PROCESS: Process(b, *static_cast<PXCPARAMS*>(data)); break;
    default: break;
  }
  return 0;
}
