#include <gtest/gtest.h>

#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace align_test {

using namespace platform;

namespace {

TPanel* Aligned(TComponent* owner, QWidget* parent, TAlign align, QRect bounds) {
  auto* p = new TPanel(owner, parent);
  p->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  p->SetAlign(align);
  return p;
}

}  // namespace

TEST(Align, PlacesInTheClassLibraryOrderKeepingOwnSizes) {
  TForm form(nullptr);
  auto* box = new TPanel(&form, &form);
  box->SetBevelOuter(bvNone);
  box->SetBounds(0, 0, 200, 100);
  box->DisableAlign();
  // Made first but lower down: bars of one side go by their positions.
  TPanel* lowerTop = Aligned(&form, box, alTop, {0, 50, 10, 20});
  TPanel* upperTop = Aligned(&form, box, alTop, {0, 0, 10, 10});
  TPanel* client = Aligned(&form, box, alClient, {0, 0, 5, 5});
  TPanel* left = Aligned(&form, box, alLeft, {0, 0, 30, 5});
  TPanel* right = Aligned(&form, box, alRight, {0, 0, 25, 5});
  TPanel* bottom = Aligned(&form, box, alBottom, {0, 0, 5, 15});
  box->EnableAlign();

  EXPECT_EQ(upperTop->BoundsRect(), QRect(0, 0, 200, 10));
  EXPECT_EQ(lowerTop->BoundsRect(), QRect(0, 10, 200, 20));
  EXPECT_EQ(bottom->BoundsRect(), QRect(0, 85, 200, 15));
  EXPECT_EQ(left->BoundsRect(), QRect(0, 30, 30, 55));
  EXPECT_EQ(right->BoundsRect(), QRect(175, 30, 25, 55));
  EXPECT_EQ(client->BoundsRect(), QRect(30, 30, 145, 55));

  // A bar that sets its own height pushes the others.
  upperTop->SetHeight(20);
  EXPECT_EQ(upperTop->BoundsRect(), QRect(0, 0, 200, 20));
  EXPECT_EQ(lowerTop->Top(), 20);
  EXPECT_EQ(client->BoundsRect(), QRect(30, 40, 145, 45));
  // But not the size across its side.
  upperTop->SetWidth(50);
  EXPECT_EQ(upperTop->Width(), 200);

  // A hidden control gives its place away; shown again it takes it back.
  left->Hide();
  EXPECT_EQ(client->BoundsRect(), QRect(0, 40, 175, 45));
  left->Show();
  EXPECT_EQ(client->BoundsRect(), QRect(30, 40, 145, 45));

  // The container's new size reaches every aligned control.
  box->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(bottom->BoundsRect(), QRect(0, 185, 300, 15));
  EXPECT_EQ(client->BoundsRect(), QRect(30, 40, 245, 145));

  // Taking the alignment away leaves the control where it is.
  right->SetAlign(alNone);
  EXPECT_EQ(client->BoundsRect(), QRect(30, 40, 270, 145));

  // Freeing an aligned control realigns the rest.
  delete left;
  EXPECT_EQ(client->BoundsRect(), QRect(0, 40, 300, 145));
}

TEST(Align, PanelBevelsAndBordersNarrowTheClientArea) {
  TForm form(nullptr);
  auto* box = new TPanel(&form, &form);
  box->SetBounds(0, 0, 100, 60);
  box->SetBorderWidth(2);
  box->SetBevelInner(bvLowered);  // outer raised by default, width 1 each
  TPanel* client = Aligned(&form, box, alClient, {0, 0, 1, 1});
  EXPECT_EQ(client->BoundsRect(), QRect(4, 4, 92, 52));
  box->SetBorderStyle(bsSingle);
  EXPECT_EQ(client->BoundsRect(), QRect(6, 6, 88, 48));
}

TEST(Align, PlainQtParentsAreAlignedOnResize) {
  QWidget window;
  auto* holder = new QWidget(&window);
  holder->resize(120, 80);
  window.show();
  TLabel label(nullptr, holder);
  label.SetAutoSize(false);
  label.SetAlign(alBottom);
  label.SetHeight(10);
  EXPECT_EQ(label.BoundsRect(), QRect(0, 70, 120, 10));
  holder->resize(60, 50);  // a shown child gets its resize event at once
  EXPECT_EQ(label.BoundsRect(), QRect(0, 40, 60, 10));
}

TEST(Align, WaitsWhileTheFormLoads) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  form.BeginLoad();
  auto* bar = new TPanel(&form, &form);
  bar->SetBounds(7, 7, 10, 30);
  bar->SetAlign(alTop);
  EXPECT_EQ(bar->BoundsRect(), QRect(7, 7, 10, 30));
  form.EndLoad();
  EXPECT_EQ(bar->BoundsRect(), QRect(0, 0, 200, 30));
}

TEST(Align, DisableAlignDefersToTheOutermostEnable) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TPanel* a = Aligned(&form, &form, alLeft, {0, 0, 20, 1});
  form.DisableAlign();
  form.DisableAlign();
  TPanel* b = Aligned(&form, &form, alClient, {0, 0, 1, 1});
  form.EnableAlign();
  EXPECT_EQ(b->BoundsRect(), QRect(0, 0, 1, 1));
  form.EnableAlign();
  EXPECT_EQ(b->BoundsRect(), QRect(20, 0, 180, 100));
  EXPECT_EQ(a->Height(), 100);
}

}  // namespace align_test
