// The main window's bottom dock: the option bar, whose controls after its
// caption label the tools build from their descriptions, and the grid bar,
// whose fields hold the grid's spacing and origin. Both stay hidden until a
// tool shows them.
#include "app/forms/main_form.h"

#include "components/docking/docktlbr.h"
#include "components/docking/dockwin.h"
#include "components/kit/spin_edit.h"
#include "platform/buttons.h"
#include "platform/stdctrls.h"

namespace pixmora {

namespace {

// The bar sorts its controls by their left edges when the form is loaded, so
// each one is placed after the one before.
void PlaceNext(platform::TControl* c, int& left) {
  c->SetLeft(left);
  left += c->Width();
}

platform::TLabel* BarLabel(TMainForm* form, docking::TToolbarEx* bar, int& left, const QString& name,
                           const QString& caption) {
  auto* label = new platform::TLabel(form);
  label->SetName(name);
  label->SetCaption(caption);
  label->SetLayout(platform::tlCenter);
  label->SetAutoSize(true);
  label->SetHeight(label->Height() + 1);
  PlaceNext(label, left);
  label->SetParent(bar);
  return label;
}

kit::TKitSpinEdit* GridField(TMainForm* form, docking::TToolbarEx* bar, int& left, const QString& name, int minimum,
                             int initial) {
  auto* edit = new kit::TKitSpinEdit(form);
  edit->SetName(name);
  edit->SetMinValue(minimum);
  edit->SetMaxValue(16384);
  edit->SetValue(initial);
  edit->SetAlignment(platform::taRightJustify);
  edit->SetTag(5);  // a number field: digits and the moving keys are its own
  edit->SetBounds(0, 0, 60, 21);
  PlaceNext(edit, left);
  edit->SetParent(bar);
  return edit;
}

platform::TSpeedButton* GridButton(TMainForm* form, docking::TToolbarEx* bar, int& left, const QString& name,
                                   const QString& caption, const QString& hint) {
  auto* button = new platform::TSpeedButton(form);
  button->SetName(name);
  button->SetCaption(caption);
  button->SetHint(hint);
  button->SetShowHint(true);
  button->SetTag(4096);  // experts only
  button->SetBounds(0, 0, button->fontMetrics().horizontalAdvance(QString(caption).remove(u'&')) + 14, 21);
  PlaceNext(button, left);
  button->SetParent(bar);
  return button;
}

}  // namespace

void TMainForm::BuildBottomBars() {
  OptionBar = new docking::TToolbarEx(this);
  OptionBar->SetName("OptionBar");
  OptionBar->SetCaption("Options");
  OptionBar->SetVisible(false);
  OptionBar->SetDockedTo(Dock);
  OptionBar->BeginUpdate();
  int left = 0;
  OptionBarLabel = BarLabel(this, OptionBar, left, "OptionBarLabel", {});
  OptionBar->EndUpdate();

  GridBar = new docking::TToolbarEx(this);
  GridBar->SetName("GridBar");
  GridBar->SetCaption("Grid");
  GridBar->SetVisible(false);
  GridBar->SetDockedTo(Dock);
  GridBar->SetDockRow(1);
  GridBar->BeginUpdate();
  left = 0;
  BarLabel(this, GridBar, left, "GridLabel", "Grid ");
  BarLabel(this, GridBar, left, "GridDxLabel", " Dx:")
      ->SetFocusControl(GridDx = GridField(this, GridBar, left, "GridDx", 1, 8));
  BarLabel(this, GridBar, left, "GridDyLabel", " Dy:")
      ->SetFocusControl(GridDy = GridField(this, GridBar, left, "GridDy", 1, 8));
  BarLabel(this, GridBar, left, "GridPxLabel", " Px:")
      ->SetFocusControl(GridPx = GridField(this, GridBar, left, "GridPx", 0, 0));
  BarLabel(this, GridBar, left, "GridPyLabel", " Py:")
      ->SetFocusControl(GridPy = GridField(this, GridBar, left, "GridPy", 0, 0));
  BrushSizeBtn = GridButton(this, GridBar, left, "BrushSizeBtn", "Br&ush Size", "Set Grid to Brush Size");
  GridOrigBtn = GridButton(this, GridBar, left, "GridOrigBtn", "&Set Origin", "Set Grid Origin");
  GridBar->EndUpdate();
}

}  // namespace pixmora
