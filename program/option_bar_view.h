// The option bar model on the main window: the controls of a description
// built into its OptionBar after the caption label, the user's changes
// written back into the model, and the grid bar's fields kept equal to the
// model's grid numbers.
#pragma once

#include <QString>
#include <vector>

#include "tools/core/option_bar_model.h"

class QWidget;

namespace pixmora {

class TMainForm;

// One pixel more than the caption's width in the main window's label font;
// "&" marks an accelerator and takes no room.
int OptionTextWidth(const TMainForm& form, const QString& text);

class QtOptionBarView : public tools::OptionBarView {
public:
  QtOptionBarView(TMainForm& form, tools::OptionBarModel& model);
  ~QtOptionBarView() override;

  void Rebuild(const tools::OptionBarModel& model, int level) override;
  void ShowValue(const tools::OptionBarModel& model, int index) override;
  bool BarVisible() const override;
  void ShowBar(bool gridOn) override;
  void HideBar() override;
  void ShowGridBar(int level) override;
  void HideGridBar() override;
  void ShowGridValues() override;
  void ClearActiveControl() override;
  void FitHeight() override;

  // The control of an index, for tests; null for none.
  QWidget* ValueControl(int index) const;

private:
  void Clear();
  QWidget* Build(const tools::OptionControl& c);

  TMainForm& form_;
  tools::OptionBarModel& model_;
  std::vector<QWidget*> controls_;  // every control after the caption label
  std::vector<QWidget*> values_;    // by index
  bool showing_ = false;            // a value is being shown, not changed by the user
};

// Puts the view on the main window's bars and ties the grid bar's fields and
// buttons to the tools; start-up hides both bars as the first tool is not yet
// chosen.
void InstallOptionBar(TMainForm& form);

}  // namespace pixmora
