// Forms: own-frame top-level windows (frameform.h) that own their
// components, receive posted messages through Dispatch and can run modally.
#pragma once

#include <QWidget>

#include "platform/frameform.h"

class QEventLoop;

namespace platform {

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;

class TCustomForm : public TFrameWindow {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
  Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
  Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
  Q_PROPERTY(platform::TPosition Position READ Position WRITE SetPosition)
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  // Applied each time the form is shown, after OnShow: the centres move
  // it, the defaults place (and size) it on its first showing only.
  TPosition Position() const { return position_; }
  void SetPosition(TPosition Value) { position_ = Value; }

  TModalResult ModalResult() const { return modalResult_; }
  // A non-zero result ends a modal run.
  void SetModalResult(TModalResult Value);
  // Shows the form modally until ModalResult becomes non-zero (closing it
  // gives mrCancel); hides it and returns the result.
  TModalResult ShowModal();
  bool Modal() const { return modalLoop_ != nullptr; }
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free,
  // minimise or nothing. A modal form gets mrCancel instead.
  void Close();
  // Frees the form once the current event is done.
  void Release();

  // A dialog key (CM_DIALOGKEY): Enter clicks the focused button or else the
  // default button, Escape the cancel button; true when a button was clicked.
  // The form's controls keep their own DialogKey(Key, Shift).
  using TControl::DialogKey;
  bool DialogKey(std::uint16_t Key);
  // An Alt accelerator (CM_DIALOGCHAR) offered to every control of the form
  // in turn; true when one took it.
  bool DialogChar(char16_t Key) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  bool IsWindowControl() const override { return true; }
  bool WantsKeyPreview() const override { return keyPreview_; }
  virtual bool CloseQuery();
  // Raise OnActivate, OnDeactivate, OnShow and OnHide.
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoShow();
  virtual void DoHide();
  // Enter and Escape that no control took click the focused or default
  // button and the cancel button; F1 shows the form's HelpContext.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void ApplyPosition();

  QEventLoop* modalLoop_ = nullptr;
  TPosition position_ = poDesigned;
  bool shownBefore_ = false;
  TModalResult modalResult_ = mrNone;
  int helpContext_ = 0;
  bool keyPreview_ = false;
};

class TForm : public TCustomForm {
  Q_OBJECT
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// Watchers called with each form as its destruction starts, before the form
// or its components are gone (the system's pre-destroy notice). Add returns
// the id that removes the watcher again.
using TFormDestroyWatcher = std::function<void(TCustomForm* Form)>;
int AddFormDestroyWatcher(TFormDestroyWatcher Watcher);
void RemoveFormDestroyWatcher(int Id);

// The form a control is on (its top-level window), or null.
// The form's focused control is told (CM_CANCELMODE) that Sender starts a
// modal mouse operation, so that it drops its own.
void SendCancelMode(TCustomForm* Form, TControl* Sender);
TCustomForm* GetParentForm(const TControl* Control);

}  // namespace platform
