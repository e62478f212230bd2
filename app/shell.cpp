/*
 * Supplies the stand-by answers of the shell services and keeps the one pointer through which
 * Shell() reaches either them or the services installed by SetShellServices.
 */
#include "app/shell.h"

#include <QApplication>
#include <QWidget>

#include "imaging/buffer.h"
#include "platform/application.h"

namespace pixmora {

TDocumentView::~TDocumentView() = default;

TShellServices::~TShellServices() = default;

void TShellServices::SetActivityTimer(bool) {}

std::uint32_t TShellServices::ZoomRatio() { return 1; }

TDocumentView* TShellServices::ActiveView() { return nullptr; }

TDocumentView* TShellServices::ViewOf(const rasteron::Buffer& document) {
  if (!document.pixels || !qApp) return nullptr;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* view = dynamic_cast<TDocumentView*>(w);
    // Views are matched by pixel pointer, not by Buffer address, so two Buffer objects over the
    // same pixels find the same view.
    if (view && view->ShownDocument() && view->ShownDocument()->pixels == document.pixels) return view;
  }
  return nullptr;
}

std::string TShellServices::LangText(const std::string& key) { return key; }

int TShellServices::LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) {
  platform::TApplication* app = platform::Application();
  if (!app) return platform::IDCANCEL;
  return app->MessageBox(QString::fromStdString(key), QString::fromStdString(captionKey), flags);
}

namespace {
TShellServices defaults;
TShellServices* current = &defaults;
}  // namespace

TShellServices& Shell() { return *current; }

TShellServices* SetShellServices(TShellServices* services) {
  // The defaults are reported as null, so handing the result back to SetShellServices later
  // restores exactly what was in place.
  TShellServices* old = current == &defaults ? nullptr : current;
  current = services ? services : &defaults;
  return old;
}

}  // namespace pixmora
