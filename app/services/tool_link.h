// How the shell reaches the painting tools without knowing them: the image
// windows, zoom and window switching call through TToolLink, and share the
// tool context (app/document/tool_state.h). The tool framework installs its
// side at start-up; until then (and in tests of the shell) the defaults
// answer as a program without tools, whose current tool is the idle tool.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/document/brush_command.h"
#include "app/document/tool_attributes.h"
#include "app/document/tool_state.h"
#include "imaging/gfxfile.h"
#include "platform/messages.h"
#include "platform/types.h"

// A tool object; only the tool framework sees inside.
namespace tools {
class P_icon;
}

namespace platform {
class TComponent;
class TMenuItem;
}  // namespace platform

namespace pixmora {

class TMainForm;
class UDBuffer;
using tools::P_icon;

class TToolLink {
public:
  virtual ~TToolLink();

  // Once at start-up, after the settings are read and before the first image
  // window opens: the tools' cursors and the first tool.
  virtual void StartUp() {}

  // The active image window, or its view (zoom, scroll positions, visible
  // size), changed: the tools take them up now. The shell calls it where
  // windows open, are activated and close, and where views zoom, scroll and
  // resize, so no entry of the tools has to ask which window is active.
  virtual void ActiveViewChanged() {}
  // Take input away from the current tool while a command or dialog works on
  // the image, and give it back. Suspension does not nest.
  virtual void SuspendTool() {}
  virtual void ResumeTool() {}
  // variant: the palette variant chosen, -1 to look it up.
  virtual void SelectTool(P_icon* /*tool*/, bool /*hideFirst*/, int /*variant*/) {}
  virtual void ReselectLastTool(bool /*hideFirst*/) {}
  // Points the tools' drawing view at the visible part of the active image
  // (with "Clipping"), else at the whole image.
  virtual void SetupClipView() {}

  virtual void ShowToolFeedback() {}
  virtual void HideToolFeedback() {}
  virtual void UpdateToolFeedback(bool /*hide*/, bool /*show*/) {}
  virtual void RepaintFeedback() {}
  // The current tool's click at ImageCursor and ClickStage; it may change the
  // stage or select another tool.
  virtual void Click() {}
  // Empties the dirty rectangle when a sequence ends.
  virtual void ResetDirtyRect() {}
  // The point on the grid nearest p; p itself while the grid is off.
  virtual QPoint SnapToGrid(QPoint p) const { return p; }

  virtual P_icon* CurrentTool() const { return nullptr; }
  virtual platform::TCursor CurrentToolCursor() const { return crToolCross; }
  virtual TToolAttributes CurrentToolAttributes() const { return {}; }
  // One of the five selection tools, whose view cursor Alt and Ctrl change.
  virtual bool CurrentToolIsSelection() const { return false; }
  // The brush colour mode for status panel 0: 'P' paint, 'C' colour, 'R' replace.
  virtual QChar BrushModeLetter() const { return QLatin1Char('P'); }

  // The current tool's Deactivate with no successor, at shut-down.
  virtual void DeactivateCurrentTool() {}
  // The image of a window that is going: when the tools work on it they
  // leave it while it still exists and go on in the active window.
  virtual void ImageClosing(UDBuffer* /*doc*/) {}
  // The user brush's record for saving it: hot spot, colour and transparent
  // colour, and whether the brush has colours of its own.
  virtual rasteron::GFXtra32 BrushExtra() const { return {}; }
  virtual bool BrushMulticolor() const { return true; }
  // Rebuilds PaintBrush from UserBrush for the colour mode.
  virtual void UpdatePaintBrush(bool /*useBackground*/) {}
  // A brush file is in UserBrush (transparent pixels marked, PaintBrush at
  // its size): it takes the file's hot spot and transparent colour, keeps
  // its own colours, and the disc pen paints with it.
  virtual void BrushLoaded(const rasteron::GFXtra32& /*extra*/) {}
  // "AntiAlias" changed: the text tool renders its preview again.
  virtual void AntiAliasChanged() {}
  // "InstBrush" changed: the selection tools take it up.
  virtual void ApplyInstantBrushOption() {}
  // Brush > Drop Shadow: the dialog, shown modally between the caller's
  // SuspendTool and ResumeTool.
  virtual void DropShadow() {}
  // The brush colour mode: 0 Paint, 1 Color, 2 Replace.
  virtual void SetBrushMode(int /*mode*/) {}
  // The Brush menu's commands (app/document/brush_command.h).
  using TBrushCommand = pixmora::TBrushCommand;
  virtual void BrushCommand(TBrushCommand /*command*/) {}
  // Brush > Handle: 0 centre, 1 left-top, 2 right-top, 3 right-bottom, 4
  // left-bottom, with the feedback hidden around the change.
  virtual void SetBrushHandle(int /*handle*/) {}
  // Brush > Save: PaintBrush becomes the pixels the brush file holds and
  // extra the record it carries; false when PaintBrush got no memory. The
  // caller rebuilds PaintBrush afterwards (UpdatePaintBrush).
  virtual bool PrepareBrushSave(rasteron::GFXtra32& extra);
  // The current tool's option bar taken down and built again (level or
  // language changed), and its Activate once more.
  virtual void HideOptionBar() {}
  virtual void ShowOptionBar() {}
  virtual void ActivateCurrentTool() {}

