#include "imaging/rfont.h"

namespace rasteron {

char RFont::path[260] = {};

}  // namespace rasteron
