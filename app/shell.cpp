#include "app/shell.h"

#include <QApplication>
#include <QWidget>

#include "app/forms/view.h"
#include "app/services/lang.h"
#include "platform/application.h"

namespace pixmora {

TShellServices::~TShellServices() = default;

void TShellServices::SetActivityTimer(bool) {}

std::uint32_t TShellServices::ZoomRatio() { return 1; }

TBuffer* TShellServices::ActiveView() { return nullptr; }

TBuffer* TShellServices::ViewOf(const rasteron::Buffer& document) {
  if (!document.pixels || !qApp) return nullptr;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* view = qobject_cast<TBuffer*>(w);
    if (view && view->GetBuffer() && view->GetBuffer()->pixels == document.pixels) return view;
  }
  return nullptr;
}

bool TShellServices::PushUndo(UDBuffer&, const std::string&, int, int, int, int) { return false; }

std::string TShellServices::LangText(const std::string& key) { return pixmora::LangText(key); }

int TShellServices::LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) {
  return pixmora::LangMessageBox(key, captionKey, flags);
}

namespace {
TShellServices defaults;
TShellServices* current = &defaults;
}  // namespace

TShellServices& Shell() { return *current; }

TShellServices* SetShellServices(TShellServices* services) {
  TShellServices* old = current == &defaults ? nullptr : current;
  current = services ? services : &defaults;
  return old;
}

}  // namespace pixmora
