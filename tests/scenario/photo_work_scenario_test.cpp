// One whole piece of work in pixmora, driven as a user drives it: the
// photograph opened; a pen stroke, a line, a filled ellipse, a flood fill, a
// spray burst and a text, each in a colour taken from the palette bar with
// the tool taken from the tool palette; a test component on a selection
// from the Image menu (slider, Preview, OK); the Formula Filter; a 3 x 3
// sharpen in the custom filter; Limit Colors to 64; then every step undone,
// each read back from its own spill file, and redone. The undo budget in
// memory is 0, so every step lives in a 0600 file of the private undo
// folder until it is undone. The result is saved through the save dialog in
// every writable format (the JPEG through the save optimiser) and read back
// by other programs (ImageMagick, netpbm's ilbmtoppm), printed stretched to
// the PDF printer, the ten files reopened and everything closed: the private
// undo folder is gone. Shots of each stage go to the shots folder.
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/commands/format_list.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_spill.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/open_plus.h"
#include "app/forms/palette_build.h"
#include "app/forms/save_plus.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/convolution/cfilter_form.h"
#include "filters/convolution/convolution_rows.h"
#include "filters/formula/ffact_form.h"
#include "filters/limit_colors/limit_colors.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "filters/print/print_form.h"
#include "filters/saveoptim/save_optim_form.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/extctrls.h"
#include "platform/radio_group.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/ticks.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/icon_panel.h"
#include "tools/colour/palette_bar.h"
#include "tools/core/tool_context.h"
#include "tools/text_form.h"
#include "tools/tool_table.h"

namespace photo_work_scenario_test {

using scenario::Colour;
using scenario::Mouse;
using scenario::Pixels;
using scenario::Repaint;
using scenario::Scenario;

namespace {

// The tool taken from its palette button: a click when the button shows it,
// else a press held until the variant panel opens and a click on its variant.
void ChooseTool(Scenario& s, platform::TManualTickSource& ticks, tools::P_icon* tool) {
  pixmora::TToolPalette& palette = *pixmora::MainForm->Palette;
  for (pixmora::TToolGroup& g : palette.ToolGroups) {
    if (!g.button) continue;
    for (int v = g.first; v < g.first + g.count; ++v) {
      if (palette.ToolVariants[std::size_t(v)].tool != tool) continue;
      const QPoint middle(pixmora::ToolButtonSize / 2, pixmora::ToolButtonSize / 2);
      if (g.current == v) {
        s.Click(g.button, middle);
      } else {
        QTest::mousePress(g.button, Qt::LeftButton, {}, middle);
        // The icon timer runs on the tick source: time moves on while held.
        ASSERT_TRUE(Scenario::WaitUntil([&ticks] {
          ticks.Advance(200);
          return tools::IconPanel && tools::IconPanel->isVisible();
        }));
        QTest::mouseRelease(g.button, Qt::LeftButton, {}, middle);
        s.Click(tools::IconPanel->IconPanelButtons[v - g.first], middle);
      }
      ASSERT_TRUE(Scenario::WaitUntil([tool] { return tools::Context().CurrentTool == tool; }));
      return;
    }
  }
  FAIL() << "no palette button holds the tool";
}

// The drawing colour taken from palette cell i with a left click.
unsigned ChooseColour(Scenario& s, int i) {
  auto* holder =
      pixmora::MainForm->PalettePanel->ClientWidget()->findChild<pixmora::TBuffer*>(QStringLiteral("PaletteHolder"));
  EXPECT_NE(holder, nullptr);
  if (!holder) return 0;
  const rasteron::Rect cell = tools::PaletteLayout(pixmora::Palette).Cell(i);
  s.Click(holder, QPoint(cell.left + cell.right + 1, cell.top + cell.bottom + 1));  // the bar is at zoom 2
  const unsigned colour = tools::PaletteColors[i] & 0xFFFFFF;
  EXPECT_EQ(tools::Context().DrawColor & 0xFFFFFF, colour);
  return colour;
}

std::vector<const pixmora::UndoEntry*> Steps(const pixmora::UndoEntry* list) {
  std::vector<const pixmora::UndoEntry*> out;
  for (; list; list = list->next) out.push_back(list);
  return out;
}

// The files of the private undo folders, with their modes.
std::vector<std::pair<std::string, unsigned>> SpillFiles() {
  std::vector<std::pair<std::string, unsigned>> out;
  for (const std::string& folder : pixmora::SpillFolders())
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      out.emplace_back(e.path().string(), unsigned(st.st_mode & 07777));
    }
  return out;
}

// A seeded generator in place of the spray's, so its burst is the same each run.
std::int32_t Seeded() {
  static std::uint32_t state = 12345;
  state = state * 1103515245u + 12345u;
  return std::int32_t(state >> 16 & 0x7FFF);
}

// The pixels another program reads from a file: its command writes a binary
// PPM to standard output. Empty when it fails.
std::vector<unsigned> ReadWith(const std::string& command, QSize& size) {
  std::vector<unsigned> out;
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::string data;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) data.append(chunk, n);
  ::pclose(pipe);
  // "P6", width, height, maximum, each after white space or comments, then one space.
  std::size_t at = 2;
  int fields[3] = {};
  if (data.compare(0, 2, "P6") != 0) return out;
  for (int& f : fields) {
    while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
      if (data[at] == '#')
        while (at < data.size() && data[at] != '\n') ++at;
      else ++at;
    }
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) f = f * 10 + (data[at++] - '0');
  }
  ++at;
  size = QSize(fields[0], fields[1]);
  if (fields[2] != 255 || data.size() < at + std::size_t(fields[0]) * std::size_t(fields[1]) * 3) return out;
  for (std::size_t i = 0; i < std::size_t(fields[0]) * std::size_t(fields[1]); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at + 3 * i);
    out.push_back(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
  }
  return out;
}