  // What the image windows' key commands ask of the tools and have them do.
  virtual bool CurrentToolIsWand() const { return false; }
  virtual bool CurrentToolIsText() const { return false; }
  virtual void CycleBrushHandle() {}
  virtual void ResetBrush() {}
  // The fixed-size selection's keys; each does nothing unless that tool is
  // current.
  enum class TCutResize { Narrower, Wider, Lower, Taller, Smaller, Larger };
  virtual void CutResize(TCutResize /*how*/) {}
};

// What the filter and plug-in hosts need to hear from the shell.
class TFilterHostLink {
public:
  virtual ~TFilterHostLink();
  // The visible part of the image changed under "Clipping": previews computed
  // over the old one must run again.
  virtual void MarkPreviewsStale() {}
  // The plug-in component tools: the one that runs a component on the image,
  // and the one every component palette variant selects.
  virtual bool IsComponentTool(const P_icon* /*tool*/) const { return false; }
  virtual bool IsComponentBrushTool(const P_icon* /*tool*/) const { return false; }
  // The Formula Filter and custom filter tools, whose dialogs take the
  // clipboard keys.
  virtual bool IsFilterTool(const P_icon* /*tool*/) const { return false; }
  // The translated name of the component whose glyph is this palette variant.
  virtual std::string ComponentName(int /*variant*/) const { return {}; }
  // The colours changed while a component tool is current: its dialog
  // re-reads its controls, its values marked so the next preview runs.
  virtual void ComponentParamsChanged() {}
  // The caption of the component parameter whose colour swatch this is, for
  // the colour dialog's title; false when it is none.
  virtual bool ComponentSwatchLabel(const platform::TComponent* /*swatch*/, QString& /*label*/) const { return false; }

  // The plug-in scans, each only while its setting is on; the defaults find
  // nothing. NewAdobeFilterList starts the filter list empty before a scan.
  virtual void ScanComponents() {}
  virtual void NewAdobeFilterList() {}
  virtual void ScanAdobePlugIns() {}
  // The base names of the filter plug-ins the last scan could not load;
  // null before the first scan.
  virtual const std::vector<std::string>* AdobeFailedFiles() const { return nullptr; }
  // Answers a running component's message (5493 .. 5501) in its Result.
  virtual void ComponentMessage(platform::TMessage& Message) { Message.Result = 0; }
  // The user closes something while a component runs on the image: the run
  // ends as Stop ends it, the component tool is left, then then is called.
  // False when no such run is in progress.
  virtual bool EndComponentRun(std::function<void()> /*then*/) { return false; }
  // The effect browser for a component folder's menu item (or none).
  virtual void BrowseEffects(platform::TComponent* /*folderItem*/) {}
  // Binds the main window's commands that open the filter dialogs (Formula
  // Filter, Custom Filter, Browse, Print); unbound they stay disabled.
  virtual void BindCommands(TMainForm& /*mainForm*/) {}
  // The custom filter's tool; null until the filter exists.
  virtual P_icon* CustomFilterTool() const { return nullptr; }
  // The Photoshop filters' item of the Image menu, or null; removing it
  // lets a scan build it anew.
  virtual platform::TMenuItem* AdobeMenuItem() const { return nullptr; }
  virtual void RemoveAdobeMenuItem() {}
  // The display names, in the current language, of the components in the
  // order of their Image menu items, and of the component folders.
  virtual std::vector<std::string> ComponentNames() const { return {}; }
  virtual std::vector<std::string> ComponentFolderNames() const { return {}; }
};

// The installed sides, or the defaults. Set returns the previous one (null
// for the default); the caller keeps ownership.
TToolLink& Tools();
TToolLink* SetToolLink(TToolLink* link);
TFilterHostLink& FilterHosts();
TFilterHostLink* SetFilterHostLink(TFilterHostLink* link);

// After the active view's zoom or visible part changed: re-aim the tools'
// drawing view; with clipping the filter previews are stale.
void VisiblePartChanged(bool clipping);

}  // namespace pixmora
