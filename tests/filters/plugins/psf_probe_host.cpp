/*
 * Collects what the test filters report and lets a test script the probe filter's answers. A
 * filter calls the exported PsfTestCall, which first appends a report and then runs the current
 * script, if one is set. Reports and script live as long as the program, so a test clears or
 * replaces what an earlier one left.
 */
#include "tests/filters/plugins/psf_probe_host.h"

#include "tests/filters/plugins/psf_probe.h"

namespace test_support {

namespace {

TProbeScript& Script() {
  static TProbeScript script;
  return script;
}

}  // namespace

std::vector<TFilterReport>& FilterReports() {
  static std::vector<TFilterReport> reports;
  return reports;
}

void ClearFilterReports() { FilterReports().clear(); }

std::vector<int> ReportedSelectors(const std::string& filter) {
  std::vector<int> out;
  for (const TFilterReport& r : FilterReports())
    if (r.filter == filter) out.push_back(r.selector);
  return out;
}

void SetProbeScript(TProbeScript script) { Script() = std::move(script); }

std::string HostFilterKey(const std::string& name) {
  // The library's path, then # and the entry's name: "Invert" gives Invert.8bf#InvertMain in the
  // test directory.
  return std::string(PIXMORA_TEST_PSHOST_DIR) + "/" + name + ".8bf#" + name + "Main";
}

}  // namespace test_support

extern "C" __attribute__((visibility("default"))) int16_t PsfTestCall(const char* filter, int16_t selector,
                                                                      FilterRecord* record, intptr_t* data,
                                                                      const void* note, uint32_t size) {
  const auto* bytes = static_cast<const unsigned char*>(note);
  // A null note gives an empty vector, whatever size says.
  test_support::FilterReports().push_back({filter, selector, {bytes, bytes + (bytes ? size : 0)}});
  const test_support::TProbeScript& script = test_support::Script();
  return script ? script(selector, *record, *data) : 0;
}
