#include "program/filter_wiring.h"

#include "filters/filter_hosts.h"

namespace pixmora {

void InstallFilterHosts() {
  static filters::TFilterHosts hosts;
  SetFilterHostLink(&hosts);
}

}  // namespace pixmora
