/* The boundary between pixmora and its plug-in components (*.pxc), for
 * 64-bit Linux: the exports, the commands, the records and the messages a
 * running component sends. C and C++ alike. Frozen: components built
 * against it must keep working, so fields and numbers never move.
 *
 * A component exports, with default visibility and C linkage:
 *   PXCDESC     data: const char* pointing to the description text, or
 *   PXCGETDESC  function returning that pointer (used when PXCDESC is absent),
 *   PXCPROCESS  the command entry (required).
 * The description is "Key=Value" lines separated by carriage returns.
 *
 * A component needs no symbol of its host: hWnd points to a host record
 * whose first field is the function that takes its messages, called by
 * PXCSendMessage below. */
#ifndef PIXMORA_PXC_PROTOCOL_H
#define PIXMORA_PXC_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PXC_STATIC_ASSERT(c, m) static_assert(c, m)
#define PXC_EXTERN_C extern "C"
#else
#define PXC_STATIC_ASSERT(c, m) _Static_assert(c, m)
#define PXC_EXTERN_C extern
#endif

/* Marks a component's three exports. */
#define PXC_EXPORT PXC_EXTERN_C __attribute__((visibility("default")))

/* Commands: the second argument of PXCPROCESS. */
enum {
  PXC_INIT = 4493,      /* data: PXCPARAMS */
  PXC_SETPARAMS = 4494, /* data: a copy of the value block, valid for the call */
  PXC_BUTTON = 4495,    /* data: int32_t, the 1-based number of the B parameter */
  PXC_PROCESS = 4496,   /* data: PXCPARAMS */
  PXC_DONE = 4497,      /* data: null */
  PXC_CLICK = 4498,     /* data: PXCCLICK */
  PXC_PRESET = 4499     /* data: null */
};

/* Messages a component sends to hWnd while one of its calls runs; the
 * answers are below. */
enum {
  PXCM_PREVIEW = 5493,
  PXCM_OK = 5494,
  PXCM_CANCEL = 5495,
  PXCM_NEWIMAGE = 5496,    /* wParam low 16 bits: width; lParam: height; result: the new pixels */
  PXCM_SETPARAM = 5497,    /* wParam: parameter (low 16 bits), attribute (high 16 bits) */
  PXCM_PROGRESS = 5498,    /* wParam low 16 bits: position; result 1: stop */
  PXCM_PROGRESSMAX = 5499, /* wParam low 16 bits: maximum */
  PXCM_AUTOPREVIEW_ON = 5500,
  PXCM_AUTOPREVIEW_OFF = 5501
};

/* What the host answers.
 *
 * The host acts on a message only when it comes from inside one of the
 * component's own calls (PXCPROCESS running for it), on the thread the host
 * made that call on, sent by the component's own code: the call's return
 * address must lie in the component's file (PXCPROCESS may also end by
 * sending, returning straight to the host). A message sent from any other
 * thread, after the call has returned, while another component runs, from
 * code of another file (another component's, a library's the component
 * loaded), or while the host is still handling one of the component's
 * messages (from a signal handler, say) changes nothing: no picture,
 * dialog, button or value of this or any other component. A signal handler
 * of the component's own that interrupts its own code during its call is
 * its code; one left behind by a component that is no longer running is not.
 *
 * PXCM_NEWIMAGE answers the new pixels, or 0 when it made no image (no
 * memory, a side of 0, or refused: a new image is made only during the run
 * on the image, Final set and Preview clear).
 * PXCM_PROGRESS answers 0 to go on and anything else to stop; refused, it
 * answers PXCR_REFUSED, which is a stop too.
 * Every other message answers PXCR_DONE when it was carried out (or, for
 * PXCM_PREVIEW, PXCM_OK and PXCM_CANCEL sent from a call other than the run
 * on the image, taken: the host carries them out once the call has
 * returned; PXCM_PREVIEW from the run stops it) and PXCR_REFUSED when it
 * changed nothing: no such parameter, control or attribute, not allowed in
 * this call (PXCM_OK and PXCM_CANCEL during the run, anything but progress
 * in PXC_DONE), or the component is not heard. A component is not heard
 * once the user stopped its run, nor after four things in a row done for its
 * own requests (values it set, runs, OK, Cancel) until the user acts again.
 *
 * A stopped run. Once the run on the image was asked to stop, PXCM_PROGRESS
 * answers 1 and every message of the run still lets the host handle what
 * waits (the user's keys and windows), so a component that ignores the stop
 * never holds the program. When the user leaves meanwhile (closes the
 * dialog or the program, or the program is told to end) and the component
 * sends a message after it was answered with a stop, that message is not
 * answered: the host leaves the call there and then, never returns into
 * it, sends the component nothing more (no PXC_DONE) and unloads it with
 * the tool; what the run had written is put back as after any stopped run.
 *
 * Faults. A fault the processor raises (invalid memory access, bus error,
 * arithmetic fault, illegal instruction) on the host's thread during
 * PXC_INIT, PXC_PROCESS, PXC_CLICK or PXC_PRESET ends the call and is
 * reported, wherever it happened: in the component's code, in the C library
 * or in any other library it calls. The picture keeps what the call wrote
 * before it. A fault in PXC_SETPARAMS, PXC_BUTTON or PXC_DONE ends the event
 * that sent it with an error box. What the component held (memory, locks of
 * its own or of a library it was inside) stays as it was. */
