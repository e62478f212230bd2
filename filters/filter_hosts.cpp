/*
 * Passes the shell's requests on to the separate filter hosts. The object has no fields of its
 * own: answers come from the hosts' globals, the tool objects and the running component session.
 * That session can be absent, so the methods that use it test for it first.
 */
#include "filters/filter_hosts.h"

#include <utility>

#include "filters/browser/browse_command.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_messages.h"
#include "filters/components/component_scan.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "filters/convolution/custom_filter.h"
#include "filters/formula/ff_filter.h"
#include "filters/limit_colors/limit_colors_command.h"
#include "filters/print/print_command.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/adobe_scan.h"
#include "platform/menus.h"
#include "tools/core/tool_context.h"

namespace filters {

// The filters:: qualifier is needed here and in the like-named methods below: without it the name
// would find the member itself, which would call itself without end.
void TFilterHosts::ComponentMessage(platform::TMessage& Message) { filters::ComponentMessage(Message); }

bool TFilterHosts::EndComponentRun(std::function<void()> then) { return filters::EndComponentRun(std::move(then)); }

void TFilterHosts::BindCommands(pixmora::TMainForm& mainForm) {
  BindPrintCommand(mainForm);
  BindLimitColorsCommand(mainForm);
  BindFormulaFilterCommand(mainForm);
  BindBrowseCommand(mainForm);
}

void TFilterHosts::NewAdobeFilterList() { filters::NewAdobeFilterList(); }

void TFilterHosts::ScanAdobePlugIns() { filters::ScanAdobePlugIns(); }

// The caller only borrows the list; it stays owned by the global.
const std::vector<std::string>* TFilterHosts::AdobeFailedFiles() const { return filters::AdobeFailedFiles.get(); }

platform::TMenuItem* TFilterHosts::AdobeMenuItem() const { return AdobeMenu.data(); }

void TFilterHosts::RemoveAdobeMenuItem() { filters::RemoveAdobeMenuItem(); }

void TFilterHosts::ScanComponents() { filters::ScanComponents(); }

// Table order is the order of the Image menu's component items: a folder's
// files come before its sub-folders, and each folder's submenu follows
// the components above it.
std::vector<std::string> TFilterHosts::ComponentNames() const {
  // Name i belongs to CompTable[i], so neither sorting nor skipping entries is possible here
  // without breaking that match.
  std::vector<std::string> names;
  for (int i = 0; i < CompCount; ++i) names.push_back(TranslateCompName(CompTable[std::size_t(i)].Name));
  return names;
}

std::vector<std::string> TFilterHosts::ComponentFolderNames() const {
  std::vector<std::string> names;
  for (const std::string& folder : CompDirList) names.push_back(TranslateCompName(folder));
  return names;
}

std::string TFilterHosts::ComponentName(int variant) const { return ComponentGlyphName(variant); }

// Tools are recognised by address, so another object of the same class does not match, and null
// gives false.
bool TFilterHosts::IsComponentTool(const pixmora::P_icon* tool) const { return tool && tool == &component_tool; }

bool TFilterHosts::IsComponentBrushTool(const pixmora::P_icon* tool) const {
  return tool && tool == &component_brush_tool;
}

// The colour dialog and the shell reach the component only through the
// running session.
void TFilterHosts::ComponentParamsChanged() {
  TCompSession* session = RunningCompSession();
  if (!session || !session->CompForm) return;
  // The stale mark is set before the form reacts, so the form's handler already finds the session
  // stale. Without an open form neither step happens.
  session->MarkStale();
  session->CompForm->ParamsChanged(nullptr);
}

bool TFilterHosts::ComponentSwatchLabel(const platform::TComponent* swatch, QString& label) const {
  const TCompSession* session = RunningCompSession();
  // Without a session the result is false and label is left untouched.
  return session && filters::ComponentSwatchLabel(*session, swatch, label);
}

void TFilterHosts::BrowseEffects(platform::TComponent* folderItem) {
  if (!folderItem) return;
  // Cleared only once it is certain that the browser opens; a null item leaves the value as it
  // was.
  tools::Context().NextToolAfterCommand = nullptr;
  ShowEffectBrowser(folderItem);
}

pixmora::P_icon* TFilterHosts::CustomFilterTool() const { return &custom_filter_tool; }

bool TFilterHosts::IsFilterTool(const pixmora::P_icon* tool) const {
  return tool && (tool == &custom_filter_tool || tool == &ff_filter_tool);
}

void TFilterHosts::MarkPreviewsStale() {
  // Starts no run: it makes ResultStands() false, so the next Preview or OK filters again. Cleared
  // while a run pumps messages, it stays 0 even if the run finishes, because DialogPreview sets it
  // to 1 only before the run; DialogOk then leaves the dialog open.
  custom_filter_tool.ResultCurrent = 0;
  if (TCompSession* session = RunningCompSession()) session->MarkStale();
}

}  // namespace filters
