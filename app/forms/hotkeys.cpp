// The image windows' key dispatcher and its key map.
#include "app/forms/hotkeys.h"

#include <algorithm>
#include <functional>

#include <QAction>

#include "app/document/selection_outline.h"
#include "app/document/stroke_driver.h"
#include "app/document/tool_codes.h"
#include "app/forms/image_form.h"
#include "app/forms/image_form_mouse.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/colour_link.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/event_scroll_box.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/winmsg.h"

namespace pixmora {

using namespace platform;

namespace {

// The selection tools' add and subtract cursors in the screen's table.
constexpr TCursor crCrossPlus = -58, crCrossMinus = -57, crWandPlus = -48, crWandMinus = -47;
// How far a scrolling key moves the view.
constexpr int ScrollStep = 16;

THotKeyCommands defaultCommands;
THotKeyCommands* installedCommands = nullptr;
// The default object serves until another is installed. The installed pointer is only stored, so
// its object must live as long as it stays installed.
THotKeyCommands& Commands() { return installedCommands ? *installedCommands : defaultCommands; }

// The control of the main window that has its focus, or null.
TControl* MainFocusedControl() {
  if (!MainForm) return nullptr;
  // Qt remembers a window's focus widget even while the window is inactive, so a result here does
  // not mean that the main window is receiving keys.
  QWidget* focus = MainForm->focusWidget();
  if (!focus || focus == MainForm) return nullptr;
  TControl* control = ControlOf(focus);
  return control == MainForm ? nullptr : control;
}

bool FocusedControlOwns(int code) {
  // The active window is checked first, because a remembered focus in an inactive main window must
  // not hold keys back from the image.
  if (!MainForm || !MainForm->isActiveWindow()) return false;
  TControl* control = MainFocusedControl();
  // The low three bits of the control's Tag are its key class; with none of them set the control
  // takes no key.
  return control && KeyClassTakes(int(control->Tag()) & 7, code);
}

// The palette groups' keys; the first match takes the key.
bool ToolHotKey(int code) {
  TToolPalette* palette = MainForm ? MainForm->Palette.get() : nullptr;
  if (!palette) return false;
  TToolLink& tools = Tools();
  // LastToolGroup is the last valid index, not a count, hence the <=.
  for (int i = 0; i <= palette->LastToolGroup; ++i) {
    TToolGroup& g = palette->ToolGroups[std::size_t(i)];
    // The alternative key is tried before the group's own and is used up even when the group has
    // no alternative tool.
    if (g.altHotKey != 0 && code == g.altHotKey) {
      if (g.altTool) tools.SelectTool(g.altTool, true, -1);
      return true;
    }
    if (g.hotKey == 0 || code != g.hotKey) continue;
    // Pressed again outside a sequence: the group's next variant.
    if (palette->ToolVariants[std::size_t(g.current)].tool == tools.CurrentTool() && ToolContext().ClickStage == csNone)
      g.current = g.current + 1 < g.first + g.count ? g.current + 1 : g.first;
    // The variant may just have been advanced: with first 4 and count 3, repeated presses run 4,
    // 5, 6 and back to 4. A variant without a tool still uses up the key.
    if (P_icon* tool = palette->ToolVariants[std::size_t(g.current)].tool) tools.SelectTool(tool, true, g.current);
    return true;
  }
  return false;
}

// Alt with a digit of the main keyboard: window 1 .. 9, and 10 for 0.
bool WindowKey(int code) {
  const int vk = code & 0xFF;
  // Alt must be the only modifier, so Ctrl+Alt+3 is not a window key.
  if ((code & (hkShift | hkCtrl | hkAlt)) != hkAlt || vk < '0' || vk > '9') return false;
  const int n = vk == '0' ? 10 : vk - '0';
  // Alt+3 activates index 2. A number beyond the open windows, or that of the active one, does
  // nothing but still uses up the key.
  if (n <= ImgFormCount && ImgForms[std::size_t(n - 1)] != ImageForm) ActivateImageForm(n - 1);
  return true;
}

void TakeMainFocus() {
  // Focus goes to the form itself, which MainFocusedControl reports as no control, so the keys are
  // the image's again.
  if (MainFocusedControl()) MainForm->setFocus(Qt::OtherFocusReason);
}

void ZoomKey(int step, bool twice) {
  if (!MainForm) return;
  // Each step is checked against the limits on its own, so a double step from one below
  // ZoomHighest moves once and stops there.
  int position = MainForm->ZoomPosition();
  for (int i = 0; i < (twice ? 2 : 1); ++i)
    if (step > 0 ? position < ZoomHighest : position > ZoomLowest) position += step;
  MainForm->SetZoomPosition(position);
  if (CurImage && CurImage->Outline) ZoomSelectionOutline(*CurImage);
  ApplyZoom();
}

void EditKey(THotKeyCommand command) {
  // Cut, copy, paste and delete are dropped while a dialog or an option field owns the keys. Undo
  // does not pass through here.
  if (!DialogOwnsKeys()) Commands().Run(command);
}

}  // namespace

// Packs the key into the low byte with the modifier flags beside it: Ctrl+Shift+D becomes hkCtrl |
// hkShift | 'D', the form in which HotKeys writes its cases.
int KeyCode(std::uint16_t key, TShiftState shift) {
  int code = key & 0xFF;
  if (shift & ssShift) code |= hkShift;
  if (shift & ssCtrl) code |= hkCtrl;
  if (shift & ssAlt) code |= hkAlt;
  return code;
}

bool KeyClassTakes(int keyClass, int code) {
  const int vk = code & 0xFF, mods = code & (hkShift | hkCtrl | hkAlt);
  // This class takes modified keys as well, except those with Ctrl and Alt held together. The
  // classes below take only plain keys.
  if ((keyClass & kcAllKeys) && (mods & (hkCtrl | hkAlt)) != (hkCtrl | hkAlt)) return true;
  if (mods != 0) return false;
  if (keyClass & kcDigits) {
    if ((vk >= '0' && vk <= '9') || vk == VK_OEM_PERIOD || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) || vk == VK_ADD ||
        vk == VK_SUBTRACT)
      return true;
  }
  if (keyClass & kcNavigation) {
    switch (vk) {
      case VK_LEFT:
      case VK_RIGHT:
      case VK_BACK:
      case VK_HOME:
      case VK_END:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_CLEAR:
      case VK_DELETE: return true;
      default: break;
    }
  }
  return false;
}

