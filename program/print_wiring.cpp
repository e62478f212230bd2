/*
 * Forwards the link's command binding to the filters' print binder.
 */
#include "program/print_wiring.h"

#include "filters/print/print_command.h"

namespace pixmora {

void TPrintCommandLink::BindCommands(TMainForm& mainForm) { filters::BindPrintCommand(mainForm); }

}  // namespace pixmora
