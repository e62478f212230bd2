/*
 * Answers a misplaced window with the place to ask for again, counting the repeats.
 */
#include "platform/asked_place.h"

namespace platform {

namespace {
constexpr int MostTries = 2;
}

std::optional<QPoint> TAskedPlace::Seen(QPoint place) {
  if (!watching_ || place == asked_ || tries_ >= MostTries) return std::nullopt;
  ++tries_;
  return asked_;
}

}  // namespace platform
