// The part of the tool core's host that faces the shell rather than the
// tools' own view work: texts, message boxes, the main window, and the image
// windows as the filters reach them (their number, documents, the active
// view's place and repaint, its hot keys). The program's host (QtToolHost)
// builds on it; the filters' tests install it alone, so that the filters
// reach the shell as they do in the program.
#pragma once

#include "tools/core/tool_host.h"

namespace pixmora {

class ShellToolHost : public tools::ToolHost {
public:
  void SetToolbarsFloating(bool onMainWindowOnly) override;
  void EnableMainWindow(bool enable) override;
  void ActivateMainWindow() override;
  std::intptr_t SendToMainWindow(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::uint32_t PickColour(std::uint32_t pixel, const std::string& captionKey) override;
  void* MainWindowHandle() override;
  std::string LangText(const std::string& key) override;
  int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  int ImageWindowCount() override;
  int ActiveWindowNumber() override;
  UDBuffer* WindowDocument(int number) override;
  bool ActiveScrollArea(tools::ScreenRect& area) override;
  void ShowDocumentAgain() override;
  void InvalidateWholeView() override;
  void ApplyZoom() override;
  void HandKeyToImageWindow(std::uint16_t& key, unsigned shift) override;
  bool CaptionEndColours(std::int32_t& active, std::int32_t& inactive) override;
};

}  // namespace pixmora
