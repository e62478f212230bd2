// The record a component's hWnd points to. Its first field is the function
// that takes the component's messages: it hands each, synchronously, to the
// main window's dispatcher, which passes 5493..5501 on to the component
// message handler. Without a main window the answer is 0.
#pragma once

#include "filters/components/pxc_protocol.h"

namespace filters {

struct THostRecord : PXCHOST {
  THostRecord();
};

// The one record the host hands every component.
THostRecord* MainWindowRecord();

}  // namespace filters
