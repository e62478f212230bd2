/*
 * Links a component run to its table entry and its pictures, and tells which run is current. A
 * running tool's session comes first; the one set by SetRunningCompSession counts only when no
 * tool has one.
 */
#include "filters/components/component_session.h"

#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"

namespace filters {

std::int32_t ChosenComponent = 0;

namespace {

TCompSession* toolless = nullptr;

}  // namespace

TCompSession::TCompSession(TCompRunLink& runner, std::int32_t index) : Runner(runner) { CompParams.CompIndex = index; }

PXCDSTR& TCompSession::Entry() const {
  const int index = CompParams.CompIndex;
  return CompTable[std::size_t(index >= 0 && index < MaxComponents ? index : 0)];
}

const TParamRow& TCompSession::Row(int i) const { return Entry().Rows[std::size_t(i)]; }

// Both sizes come from source alone, and X2 and Y2 are inclusive: a 100 by 80 picture gives 99 and
// 79. The block only borrows the pixels, so both buffers must outlive its use.
void TCompSession::AimWholePicture(const rasteron::Buffer& source, const rasteron::Buffer& result, bool selMask) {
  PXCPARAMS& p = CompParams;
  p.Src = source.pixels;
  p.Dst = result.pixels;
  p.Width = source.Width();
  p.Height = source.Height();
  p.X1 = 0;
  p.Y1 = 0;
  p.X2 = p.Width - 1;
  p.Y2 = p.Height - 1;
  p.SelMask = selMask ? 1 : 0;
  p.Preview = 1;
  p.Final = 0;
}

TCompSession* RunningCompSession() {
  const P_px_component* tool = RunningComponentTool();
  return tool && tool->Session ? tool->Session : toolless;
}

TCompSession* SetRunningCompSession(TCompSession* session) {
  TCompSession* previous = toolless;
  toolless = session;
  return previous;
}

TSessionRef::TSessionRef(TCompSession& session) : gate_(session.Gate.Guard()) {}

// The reference does not keep the session alive, so ask again after anything that may end it.
TCompSession* TSessionRef::get() const {
  TCompGate* gate = TCompGate::Alive(gate_);
  return gate ? &gate->Session() : nullptr;
}

}  // namespace filters
