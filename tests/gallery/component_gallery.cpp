// The component gallery: one page (a form) per group of components. Without
// arguments the pages stay up to be tried by hand; with --shot DIR each page
// named (all when none is) writes its screenshots to DIR, NAME.png by default:
//   xvfb-run -s "-screen 0 1280x1024x24" component-gallery --shot DIR controls
// Pages set up the program's one-of-a-kind parts (its main window, the
// component table), so with more than one page named each is shot by a run of
// its own.
#include <cstdio>

#include <QCoreApplication>
#include <QProcess>

#include "components/kit/res_utils.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

using namespace platform;

namespace gallery {

namespace {
std::map<QString, Page>& Registry() {
  static std::map<QString, Page> pages;
  return pages;
}
}  // namespace

const std::map<QString, Page>& Pages() { return Registry(); }

PageRegistrar::PageRegistrar(const char* name, MakePage make, ShootPage shoot) {
  Registry()[QString::fromLatin1(name)] = Page{std::move(make), std::move(shoot)};
}

}  // namespace gallery

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  kit::InitKitCursors();
  QStringList wanted;
  const QString shotDir = gallery::ShotDir(argc, argv, &wanted);
  const auto& pages = gallery::Pages();
  if (!shotDir.isEmpty() && wanted.size() != 1) {
    if (wanted.isEmpty())
      for (const auto& [name, page] : pages) wanted.append(name);
    int failures = 0;
    for (const QString& name : wanted) {
      if (!pages.count(name)) {
        std::fprintf(stderr, "no page %s\n", qPrintable(name));
        ++failures;
        continue;
      }
      QProcess run;
      run.setProcessChannelMode(QProcess::ForwardedChannels);
      run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--shot"), shotDir, name});
      if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        std::fprintf(stderr, "page %s: no shot\n", qPrintable(name));
        ++failures;
      }
    }
    return failures == 0 ? 0 : 1;
  }

  std::map<QString, TCustomForm*> shown;
  for (const auto& [name, page] : pages)
    if (wanted.isEmpty() || wanted.contains(name)) shown[name] = page.make();
  for (const QString& name : wanted)
    if (!pages.count(name)) std::fprintf(stderr, "no page %s\n", qPrintable(name));
  for (auto& [name, form] : shown) form->Show();
  if (shotDir.isEmpty()) return shown.empty() ? 1 : app.exec();

  int failures = 0;
  for (auto& [name, form] : shown) {
    gallery::Activate(form);
    gallery::WaitFor([] { return false; });  // let everything paint
    form->UpdateFrame();
    const gallery::ShootPage& shoot = pages.at(name).shoot;
    const bool ok = shoot ? shoot(form, shotDir, name) : gallery::SaveShot(form, shotDir, name);
    if (!ok) ++failures;
  }
  return failures == 0 && !shown.empty() ? 0 : 1;
}
