/*
 * Keeps one pointer to the installed link, null until set, and answers with a static do-nothing
 * link while it is null.
 */
#include "app/startup_link.h"

#include <utility>

namespace pixmora {

TStartUpLink::~TStartUpLink() = default;

std::function<void(int step)> OnStartUpStep;

namespace {
TStartUpLink* g_link = nullptr;
}

TStartUpLink& StartUpLink() {
  static TStartUpLink none;
  return g_link ? *g_link : none;
}

TStartUpLink* SetStartUpLink(TStartUpLink* link) { return std::exchange(g_link, link); }

}  // namespace pixmora