// True when the current tool is a component, filter or text tool, or when a control of the main
// window has the focus. EditKey asks this before it runs an edit command on the image.
bool DialogOwnsKeys() {
  const P_icon* tool = Tools().CurrentTool();
  const TFilterHostLink& hosts = FilterHosts();
  if (tool && (hosts.IsComponentTool(tool) || hosts.IsComponentBrushTool(tool) || hosts.IsFilterTool(tool)))
    return true;
  return Tools().CurrentToolIsText() || MainFocusedControl() != nullptr;
}

void MakeShortcutsApplicationWide(TMainMenu* menu) {
  if (!menu) return;
  std::function<void(TMenuItem*)> walk = [&walk](TMenuItem* item) {
    // With this context a shortcut fires whichever of the program's windows is active, so menu
    // keys also work from an image window. The walk starts at the root item and covers every
    // submenu.
    item->Action()->setShortcutContext(Qt::ApplicationShortcut);
    for (int i = 0; i < item->Count(); ++i) walk(item->Items(i));
  };
  walk(menu->Items());
}

THotKeyCommands::~THotKeyCommands() = default;

void THotKeyCommands::Run(THotKeyCommand command) {
  if (!MainForm) return;
  // The Edit menu's handlers, whether or not the menu offers them now.
  auto click = [](TMenuItem* item) {
    // The item is passed as its own sender, as a real click would do. A missing item or one
    // without a handler is skipped.
    if (item && item->OnClick) item->OnClick(item);
  };
  switch (command) {
    case THotKeyCommand::Cut: return click(MainForm->Cut1);
    case THotKeyCommand::Copy: return click(MainForm->Copy1);
    case THotKeyCommand::Paste: return click(MainForm->Paste1);
    case THotKeyCommand::Delete: return click(MainForm->Delete1);
    case THotKeyCommand::Undo: return click(MainForm->Undo1);
    case THotKeyCommand::Help: return MainForm->HelpBtnClick(MainForm);
    case THotKeyCommand::EditDrawColor: return Colours().EditColor(MainForm->DrawCol);
    case THotKeyCommand::EditBackColor: return Colours().EditColor(MainForm->BackCol);
    // Many window managers take Alt+F4 themselves and close the window that
    // has the focus; the program only sees it where they let it through.
    case THotKeyCommand::CloseProgram: return PostMessage(MainForm, WM_CLOSE);
  }
}