// What a command writes to its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char chunk[256];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    ::pclose(pipe);
  }
  return text;
}

double Psnr(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const double d = double(int(a[i] >> shift & 255) - int(b[i] >> shift & 255));
      sum += d * d;
    }
  const double mse = sum / double(a.size() * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Our own decoder's pixels of a file.
std::vector<unsigned> Decoded(const std::string& path, QSize& size) {
  rasteron::Buffer buf;
  std::vector<unsigned> out;
  if (!rasteron::GFXFile::Load(buf, path, nullptr, 0, nullptr)) return out;
  size = QSize(buf.Width(), buf.Height());
  for (int y = 0; y < buf.Height(); ++y)
    for (int x = 0; x < buf.Width(); ++x) out.push_back(*buf.PixelAt(x, y) & 0xFFFFFF);
  return out;
}

// How the save panel is set for a format before the name is confirmed.
struct SaveCase {
  const char* extension;
  std::function<void(pixmora::TSavePlus&)> panel;
};

// The save panel's Optimize button: the optimiser's first slot set to
// quality 90, previewed and accepted; the panel then shows JPEG at 90.
void OptimiseToJpeg90(Scenario& s, pixmora::TSavePlus& p) {
  ASSERT_TRUE(p.OptimizeBtn->isEnabled());
  // The optimiser is modal: found by polling, since a wait would hold the
  // click that opens it.
  bool came = false;
  QTimer poll;
  poll.setInterval(30);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!filters::SaveOptimForm || !filters::SaveOptimForm->isVisible()) return;
    poll.stop();
    came = true;
    filters::TSaveOptimForm& form = *filters::SaveOptimForm;
    EXPECT_EQ(form.CurrentSlot(), 0);
    form.QScbar->SetPosition(90);
    s.Click(form.PrevBtn, form.PrevBtn->rect().center());
    if (!Scenario::WaitUntil([&] { return form.SlotState(0) == filters::ssPreviewed; })) {
      ADD_FAILURE() << "slot 1 was not previewed";
      form.SetModalResult(platform::mrCancel);
      return;
    }
    s.Click(form.PrevBtn, form.PrevBtn->rect().center());
  });
  poll.start();
  s.Click(p.OptimizeBtn, p.OptimizeBtn->rect().center());
  ASSERT_TRUE(came);
  int jpeg = 0;
  pixmora::FindSaveFormat("a.jpg", &jpeg);
  EXPECT_EQ(p.SavePicDlg->SelFilterIndex(), jpeg);
  EXPECT_EQ(p.Quality->Position(), 90);
  EXPECT_EQ(p.QualityVal->Caption(), QStringLiteral("90"));
}

