/* The protocol header compiled as C: its layout asserts hold there too, and
 * its records' layout as C sees it is handed to the C++ test. */
#include "tests/filters/protocol_layout.h"

const PxcLayoutEntry* PxcLayoutInC(size_t* count) {
  static const PxcLayoutEntry table[] = PXC_LAYOUT_TABLE;
  *count = sizeof table / sizeof table[0];
  return table;
}
