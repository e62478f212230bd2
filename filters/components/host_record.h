// The record a component's hWnd points to. Its first field is the function
// that takes the component's messages: it hands each, synchronously, to the
// main window's dispatcher, which passes 5493..5501 on to the component
// message handler. Without a main window the answer is 0. Made on first
// use, which is on the program's thread.
#pragma once

#include <thread>

#include "filters/components/pxc_protocol.h"

namespace filters {

struct THostRecord : PXCHOST {
  THostRecord();
  // The program's thread, which makes every call into a component: a
  // message sent from any other is refused where it is sent.
  const std::thread::id Owner;
};

// The one record the host hands every component.
THostRecord* MainWindowRecord();

}  // namespace filters