// Passing null brings the default commands back. The previous pointer is returned for restoring
// later, and is null when the defaults were in use.
THotKeyCommands* SetHotKeyCommands(THotKeyCommands* commands) {
  THotKeyCommands* previous = installedCommands;
  installedCommands = commands;
  return previous;
}

// Modifier state and cursor are updated first, for every key. Then the key is offered in order to
// the tool groups, the window digits, the focused option field and the colour keys, and only what
// is left reaches the switch. Moving a step changes which meaning wins when a key has two.
void TImageForm::HotKeys(TComponent*, std::uint16_t& Key, TShiftState Shift) {
  const TShiftState toolShift = ToolShiftState(Shift);
  // The tools see the translated modifiers, while the key code below is built from the
  // untranslated Shift.
  ToolContext().MouseShift = static_cast<unsigned char>(toolShift.toInt());
  const int code = KeyCode(Key, Shift);
  if (toolShift & ssShift) Strokes().ArmShiftLock();
  // Ctrl adds to the selection, Alt (or Ctrl+Shift) takes from it: the
  // cursor says which.
  TToolLink& tools = Tools();
  if (!InstBrush && tools.CurrentToolIsSelection()) {
    const bool wand = tools.CurrentToolIsWand();
    if (toolShift & ssCtrl) ShowBuf->SetCursor(wand ? crWandPlus : crCrossPlus);
    else if (toolShift & ssAlt) ShowBuf->SetCursor(wand ? crWandMinus : crCrossMinus);
  }
  // Read before ToolHotKey runs, so that a change of tool cannot alter the answer.
  const bool owned = FocusedControlOwns(code);
  // A tool's key works even while an option field has the focus.
  bool consumed = ToolHotKey(code);
  // Tried second, so an Alt+digit assigned to a tool group never switches windows.
  if (!consumed) consumed = WindowKey(code);
  if (owned || consumed) return;
  if (ColourKey(code)) return;

  docking::TEventScrollBox* box = MaxSize;
  // Sets both positions, then calls the scroll handler directly so that the window follows the new
  // position.
  auto scrollTo = [this, box](int x, int y) {
    box->SetHorzPosition(x);
    box->SetVertPosition(y);
    MaxSizeScroll(box);
  };
  const int x = box->HorzPosition(), y = box->VertPosition();
  switch (code) {
    case VK_ESCAPE:
      // The first Escape only leaves the option field; with no field focused, Escape goes back to
      // the last tool.
      if (MainFocusedControl()) TakeMainFocus();
      else tools.ReselectLastTool(true);
      return;
    case VK_RETURN: return TakeMainFocus();
    case VK_LEFT: return scrollTo(x - ScrollStep, y);
    case VK_RIGHT: return scrollTo(x + ScrollStep, y);
    case VK_UP: return scrollTo(x, y - ScrollStep);
    case VK_DOWN: return scrollTo(x, y + ScrollStep);
    case VK_HOME: return scrollTo(0, y);
    // Asks for the full zoomed width: an 800 pixel wide image at zoom 0.5 gives 400.
    case VK_END: return scrollTo(int(ZoomFactor() * Doc.Width()), y);
    case VK_PRIOR: return scrollTo(x, 0);
    case VK_NEXT: return scrollTo(x, int(ZoomFactor() * Doc.Height()));
    case 'Z': return ToggleZoomToFit();
    case VK_ADD:
    // Shift doubles the step, and the masked flag serves as ZoomKey's bool.
    case hkShift | VK_ADD: return ZoomKey(+1, code & hkShift);
    case VK_SUBTRACT:
    case hkShift | VK_SUBTRACT: return ZoomKey(-1, code & hkShift);
    // The keypad's 5 arrives as VK_CLEAR when Num Lock is off, so both codes are listed.
    case VK_CLEAR:
    case VK_NUMPAD0 + 5: return tools.CycleBrushHandle();
    case VK_OEM_PERIOD: return tools.ResetBrush();
    // Key is a reference: setting it to zero tells the caller that the key has been used up.
    case VK_F1: Key = 0; return Commands().Run(THotKeyCommand::Help);
    case hkAlt | VK_MENU: Key = 0; return;
    // VK_F1 + 3 is F4.
    case hkAlt | (VK_F1 + 3): Key = 0; return Commands().Run(THotKeyCommand::CloseProgram);
    case hkCtrl | hkShift | 'D': return Commands().Run(THotKeyCommand::EditDrawColor);
    case hkCtrl | hkShift | 'B': return Commands().Run(THotKeyCommand::EditBackColor);
    case hkCtrl | VK_LEFT: return tools.CutResize(TToolLink::TCutResize::Narrower);
    case hkCtrl | VK_RIGHT: return tools.CutResize(TToolLink::TCutResize::Wider);
    case hkCtrl | VK_UP: return tools.CutResize(TToolLink::TCutResize::Lower);
    case hkCtrl | VK_DOWN: return tools.CutResize(TToolLink::TCutResize::Taller);
    case hkCtrl | VK_HOME: return tools.CutResize(TToolLink::TCutResize::Smaller);
    case hkCtrl | VK_NEXT: return tools.CutResize(TToolLink::TCutResize::Larger);
    case hkCtrl | 'X':
    case hkShift | VK_DELETE: return EditKey(THotKeyCommand::Cut);
    case hkCtrl | 'C':
    case hkCtrl | VK_INSERT: return EditKey(THotKeyCommand::Copy);
    case hkCtrl | 'V':
    case hkShift | VK_INSERT: return EditKey(THotKeyCommand::Paste);
    case hkCtrl | VK_DELETE: return EditKey(THotKeyCommand::Delete);
    // Runs without the DialogOwnsKeys test, so undo also works while an option field or a
    // component tool is in use.
    case hkCtrl | 'Z': return Commands().Run(THotKeyCommand::Undo);
    case hkCtrl | 'L': Clipping = !Clipping; return tools.SetupClipView();
    case hkCtrl | 'T':
      AntiAlias = !AntiAlias;
      if (MainForm) MainForm->ApplyAntiAliasSetting();
      return;
    default: return;
  }
}

