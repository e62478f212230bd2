/*
 * Turns the option bar model into controls on the main window and carries values both ways.
 * Rebuild deletes the old controls and builds new ones from the description; their handlers pass
 * the user's changes to the model by index, and ShowValue brings a model value back to its
 * control. While code sets a value, showing_ is true, which keeps the option controls from
 * reporting it as the user's change. The grid bar's fields are fixed controls of the form, and
 * InstallOptionBar ties them straight to the model's Grid.
 */
#include "program/option_bar_view.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QScopedValueRollback>

#include "app/forms/main_form.h"
#include "app/services/preferences.h"
#include "components/docking/docktlbr.h"
#include "components/docking/dockwin.h"
#include "components/kit/spin_edit.h"
#include "platform/bitmaps.h"
#include "platform/buttons.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/resources.h"
#include "platform/stdctrls.h"
#include "program/tool_wiring.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/grid.h"

namespace pixmora {

using tools::OptionControl;
using tools::OptionKind;

namespace {

// The swatch keeps the platform's blue-green-red order.
platform::TColor SwapRB(std::uint32_t v) {
  // Swaps the lowest and the third byte and drops anything above them: 0x112233 becomes 0x332211.
  return platform::TColor(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Natural size and one pixel more height, with a gap after the text.
void FitLabel(const TMainForm& form, platform::TLabel* label, const QString& caption, int gap) {
  // Automatic sizing goes off first, so the label keeps the bounds set below, gap included.
  label->SetAutoSize(false);
  label->SetLayout(platform::tlCenter);
  label->SetCaption(caption);
  label->SetBounds(label->Left(), label->Top(), OptionTextWidth(form, caption) + gap,
                   QFontMetrics(label->font()).height() + 1);
}

// The level is kept in the high bits of a Tag, above TagLevelShift; the shift drops the lower
// bits.
int Level(int tag) { return tag >> tools::TagLevelShift; }

void ShowAtLevel(platform::TControl* c, int level) {
  // A Tag's level is the lowest at which the control appears: one with level 2 is hidden and
  // disabled at 1, and shown at 2 and above.
  const bool shown = level >= Level(int(c->Tag()));
  c->SetVisible(shown);
  c->SetEnabled(shown);
}

}  // namespace

int OptionTextWidth(const TMainForm& form, const QString& text) {
  QString plain = text;
  // A doubled "&&" stands for a real ampersand, so it is parked as \x01 while the single marks are
  // removed: "Cut && &Paste" is measured as "Cut & Paste".
  plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  return QFontMetrics(form.OptionBarLabel->font()).horizontalAdvance(plain) + 1;
}

QtOptionBarView::QtOptionBarView(TMainForm& form, tools::OptionBarModel& model) : form_(form), model_(model) {}

QtOptionBarView::~QtOptionBarView() {
  // The model is let go only if it still points here, so a view installed later keeps its place.
  // The controls are not deleted here, as they were made for the form, which may already be gone.
  if (model_.View == this) model_.View = nullptr;
}

QWidget* QtOptionBarView::ValueControl(int index) const {
  // An index in range can also give null, since a Text or a Separator has no value control.
  return index >= 0 && index < int(values_.size()) ? values_[index] : nullptr;
}

void QtOptionBarView::Clear() {
  // Each control is deleted once, through controls_; values_ holds some of the same pointers. The
  // deletion is immediate, so a rebuild must not start inside a handler of one of these controls.
  for (QWidget* w : controls_) delete w;
  controls_.clear();
  values_.clear();
}

// Adds the label, if any, and then the control itself to controls_, in that order. Returns the
// control that carries the value, or null for a Text or a Separator.
QWidget* QtOptionBarView::Build(const OptionControl& c) {
  docking::TToolbarEx* bar = form_.OptionBar;
  const int index = c.Index;
  const int tag = c.Tag;
  const QString hint = Q(c.Hint);
  // Whatever passes through here is listed in controls_, which is how Clear finds it and Rebuild
  // sets its visibility.
  auto own = [this, tag, &hint](auto* control) {
    control->SetTag(tag);
    control->SetHint(hint);
    control->SetShowHint(true);
    controls_.push_back(control);
    return control;
  };
  auto changed = [this, index](double value) {
    if (!showing_) model_.UserChanged(index, value);
  };
  // Looks the description up again by index when the field is left, because the reference c may
  // not outlive this call. An index the model no longer knows, or one without a handler, does
  // nothing.
  auto exited = [this, index] {
    if (const OptionControl* oc = model_.OptionControls(index); oc && oc->Handler) oc->Handler();
  };

  platform::TLabel* label = nullptr;
  if (c.HasLabel()) {
    label = own(new platform::TLabel(&form_));
    // Replaces the tag set by own with the level alone, so ShowAtLevel judges the label by
    // c.Level.
    label->SetTag(c.Level << tools::TagLevelShift);
    FitLabel(form_, label, Q(c.LabelCaption), 4);
    label->SetParent(bar);
  }

  QWidget* value = nullptr;
  switch (c.Kind) {
    case OptionKind::Button:
    case OptionKind::Picture: {
      auto* b = own(new platform::TSpeedButton(&form_));
      if (c.Kind == OptionKind::Button) {
        b->SetCaption(Q(c.Caption));
        b->SetBounds(0, 0, OptionTextWidth(form_, Q(c.Caption)) + 14, 21);
      } else {
        // Each picture button toggles on its own.
        b->SetGroupIndex(index + 1);
        // With a group to itself, the button can be let up again by a second click only if all may
        // be up. The group is index + 1 so that index 0 does not land in group 0, which means no
        // group.
        b->SetAllowAllUp(true);
        // A picture that is not found or cannot be read leaves the button without a glyph, but
        // with its usual size and handler.
        if (auto data = platform::FindResourceData(platform::HInstance, platform::RT_BITMAP, Q(c.Caption))) {
          QPixmap glyph;
          if (glyph.loadFromData(*data)) b->SetGlyph(glyph);
        }
        b->SetBounds(0, 0, 21, 21);
      }
      b->OnClick = [b, changed](platform::TComponent*) { changed(b->Down() ? 1 : 0); };
      b->SetParent(bar);
      value = b;
      break;
    }
    case OptionKind::Check: {
      auto* box = own(new platform::TCheckBox(&form_));
      box->SetCaption(Q(c.Caption));
      // Set before OnClick is assigned, so the starting state is not reported as a change.
      box->SetChecked(c.Value != 0);
      box->SetBounds(0, 0, OptionTextWidth(form_, Q(c.Caption)) + 20, 21);
      box->OnClick = [box, changed](platform::TComponent*) { changed(box->Checked() ? 1 : 0); };
      box->OnExit = [exited](platform::TComponent*) { exited(); };
      box->SetParent(bar);
      value = box;
      break;
    }
    case OptionKind::Float:
    case OptionKind::Int: {
      auto* edit = own(new kit::TKitSpinEdit(&form_));
      const bool decimal = c.Kind == OptionKind::Float;
      if (decimal) {
        edit->SetValueType(kit::vtFloat);
        edit->SetDecimal(c.Decimals);
      }
      // The limits and decimals come before the value, so it is shown in its own range and format.
      edit->SetMinValue(c.MinValue);
      edit->SetMaxValue(c.MaxValue);
      edit->SetAlignment(platform::taRightJustify);
      auto text = [&c, decimal](double v) {
        return decimal ? QString::number(v, 'f', c.Decimals) : QString::number(std::int64_t(v));
      };
      // Both limits are measured, as the smaller number can be the wider text: from -100 to 50,
      // "-100" decides the width. With two decimals a limit of 1 is measured as "1.00".
      const int width = std::max(OptionTextWidth(form_, text(c.MinValue)), OptionTextWidth(form_, text(c.MaxValue)));
      edit->SetBounds(0, 0, width + 30, 21);
      {
        const QScopedValueRollback quiet(showing_, true);
        edit->SetValue(c.Value);
      }
      edit->OnChange = [edit, changed](platform::TComponent*) { changed(double(edit->Value())); };
      edit->OnExit = [exited](platform::TComponent*) { exited(); };
      edit->SetParent(bar);
      value = edit;
      break;
    }
    case OptionKind::List: {
      auto* list = own(new platform::TComboBox(&form_));
      list->SetStyle(platform::csDropDownList);
      QStringList items;
      int widest = 0;
      for (const std::string& item : c.Items) {
        items << Q(item);
        widest = std::max(widest, OptionTextWidth(form_, Q(item)));
      }
      list->SetItems(items);
      // The index refers to the items, so they must be in place first; OnChange follows later, so
      // this choice is not reported.
      list->SetItemIndex(int(c.Value));
      list->SetBounds(0, 0, widest + 30, 21);
      list->OnChange = [list, changed](platform::TComponent*) { changed(list->ItemIndex()); };
      list->SetParent(bar);
      value = list;
      break;
    }
    case OptionKind::Colour: {
      auto* shape = own(new platform::TShape(&form_));
      shape->SetBounds(0, 0, 28, 20);
      // No handler is attached here: the shape shows the colour, and ShowValue repaints it.
      shape->Brush()->SetColor(SwapRB(std::uint32_t(c.Value)));
      shape->SetParent(bar);
      value = shape;
      break;
    }
    case OptionKind::Text: {
      auto* text = own(new platform::TLabel(&form_));
      // The value stays null for a Text, so ShowValue passes over it and its caption changes only
      // with a rebuild.
      text->SetCaption(Q(c.Caption));
      text->SetLayout(platform::tlCenter);
      text->SetAutoSize(true);
      text->SetHeight(text->Height() + 1);
      text->SetParent(bar);
      break;
    }
    case OptionKind::Separator: {
      auto* sep = new docking::TToolbarSepEx(&form_);
      sep->SetTag(tag);
      // The separator does not go through own, so it is listed by hand for Clear to delete.
      controls_.push_back(sep);
      sep->SetParentToolbar(bar);
      break;
    }
  }
  // Lets the accelerator in the label's caption move the focus to the control beside it.
  if (label && value) label->SetFocusControl(value);
  return value;
}

void QtOptionBarView::Rebuild(const tools::OptionBarModel& model, int level) {
  docking::TToolbarEx* bar = form_.OptionBar;
  // The whole exchange stands between BeginUpdate and EndUpdate, so the bar is not laid out for
  // each control deleted or added.
  bar->BeginUpdate();
  Clear();
  // The caption keeps a little room before the first control.
  FitLabel(form_, form_.OptionBarLabel, Q(model.Caption()), 8);
  // Sized before the loop, since controls are stored by index and not appended; entries without a
  // value control stay null.
  values_.assign(std::size_t(model.OptionControlCount()), nullptr);
  for (const OptionControl& c : model.Controls())
    if (QWidget* w = Build(c); w && c.Index >= 0) values_[std::size_t(c.Index)] = w;
  // Visibility is settled in a second pass over controls_, which takes in the labels as well as
  // the value controls.
  for (QWidget* w : controls_)
    if (auto* control = dynamic_cast<platform::TControl*>(w)) ShowAtLevel(control, level);
  bar->EndUpdate();
}

void QtOptionBarView::ShowValue(const tools::OptionBarModel& model, int index) {
  const OptionControl* c = model.OptionControls(index);
  QWidget* w = ValueControl(index);
  if (!c || !w) return;
  const QScopedValueRollback quiet(showing_, true);
  // Each cast relies on Build having made that very class for the kind, so the two switches must
  // be changed together.
  switch (c->Kind) {
    case OptionKind::Button:
    case OptionKind::Picture: static_cast<platform::TSpeedButton*>(w)->SetDown(c->Value != 0); break;
    case OptionKind::Check: static_cast<platform::TCheckBox*>(w)->SetChecked(c->Value != 0); break;
    case OptionKind::Float:
    case OptionKind::Int: static_cast<kit::TKitSpinEdit*>(w)->SetValue(c->Value); break;
    case OptionKind::List: static_cast<platform::TComboBox*>(w)->SetItemIndex(int(c->Value)); break;
    case OptionKind::Colour:
      static_cast<platform::TShape*>(w)->Brush()->SetColor(SwapRB(std::uint32_t(c->Value)));
      break;
    default: break;
  }
}

bool QtOptionBarView::BarVisible() const { return form_.OptionBar->Visible(); }

void QtOptionBarView::ShowBar(bool gridOn) {
  docking::TToolbarEx* bar = form_.OptionBar;
  bar->SetDockRow(0);
  bar->SetDockPos(0);
  bar->SetEnabled(true);
  bar->SetVisible(true);
  // The option bar takes row 0, so a grid bar in use moves to the row below.
  if (gridOn) form_.GridBar->SetDockRow(1);
}

void QtOptionBarView::HideBar() {
  docking::TToolbarEx* bar = form_.OptionBar;
  bar->SetVisible(false);
  bar->SetEnabled(false);
  // ShowBar enables just the bar again; the controls themselves stay disabled until Rebuild runs
  // ShowAtLevel on them.
  for (QWidget* w : controls_) w->setEnabled(false);
}

void QtOptionBarView::ShowGridBar(int level) {
  docking::TToolbarEx* bar = form_.GridBar;
  bar->SetDockRow(1);
  bar->SetEnabled(true);
  // Only these two buttons depend on the level in their Tag; the four number fields below are
  // enabled at every level.
  for (platform::TControl* c :
       {static_cast<platform::TControl*>(form_.BrushSizeBtn), static_cast<platform::TControl*>(form_.GridOrigBtn)})
    ShowAtLevel(c, level);
  for (QWidget* w : {static_cast<QWidget*>(form_.GridDx), static_cast<QWidget*>(form_.GridDy),
                     static_cast<QWidget*>(form_.GridPx), static_cast<QWidget*>(form_.GridPy)})
    w->setEnabled(true);
  // Arranged while the level's choice of buttons is already made and before the bar is made
  // visible.
  bar->ArrangeControls();
  bar->SetVisible(true);
}

void QtOptionBarView::HideGridBar() {
  form_.GridBar->SetVisible(false);
  form_.GridBar->SetEnabled(false);
}

void QtOptionBarView::ShowGridValues() {
  const QScopedValueRollback quiet(showing_, true);
  // This is a reference into the model, and a field's handler writes back just its own member, so
  // showing one number cannot disturb those still to come.
  const tools::GridValues& g = model_.Grid;
  form_.GridDx->SetValue(g.Dx);
  form_.GridDy->SetValue(g.Dy);
  form_.GridPx->SetValue(g.Px);
  form_.GridPy->SetValue(g.Py);
}

void QtOptionBarView::ClearActiveControl() {
  // Keys go to the main window's hot keys, not to an option field.
  if (QWidget* focus = QApplication::focusWidget(); focus && form_.isAncestorOf(focus)) focus->clearFocus();
  // isAncestorOf does not look across windows, so a bar floating in a window of its own is missed
  // by the test above and is asked here. The focus widget is fetched afresh, as the first step may
  // have cleared it.
  for (docking::TToolbarEx* bar : {form_.OptionBar, form_.GridBar})
    if (QWidget* focus = QApplication::focusWidget(); focus && bar->isAncestorOf(focus)) focus->clearFocus();
  form_.raise();
}

void QtOptionBarView::FitHeight() { form_.FitToolbars(); }

void InstallOptionBar(TMainForm& form) {
  tools::OptionBarModel& model = tools::Options();
  // The view lives as long as the window it builds into.
  auto* view = new QtOptionBarView(form, model);
  model.View = view;
  // By the time this signal comes the form's own destructor has run, so the view's destructor must
  // not use form_.
  QObject::connect(&form, &QObject::destroyed, [view] { delete view; });
  model.OptionBarLevel = -1;
  // The model starts from the numbers already in the fields, read before their handlers are
  // attached.
  model.Grid = {int(form.GridDx->Value()), int(form.GridDy->Value()), int(form.GridPx->Value()),
                int(form.GridPy->Value())};

  // One helper serves all four fields; the member pointer picks which number of Grid is written.
  // With a minimum of 1 a typed 0 is stored as 1, with a minimum of 0 it stays 0, and anything
  // above GridLimit is stored as GridLimit.
  auto field = [&model](kit::TKitSpinEdit* edit, int tools::GridValues::*member, int minimum) {
    edit->OnChange = [&model, edit, member, minimum](platform::TComponent*) {
      // Typed text out of range is kept to the range, as the field shows it.
      model.Grid.*member = std::clamp(int(edit->Value()), minimum, tools::GridLimit);
    };
  };
  field(form.GridDx, &tools::GridValues::Dx, 1);
  field(form.GridDy, &tools::GridValues::Dy, 1);
  field(form.GridPx, &tools::GridValues::Px, 0);
  field(form.GridPy, &tools::GridValues::Py, 0);
  form.BrushSizeBtn->OnClick = [](platform::TComponent*) { tools::SetGridDeltaFromBrush(); };
  form.GridOrigBtn->OnClick = [](platform::TComponent*) { tools::SetGridOrigin(); };
  form.OptionBar->SetVisible(false);
  form.GridBar->SetVisible(false);
}

}  // namespace pixmora
