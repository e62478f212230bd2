// The application object: owner of the forms, the end of the event loop where
// uncaught exceptions are reported, the deliverer of posted messages, and the
// message boxes (through an injectable service, so tests record them).
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QPointer>

#include "platform/component.h"
#include "platform/formclasses.h"
#include "platform/message_box_codes.h"

namespace platform {

class TMessageBoxService {
public:
  virtual ~TMessageBoxService();
  // Shows a box with the MB_ flags' buttons and icon; returns the ID of the
  // button pressed.
  virtual int Show(QWidget* parent, const QString& Text, const QString& Caption, unsigned Flags) = 0;
};

// Qt's message box.
class TQtMessageBoxService : public TMessageBoxService {
public:
  int Show(QWidget* parent, const QString& Text, const QString& Caption, unsigned Flags) override;
};

using TExceptionEvent = std::function<void(TComponent* Sender, const std::exception& E)>;

class TApplication : public QApplication, public TComponent {
  Q_OBJECT
  PLATFORM_COMPONENT_PROPERTIES
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
  // Sets the classic look: the fixed colours, style and default font.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Delivers posted messages and reports an exception that escapes an event
  // handler (HandleException), so the loop goes on. This is the last resort:
  // Qt's widget code is built without exception cleanups, so an exception
  // thrown from a Qt event handler of a widget leaks what Qt's frames held.
  // Handlers should be the layer's virtuals and events (called inside
  // Guarded) or guard themselves.
  bool notify(QObject* receiver, QEvent* event) override;

  // The first form made through CreateForm, while it lives; null before.
  TCustomForm* MainForm() const;
  // Makes a form of the class owned by the application; the first one
  // becomes the main form.
  TCustomForm* CreateForm(const TFormClass& FormClass);

  QString Title() const { return title_; }
  void SetTitle(const QString& v) { title_ = v; }
  void ProcessMessages();

  // Reports the exception being handled: EAbort silently, others through
  // OnException or else ShowException. Call only inside a catch block.
  void HandleException(TComponent* Sender);
  // The message in a box captioned with the Title, with a stop icon.
  void ShowException(const std::exception& E);

  // Over: the window the box concerns, which it opens over; without one (or
  // when it is not shown), the active window.
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags, QWidget* Over = nullptr);
  // Installs a service (null: Qt's) and returns the one it replaces, or null
  // for Qt's. The caller keeps ownership.
  TMessageBoxService* SetMessageBoxService(TMessageBoxService* service);

  TExceptionEvent OnException;

  // Hints pop up only while this is on (a drag switches them off).
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value) { showHint_ = Value; }
  // The help folder (help.h); empty for none.
  QString HelpFile() const { return helpFile_; }
  void SetHelpFile(const QString& Value) { helpFile_ = Value; }
  // Shows the help of a context number: through OnHelp when set, else the
  // HelpFile's page for it (the contents when it has none); false when
  // nothing was shown. Context 0 asks for nothing.
  bool HelpContext(int Context);
  // The HelpFile's contents page, through OnHelp (context 0) when set.
  bool HelpContents();
  std::function<void(int Context)> OnHelp;

  // Called at the end of every TApplication's construction: a harness that
  // runs the program in-process installs its services from here, before the
  // program's start-up can show anything.
  static std::function<void(TApplication& App)> OnCreated;

private:
  bool showHint_ = true;
  TQtMessageBoxService qtBoxes_;
  TMessageBoxService* boxes_ = &qtBoxes_;
  QPointer<QWidget> mainForm_;
  QString title_;
  QString helpFile_;
};

// Under Wayland, unless a platform was named, asks Qt for xcb (XWayland).
// TApplication does it before Qt starts.
void PreferXcbUnderWayland();

// The running TApplication, or null.
TApplication* Application();

}  // namespace platform
