// The filter and plug-in hosts as the shell reaches them (TFilterHostLink,
// app/services/tool_link.h). program/filter_wiring installs the one object
// at start-up; each host answers here as it lands.
#pragma once

#include "app/services/tool_link.h"

namespace filters {

class TFilterHosts : public pixmora::TFilterHostLink {
public:
  // A running component's messages: the handler acts on them only while a
  // component tool is current; before that none is, so each answers 0.
  void ComponentMessage(platform::TMessage& Message) override;
  // The menu commands the hosts own: File > Print so far.
  void BindCommands(pixmora::TMainForm& mainForm) override;
  // The custom filter: its tool, whose last preview goes stale with the visible part.
  pixmora::P_icon* CustomFilterTool() const override;
  bool IsFilterTool(const pixmora::P_icon* tool) const override;
  void MarkPreviewsStale() override;
};

}  // namespace filters
