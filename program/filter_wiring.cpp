#include "program/filter_wiring.h"

#include "filters/convolution/custom_filter.h"
#include "filters/filter_hosts.h"
#include "tools/tool_table.h"

namespace pixmora {

void InstallFilterHosts() {
  static filters::TFilterHosts hosts;
  SetFilterHostLink(&hosts);
  // The filters' tools join the table by name (once; later calls find it there).
  tools::RegisterTool("custom_filter_tool", &filters::custom_filter_tool);
}

}  // namespace pixmora
