/* The filter record's header compiled as C: its layout asserts hold there too. */
#include "filters/psfilter/ps_filter_api.h"

size_t PsfFilterRecordSizeInC(void) { return sizeof(FilterRecord); }
