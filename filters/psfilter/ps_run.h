// One run of a Photoshop-compatible filter: load its plug-in, fill the
// record, send the selectors in order, move pixels between the 32-bit
// buffers and the filter's planar buffers, unload. The filter reads the
// source and writes the destination, never the source.
#pragma once

#include <cstdint>
#include <string>

#include "filters/psfilter/ps_host_state.h"
#include "imaging/base/exception.h"
#include "imaging/buffer.h"
#include "platform/fault_guard.h"

namespace filters {

// The record's sizes are 16-bit: larger images cannot be offered.
constexpr std::int32_t MaxFilterImageSide = 32767;

// What the run's result says.
enum TAdobeRunResult { arrFailed = -1, arrDone = 0, arrCancelled = 1 };

// A fault inside the filter (a signal in its code, an exception out of it),
// raised after the run's clean-up; the reason tells what happened.
class EFilterFault : public rasteron::Exception {
public:
  explicit EFilterFault(const platform::TFault& fault);
  const platform::TFault Fault;
  const char* ClassName() const noexcept override { return "EFilterFault"; }
};

struct TAdobeRunRequest {
  const rasteron::Buffer* source = nullptr;
  rasteron::Buffer* destination = nullptr;  // the same size; normally a copy of source
  std::string key;                          // the plug-in's path, "#", the entry point's name
  PSTestAbortProc abortProc = nullptr;
  PSProgressProc progressProc = nullptr;
  void* window = nullptr;
  std::uint32_t backColour = 0xFFFFFF, drawColour = 0;  // 0x00RRGGBB
  TPickColorProc pickColor = nullptr;
  const rasteron::Rect* rect = nullptr;  // inclusive; null: the whole image
  std::uint32_t maskBit = 0;             // 0: no selection
  bool interpolate = true;
  bool icm = false;
  const PSFixed* gamma = nullptr;           // red, green, blue, 16.16
  const std::int32_t* endPoints = nullptr;  // nine 2.30 values
};

// 0 success, 1 the filter reported the user's cancel, -1 anything else
// (no "#", a plug-in that does not load, no entry point, an image too
// large for the record, any other error of the filter). A fault inside the
// filter or an exception inside the host is raised again after the clean-up.
int RunAdobeFilter(const TAdobeRunRequest& request);

}  // namespace filters
