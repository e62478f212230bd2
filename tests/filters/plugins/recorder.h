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
/* A command arrived while another of the component's calls ran (data: the
 * command that arrived and the one running, two int32_t). */
#define PXC_RECORD_REENTERED 4
/* A message is about to be sent (data: its number, an int32_t); its answer
 * follows unless the call ends there. */
#define PXC_RECORD_SENDING 5

/* The scripted component asks the program, in every command, which messages
 * to send from inside it: up to max into out, the count returned. */
typedef struct PXCTESTMSG {
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
} PXCTESTMSG;
#define PXC_PLAN_NAME "PxcTestPlan"
typedef int32_t (*PXCPLANPROC)(int32_t command, const void* data, PXCTESTMSG* out, int32_t max);

#endif
