#include "filters/filter_hosts.h"

#include "filters/convolution/custom_filter.h"
#include "filters/print/print_command.h"

namespace filters {

void TFilterHosts::ComponentMessage(platform::TMessage& Message) { Message.Result = 0; }

void TFilterHosts::BindCommands(pixmora::TMainForm& mainForm) { BindPrintCommand(mainForm); }

pixmora::P_icon* TFilterHosts::CustomFilterTool() const { return &custom_filter_tool; }

bool TFilterHosts::IsFilterTool(const pixmora::P_icon* tool) const { return tool && tool == &custom_filter_tool; }

void TFilterHosts::MarkPreviewsStale() { custom_filter_tool.ResultCurrent = 0; }

}  // namespace filters
