#include "program/undo_wiring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "app/document/undo_budget.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_pack.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"

namespace pixmora {

namespace {

// Steps wait to be packed until the user has paused this long: flipping
// between a picture and its undo stays a trade of pixels in memory.
constexpr int PackPauseMs = 500;

void PackAfterAPause() {
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] {
      for (UDBuffer* buffer : UndoBudgetBuffers()) PackWaitingSteps(*buffer);
    });
  }
  timer->start(PackPauseMs);
}

}  // namespace

void InstallUndoHooks() {
  UndoHooks& hooks = CurrentUndoHooks();
  hooks.ImageDocuments = [] {
    std::vector<UDBuffer*> documents;
    for (int i = 0; i < ImgFormCount; ++i) documents.push_back(&ImgForms[i]->Doc);
    return documents;
  };
  hooks.CurImage = []() -> UDBuffer* { return CurImage; };
  hooks.CurImageRestored = [](UDBuffer& document) {
    for (int i = 0; i < ImgFormCount; ++i)
      if (&ImgForms[i]->Doc == &document) ImgForms[i]->DocumentRestored();
  };
  hooks.PackLater = [](UDBuffer&) { PackAfterAPause(); };
}

}  // namespace pixmora
