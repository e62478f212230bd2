// The test filter plug-ins: one source, one variant per build (PSF_TEST_*),
// each exporting only the entry points its property lists name, so a scan
// can tell an entry point that is there from one that is not. The scan's
// variants answer every call with success and do nothing; the host's
// (PSF_TEST_HOST_*) invert, invert slowly, fault, divide by zero, fill with a
// colour they ask the user for, or do what
// the test program scripts, and report every selector to it (psf_probe.h).
#include <cstdint>
#include <cstdlib>

#define PSF_EXPORT extern "C" __attribute__((visibility("default")))
#define PSF_ENTRY(name)                                                                                  \
  PSF_EXPORT void name(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result) { \
    (void)selector;                                                                                      \
    (void)record;                                                                                        \
    (void)data;                                                                                          \
    if (result) *result = 0;                                                                             \
  }

#if defined(PSF_TEST_TWO)
PSF_ENTRY(SharpenMore)
PSF_ENTRY(Soften)
#elif defined(PSF_TEST_TWOLESS)
PSF_ENTRY(Soften)
#elif defined(PSF_TEST_SHARED)
PSF_ENTRY(Glow)
#elif defined(PSF_TEST_PLAIN)
PSF_ENTRY(PlainMain)
#elif defined(PSF_TEST_OTHER)
PSF_ENTRY(OtherMain)
PSF_ENTRY(ENTRYPOINT1)
#elif defined(PSF_TEST_MISSING)
PSF_ENTRY(Present)
// The list's "NotThere" is exported, but as data: no entry point.
extern "C" {
__attribute__((visibility("default"))) int NotThere = 1;
}
// An imported function is no export either.
PSF_EXPORT const char* Setting() { return std::getenv("PSF_TEST_SETTING"); }
#elif defined(PSF_TEST_LEGACY)
PSF_ENTRY(ENTRYPOINT1)
PSF_ENTRY(ENTRYPOINT2)
PSF_ENTRY(ENTRYPOINT3)
PSF_ENTRY(ENTRYPOINT4)
#elif defined(PSF_TEST_OVERRUN)
PSF_ENTRY(Over1)
PSF_ENTRY(Over2)
PSF_ENTRY(Over3)
PSF_ENTRY(Survivor)
#elif defined(PSF_TEST_BLUR)
PSF_ENTRY(BlurMain)
#elif defined(PSF_TEST_HOST_INVERT) || defined(PSF_TEST_HOST_SLOW) || defined(PSF_TEST_HOST_PROBE) || \
    defined(PSF_TEST_HOST_FAULT) || defined(PSF_TEST_HOST_DIVIDE) || defined(PSF_TEST_HOST_TINT)
#include "tests/filters/plugins/psf_host_filter.h"
#else
#error "no test filter variant"
#endif
