/* The protocol header compiled as C: its layout asserts hold there too. */
#include "filters/components/pxc_protocol.h"

size_t PxcParamsSizeInC(void) { return sizeof(PXCPARAMS); }
size_t PxcTanTableOffsetInC(void) { return offsetof(PXCPARAMS, TanTable); }
