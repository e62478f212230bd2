// The component gallery's pages. Each page file registers itself with a
// static PageRegistrar, so adding a page touches only its own file and the
// list of sources.
#pragma once

#include <functional>
#include <map>

#include <QString>

namespace platform {
class TCustomForm;
}

namespace gallery {

// Builds the page's form (not yet shown).
using MakePage = std::function<platform::TCustomForm*()>;
// Writes the page's screenshots into dir once the form is shown and active;
// false when one could not be written. The default writes the form as NAME.png.
using ShootPage = std::function<bool(platform::TCustomForm* form, const QString& dir, const QString& name)>;

struct Page {
  MakePage make;
  ShootPage shoot;
};

const std::map<QString, Page>& Pages();

struct PageRegistrar {
  PageRegistrar(const char* name, MakePage make, ShootPage shoot = {});
};

}  // namespace gallery
