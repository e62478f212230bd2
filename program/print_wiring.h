// File > Print bound at the main window's construction, until the filter
// hosts bind it with their other commands.
#pragma once

#include "app/services/tool_link.h"

namespace pixmora {

// The filter hosts' defaults, and File > Print.
class TPrintCommandLink : public TFilterHostLink {
public:
  void BindCommands(TMainForm& mainForm) override;
};

}  // namespace pixmora
