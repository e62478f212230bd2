#include "filters/filter_hosts.h"

namespace filters {

void TFilterHosts::ComponentMessage(platform::TMessage& Message) { Message.Result = 0; }

}  // namespace filters
