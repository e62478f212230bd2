// Actions and their links on a plain control: what the control takes when the
// action is assigned, which later changes follow, and the end of the link.
#include <gtest/gtest.h>

#include "platform/actions.h"
#include "platform/stdctrls.h"

namespace actions_test {

using namespace platform;

namespace {

TEST(Actions, AControlFollowsOnlyWhileItsValueEqualsTheActions) {
  TLabel label(nullptr);
  TAction action(nullptr);
  action.SetCaption("Save");
  action.SetHint("Saves the image");
  label.SetAction(&action);
  EXPECT_EQ(label.Caption(), "Save");
  EXPECT_EQ(label.Hint(), "Saves the image");
  EXPECT_EQ(action.ClientCount(), 1);

  action.SetCaption("Save as");
  EXPECT_EQ(label.Caption(), "Save as");
  // The label's caption now differs from the action's "Save as", which ends the following for the
  // caption alone.
  label.SetCaption("Mine");
  action.SetCaption("Export");
  EXPECT_EQ(label.Caption(), "Mine");  // no longer linked
  // Each property is compared by itself: both sides were still enabled, so this change gets
  // through despite the different captions.
  action.SetEnabled(false);
  EXPECT_FALSE(label.Enabled());
}

TEST(Actions, ClickRunsTheActionWithoutAnOnClick) {
  TButton button(nullptr);
  TAction action(nullptr);
  int executed = 0, changes = 0;
  // Adds 1 only when the sender is the action itself, not the button that was clicked.
  action.OnExecute = [&](TComponent* sender) { executed += sender == &action; };
  action.OnChange = [&](TComponent*) { ++changes; };
  button.SetAction(&action);
  button.Click();
  EXPECT_EQ(executed, 1);
  int clicked = 0;
  button.OnClick = [&](TComponent*) { ++clicked; };
  // The button's own OnClick now runs in place of the action, so executed stays at 1.
  button.Click();
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(clicked, 1);
  action.SetChecked(true);
  // Setting the same value again is no change, so OnChange has run once in all.
  action.SetChecked(true);
  EXPECT_EQ(changes, 1);
}

TEST(Actions, AFreedActionLeavesItsControlsAndAFreedControlItsAction) {
  TAction action(nullptr);
  {
    TLabel label(nullptr);
    label.SetAction(&action);
    ASSERT_EQ(action.ClientCount(), 1);
  }
  EXPECT_EQ(action.ClientCount(), 0);
  TLabel label(nullptr);
  // Made on the heap so it can be freed while the label still points to it; the label must then
  // drop its pointer.
  auto* gone = new TAction(nullptr);
  label.SetAction(gone);
  delete gone;
  EXPECT_EQ(label.Action(), nullptr);
}

TEST(Actions, AssignTakesTheControlsProperties) {
  TLabel label(nullptr);
  label.SetCaption("Open");
  label.SetHint("Opens a file");
  label.SetVisible(false);
  TAction action(nullptr);
  // Values run the other way here, from the control into the action.
  action.Assign(&label);
  EXPECT_EQ(action.Caption(), "Open");
  EXPECT_EQ(action.Hint(), "Opens a file");
  EXPECT_FALSE(action.Visible());
}

}  // namespace

}  // namespace actions_test
