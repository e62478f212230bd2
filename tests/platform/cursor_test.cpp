// The controls' Cursor: a number of the screen's cursor table, shown on the
// control and its inner widgets, following later changes of that slot.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>

#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace cursor_test {

using namespace platform;

namespace {

// The shape a widget shows itself, or BitmapCursor when it sets none.
Qt::CursorShape Own(const QWidget* w) {
  return w->testAttribute(Qt::WA_SetCursor) ? w->cursor().shape() : Qt::BitmapCursor;
}

constexpr TCursor crPick = 7;

}  // namespace

TEST(ControlCursor, StandardAndOwnSlots) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  EXPECT_EQ(panel->Cursor(), crDefault);
  EXPECT_EQ(Own(panel), Qt::BitmapCursor);

  panel->SetCursor(crHandPoint);
  EXPECT_EQ(Own(panel), Qt::PointingHandCursor);

  Screen()->SetCursors(crPick, QCursor(Qt::CrossCursor));
  panel->setProperty("Cursor", crPick);
  EXPECT_EQ(panel->Cursor(), crPick);
  EXPECT_EQ(Own(panel), Qt::CrossCursor);
  // A new cursor in the slot reaches the control; an emptied slot is the arrow.
  Screen()->SetCursors(crPick, QCursor(Qt::SizeAllCursor));
  EXPECT_EQ(Own(panel), Qt::SizeAllCursor);
  Screen()->ClearCursor(crPick);
  EXPECT_EQ(Own(panel), Qt::ArrowCursor);

  // Back to the default: the parent's cursor shows through.
  form.SetCursor(crIBeam);
  panel->SetCursor(crDefault);
  EXPECT_EQ(Own(panel), Qt::BitmapCursor);
  EXPECT_EQ(panel->cursor().shape(), Qt::IBeamCursor);
}

TEST(ControlCursor, ReachesScrollAreaViewport) {
  TForm form(nullptr);
  auto* box = new TScrollBox(&form, &form);
  QWidget* viewport = box->viewport();
  box->SetCursor(crCross);
  EXPECT_EQ(Own(viewport), Qt::CrossCursor);
  box->SetCursor(crDefault);
  EXPECT_EQ(Own(viewport), Qt::BitmapCursor);

  // An edit's own I-beam stays unless a Cursor replaced it.
  auto* memo = new TMemo(&form, &form);
  const Qt::CursorShape before = Own(memo->viewport());
  memo->SetCursor(crDefault);
  EXPECT_EQ(Own(memo->viewport()), before);
}

}  // namespace cursor_test
