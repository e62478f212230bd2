// The component model the forms are built on: a name, an owner that frees what
// it owns, free notifications, a tag, the loading state and message dispatch.
//
// Ownership is independent of Qt parentage: a floating toolbar is a top-level
// window, yet the main form owns it and frees it. Whichever goes first - the
// owner or a Qt parent - the other is told, so nothing is freed twice.
//
// TComponent is a mixin beside a QObject base (controls derive from Qt widgets,
// which cannot share one QObject base); TNonVisualComponent is the plain one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/messages.h"
#include "platform/types.h"

namespace platform {

class TComponent;

enum TOperation { opInsert, opRemove };

// csFreeNotification: the component has taken part in a free notification
// (either side); such a component is removed from its owner with the full
// notification even while the owner frees its components.
enum TComponentStateFlag { csLoading = 1 << 0, csDestroying = 1 << 1, csFreeNotification = 1 << 2 };

// Events are raised with the component as the sender.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

class TComponent {
public:
  // self is the QObject this component is part of; AOwner may be null.
  TComponent(QObject* self, TComponent* AOwner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  QObject* Object() const { return self_; }

  // The Qt object name. Must be an identifier (or empty) and unique among
  // the owner's components ignoring case; EComponentError otherwise.
  QString Name() const;
  void SetName(const QString& NewName);

  qintptr Tag() const { return tag_; }
  void SetTag(qintptr Value) { tag_ = Value; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  // The owned component with that name, ignoring case; null for none or "".
  TComponent* FindComponent(const QString& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, newest first.
  void DestroyComponents();

  // Both components are told (Notification with opRemove) when the other is
  // freed, whoever owns them.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  unsigned ComponentState() const { return state_; }
  bool Loading() const { return (state_ & csLoading) != 0; }
  bool Destroying() const { return (state_ & csDestroying) != 0; }

  // A form is built in its constructor between BeginLoad and EndLoad;
  // components created for an owner that is loading are loading too.
  // EndLoad clears the state and calls Loaded on this component first, then
  // on every loading component it owns, in creation order, depth first.
  void BeginLoad();
  void EndLoad();

  // The class library's class name ("TLabel"), without namespaces.
  QString ClassName() const;

  // Message dispatch: a posted or sent message arrives here. Subclasses
  // override it and pass what they do not handle to the inherited one.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);
  // Where a sent or posted message arrives: Dispatch here; a control passes
  // it through its window procedure (TControl::WindowProc) first.
  virtual void ReceiveMessage(TMessage& Message) { Dispatch(Message); }

protected:
  // Sets csDestroying at the start of a destructor, as the class library's
  // BeforeDestruction does, so that handlers running during the teardown
  // can tell.
  void MarkDestroying() { state_ |= csDestroying; }
  // Called once the component's properties are all set.
  virtual void Loaded();
  // AComponent was inserted into or is being removed from the owner, or a
  // component this one asked for free notification is being freed. The
  // inherited one forwards to every owned component.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
  friend void PostMessage(TComponent*, unsigned, std::uintptr_t, std::intptr_t);
  friend bool HasPostedMessage(const TComponent*, unsigned, unsigned);
  friend int RemovePostedMessages(TComponent*, unsigned, unsigned, int);
  friend bool DeliverPostedMessage(QObject*, QEvent*);

  void CollectLoading(std::vector<TComponent*>& list);
  void ValidateRename(const QString& NewName) const;

  QObject* self_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  qintptr tag_ = 0;
  unsigned state_ = 0;
  bool leavesQuietly_ = false;  // freed by its owner's DestroyComponents, unwatched
  std::vector<std::shared_ptr<TPostedMessage>> posted_;
};

// The class library's name of a class: the Qt class name without namespaces.
QString ClassName(const QObject* object);

// The component an object is part of, or null.
TComponent* ComponentOf(QObject* object);

#define PLATFORM_COMPONENT_PROPERTIES              \
  Q_PROPERTY(QString Name READ Name WRITE SetName) \
  Q_PROPERTY(qintptr Tag READ Tag WRITE SetTag)

// A component that is no control: timers, menus, scanners, caption painters.
class TNonVisualComponent : public QObject, public TComponent {
  Q_OBJECT
  PLATFORM_COMPONENT_PROPERTIES
public:
  explicit TNonVisualComponent(TComponent* AOwner);
  ~TNonVisualComponent() override;
};

}  // namespace platform
