// The filter and plug-in hosts as the shell reaches them (TFilterHostLink,
// app/services/tool_link.h). program/filter_wiring installs the one object
// at start-up; each host answers here as it lands.
#pragma once

#include "app/services/tool_link.h"

namespace filters {

class TFilterHosts : public pixmora::TFilterHostLink {
public:
  // A running component's messages: the handler acts on them only while a
  // component tool is current, else each answers 0.
  void ComponentMessage(platform::TMessage& Message) override;
  bool EndComponentRun(std::function<void()> then) override;
  // The menu commands the hosts own: File > Print, Color > Limit Colors,
  // Image > Formula Filter and File > Browse.
  void BindCommands(pixmora::TMainForm& mainForm) override;
  // The Photoshop-compatible filters (psfilter/).
  void NewAdobeFilterList() override;
  void ScanAdobePlugIns() override;
  const std::vector<std::string>* AdobeFailedFiles() const override;
  platform::TMenuItem* AdobeMenuItem() const override;
  void RemoveAdobeMenuItem() override;

  // The plug-in components: the scan, their names, their two tools.
  void ScanComponents() override;
  std::vector<std::string> ComponentNames() const override;
  std::vector<std::string> ComponentFolderNames() const override;
  std::string ComponentName(int variant) const override;
  bool IsComponentTool(const pixmora::P_icon* tool) const override;
  bool IsComponentBrushTool(const pixmora::P_icon* tool) const override;
  // The open parameter dialog re-reads its controls, the previews marked
  // stale.
  void ComponentParamsChanged() override;
  bool ComponentSwatchLabel(const platform::TComponent* swatch, QString& label) const override;
  // Without an item nothing opens.
  void BrowseEffects(platform::TComponent* folderItem) override;

  // The custom filter: its tool. Its last preview, and the component's,
  // go stale with the visible part. IsFilterTool: the custom filter's or
  // the Formula Filter's tool.
  pixmora::P_icon* CustomFilterTool() const override;
  bool IsFilterTool(const pixmora::P_icon* tool) const override;
  void MarkPreviewsStale() override;
};

}  // namespace filters