// File > Save As through the save dialog and its panel: the type chosen, the
// panel set, the name typed and confirmed.
void SaveThroughDialog(Scenario& s, const std::string& path, const SaveCase& c) {
  pixmora::TSavePlus& save = *pixmora::SavePlus;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (!Scenario::WaitUntil(
            [&] { return save.SavePicDlg->ShownDialog() && save.SavePicDlg->ShownDialog()->isVisible(); }))
      return;
    shown = true;
    int k = 0;
    pixmora::FindSaveFormat(path, &k);
    EXPECT_GT(k, 0) << path;
    save.SavePicDlg->SetSelFilterIndex(k);
    Scenario::Pump(20);
    if (c.panel) c.panel(save);
    save.SavePicDlg->SetSelFileName(QString::fromStdString(path));
    Scenario::Pump(20);
    save.SavePicDlg->Confirm();
    if (save.SavePicDlg->ShownDialog() && save.SavePicDlg->ShownDialog()->isVisible()) {
      ADD_FAILURE() << "the save dialog stayed for " << path;
      save.SavePicDlg->Cancel();
    }
  });
  EXPECT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
  EXPECT_TRUE(shown) << path;
}

// File > Open through the open dialog: the name typed and confirmed.
void OpenThroughDialog(Scenario& s, const std::string& path) {
  platform::TOpenDialog* dialog = pixmora::OpenPlus->CustomOpenDialog1;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (!Scenario::WaitUntil([&] { return dialog->ShownDialog() && dialog->ShownDialog()->isVisible(); })) return;
    shown = true;
    dialog->SetSelFileName(QString::fromStdString(path));
    Scenario::Pump(20);
    dialog->Confirm();
    if (dialog->ShownDialog() && dialog->ShownDialog()->isVisible()) {
      ADD_FAILURE() << "the open dialog stayed for " << path;
      dialog->Cancel();
    }
  });
  EXPECT_TRUE(s.Trigger(QStringLiteral("OpenImage")));
  EXPECT_TRUE(shown) << path;
}

