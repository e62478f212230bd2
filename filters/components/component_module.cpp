/*
 * Opens a plug-in library, copies its description out of it and calls its command entry under the
 * platform's fault guard. Load comes first: it finds the text and the entry, and every failure
 * after opening closes the module again. Send then passes commands to that entry and, depending on
 * the command, returns a fault or raises it.
 */
#include "filters/components/component_module.h"

#include <cstring>

#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

// A description longer than this is not a description.
constexpr std::size_t MaxDescLength = 64 * 1024;

struct TDescCall {
  PXCGETDESCPROC get;
  const char* text;
};

}  // namespace

EComponentFault::EComponentFault(std::string message, const platform::TFault& fault)
    : rasteron::Exception(std::move(message), fault.Text), Fault(fault) {}

bool TComponentModule::Load(const std::string& path) {
  reason_.clear();
  desc_.clear();
  process_ = nullptr;
  Unload();
  if (!module_.Open(path)) {
    reason_ = module_.Reason();
    return false;
  }
  const char* text = nullptr;
  // PXCDESC is an exported pointer, not the text itself: Data gives the variable's address, and
  // one read through it gives the text.
  if (auto* variable = static_cast<const char* const*>(module_.Data("PXCDESC"))) {
    text = *variable;
  } else if (auto get = module_.Function<PXCGETDESCPROC>("PXCGETDESC")) {
    TDescCall call{get, nullptr};
    if (const platform::TFault fault = platform::GuardedInto(module_.GuardId(), [&call] { call.text = call.get(); })) {
      reason_ = "PXCGETDESC failed: " + fault.Text;
      module_.Close();
      return false;
    }
    text = call.text;
  } else {
    reason_ = "no PXCDESC or PXCGETDESC";
    module_.Close();
    return false;
  }
  if (!platform::CopyForeignText(text, MaxDescLength, desc_)) {
    reason_ = "the description cannot be read";
    module_.Close();
    return false;
  }
  process_ = module_.Function<PXCPROCESSPROC>("PXCPROCESS");
  if (!process_) {
    reason_ = "no PXCPROCESS";
    module_.Close();
    return false;
  }
  return true;
}

std::string TComponentModule::Name() const {
  std::string name = DescValue(desc_, "Name");
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name; "/a/Comps/blur.pxc" gives "blur.pxc".
  if (name.empty()) name = Path().substr(Path().find_last_of('/') + 1);
  return name;
}

platform::TFault TComponentModule::Send(std::int32_t command, void* data) {
  if (!process_) return {platform::TFault::Exception, 0, Name(), "the component is not loaded"};
  // The component may keep the pointer for the call only; its copy dies after.
  unsigned char values[PXC_HOST_VALUES_SIZE];
  // The component works on the copy, so what it writes there does not reach the caller's block,
  // which must hold all PXC_HOST_VALUES_SIZE bytes.
  if (command == PXC_SETPARAMS && data) {
    std::memcpy(values, data, sizeof values);
    data = values;
  }
  const PXCPROCESSPROC process = process_;
  const platform::TFault fault = platform::GuardedInto(module_.GuardId(), [&] { process(data, command); });
  if (fault && (command == PXC_SETPARAMS || command == PXC_BUTTON || command == PXC_DONE))
    throw EComponentFault(FaultMessage(), fault);
  return fault;
}

std::string TComponentModule::FaultMessage() const {
  return tools::Host().LangText("ErrPXC") + " " + Name() + " " + tools::Host().LangText("ErrPXC2");
}

}  // namespace filters
