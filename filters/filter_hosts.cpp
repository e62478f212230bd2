#include "filters/filter_hosts.h"

#include "filters/limit_colors/limit_colors_command.h"
#include "filters/print/print_command.h"

namespace filters {

void TFilterHosts::ComponentMessage(platform::TMessage& Message) { Message.Result = 0; }

void TFilterHosts::BindCommands(pixmora::TMainForm& mainForm) {
  BindPrintCommand(mainForm);
  BindLimitColorsCommand(mainForm);
}

}  // namespace filters
