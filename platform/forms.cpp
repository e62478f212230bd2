#include "platform/forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

#include "platform/exceptions.h"

namespace platform {

TCustomForm::TCustomForm(TComponent* AOwner)
    : QWidget(nullptr, Qt::Window), TControl(this, AOwner) {
  setAutoFillBackground(true);
  resize(320, 240);
  InitColor(clBtnFace, false);
  SetParentFont(false);
  SetInitialVisible(false);
}

TCustomForm::~TCustomForm() {
  if (OnDestroy) Guarded(this, [this] { OnDestroy(this); });
  if (modalLoop_) modalLoop_->exit();
}

void TCustomForm::SetModalResult(TModalResult Value) {
  modalResult_ = Value;
  if (Value != mrNone && modalLoop_) modalLoop_->exit();
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !isEnabled() || modalLoop_)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  QPointer<QWidget> alive(this);
  modalResult_ = mrNone;
  setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  QEventLoop loop;
  modalLoop_ = &loop;
  if (modalResult_ == mrNone) loop.exec(QEventLoop::DialogExec);
  if (!alive) return mrCancel;  // freed while running
  modalLoop_ = nullptr;
  SetVisible(false);
  setWindowModality(Qt::NonModal);
  return modalResult_;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modalLoop_) {
    if (CloseQuery()) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caHide: SetVisible(false); break;
    case caFree: Release(); break;
    case caMinimize: showMinimized(); break;
    case caNone: break;
  }
}

void TCustomForm::Release() { deleteLater(); }

void TCustomForm::closeEvent(QCloseEvent* event) {
  // The form decides itself; Qt must not hide it behind Visible's back.
  event->ignore();
  Guarded(this, [this] { Close(); });
}

void TCustomForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous() && OnShow) Guarded(this, [this] { OnShow(this); });
}

void TCustomForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous() && OnHide) Guarded(this, [this] { OnHide(this); });
}

void TCustomForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    if (OnActivate) Guarded(this, [this] { OnActivate(this); });
  } else if (OnDeactivate) {
    Guarded(this, [this] { OnDeactivate(this); });
  }
}

TCustomForm* GetParentForm(const TControl* Control) {
  if (!Control) return nullptr;
  return dynamic_cast<TCustomForm*>(Control->Widget()->window());
}

}  // namespace platform
