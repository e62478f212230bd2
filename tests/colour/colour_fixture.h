// What the colour suites share: a tool link that records what the colour
// code asks of the tools, and hooks counting the brush updates.
#pragma once

#include <string>
#include <vector>

#include "app/services/tool_link.h"
#include "tools/colour/colour_hooks.h"

namespace colour_test {

struct RecordingTools : pixmora::TToolLink {
  std::vector<std::string> calls;
  pixmora::P_icon* selected = nullptr;
  int selectedVariant = -2;
  bool selectedHideFirst = false;
  RecordingTools() { previous = pixmora::SetToolLink(this); }
  ~RecordingTools() override { pixmora::SetToolLink(previous); }
  void UpdateToolFeedback(bool hide, bool show) override {
    std::string call = "UpdateToolFeedback ";
    call += hide ? '1' : '0';
    call += show ? '1' : '0';
    calls.push_back(call);
  }
  void SelectTool(pixmora::P_icon* tool, bool hideFirst, int variant) override {
    calls.push_back("SelectTool");
    selected = tool;
    selectedHideFirst = hideFirst;
    selectedVariant = variant;
  }
  pixmora::TToolLink* previous = nullptr;
};

// Installs fresh colour hooks for one test and puts the old ones back.
struct ScopedHooks {
  tools::TColourHooks saved = tools::ColourHooks();
  int brushUpdates = 0;
  ScopedHooks() {
    tools::ColourHooks() = tools::TColourHooks();
    tools::ColourHooks().UpdatePaintBrush = [this](bool) { ++brushUpdates; };
  }
  ~ScopedHooks() { tools::ColourHooks() = saved; }
};

}  // namespace colour_test
