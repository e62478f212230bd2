/* Every field of the component protocol's records, with its offset and size
 * as the compilation that includes this sees them: the C compilation's table
 * (protocol_c.c) is compared with the C++ one's at run time, so a record that
 * a component built in C would read differently from the host shows. */
#ifndef PIXMORA_TESTS_PROTOCOL_LAYOUT_H
#define PIXMORA_TESTS_PROTOCOL_LAYOUT_H

#include "filters/components/pxc_protocol.h"

typedef struct PxcLayoutEntry {
  const char* Name;
  size_t Offset;
  size_t Size;
} PxcLayoutEntry;

/* ENTRY(record, field) for every field; the records' own sizes come after. */
/* clang-format off */
#define PXC_LAYOUT_FIELDS(ENTRY) \
  ENTRY(PXCHOST, Send) \
  ENTRY(PXCIMAGE, Pixels) ENTRY(PXCIMAGE, Width) ENTRY(PXCIMAGE, Height) \
  ENTRY(PXCPARAMS, hWnd) ENTRY(PXCPARAMS, Src) ENTRY(PXCPARAMS, Dst) ENTRY(PXCPARAMS, Width) ENTRY(PXCPARAMS, Height) \
  ENTRY(PXCPARAMS, X1) ENTRY(PXCPARAMS, Y1) ENTRY(PXCPARAMS, X2) ENTRY(PXCPARAMS, Y2) ENTRY(PXCPARAMS, SelMask) \
  ENTRY(PXCPARAMS, Final) ENTRY(PXCPARAMS, DrawColor) ENTRY(PXCPARAMS, BackColor) ENTRY(PXCPARAMS, CosTable) \
  ENTRY(PXCPARAMS, SinTable) ENTRY(PXCPARAMS, TanTable) ENTRY(PXCPARAMS, Images) ENTRY(PXCPARAMS, ActiveImage) \
  ENTRY(PXCPARAMS, Palette) ENTRY(PXCPARAMS, PaletteColors) ENTRY(PXCPARAMS, Preview) ENTRY(PXCPARAMS, CompIndex) \
  ENTRY(PXCCLICK, X) ENTRY(PXCCLICK, Y) ENTRY(PXCCLICK, Width) ENTRY(PXCCLICK, Height) ENTRY(PXCCLICK, Right) \
  ENTRY(PXCCLICK, Preview) \
  ENTRY(PXCVALUES, Bytes)
/* clang-format on */
#define PXC_LAYOUT_RECORDS(ENTRY) ENTRY(PXCHOST) ENTRY(PXCIMAGE) ENTRY(PXCPARAMS) ENTRY(PXCCLICK) ENTRY(PXCVALUES)

#define PXC_LAYOUT_FIELD_ENTRY(record, field) \
  {#record "." #field, offsetof(record, field), sizeof(((record*)0)->field)},
#define PXC_LAYOUT_RECORD_ENTRY(record) {#record, 0, sizeof(record)},
#define PXC_LAYOUT_TABLE \
  { PXC_LAYOUT_FIELDS(PXC_LAYOUT_FIELD_ENTRY) PXC_LAYOUT_RECORDS(PXC_LAYOUT_RECORD_ENTRY) }

#endif
