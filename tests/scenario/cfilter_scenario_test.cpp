// The custom filter in pixmora itself: the photograph opened, Image > Custom
// Filter, a 5 x 5 edge-detection kernel loaded through the file dialog,
// Preview (shot: the dialog over the edge-filtered image), OK, Edit > Undo
// (the photograph again; shot).
#include <vector>

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "components/kit/spin_edit.h"
#include "filters/convolution/cfilter_form.h"
#include "filters/convolution/convolution_rows.h"
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

namespace cfilter_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

TEST(CustomFilterScenario, AnEdgeKernelFromAFileIsPreviewedKeptAndUndone) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const QString kernel = QString::fromStdString(test_support::DataPath("convolution/edge5x5.acf"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    const pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    const std::vector<unsigned> before = Pixels(doc);
    // Zoomed in with the window fitted, so the picture shows around the dialog.
    pixmora::MainForm->Zoom->SetPosition(3);
    pixmora::ApplyZoom();
    pixmora::FitImageForm(pixmora::ImageForm);
    Scenario::Pump(200);
    ASSERT_TRUE(s.Trigger(QStringLiteral("CustomFilter1")));
    auto* form = static_cast<filters::TCFilterForm*>(s.WaitForWindow(QStringLiteral("CFilterForm")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), nullptr);
    // The load dialog, once shown, gets the fixture's name and is confirmed.
    QTimer::singleShot(0, [form, kernel] {
      platform::TOpenDialog* d = form->FilterLoadDlg;
      ASSERT_TRUE(Scenario::WaitUntil([d] { return d->ShownDialog() && d->ShownDialog()->isVisible(); }));
      d->SetSelFileName(kernel);
      d->Confirm();
      if (d->ShownDialog()) d->Cancel();
    });
    form->LoadBtn->Click();
    EXPECT_EQ(form->KernelCell(12), 24);
    EXPECT_EQ(form->KernelCell(0), -1);
    EXPECT_EQ(form->Divisor(), 1);

    s.Click(form->PreviewBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return !form->Running; }));
    // What the kernel makes of the photograph.
    filters::TKernelCells edge;
    edge.fill(-1);
    edge[12] = 24;
    filters::TConvolver conv(filters::PrepareWeights(edge, 1, 0), before.data(), doc.Width(), doc.Height(),
                             doc.Width());
    std::vector<unsigned> want(before.size());
    for (int y = 0; y < doc.Height(); ++y) conv.Row(y, 0, doc.Width() - 1, want.data() + y * doc.Width());
    EXPECT_EQ(Pixels(doc), want);
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("cfilter-preview")));

    s.Click(form->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("CFilterForm")).empty(); }));
    EXPECT_EQ(Pixels(doc), want);
    ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_EQ(Pixels(doc), before);
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("cfilter-undone")));
    EXPECT_TRUE(scenario.Boxes().empty());
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(scenario.ScriptRan());
}

}  // namespace

}  // namespace cfilter_scenario_test
