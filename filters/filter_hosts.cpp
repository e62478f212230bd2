#include "filters/filter_hosts.h"

#include "filters/limit_colors/limit_colors_command.h"
#include "filters/print/print_command.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/adobe_scan.h"
#include "platform/menus.h"

namespace filters {

void TFilterHosts::ComponentMessage(platform::TMessage& Message) { Message.Result = 0; }

void TFilterHosts::BindCommands(pixmora::TMainForm& mainForm) {
  BindPrintCommand(mainForm);
  BindLimitColorsCommand(mainForm);
}

void TFilterHosts::NewAdobeFilterList() { filters::NewAdobeFilterList(); }

void TFilterHosts::ScanAdobePlugIns() { filters::ScanAdobePlugIns(); }

const std::vector<std::string>* TFilterHosts::AdobeFailedFiles() const { return filters::AdobeFailedFiles.get(); }

platform::TMenuItem* TFilterHosts::AdobeMenuItem() const { return AdobeMenu.data(); }

void TFilterHosts::RemoveAdobeMenuItem() { filters::RemoveAdobeMenuItem(); }

}  // namespace filters
