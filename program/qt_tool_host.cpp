/*
 * Carries out the tool core's requests on the Qt side: repaints, cursors and overlay lines go to
 * the active image window's view, button changes to the palette, and bar updates to the main
 * window's dock. The active window is looked up afresh on each request that needs it, so nothing
 * here holds a window between calls. Requests for the active view or a palette button do nothing
 * when there is none. Loading the tool cursors is a separate step that fills the screen's cursor
 * slots used by number elsewhere.
 */
#include "program/qt_tool_host.h"

#include <QCursor>
#include <QPixmap>

#include "app/document/stroke_driver.h"
#include "app/document/tool_codes.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/undo_form.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/lang.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "components/docking/dockwin.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "program/palette_wiring.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"

namespace pixmora {

TImageForm* ActiveImageWindow() { return ImageForm; }

namespace {
TBuffer* ActiveView() {
  TImageForm* w = ActiveImageWindow();
  return w ? w->ShowBuf : nullptr;
}
// Right and bottom are exclusive, while QRect's two-point constructor takes inclusive corners.
// Left 0 and right 10 therefore cover pixels 0 to 9, a width of 10.
QRect ViewRect(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
}  // namespace

void QtToolHost::SetSwatchColour(bool background, std::uint32_t pixel) {
  const tools::TColourHooks& hooks = tools::ColourHooks();
  platform::TShape* swatch = background ? hooks.BackCol : hooks.DrawCol;
  if (!swatch) return;  // before the palette bar's start-up step
  tools::SetSwatchColour(swatch, pixel);
  Colours().ColorsChanged();
}

void QtToolHost::SetStatusText(int panel, const std::string& text) {
  TImageForm* w = ActiveImageWindow();
  if (!w || !w->StatusBar) return;
  // A tool's hint waits while an operation's elapsed time is held there.
  if (panel == spToolHint && Progress().View() == w) {
    Progress().ShowStatusText(QString::fromStdString(text), 0);
    return;
  }
  if (platform::TStatusPanel* item = w->StatusBar->Panels()->Items(panel)) item->SetText(QString::fromStdString(text));
}

// The tools name a menu item by its English caption; a language file may
// have changed the caption, so the items are found by that name here.
void QtToolHost::CheckMenuItem(const std::string& name, bool checked) {
  if (!MainForm) return;
  platform::TMenuItem* item = nullptr;
  // Any other name leaves item null, and the call then changes nothing.
  if (name == "&Paint") item = MainForm->Paint1;
  else if (name == "&Color") item = MainForm->Color1;
  else if (name == "&Replace") item = MainForm->Replace1;
  if (item) item->SetChecked(checked);
}

void QtToolHost::InvalidateView(int left, int top, int right, int bottom) {
  if (TBuffer* view = ActiveView()) view->update(ViewRect(left, top, right, bottom));
}

// Unlike InvalidateView, whose update waits for the event loop and may be merged with others, this
// paints before it returns.
void QtToolHost::RepaintViewNow(int left, int top, int right, int bottom) {
  if (TBuffer* view = ActiveView()) view->repaint(ViewRect(left, top, right, bottom));
}

void QtToolHost::WarpPointer(int viewX, int viewY) {
  // Only a real X server moves the pointer; elsewhere this changes nothing.
  if (TBuffer* view = ActiveView()) QCursor::setPos(view->mapToGlobal(QPoint(viewX, viewY)));
}

void QtToolHost::OverlayXorLine(int x1, int y1, int x2, int y2) {
  TBuffer* view = ActiveView();
  QPainter* painter = view ? view->Canvas() : nullptr;
  if (!painter) return;  // only inside the view's paint
  painter->save();
  // XOR with white inverts the colour bits below, so drawing the same line a second time restores
  // the picture.
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Smoothed edges would blend partial colours, and a second pass would no longer cancel the
  // first.
  painter->setRenderHint(QPainter::Antialiasing, false);
  // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
  painter->setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 0));
  // A line whose ends coincide is drawn as a point, so that it still marks its one pixel.
  if (x1 == x2 && y1 == y2) painter->drawPoint(x1, y1);
  else painter->drawLine(x1, y1, x2, y2);
  painter->restore();
}

