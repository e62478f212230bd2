// The test program's side of the host's test filters (psf_probe.h): what
// each reported, and the script the probe filter runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filters/psfilter/ps_filter_api.h"

namespace test_support {

struct TFilterReport {
  std::string filter;
  std::int16_t selector = 0;
  std::vector<unsigned char> note;
};

// The reports since the last ClearFilterReports, in order.
std::vector<TFilterReport>& FilterReports();
void ClearFilterReports();
// The selectors one filter reported, in order.
std::vector<int> ReportedSelectors(const std::string& filter);

// The probe filter's behaviour: its result for each selector. The default
// answers 0 and asks for nothing.
using TProbeScript = std::function<std::int16_t(std::int16_t selector, FilterRecord& record, intptr_t& data)>;
void SetProbeScript(TProbeScript script);

// The key of a host test filter: "Invert", "Slow", "Probe", "Fault", "Divide".
std::string HostFilterKey(const std::string& name);

}  // namespace test_support
