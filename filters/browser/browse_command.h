// File > Browse and a component folder's "Browse": the browser, modally,
// freed when it closes.
#pragma once

namespace platform {
class TComponent;
}
namespace pixmora {
class TMainForm;
}

namespace filters {

// The image browser between SuspendTool and ResumeTool.
void Browse1Click(platform::TComponent* Sender);
// The effect browser for a component folder's "Browse" item, which becomes
// the main window's BrowserItem; the caller suspends and resumes the tool
// around it. Any other item opens nothing.
void ShowEffectBrowser(platform::TComponent* folderItem);
// The Tag of the main window's BrowserItem: the table index the browsed
// folder's components count from; 0 without one.
int BrowserItemTag();
// Binds File > Browse to Browse1Click and offers it.
void BindBrowseCommand(pixmora::TMainForm& mainForm);

}  // namespace filters
