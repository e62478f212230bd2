// The handler tools of any family bind to their option controls
// (BindToolOption); a family's own handlers live with the family.
#pragma once

namespace tools {

// The preview follows the changed option.
void LineParamChange();

}  // namespace tools
