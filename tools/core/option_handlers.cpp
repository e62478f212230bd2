/*
 * Gives BindToolOption a plain function that passes option changes to UpdateToolFeedback.
 */
#include "tools/core/option_handlers.h"

#include "tools/core/feedback.h"

namespace tools {

void LineParamChange() { UpdateToolFeedback(true, true); }

}  // namespace tools
