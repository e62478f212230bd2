/* What the host's test filters report to the test program they run in,
 * which exports the function; a filter finds it with dlsym and runs on
 * without it. The answer is the probe filter's result; the others report
 * only. note: what the filter saw beside the record (the divide filter: its
 * floating-point words and its quotient). */
#ifndef PIXMORA_TEST_PSF_PROBE_H
#define PIXMORA_TEST_PSF_PROBE_H

#include <stdint.h>

#include "filters/psfilter/ps_filter_api.h"

#define PSF_PROBE_NAME "PsfTestCall"
typedef int16_t (*PSFPROBEPROC)(const char* filter, int16_t selector, FilterRecord* record, intptr_t* data,
                                const void* note, uint32_t size);

/* The divide filter's note. */
typedef struct PsfDivideNote {
  uint16_t x87;
  uint32_t mxcsr;
  double quotient;
} PsfDivideNote;

#endif
