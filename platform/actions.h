// Actions and their links: one command (caption, checked and enabled state,
// help context, hint, image index, visibility, what it does) that several
// controls show. Each control keeps a link to the action; the action offers
// every property change to its links, and a link passes it on to its control
// only while the link holds that property as linked (the control's value
// still equals the action's). A control takes all of the action's
// properties when the action is assigned to it.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>

#include "platform/component.h"

namespace platform {

class TBasicActionLink;
class TControl;
class TImageList;

// The list actions belong to; its images serve the actions' controls.
class TActionList : public TNonVisualComponent {
  Q_OBJECT
public:
  explicit TActionList(TComponent* AOwner);
  TImageList* Images() const;
  void SetImages(TImageList* Value);

private:
  QPointer<QObject> images_;
};

class TBasicAction : public TNonVisualComponent {
  Q_OBJECT
public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // Raises OnExecute; false when it has none.
  virtual bool Execute();
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  int ClientCount() const { return int(clients_.size()); }

  TNotifyEvent OnExecute;
  // After a property of the action changed.
  TNotifyEvent OnChange;

protected:
  // Raises OnChange.
  void Change();
  const std::vector<TBasicActionLink*>& Clients() const { return clients_; }

private:
  std::vector<TBasicActionLink*> clients_;
};

class TCustomAction : public TBasicAction {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
  Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
  explicit TCustomAction(TComponent* AOwner);

  // Each setter offers the new value to every link first (which compares it
  // with the old one to decide whether its control follows), then stores it.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& Value);
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int Value);
  QString Hint() const { return hint_; }
  void SetHint(const QString& Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);

  // Takes the properties from a control (the control's AssignTo).
  void Assign(TControl* Source);

  // The list the action belongs to; null for none.
  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* Value) { actionList_ = Value; }

private:
  QPointer<TActionList> actionList_;
  QString caption_;
  QString hint_;
  int helpContext_ = 0;
  int imageIndex_ = -1;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
};

class TAction : public TCustomAction {
  Q_OBJECT
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// A client's link to an action; registers itself with the action it holds.
class TBasicActionLink {
public:
  TBasicActionLink() = default;
  virtual ~TBasicActionLink();
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* Value);
  // Runs the action; false when it has no OnExecute.
  virtual bool Execute();

private:
  TBasicAction* action_ = nullptr;
};

// The properties a link may hold as linked; each Set* is called before the
// action stores the new value, and passes it on while the property is linked.
class TActionLink : public TBasicActionLink {
public:
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHelpContextLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsVisibleLinked() const;
  virtual void SetCaption(const QString&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHelpContext(int) {}
  virtual void SetHint(const QString&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}

protected:
  TCustomAction* CustomAction() const;
};

// A control's link: caption, enabled state, hint and visibility follow the
// action while the control's equal the action's.
class TControlActionLink : public TActionLink {
public:
  explicit TControlActionLink(TControl* Client) : client_(Client) {}

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  void SetCaption(const QString& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const QString& Value) override;
  void SetVisible(bool Value) override;

protected:
  TControl* Client() const { return client_; }

private:
  TControl* client_;
};

}  // namespace platform