// Goes through every open image window, not just the active one.
void QtToolHost::SetViewCursors(int cursor) {
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->ShowBuf->SetCursor(cursor);
}

void QtToolHost::SetActiveViewCursor(int cursor) {
  if (TBuffer* view = ActiveView()) view->SetCursor(cursor);
}

void QtToolHost::BeginBarUpdate() {
  if (MainForm) MainForm->Dock->BeginUpdate();
}

void QtToolHost::EndBarUpdate() {
  if (!MainForm) return;
  // The dock's update ends before the toolbars are fitted, and each BeginBarUpdate needs this call
  // as its counterpart.
  MainForm->Dock->EndUpdate();
  MainForm->FitToolbars();
}

void QtToolHost::HideOptionBar(tools::P_icon* oldTool, tools::P_icon* newTool) {
  tools::HideOptionBar(oldTool, newTool);
}

void QtToolHost::ShowOptionBar(tools::P_icon* tool) { tools::ShowOptionBar(tool); }

void QtToolHost::NextClickStage() { Strokes().NextClickStage(); }

void QtToolHost::SetButtonGlyph(tools::ToolButton* button, int variant, bool) {
  // The palette draws the mark itself for every group with variants.
  docking::TToolbarButtonEx* b = PaletteButton(button);
  // A button found here also proves that MainForm and its Palette exist, since PaletteButton
  // checks both; the next line relies on that.
  if (!b) return;
  TToolPalette& palette = *MainForm->Palette;
  // The variant is an index into the palette's whole variant table, not a position within the
  // button's group.
  if (variant < 0 || variant >= palette.ToolVariantCount) return;
  palette.ShowToolVariant(b, palette.ToolVariants[std::size_t(variant)].tool, variant);
}

void QtToolHost::SetButtonHint(tools::ToolButton* button, const std::string& hint) {
  if (docking::TToolbarButtonEx* b = PaletteButton(button)) b->SetHint(QString::fromStdString(hint));
}

void QtToolHost::SetButtonDown(tools::ToolButton* button, bool down) {
  if (docking::TToolbarButtonEx* b = PaletteButton(button)) b->SetDown(down);
}

std::string QtToolHost::AppendHotKeyText(const std::string& hint, int hotKey) {
  QString text = QString::fromStdString(hint);
  // The qualifier reaches the shell's function, which the member of the same name hides. It edits
  // the text in place, hence the local copy.
  pixmora::AppendHotKeyText(text, hotKey);
  return text.toStdString();
}

void QtToolHost::CloseUndoForm() { pixmora::CloseUndoForm(); }
void QtToolHost::PauseActivityTimer(bool paused) { Shell().SetActivityTimer(!paused); }

// Hands out the present count and then advances it, so each call uses up a number even if the
// caller drops it.
int QtToolHost::NextUntitledNumber() { return UntitledCount++; }

void QtToolHost::UpdateCaption() {
  if (TImageForm* w = ActiveImageWindow()) w->UpdateCaption(0);
}

void LoadToolCursors() {
  for (int i = 0; i < tools::ToolCursorCount; ++i) {
    const auto data = platform::FindResourceData(platform::HInstance, platform::RT_CURSOR, tools::ToolCursorNames[i]);
    if (!data) continue;
    const auto icon = platform::IconFromResourceData(*data);
    if (!icon) continue;
    // The slot follows from the loop index, so a cursor skipped above does not shift the later
    // ones: the third name goes to FirstToolCursor + 2 in any case.
    platform::Screen()->SetCursors(tools::FirstToolCursor + i,
                                   QCursor(QPixmap::fromImage(icon->Image), icon->HotSpot.x(), icon->HotSpot.y()));
  }
}

}  // namespace pixmora
