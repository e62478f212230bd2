#include "filters/components/component_gate.h"

#include <utility>

#include <QTimer>

#include "filters/components/component_messages.h"
#include "filters/components/component_module.h"

namespace filters {

namespace {

// Calls are never nested and only ever made on the program's thread.
TCompGate* calling = nullptr;

}  // namespace

TCompGate::TCompGate(TCompSession& session) : session_(session), life_(std::make_shared<TCompGate*>(this)) {}

TCompGate::~TCompGate() {
  if (calling == this) calling = nullptr;
  // Whoever still holds the guard finds the gate gone.
  *life_ = nullptr;
}

TCompGate* TCompGate::Alive(const std::weak_ptr<TCompGate*>& guard) {
  const std::shared_ptr<TCompGate*> gate = guard.lock();
  return gate ? *gate : nullptr;
}

TCompGate* TCompGate::Calling() { return calling; }

TCompGate::TFrame::TFrame(TCompGate& gate, TCallScope scope, TComponentModule* module)
    : gate_(gate), life_(gate.life_) {
  // A call's stop and leaving are its own; the last call's stay readable
  // until the next one begins.
  if (gate_.depth_++ == 0) {
    gate_.stopped_ = false;
    gate_.runStopped_ = false;
    gate_.stopTold_ = false;
    gate_.leaveCall_ = false;
    gate_.module_ = module;
  }
  gate_.scope_ = scope;
  calling = &gate_;
}

TCompGate::TFrame::~TFrame() {
  // The session ended under its own call: nothing of it is left to update.
  if (!Alive(life_)) {
    calling = nullptr;
    ReleaseRetiredPixels();
    return;
  }
  if (--gate_.depth_ > 0) return;
  calling = nullptr;
  gate_.scope_ = TCallScope::None;
  gate_.module_ = nullptr;
  // The pixels a PXCM_NEWIMAGE replaced: the component's Dst no longer
  // points to them.
  ReleaseRetiredPixels();
  gate_.PostDrain();
}

TCallResult TCompGate::Call(TComponentModule& module, std::int32_t command, void* data, TCallScope scope) {
  TCallResult result;
  if (calling || left_ || !module.Process()) return result;
  const std::weak_ptr<TCompGate*> life = life_;
  {
    const TFrame frame(*this, scope, &module);
    result.Fault = module.Send(command, data);
  }
  if (result.Fault.Kind == platform::TFault::Left) {
    result.End = TCallEnd::Left;
    if (Alive(life)) left_ = true;
  } else {
    result.End = result.Fault ? TCallEnd::Faulted : TCallEnd::Returned;
  }
  return result;
}

bool TCompGate::HeardFrom(const void* from, bool (*host)(const void*)) const {
  const TComponentModule* module = module_;
  if (depth_ == 0 || !module || !platform::InPluginCode(module->GuardId())) return false;
  return module->Contains(from) || (host && host(from));
}

bool TCompGate::TakeValues() {
  const bool queued = valuesQueued_;
  valuesQueued_ = false;
  return queued;
}

void TCompGate::QueueButton(std::int32_t parameter) { buttons_.push_back(parameter); }

bool TCompGate::Ask(TGateItem action) {
  if (Deaf()) return false;
  // One request waits; a later one takes its place.
  action_ = action;
  return true;
}

TGateItem TCompGate::Take(std::int32_t& parameter) {
  if (leaving_) {
    leaving_ = false;
    return TGateItem::Leave;
  }
  if (valuesQueued_) return TGateItem::Values;
  if (!buttons_.empty()) {
    parameter = buttons_.front();
    buttons_.pop_front();
    return TGateItem::Button;
  }
  const TGateItem action = action_;
  action_ = TGateItem::None;
  return action;
}

void TCompGate::Drop() {
  valuesQueued_ = false;
  buttons_.clear();
  action_ = TGateItem::None;
  if (depth_ > 0) stopped_ = true;
}

void TCompGate::Leave(std::function<void()> then) {
  Drop();
  leaving_ = true;
  then_ = std::move(then);
  if (depth_ == 0) PostDrain();
}

std::function<void()> TCompGate::TakeLeaving() { return std::exchange(then_, nullptr); }

void TCompGate::PostDrain() {
  if (drainPosted_ || (!leaving_ && !valuesQueued_ && buttons_.empty() && action_ == TGateItem::None)) return;
  drainPosted_ = true;
  QTimer::singleShot(0, [guard = Guard()] {
    TCompGate* gate = Alive(guard);
    if (!gate) return;
    gate->drainPosted_ = false;
    DrainGate(gate->session_);
  });
}

}  // namespace filters
