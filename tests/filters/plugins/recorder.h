/* What the test components report to the test program they run in: every
 * command and its data, and the answers to the messages they send. The
 * program exports the function; a component finds it with dlsym. */
#ifndef PIXMORA_TEST_RECORDER_H
#define PIXMORA_TEST_RECORDER_H

#include <stdint.h>

#define PXC_RECORDER_NAME "PxcTestRecord"
typedef void (*PXCRECORDPROC)(const char* component, int32_t command, const void* data, uint32_t size);

/* Record numbers beside the commands: an answer to a message (data: the
 * message number and the answer, two int64_t); the end of a nested message
 * (no data); the 22 fields of a PXCPARAMS as the component reads them, each
 * as an int64_t, recorded after PXC_INIT. */
#define PXC_RECORD_ANSWER 1
#define PXC_RECORD_RESUMED 2
#define PXC_RECORD_FIELDS 3

#endif
