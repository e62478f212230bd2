// The handler of a running component's messages (5493..5501), which the
// main window's dispatcher hands on through the filter hosts' link.
#pragma once

#include "platform/messages.h"

namespace filters {

// Acts only while a component tool is current; the answer goes into Result
// (PXCM_NEWIMAGE: the new pixels, PXCM_PROGRESS: 1 to stop), else 0.
void ComponentMessage(platform::TMessage& Message);

// Frees the pixels PXCM_NEWIMAGE replaced; called once the component's
// outermost call has returned, since its Dst may point to them till then.
void ReleaseRetiredPixels();

}  // namespace filters