enum { PXCR_DONE = 0, PXCR_REFUSED = -1 };

/* PXCM_SETPARAM attributes (wParam's high 16 bits). */
enum {
  PXCA_VALUE = 0,
  PXCA_CAPTION = 1,
  PXCA_MIN = 2,
  PXCA_MAX = 3,
  PXCA_STEP = 4,
  PXCA_DECIMALS = 5,
  PXCA_VISIBLE = 6,
  PXCA_ENABLED = 7
};

/* Parameter type codes; the value block follows them. */
enum {
  PXCT_NONE = 0,
  PXCT_INT = 1,    /* I: int32_t */
  PXCT_FLOAT = 2,  /* F: double */
  PXCT_BUTTON = 3, /* B: no value */
  PXCT_CHECK = 4,  /* C: int32_t, 1 or 0 */
  PXCT_SLIDER = 5, /* S: int32_t */
  PXCT_LIST = 6,   /* L: int32_t, 1-based item */
  PXCT_COLOR = 7,  /* O: uint32_t 0x00RRGGBB */
  PXCT_POINT = 8,  /* P: two uint16_t, x then y, 0..65535 */
  PXCT_IMAGE = 9   /* G: int32_t, 1-based window number */
};

/* Pixel flag bits in the top byte. */
#define PXC_SELECTION_BIT 0x4000000u
#define PXC_TRANSPARENT_PIXEL 0x1000000u

/* The value block as a component sees it; the host keeps one byte more. */
#define PXC_VALUES_SIZE 96
#define PXC_HOST_VALUES_SIZE 97

struct PXCHOST;
typedef intptr_t (*PXCSENDPROC)(struct PXCHOST* host, uint32_t msg, uintptr_t wParam, intptr_t lParam);

/* The host record hWnd points to; the host's own fields follow. */
typedef struct PXCHOST {
  PXCSENDPROC Send;
} PXCHOST;

typedef struct PXCIMAGE {
  uint32_t* Pixels;
  int32_t Width;
  int32_t Height;
} PXCIMAGE;

typedef struct PXCPARAMS {
  PXCHOST* hWnd;
  uint32_t* Src;
  uint32_t* Dst;
  int32_t Width;
  int32_t Height;
  int32_t X1;
  int32_t Y1;
  int32_t X2;
  int32_t Y2;
  int32_t SelMask;
  int32_t Final;
  uint32_t DrawColor;
  uint32_t BackColor;
  const int32_t* CosTable;
  const int32_t* SinTable;
  const int32_t* TanTable;
  PXCIMAGE* Images;
  int32_t ActiveImage;
  int32_t Palette;
  uint32_t* PaletteColors;
  int32_t Preview;
  int32_t CompIndex;
} PXCPARAMS;

typedef struct PXCCLICK {
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
  int32_t Right;
  int32_t Preview;
} PXCCLICK;

typedef struct PXCVALUES {
  unsigned char Bytes[PXC_VALUES_SIZE];
} PXCVALUES;

typedef int32_t (*PXCPROCESSPROC)(void* data, int32_t command);
typedef const char* (*PXCGETDESCPROC)(void);

static inline intptr_t PXCSendMessage(PXCHOST* hWnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  return hWnd->Send(hWnd, msg, wParam, lParam);
}

PXC_STATIC_ASSERT(sizeof(void*) == 8, "the protocol is laid out for 64-bit pointers");
PXC_STATIC_ASSERT(offsetof(PXCHOST, Send) == 0, "PXCHOST");
PXC_STATIC_ASSERT(offsetof(PXCIMAGE, Pixels) == 0, "PXCIMAGE");
PXC_STATIC_ASSERT(offsetof(PXCIMAGE, Width) == 8, "PXCIMAGE");
PXC_STATIC_ASSERT(offsetof(PXCIMAGE, Height) == 12, "PXCIMAGE");
PXC_STATIC_ASSERT(sizeof(PXCIMAGE) == 16, "PXCIMAGE");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, hWnd) == 0, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Src) == 8, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Dst) == 16, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Width) == 24, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Height) == 28, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, X1) == 32, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Y1) == 36, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, X2) == 40, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Y2) == 44, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, SelMask) == 48, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Final) == 52, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, DrawColor) == 56, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, BackColor) == 60, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, CosTable) == 64, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, SinTable) == 72, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, TanTable) == 80, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Images) == 88, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, ActiveImage) == 96, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Palette) == 100, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, PaletteColors) == 104, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, Preview) == 112, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCPARAMS, CompIndex) == 116, "PXCPARAMS");
PXC_STATIC_ASSERT(sizeof(PXCPARAMS) == 120, "PXCPARAMS");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, X) == 0, "PXCCLICK");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, Y) == 4, "PXCCLICK");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, Width) == 8, "PXCCLICK");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, Height) == 12, "PXCCLICK");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, Right) == 16, "PXCCLICK");
PXC_STATIC_ASSERT(offsetof(PXCCLICK, Preview) == 20, "PXCCLICK");
PXC_STATIC_ASSERT(sizeof(PXCCLICK) == 24, "PXCCLICK");
PXC_STATIC_ASSERT(sizeof(PXCVALUES) == 96, "PXCVALUES");

#endif /* PIXMORA_PXC_PROTOCOL_H */
