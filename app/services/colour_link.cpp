/*
 * Keeps one pointer to the installed link; while it is null, Colours returns a shared default
 * object, so callers need no check.
 */
#include "app/services/colour_link.h"

#include <utility>

namespace pixmora {

TColourLink::~TColourLink() = default;

namespace {
TColourLink* g_colours = nullptr;
}  // namespace

TColourLink& Colours() {
  static TColourLink none;
  return g_colours ? *g_colours : none;
}

TColourLink* SetColourLink(TColourLink* link) { return std::exchange(g_colours, link); }

}  // namespace pixmora