namespace {
// The zoom ToggleZoomToFit left, for the run; 0 while there is none.
double zoomBeforeFit = 0;
}  // namespace

void ToggleZoomToFit() {
  TImageForm* window = ImageForm;
  // The image's width and height are divisors below, so a window without pixels is left alone.
  if (!window || !window->Doc.pixels) return;
  // The smaller ratio lets the whole image fit: a 1200 by 1000 image in a 600 by 400 view gives
  // 0.4, not 0.5. From zoom 1 the key goes to 0.4 and remembers 1; the next press returns to 1.
  const double fit = std::min(double(window->MaxSize->Height()) / window->Doc.Height(),
                              double(window->MaxSize->Width()) / window->Doc.Width());
  // The zoom steps take a factor up to 0.005 above it as fitting (see
  // SetZoomFactor): a fitted zoom must read as fitted, or the key could
  // never go back.
  if (ZoomFactor() > fit + 0.005) {
    zoomBeforeFit = ZoomFactor();
    SetZoomFactor(fit);
  } else if (zoomBeforeFit > 0) {
    // The remembered zoom is kept after going back and is shared by all image windows. When there
    // is none, an image that already fits keeps its zoom.
    SetZoomFactor(zoomBeforeFit);
  }
  ApplyZoom();
}

// Until the next fit, the key can then only shrink an image that is too large for its view.
void ForgetZoomToFit() { zoomBeforeFit = 0; }

void TImageForm::FormKeyUp(TComponent*, std::uint16_t&, TShiftState Shift) {
  // The driver gets the modifiers as they came, not passed through ToolShiftState as in HotKeys.
  Strokes().FormKeyUp(*strokeWindow_, Shift);
}

}  // namespace pixmora