TEST(PhotoWorkScenario, PaintFiltersUndoAndRedoThroughWhatAUserTouches) {
  scenario::CompsBesideProgram comps({{"dialog.pxc", "pxc_dialog.pxc"}, {"invert.pxc", "pxc_invert.pxc"}});
  test_support::TempDir undoDir;
  test_support::TempDir outDir;
  test_support::TempDir printDir;
  const QString pdf = QString::fromStdString(printDir / "work.pdf");
  filters::TPrintPlacement placement;
  platform::TManualTickSource ticks(1000);
  platform::TScopedTickSource tickScope(&ticks);
  const tools::SprayRandom oldRandom =
      tools::SetSprayRandom({Seeded, [] { return std::int32_t(Seeded() << 16 | Seeded()); }});
  Scenario scenario;
  scenario.Prepare = [&] {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true));
    reg.WriteString(QStringLiteral("UndoDir"), QString::fromStdString(undoDir.path() + "/"));
    reg.WriteInteger(QStringLiteral("UndoMem"), 0);
    reg.WriteInteger(QStringLiteral("UndoDisk"), 64 * 1024);
    reg.CloseKey();
  };
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    // 1. The photograph.
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TImageForm* window = pixmora::ImageForm;
    pixmora::UDBuffer& doc = window->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_EQ(doc.Height(), 138);
    EXPECT_EQ(pixmora::UndoMem, 0);
    const std::vector<unsigned> photograph = Pixels(doc);
    window->SetBounds(window->Left(), window->Top(), 600, 420);
    pixmora::MainForm->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("01-photograph")));

    // 2. Painting, each figure in a colour of its own from the palette bar.
    Mouse m;
    int steps = 0;
    const auto nextStep = [&](const char* what) {
      ticks.Advance(1000);
      // A selection drawn or cleared is a step of its own too.
      const int now = int(Steps(doc.UndoSteps).size());
      EXPECT_GT(now, steps) << what;
      steps = now;
    };
    unsigned colour = ChooseColour(s, 1);
    ChooseTool(s, ticks, &tools::pen_cont_tool);
    m.Stroke({{10, 10}, {30, 14}, {50, 20}, {70, 16}});
    EXPECT_EQ(Colour(30, 14), colour);
    nextStep("pen");

    colour = ChooseColour(s, 4);
    ChooseTool(s, ticks, &tools::line_tool);
    m.Clicks({{10, 128}, {200, 110}});
    EXPECT_EQ(Colour(10, 128), colour);
    nextStep("line");

    colour = ChooseColour(s, 2);
    ChooseTool(s, ticks, &tools::ellipsef_tool);
    m.Stroke({{150, 40}, {165, 50}, {175, 56}});
    EXPECT_EQ(Colour(150, 40), colour);
    nextStep("ellipse");

    colour = ChooseColour(s, 6);
    ChooseTool(s, ticks, &tools::fill_solid_tool);
    m.Clicks({{150, 40}});
    EXPECT_EQ(Colour(150, 40), colour);
    EXPECT_EQ(Colour(130, 40), colour);
    nextStep("fill");

    colour = ChooseColour(s, 3);
    ChooseTool(s, ticks, &tools::spray_tool);
    m.Clicks({{40, 80}});
    int sprayed = 0;
    for (int y = 50; y < 110; ++y)
      for (int x = 10; x < 70; ++x) sprayed += Colour(x, y) == colour;
    EXPECT_GT(sprayed, 5);
    nextStep("spray");

    colour = ChooseColour(s, 5);
    ChooseTool(s, ticks, &tools::text_tool);
    auto* text = static_cast<tools::TTextForm*>(s.WaitForWindow(QStringLiteral("TextForm")));
    ASSERT_NE(text, nullptr);
    s.Click(text->TextBox, {20, 20});
    s.Type(text->TextBox, QStringLiteral("Pixmora"));
    s.Click(text->OkBtn, {10, 10});
    Scenario::Pump(200);
    int ink = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) ink += Colour(x, y) == colour;
    EXPECT_GT(ink, 20);
    nextStep("text");
    ChooseTool(s, ticks, &tools::cut_box_tool);
    EXPECT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("TextForm")).empty(); }));
    Repaint();
    EXPECT_TRUE(s.Shoot(QStringLiteral("02-painted")));

    // 3. A rectangle selected, the test component run on it from the Image menu.
    m.Stroke({{20, 30}, {60, 50}, {100, 70}});
    ASSERT_TRUE(doc.Outline);
    ASSERT_TRUE(s.Trigger(QStringLiteral("All Types")));
    auto* comp = static_cast<filters::TCompForm*>(s.WaitForWindow(QStringLiteral("CompForm")));
    ASSERT_NE(comp, nullptr);
    comp->SetBounds(window->Left() + window->Width() + 8, window->Top(), comp->Width(), comp->Height());
    auto* slider = comp->findChild<platform::TScrollBar*>();
    ASSERT_NE(slider, nullptr);
    const int slidFrom = slider->Position();
    s.Click(slider, QPoint(slider->width() - 20, slider->height() / 2));
    EXPECT_GT(slider->Position(), slidFrom);
    const std::vector<unsigned> beforeComponent = scenario::Colours();
    s.Click(comp->PreviewBtn, QPoint(10, 10));
    Scenario::Pump(300);
    EXPECT_EQ(Colour(60, 50), ~beforeComponent[std::size_t(50 * 210 + 60)] & 0xFFFFFF);
    EXPECT_EQ(Colour(150, 100), beforeComponent[std::size_t(100 * 210 + 150)]);
    EXPECT_TRUE(s.Shoot(QStringLiteral("03-component-preview")));
    s.Click(comp->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("CompForm")).empty(); }));
    nextStep("component");

    // 4. The Formula Filter over the whole image (the selection dropped first).
    ASSERT_TRUE(s.Trigger(QStringLiteral("ClearSel1")));
    EXPECT_FALSE(doc.Outline);
    const std::vector<unsigned> beforeFormula = scenario::Colours();
    ASSERT_TRUE(s.Trigger(QStringLiteral("FormulaFilter1")));
    auto* ff = static_cast<filters::TFFactForm*>(s.WaitForWindow(QStringLiteral("FFactForm")));
    ASSERT_NE(ff, nullptr);
    ff->SetBounds(window->Left() + window->Width() + 8, window->Top(), ff->Width(), ff->Height());
    const std::pair<platform::TMemo*, QString> typed[] = {{ff->RedCh, QStringLiteral("255-r")},
                                                          {ff->GreenCh, QStringLiteral("g")},
                                                          {ff->BlueCh, QStringLiteral("(r+g+b)/3")}};
    for (const auto& [memo, expression] : typed) {
      s.Click(memo, QPoint(20, 10));
      memo->selectAll();
      s.Type(memo, expression);
      EXPECT_EQ(memo->Text(), expression);
    }
    s.Click(ff->PreviewBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return !ff->Running; }));
    std::vector<unsigned> formula = beforeFormula;
    for (unsigned& p : formula) {
      const unsigned r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      p = (255 - r) << 16 | g << 8 | (r + g + b) / 3;
    }
    EXPECT_EQ(scenario::Colours(), formula);
    Scenario::Pump(200);
    EXPECT_TRUE(s.Shoot(QStringLiteral("04-formula-filter")));
    s.Click(ff->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("FFactForm")).empty(); }));
    EXPECT_EQ(scenario::Colours(), formula);
    nextStep("formula");

    // 5. A 3 x 3 sharpen in the custom filter, then 64 colours, dithered.
    ASSERT_TRUE(s.Trigger(QStringLiteral("CustomFilter1")));
    auto* cf = static_cast<filters::TCFilterForm*>(s.WaitForWindow(QStringLiteral("CFilterForm")));
    ASSERT_NE(cf, nullptr);
    filters::TKernelCells sharpen{};
    for (int i : {7, 11, 13, 17}) sharpen[std::size_t(i)] = -1;
    sharpen[12] = 5;
    // The cells typed as a user would: the first clicked, the rest reached
    // with Tab; each opening starts with 1 in the nine middle cells.
    s.Click(cf->Cells[6], QPoint(5, 5));
    for (int i = 6; i <= 18; ++i) {
      platform::TEdit* cell = cf->Cells[std::size_t(i)];
      ASSERT_EQ(QApplication::focusWidget(), cell) << "cell " << i;
      cell->selectAll();
      if (sharpen[std::size_t(i)]) s.Type(cell, QString::number(sharpen[std::size_t(i)]));
      else s.Press(cell, Qt::Key_Delete);
      s.Press(cell, Qt::Key_Tab);
    }
    // Every opening starts with the divisor 9: 1 typed for the sharpen.
    s.Click(cf->DivFactor, QPoint(5, 5));
    cf->DivFactor->selectAll();
    s.Type(cf->DivFactor, QStringLiteral("1"));
    s.Click(cf->Bias, QPoint(5, 5));
    EXPECT_EQ(cf->Kernel(), sharpen);
    EXPECT_EQ(cf->Divisor(), 1);
    EXPECT_EQ(cf->BiasValue(), 0);
    Scenario::Pump(100);
    EXPECT_TRUE(s.Shoot(QStringLiteral("05-custom-filter")));
    const std::vector<unsigned> beforeSharpen = Pixels(doc);
    s.Click(cf->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("CFilterForm")).empty(); }));
    {
      filters::TConvolver conv(filters::PrepareWeights(sharpen, 1, 0), beforeSharpen.data(), doc.Width(), doc.Height(),
                               doc.Width());
      std::vector<unsigned> want(beforeSharpen.size());
      for (int y = 0; y < doc.Height(); ++y) conv.Row(y, 0, doc.Width() - 1, want.data() + y * doc.Width());
      EXPECT_EQ(Pixels(doc), want);
    }
    nextStep("custom filter");

    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("LimitColors1"))); },
                 [&](QWidget* dialog) {
                   auto* f = qobject_cast<filters::TLimitColorsForm*>(dialog);
                   ASSERT_NE(f, nullptr);
                   f->ColorLimit->setFocus();
                   f->ColorLimit->selectAll();
                   s.Type(f->ColorLimit, QStringLiteral("64"));
                   if (!f->DitherCB->Checked()) s.Click(f->DitherCB, QPoint(6, f->DitherCB->height() / 2));
                   platform::TRadioButton* put = f->Operation->Buttons(filters::loPutColors);
                   s.Click(put, QPoint(6, put->height() / 2));
                   EXPECT_EQ(f->ColorLimit->GetValue(), 64);
                   s.Click(f->OkBtn, QPoint(10, 10));
                 });
    std::set<unsigned> kept;
    for (unsigned p : scenario::Colours()) kept.insert(p);
    EXPECT_LE(kept.size(), 64u);
    EXPECT_GT(kept.size(), 32u);
    EXPECT_EQ(pixmora::Palette, 64);
    nextStep("limit colours");
    Repaint();
    EXPECT_TRUE(s.Shoot(QStringLiteral("06-limited")));

    // 6. Every step on disk in a file of its own, 0600; undone one by one,
    // each from its file, then redone.
    const std::vector<unsigned> worked = Pixels(doc);
    std::vector<const pixmora::UndoEntry*> undo = Steps(doc.UndoSteps);
    ASSERT_EQ(int(undo.size()), steps);
    std::set<std::string> stepFiles;
    for (const pixmora::UndoEntry* e : undo) {
      EXPECT_TRUE(e->onDisk) << e->name;
      stepFiles.insert(e->spillFile);
    }
    const auto files = SpillFiles();
    EXPECT_EQ(files.size(), std::size_t(steps));
    for (const auto& [path, mode] : files) {
      EXPECT_EQ(mode, 0600u) << path;
      EXPECT_EQ(stepFiles.count(path), 1u) << path;
    }
    for (int i = 0; i < steps; ++i) {
      const std::string file = doc.UndoSteps->spillFile;
      ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
      ticks.Advance(1000);
      EXPECT_FALSE(std::filesystem::exists(file)) << "step " << i;
      EXPECT_EQ(int(Steps(doc.UndoSteps).size()), steps - 1 - i);
      EXPECT_EQ(int(Steps(doc.RedoSteps).size()), i + 1);
    }
    EXPECT_EQ(Pixels(doc), photograph);
    Repaint();
    EXPECT_TRUE(s.Shoot(QStringLiteral("07-all-undone")));
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(s.Trigger(QStringLiteral("Redo1")));
    EXPECT_EQ(Pixels(doc), worked);
    EXPECT_EQ(int(Steps(doc.UndoSteps).size()), steps);

    // 7. Saved as every writable format through the save dialog.
    const std::vector<unsigned> work = scenario::Colours();
    const SaveCase cases[] = {
        {"frm", nullptr},
        {"pcx", nullptr},
        {"iff", nullptr},
        {"bmp", nullptr},
        // JPEG through the save optimiser: its first slot at quality 90,
        // previewed and accepted.
        {"jpg", [&s](pixmora::TSavePlus& p) { OptimiseToJpeg90(s, p); }},
        {"png", nullptr},
        {"wmf", nullptr},
        {"emf", nullptr},
        {"gif",
         [&s](pixmora::TSavePlus& p) {
           platform::TRadioButton* b8 = p.Button(pixmora::B8RB);
           s.Click(b8, QPoint(6, b8->height() / 2));
           if (!p.Dither->Checked()) s.Click(p.Dither, QPoint(6, p.Dither->height() / 2));
           EXPECT_TRUE(b8->Checked());
           EXPECT_TRUE(p.Dither->Checked());
         }},
        {"tga", nullptr},
    };
    std::vector<std::string> saved;
    for (const SaveCase& c : cases) {
      const std::string path = outDir / (std::string("work.") + c.extension);
      SaveThroughDialog(s, path, c);
      EXPECT_TRUE(std::filesystem::exists(path)) << path;
      saved.push_back(path);
    }
    // Nothing but the ten files in their folder.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(outDir.path())) left.push_back(e.path().string());
    EXPECT_EQ(left.size(), saved.size());

    // 8. Other programs read them.
    const QSize docSize(doc.Width(), doc.Height());
    for (const std::string& path : saved) {
      const std::string ext = path.substr(path.rfind('.') + 1);
      QSize size;
      if (ext == "iff") {
        EXPECT_EQ(ReadWith("ilbmtoppm '" + path + "'", size), work) << path;
      } else if (ext == "bmp" || ext == "pcx" || ext == "tga" || ext == "png") {
        EXPECT_EQ(ReadWith("convert '" + path + "' -depth 8 ppm:-", size), work) << path;
      } else if (ext == "jpg") {
        const std::vector<unsigned> read = ReadWith("convert '" + path + "' -depth 8 ppm:-", size);
        ASSERT_EQ(read.size(), work.size());
        EXPECT_GE(Psnr(read, work), 30.0);
        EXPECT_EQ(Output("identify -format %Q '" + path + "'"), "90");
      } else if (ext == "gif") {
        QSize ours;
        const std::vector<unsigned> decoded = Decoded(path, ours);
        EXPECT_EQ(ours, docSize);
        EXPECT_EQ(ReadWith("convert '" + path + "' -depth 8 ppm:-", size), decoded) << path;
      } else {
        continue;
      }
      EXPECT_EQ(size, docSize) << path;
    }

    // 9. Printed to the PDF printer, stretched to fit.
    ASSERT_TRUE(scenario::UsePdfPrinter(100, pdf));
    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("Print1"))); },
                 [&](QWidget* dialog) {
                   auto* f = qobject_cast<filters::TPrintForm*>(dialog);
                   ASSERT_NE(f, nullptr);
                   if (!f->Stretch2Fit->Checked()) s.Click(f->Stretch2Fit, QPoint(6, f->Stretch2Fit->height() / 2));
                   ASSERT_TRUE(f->Stretch2Fit->Checked());
                   placement = f->PrintPlacement;
                   s.Click(f->PrintBtn, QPoint(10, 10));
                 });
    EXPECT_EQ(scenario::Colours(), work);

    // 10. The ten files opened, shown cascaded, then everything closed.
    const int before = pixmora::ImgFormCount;
    for (const std::string& path : saved) OpenThroughDialog(s, path);
    ASSERT_EQ(pixmora::ImgFormCount, before + int(saved.size()));
    for (int i = 0; i < int(saved.size()); ++i) {
      const pixmora::UDBuffer& opened = pixmora::ImgForms[before + i]->Doc;
      const std::string& path = saved[std::size_t(i)];
      const std::string ext = path.substr(path.rfind('.') + 1);
      if (ext == "wmf" || ext == "emf") {
        // A metafile plays back at its recorded size, give or take a pixel.
        EXPECT_NEAR(opened.Width(), doc.Width(), 1) << path;
        EXPECT_NEAR(opened.Height(), doc.Height(), 1) << path;
        continue;
      }
      ASSERT_EQ(opened.Width(), doc.Width()) << path;
      ASSERT_EQ(opened.Height(), doc.Height()) << path;
      std::vector<unsigned> read;
      for (int y = 0; y < opened.Height(); ++y)
        for (int x = 0; x < opened.Width(); ++x) read.push_back(*opened.PixelAt(x, y) & 0xFFFFFF);
      if (ext == "jpg") {
        EXPECT_GE(Psnr(read, work), 30.0) << path;
      } else if (ext != "gif") {
        EXPECT_EQ(read, work) << path;
      }
    }
    ASSERT_TRUE(s.Trigger(QStringLiteral("Cascade1")));
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("09-reopened-cascaded")));
    EXPECT_TRUE(scenario.Boxes().empty());
    scenario.BoxAnswer = platform::IDNO;
    ASSERT_TRUE(s.Trigger(QStringLiteral("CloseAll1")));
    // Windows closed from inside the script go once their deferred deletion runs.
    ASSERT_TRUE(Scenario::WaitUntil([] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return pixmora::ImgFormCount == 0;
    }));
    std::set<QString> asked;
    for (const scenario::ShownBox& box : scenario.Boxes())
      EXPECT_TRUE(asked.insert(box.text).second) << box.text.toStdString();
    EXPECT_TRUE(pixmora::SpillFolders().empty());
  });
  tools::SetSprayRandom(oldRandom);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(scenario.ScriptRan());
  // The private undo folder went with the last step.
  EXPECT_TRUE(std::filesystem::is_empty(undoDir.path()));

  // The printed page: the picture across the printable width.
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: scripts/deps.sh installs it";
  const QString png = scenario.ShotDir() + QStringLiteral("/08-printed-page");
  const std::string command =
      "'" + pdftoppm.toStdString() + "' -r 50 -png -singlefile '" + pdf.toStdString() + "' '" + png.toStdString() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  const int middle = (placement.Top + placement.Height / 2) / 2;  // 100 dpi printed, 50 rendered
  int coloured = 0;
  for (int x = 0; x < page.width(); ++x) {
    const QRgb p = page.pixel(x, middle);
    coloured += !(qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245);
  }
  EXPECT_GT(coloured, page.width() * 9 / 10);
}

}  // namespace

}  // namespace photo_work_scenario_test
