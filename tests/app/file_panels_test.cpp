// The image dialogs with panels, shown offscreen and driven through their
// widgets: the host's controls in the dialog and back, the events, the open
// panel's preview and facts, the recent folders, and the save panel's
// format controls.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/commands/file_commands.h"
#include "app/commands/file_io.h"
#include "app/commands/format_list.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/open_plus.h"
#include "app/forms/recent_folders.h"
#include "app/forms/save_plus.h"
#include "app/forms/view.h"
#include "components/kit/spin_edit.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/app/file_test_support.h"
#include "tests/support/data.h"
#include "tests/support/env.h"

namespace file_panels_test {

using namespace pixmora;
using platform::TComponent;

namespace {

// Runs `whileShown` once the dialog is up, then cancels it unless it closed.
void WhileShown(platform::TOpenDialog& dialog, std::function<void()> whileShown) {
  QTimer::singleShot(0, [&dialog, whileShown] {
    ASSERT_NE(dialog.ShownDialog(), nullptr);
    whileShown();
    dialog.Cancel();
  });
}

// Makes the file the list's current item once the folder is listed.
void SelectInList(QFileDialog* dialog, const std::string& path) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_TRUE(model && list);
  const QString file = QString::fromStdString(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(file).isValid(); }, 5000));
  list->setCurrentIndex(model->index(file));
}

QString NameBox(platform::TOpenDialog& d) { return d.SelFileName(); }

void WriteBmp(const std::string& path, int w, int h) {
  rasteron::Buffer b;
  shell_test::Pattern(b, w, h, 0);
  rasteron::GFXSaveParams p;
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, &p));
}

int WritableIndex(const char* name) {
  int k = 0;
  FindSaveFormat(name, &k);
  return k;
}

// A format's position in the whole format list.
int FormatPosition(const char* name) {
  rasteron::GFXFile* wanted = FindSaveFormat(name, nullptr);
  int i = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f && f != wanted; f = f->next) ++i;
  return i;
}

// A host form with a dialog of its own, as the panels are.
class Host : public platform::TForm {
public:
  Host() : TForm(nullptr) {
    SetClientWidth(300);
    SetClientHeight(80);
    shown = new platform::TButton(this, this);
    shown->SetBounds(10, 12, 80, 25);
    hidden = new platform::TLabel(this, this);
    hidden->SetCaption("later");
    hidden->SetBounds(120, 40, 60, 13);
    hidden->SetVisible(false);
    dialog = new TCustomOpenDialog(this);
  }
  platform::TButton* shown;
  platform::TLabel* hidden;
  TCustomOpenDialog* dialog;
};

TEST(FilePanelDialog, HostControlsMoveInAndBackAndFollowRefresh) {
  Host host;
  WhileShown(*host.dialog, [&] {
    QWidget* row = host.dialog->Hook.HookWindow;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(host.shown->parentWidget(), row);
    EXPECT_EQ(host.hidden->parentWidget(), row);
    EXPECT_EQ(host.shown->pos(), QPoint(10, 12));
    EXPECT_FALSE(host.hidden->isVisible());
    const int height = row->height();
    host.hidden->SetVisible(true);
    host.SetClientHeight(100);
    host.dialog->Hook.RefreshControls();
    EXPECT_TRUE(host.hidden->isVisible());
    EXPECT_EQ(row->height(), height + 20);
  });
  EXPECT_FALSE(host.dialog->Execute());
  EXPECT_EQ(host.shown->parentWidget(), host.ClientWidget());
  EXPECT_EQ(host.hidden->parentWidget(), host.ClientWidget());
  EXPECT_EQ(host.shown->pos(), QPoint(10, 12));
  EXPECT_EQ(host.hidden->pos(), QPoint(120, 40));
  EXPECT_EQ(host.dialog->Hook.HookWindow, nullptr);
}

TEST(FilePanelDialog, FolderChangeEmptiesTheNameWhenAskedAndSetSelFolderKeepsIt) {
  test_support::TempDir dir;
  QDir(QString::fromStdString(dir.path())).mkdir("one");
  QDir(QString::fromStdString(dir.path())).mkdir("two");
  for (bool clear : {true, false}) {
    Host host;
    host.dialog->Hook.ClearFileNameOnFolderChange = clear;
    host.dialog->SetInitialDir(QString::fromStdString(dir.path()));
    WhileShown(*host.dialog, [&] {
      host.dialog->SetSelFileName("x.png");
      host.dialog->ShownDialog()->setDirectory(QString::fromStdString(dir / "one"));
      EXPECT_EQ(NameBox(*host.dialog), clear ? "" : "x.png");
      host.dialog->SetSelFileName("y.png");
      host.dialog->Hook.SetSelFolder(QString::fromStdString(dir / "two"));
      EXPECT_EQ(host.dialog->ShownDialog()->directory().absolutePath(), QString::fromStdString(dir / "two"));
      EXPECT_EQ(NameBox(*host.dialog), clear ? "" : "y.png");
      EXPECT_TRUE(host.dialog->ShownDialog()->isVisible()) << "navigation never closes";
    });
    EXPECT_FALSE(host.dialog->Execute());
  }
}

TEST(FilePanelDialog, ConfirmationClosesAtOnceWithoutHandlerElseOnlyWhenItAccepts) {
  test_support::TempDir dir;
  shell_test::WriteText(dir / "a.txt", "a");
  struct Case {
    bool handler, accept, closes;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    Host host;
    int asked = 0;
    if (c.handler)
      host.dialog->Hook.OnFileOk = [&](TComponent* sender, bool& accept) {
        EXPECT_EQ(sender, host.dialog);
        EXPECT_FALSE(accept);
        ++asked;
        accept = c.accept;
      };
    host.dialog->SetInitialDir(QString::fromStdString(dir.path()));
    WhileShown(*host.dialog, [&] {
      host.dialog->SetSelFileName("a.txt");
      host.dialog->Confirm();
      EXPECT_EQ(host.dialog->Hook.SelectedPath, QString::fromStdString(dir / "a.txt"));
    });
    EXPECT_EQ(host.dialog->Execute(), c.closes);
    EXPECT_EQ(asked, c.handler ? 1 : 0);
  }
}

class OpenPanelTest : public testing::Test {
protected:
  void SetUp() override { OpenPreviewValid = 0; }
  void TearDown() override {
    panel.PreviewBuf->SetBuffer(nullptr);
    OpenPreviewImage.Free();
    OpenPreviewView.Free();
    OpenPreviewValid = 0;
  }
  // The selection as the dialog reports it.
  void Select(const std::string& path) {
    panel.CustomOpenDialog1->Hook.SelectedPath = QString::fromStdString(path);
    panel.LoadPreview(panel.CustomOpenDialog1);
  }
  test_support::SettingsFolder settings;
  test_support::TempDir dir;
  TOpenPlus panel{nullptr};
};

TEST_F(OpenPanelTest, PreviewIsScaledIntoItsAreaAndCentred) {
  const struct {
    int w, h;
    QRect bounds;
  } cases[] = {
      {480, 180, {4, 97, 240, 90}},
      {90, 360, {101, 52, 45, 180}},
      {960, 1, {4, 141, 240, 1}},
      {1000, 100, {4, 130, 239, 23}},  // single precision loses a pixel
  };
  for (const auto& c : cases) {
    const std::string path = dir / ("p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".bmp");
    WriteBmp(path, c.w, c.h);
    Select(path);
    EXPECT_EQ(panel.PreviewBuf->BoundsRect(), c.bounds) << c.w << " x " << c.h;
    EXPECT_EQ(OpenPreviewValid, 1);
    EXPECT_EQ(OpenPreviewPath, FullFileName(path));
    EXPECT_EQ(OpenPreviewView.Width(), c.bounds.width());
    EXPECT_EQ(panel.PicSize->Caption().toStdString(),
              "Size: " + std::to_string(c.w) + "x" + std::to_string(c.h) + " Pixels");
  }
}

TEST_F(OpenPanelTest, MultiImageFilePreviewsTheChosenImage) {
  const std::string gif = test_support::DataPath("gif/gs_O3.gif");
  Select(gif);
  EXPECT_EQ(panel.ImgNum->Max(), 4);
  EXPECT_TRUE(panel.ImgNum->Enabled());
  EXPECT_EQ(panel.ImgNumLab->Caption(), "Image 1");
  panel.ImgNum->SetPosition(2);
  EXPECT_EQ(panel.PreviewImageNumber, 2);
  EXPECT_EQ(panel.ImgNumLab->Caption(), "Image 3");
  EXPECT_EQ(OpenPreviewNumber, 2);
  rasteron::Buffer third;
  rasteron::GFXFileDesc desc;
  ASSERT_TRUE(rasteron::GFXFile::Load(third, gif, nullptr, 2, &desc));
  EXPECT_TRUE(shell_test::SamePixels(OpenPreviewImage, third));
  rasteron::Buffer first;
  ASSERT_TRUE(rasteron::GFXFile::Load(first, gif, nullptr, 0, &desc));
  EXPECT_FALSE(shell_test::SamePixels(OpenPreviewImage, first)) << "the frames differ";

  // A single image: the scroll bar goes back to one position and off.
  const std::string one = dir / "one.bmp";
  WriteBmp(one, 8, 8);
  Select(one);
  EXPECT_EQ(panel.ImgNum->Max(), 0);
  EXPECT_FALSE(panel.ImgNum->Enabled());
  EXPECT_EQ(panel.PreviewImageNumber, 0);
}

TEST_F(OpenPanelTest, ShowPreviewHidesAndDecodesAgain) {
  const std::string path = dir / "a.bmp";
  WriteBmp(path, 48, 36);
  Select(path);
  ASSERT_GT(panel.PreviewBuf->Width(), 0);
  panel.ShowPreview->SetChecked(false);
  EXPECT_EQ(panel.PreviewBuf->Width(), 0);
  OpenPreviewImage.Free();
  OpenPreviewValid = 0;
  panel.ShowPreview->SetChecked(true);
  EXPECT_EQ(OpenPreviewValid, 1);
  EXPECT_NE(OpenPreviewImage.pixels, nullptr);
  EXPECT_EQ(panel.PreviewBuf->Width(), 240);
}

TEST_F(OpenPanelTest, UnknownFileClearsTheFacts) {
  const std::string image = dir / "a.bmp", text = dir / "a.txt";
  WriteBmp(image, 10, 10);
  shell_test::WriteText(text, "no picture");
  Select(image);
  EXPECT_FALSE(panel.PicBytes->Caption().isEmpty());
  EXPECT_TRUE(panel.PicMod->Caption().startsWith("Date: "));
  Select(text);
  for (platform::TLabel* l : {panel.PicSize, panel.PicColor, panel.PicBPP, panel.PicBPC, panel.PicBytes, panel.PicMod})
    EXPECT_TRUE(l->Caption().isEmpty());
  EXPECT_EQ(OpenPreviewValid, 0);
  EXPECT_EQ(panel.PreviewBuf->Width(), 0);
}

// A file the library recognises but cannot decode keeps the facts of its
// test, and the last file's picture goes: nothing stands beside the labels
// that is not this file's.
TEST_F(OpenPanelTest, ARecognisedFileWithoutPixelsClearsThePreview) {
  const std::string good = dir / "good.bmp", bad = dir / "bad.bmp";
  WriteBmp(good, 48, 36);
  WriteBmp(bad, 20, 10);
  {
    // A sound header naming 60000 x 60000 pixels: recognised, but no memory
    // for its pixels.
    std::fstream f(bad, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(18);
    const char size[8] = {char(0x60), char(0xEA), 0, 0, char(0x60), char(0xEA), 0, 0};
    f.write(size, 8);
  }
  Select(good);
  ASSERT_EQ(panel.PreviewBuf->Width(), 240);
  Select(bad);
  EXPECT_TRUE(panel.PicSize->Caption().startsWith("Size: 60000x60000")) << panel.PicSize->Caption().toStdString();
  EXPECT_EQ(OpenPreviewValid, 0);
  EXPECT_EQ(panel.PreviewBuf->Width(), 0);
  EXPECT_EQ(panel.PreviewBuf->GetBuffer(), nullptr);
}

TEST_F(OpenPanelTest, ASecondShowingDecodesTheSameFileAgain) {
  const std::string path = dir / "a.bmp";
  WriteBmp(path, 30, 20);
  Select(path);
  ASSERT_EQ(OpenPreviewValid, 1);
  // The open command was cancelled: the decoded image went.
  OpenPreviewImage.Free();
  OpenPreviewValid = 0;
  panel.InitialDir = dir.path();
  WhileShown(*panel.CustomOpenDialog1, [&] {
    SelectInList(panel.CustomOpenDialog1->ShownDialog(), path);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenPreviewValid == 1; }, 5000));
  });
  EXPECT_FALSE(panel.Execute());
  EXPECT_NE(OpenPreviewImage.pixels, nullptr);
}

TEST_F(OpenPanelTest, SetAsDefaultTakesAFormatButNotAllImages) {
  const int defFileExt = DefFileExt;
  std::string filter;
  const int all = BuildFormatFilter(filter, false);
  panel.TOpenImageDialog::Filter = filter;
  panel.FilterIndex = all;
  DefFileExt = 5;
  WhileShown(*panel.CustomOpenDialog1, [&] {
    QTest::mouseClick(panel.SetAsDefault, Qt::LeftButton);
    EXPECT_EQ(DefFileExt, 5);
    panel.CustomOpenDialog1->SetSelFilterIndex(2);
    QTest::mouseClick(panel.SetAsDefault, Qt::LeftButton);
    EXPECT_EQ(DefFileExt, 1);
  });
  panel.Execute();
  DefFileExt = defFileExt;
}

TEST(RecentFolders, NewestFirstAtMostEightCaseKeptAndStored) {
  test_support::SettingsFolder settings;
  const QString key = "Software\\Dorvain\\PX\\OF Items";
  platform::TComboBox list(nullptr);
  for (int i = 0; i < 9; ++i) AddRecentFolder(list, QStringLiteral("/pics/Folder%1/a.png").arg(i));
  ASSERT_EQ(list.count(), 8);
  EXPECT_EQ(list.itemText(0), "/pics/Folder8/");
  EXPECT_EQ(list.itemText(7), "/pics/Folder1/") << "the oldest went";
  AddRecentFolder(list, "/pics/Folder3/b.gif");
  EXPECT_EQ(list.count(), 8);
  EXPECT_EQ(list.itemText(0), "/pics/Folder3/");
  EXPECT_EQ(list.itemText(1), "/pics/Folder8/");
  WriteRecentFolders(list, key);
  platform::TComboBox read(nullptr);
  ReadRecentFolders(read, key);
  EXPECT_EQ(read.Items(), list.Items());
  EXPECT_EQ(read.ItemIndex(), -1);
}

class SavePanelTest : public testing::Test {
protected:
  void SetUp() override { panel.SaveDocument = &doc; }
  void Type(const char* ext, int bits, bool grey = false) {
    doc.SaveParams = rasteron::GFXSaveParams{};
    doc.SaveParams.bits = std::int8_t(bits);
    doc.SaveParams.grey = grey;
    panel.TypeChange(WritableIndex(ext));
  }
  test_support::SettingsFolder settings;
  UDBuffer doc;
  TSavePlus panel{nullptr};
};

TEST_F(SavePanelTest, TypeChoosesTheDepthAndTheControlsItAllows) {
  Type("a.gif", 24);
  EXPECT_TRUE(panel.Button(B8RB)->Checked());
  EXPECT_FALSE(panel.Button(TC24RB)->Enabled());
  EXPECT_TRUE(panel.LimitColsCB->Enabled());
  EXPECT_TRUE(panel.Dither->Enabled());
  EXPECT_FALSE(panel.Quality->Enabled());

  Type("a.jpg", 24);
  EXPECT_TRUE(panel.Button(TC24RB)->Checked());
  EXPECT_TRUE(panel.Quality->Enabled());
  EXPECT_TRUE(panel.QualityLab->Enabled());
  EXPECT_EQ(panel.Quality->Position(), 75);
  EXPECT_EQ(panel.QualityVal->Caption(), "75");
  for (TDepthButton b : {B8RB, B4RB, ADRB}) EXPECT_FALSE(panel.Button(b)->Enabled());

  // Grey where the format has 8 bits but no grey: 256 colours.
  rasteron::GFXFile* noGrey = nullptr;
  int k = 0, index = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
    if (f->color_depths != 0 && ++k && !noGrey && f->grey_depths == 0 && (f->color_depths >> 7 & 1)) {
      noGrey = f;
      index = k;
    }
  ASSERT_NE(noGrey, nullptr);
  doc.SaveParams = rasteron::GFXSaveParams{};
  doc.SaveParams.bits = 8;
  doc.SaveParams.grey = true;
  panel.TypeChange(index);
  EXPECT_TRUE(panel.Button(B8RB)->Checked()) << noGrey->description;
}

// The depth a picture starts from is its own: what the save of another
// picture left checked never stays, and no preselection holds fewer colours
// than the picture has (as far as the format writes them).
TEST_F(SavePanelTest, TheDepthComesFromThisPictureNeverFromTheLastSave) {
  // Colours a button writes; grey counts as its 256 greys.
  auto colours = [](TDepthButton b) -> double {
    switch (b) {
      case TC24RB:
      case TC32RB: return 1 << 24;
      case HC16RB: return 1 << 16;
      case HC15RB: return 1 << 15;
      case B8RB:
      case GSRB:
      case ADRB: return 256;
      case B4RB: return 16;
      case MCRB: return 2;
    }
    return 0;
  };
  const struct {
    const char* previousType;
    TDepthButton previousChoice;  // what the user checked for the other picture
    const char* file;             // this picture's file, and how it was read
    int bits;
    bool colour, indexed;
    const char* type;  // the type it is saved as
    TDepthButton expected;
  } cases[] = {
      {"a.png", MCRB, "photo.png", 48, true, false, "a.png", TC24RB},  // 16-bit RGB
      {"a.png", MCRB, "photo.png", 48, true, false, "a.jpg", TC24RB},
      {"a.png", MCRB, "photo.png", 64, true, false, "a.gif", B8RB},  // 16-bit RGBA: the most GIF writes
      {"a.jpg", GSRB, "photo.jpg", 24, true, false, "a.jpg", TC24RB},
      {"a.jpg", GSRB, "cmyk.jpg", 32, true, false, "a.jpg", TC24RB},
      {"a.gif", B8RB, "photo.tga", 32, true, false, "a.tga", TC24RB},
      {"a.gif", B4RB, "photo.tga", 16, true, false, "a.bmp", TC24RB},
      {"a.bmp", MCRB, nullptr, 0, false, false, "a.bmp", TC24RB},  // never saved: the highest
      {"a.bmp", MCRB, nullptr, 0, false, false, "a.gif", B8RB},
      {"a.png", TC24RB, "line.png", 1, false, true, "a.png", MCRB},  // its own one colour
      {"a.png", TC24RB, "icon.gif", 4, false, true, "a.bmp", B4RB},
      {"a.gif", MCRB, "grey.jpg", 8, false, false, "a.jpg", GSRB},
      {"a.gif", MCRB, "grey.jpg", 8, false, false, "a.png", B8RB},     // 256 colours hold the greys
      {"a.png", MCRB, "flags.frm", 32, true, false, "a.frm", TC32RB},  // a frame with its flag byte
      {"a.frm", TC32RB, "photo.jpg", 24, true, false, "a.frm", TC24RB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : "a new picture") + " saved as " + c.type + " after " + c.previousType);
    // The other picture's save: its type, and the user's depth.
    Type(c.previousType, 24);
    panel.BPPClick(panel.Button(c.previousChoice));
    ASSERT_TRUE(panel.Button(c.previousChoice)->Checked());

    rasteron::GFXFileDesc read;
    read.bits = std::uint8_t(c.bits);
    read.color = c.colour;
    read.indexed = c.indexed;
    read.format = c.file ? rasteron::GFXFile::GetDefaultFormat(c.file) : nullptr;
    doc.SaveParams = rasteron::GFXSaveParams{};
    if (c.file) doc.SaveParams = read;
    rasteron::GFXFile* format = FindSaveFormat(c.type, nullptr);
    ASSERT_NE(format, nullptr);
    panel.TypeChange(WritableIndex(c.type));
    const TDepthButton chosen = panel.CheckedDepth();
    EXPECT_EQ(chosen, c.expected);
    EXPECT_TRUE(panel.Button(chosen)->Enabled());
    int checked = 0;
    for (auto* b : panel.DepthButtons) checked += b->Checked();
    EXPECT_EQ(checked, 1);

    // Fewer colours than the picture has only where the format writes no more.
    double has = 1 << 24;
    if (c.file) has = c.colour || c.indexed ? std::ldexp(1.0, std::min(c.bits, 24)) : 256;
    double most = 0;
    for (int b = TC24RB; b <= ADRB; ++b)
      if (DepthButtonEnabled(*format, TDepthButton(b))) most = std::max(most, colours(TDepthButton(b)));
    EXPECT_GE(colours(chosen), std::min(has, most));
    // And the format writes what is preselected.
    rasteron::Buffer picture;
    picture.Alloc({4, 4});
    rasteron::GFXSaveParams params = SaveParamsOf(panel.PanelState());
    const std::string out = settings / (std::string("out") + std::strchr(c.type, '.'));
    EXPECT_NO_THROW(rasteron::GFXFile::Save(picture, out, nullptr, &params));
  }
}

TEST_F(SavePanelTest, DepthButtonsAndTheLimitSetWhatIsEnabled) {
  Type("a.bmp", 24);
  const struct {
    TDepthButton button;
    bool limit, dither, transparent;
  } cases[] = {
      {TC24RB, false, false, false}, {B8RB, true, true, true},  {B4RB, true, true, true},
      {ADRB, true, true, true},      {MCRB, false, true, true}, {GSRB, false, false, false},
  };
  for (const auto& c : cases) {
    panel.BPPClick(panel.Button(c.button));
    EXPECT_TRUE(panel.Button(c.button)->Checked());
    EXPECT_EQ(panel.LimitColsCB->Enabled(), c.limit) << c.button;
    EXPECT_EQ(panel.LimitCols->isEnabled(), c.limit) << c.button;
    EXPECT_EQ(panel.Dither->Enabled(), c.dither) << c.button;
    EXPECT_EQ(panel.Transparent->Enabled(), c.transparent) << c.button;
  }
  // The limit's own rule: grey dithers too, and the spin edit follows the box.
  panel.BPPClick(panel.Button(GSRB));
  panel.LimitColsCB->SetChecked(false);
  panel.LimitColsCBClick(panel.LimitColsCB);
  EXPECT_FALSE(panel.LimitCols->isEnabled());
  EXPECT_TRUE(panel.Dither->Enabled());
  panel.BPPClick(panel.Button(TC24RB));
  panel.LimitColsCB->SetChecked(true);
  EXPECT_TRUE(panel.LimitCols->isEnabled());
  EXPECT_FALSE(panel.Dither->Enabled());
}

TEST_F(SavePanelTest, DocumentLimitTransparencyAndInterlaceComeFromTheDocument) {
  doc.SaveParams = rasteron::GFXSaveParams{};
  doc.SaveParams.bits = 8;
  doc.SaveParams.colors = 16;
  doc.SaveParams.transparent = true;
  doc.SaveParams.interlaced = true;
  panel.TypeChange(WritableIndex("a.gif"));
  EXPECT_TRUE(panel.LimitColsCB->Checked());
  EXPECT_EQ(int(panel.LimitCols->Value()), 16);
  EXPECT_TRUE(panel.Transparent->Checked());
  EXPECT_TRUE(panel.MultiPass->Checked());
  const rasteron::GFXSaveParams p = SaveParamsOf(panel.PanelState());
  EXPECT_EQ(p.bits, 8);
  EXPECT_EQ(p.colors, 16);
  EXPECT_TRUE(p.transparent);
}

TEST_F(SavePanelTest, TypeChangeInTheDialogRenamesTheExtension) {
  test_support::TempDir dir;
  panel.TSaveImageDialog::Filter.clear();
  BuildFormatFilter(panel.TSaveImageDialog::Filter, true);
  panel.FilterIndex = WritableIndex("a.bmp");
  panel.InitialDir = dir.path();
  WhileShown(*panel.SavePicDlg, [&] {
    panel.SavePicDlg->SetSelFileName(QString::fromStdString(dir / "a.bmp"));
    panel.SavePicDlg->SetSelFilterIndex(WritableIndex("a.pcx"));
    EXPECT_EQ(panel.SavePicDlg->GetSelFileName(), QString::fromStdString(dir / "a.pcx"));
    EXPECT_EQ(panel.FilterIndex, WritableIndex("a.pcx"));
  });
  panel.Execute();
}

TEST_F(SavePanelTest, OptimiserResultSetsTypeDepthAndControls) {
  const auto previous = TSavePlus::SaveOptimiser;
  TSavePlus::SaveOptimiser = [](TSaveOptimResult& r) {
    r.Type = WritableIndex("a.gif") - 1;
    r.Depth = 4;
    r.Limit = true;
    r.Colors = 12;
    r.Dither = true;
    r.Transparent = true;
    r.MultiPass = true;
    r.Quality = 40;
    return true;
  };
  TSavePlus optimised(nullptr);
  optimised.SaveDocument = &doc;
  BuildFormatFilter(optimised.TSaveImageDialog::Filter, true);
  optimised.TSaveImageDialog::FilterIndex = WritableIndex("a.bmp");
  optimised.TypeChange(optimised.TSaveImageDialog::FilterIndex);
  WhileShown(*optimised.SavePicDlg, [&] {
    ASSERT_TRUE(optimised.OptimizeBtn->Enabled());
    QTest::mouseClick(optimised.OptimizeBtn, Qt::LeftButton);
    EXPECT_EQ(optimised.SavePicDlg->SelFilterIndex(), WritableIndex("a.gif"));
  });
  optimised.Execute();
  const TSavePanelState s = optimised.PanelState();
  EXPECT_EQ(s.Depth, B4RB);
  EXPECT_TRUE(s.LimitColsChecked);
  EXPECT_EQ(int(s.LimitCols), 12);
  EXPECT_TRUE(s.Dither && s.Transparent && s.MultiPass);
  EXPECT_EQ(s.Quality, 40);
  TSavePlus::SaveOptimiser = previous;
  EXPECT_FALSE(panel.OptimizeBtn->Enabled()) << "no optimiser installed";
}

// Save As through the panel: a name typed with the extension of another
// type, in another folder, is saved there in that type at the first
// confirmation; an extension no type has is replaced, and the dialog shows
// the name so changed again.
using SaveAsPanelTest = shell_test::FileTest;

// Answers each showing of the save dialog as it comes up, the n-th with
// act(n), from a timer that ends with it: a showing the test did not expect
// is answered too, and nothing is left to run after the test.
class SaveShowings {
public:
  SaveShowings(TSavePlus& panel, std::function<void(int)> act) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &panel, act] {
      QFileDialog* shown = panel.SavePicDlg->ShownDialog();
      // Not while a question is up over it; an answer closes it.
      if (!shown || !shown->isVisible() || QApplication::activeModalWidget() != shown) return;
      act(++count);
    });
    timer_.start(5);
  }
  int count = 0;

private:
  QTimer timer_;
};

TEST_F(SaveAsPanelTest, ATypedNameOfAnotherTypeSavesAtOnceAsTyped) {
  TSavePlus panel(nullptr);
  TSaveImageDialog* previous = SetSaveDialog(&panel);
  Open({16, 16});
  CurImage->SaveParams.bits = 24;
  DefFileExt = FormatPosition("a.bmp");
  const std::string sub = dir / "sub";
  ASSERT_TRUE(std::filesystem::create_directory(sub));
  const struct {
    std::string typed;
    int showings;
    std::string saved;  // empty: cancelled in the second showing
    const char* type;   // of the file saved, or selected in the second showing
  } cases[] = {
      {sub + "/x.gif", 1, sub + "/x.gif", "a.gif"},
      {sub + "/y.png", 1, sub + "/y.png", "a.png"},
      // Replaced by the extension of the type selected: the picture's own, PNG.
      {dir / "x.xyz", 2, "", "a.png"},
  };
  for (const auto& c : cases) {
    QString secondName;
    int secondType = 0;
    SaveShowings showings(panel, [&](int n) {
      if (n == 1) {
        panel.SavePicDlg->SetSelFileName(QString::fromStdString(c.typed));
        panel.SavePicDlg->Confirm();
      } else {
        secondName = panel.SavePicDlg->GetSelFileName();
        secondType = panel.SavePicDlg->SelFilterIndex();
        panel.SavePicDlg->Cancel();
      }
    });
    main->SavePictureAs(nullptr);
    EXPECT_EQ(showings.count, c.showings) << c.typed;
    if (c.saved.empty()) {
      EXPECT_EQ(QFileInfo(secondName).fileName().toStdString(), "x.png");
      EXPECT_EQ(secondType, WritableIndex(c.type));
      continue;
    }
    EXPECT_EQ(CurImage->FileName, c.saved);
    rasteron::GFXFileDesc desc;
    ASSERT_TRUE(rasteron::GFXFile::Test(c.saved, &desc)) << c.saved;
    EXPECT_EQ(desc.format, FindSaveFormat(c.type, nullptr)) << c.saved;
  }
  SetSaveDialog(previous);
}

// File > Open with several names typed in quotes opens each of them; the
// Open Brush dialog, which takes one, says so and loads none.
TEST_F(SaveAsPanelTest, SeveralQuotedNamesOpenEachOrTheBrushSaysOneAtATime) {
  TOpenPlus panel(nullptr);
  TOpenImageDialog* previous = SetOpenDialog(&panel);
  for (const char* n : {"a.png", "b.png", "c.png"}) WriteImage(dir / n, 1);
  ImageDir = dir.path();
  auto typeAndConfirm = [&] {
    QTimer::singleShot(0, &panel, [&] {
      if (!panel.CustomOpenDialog1->ShownDialog()) return;
      panel.CustomOpenDialog1->SetSelFileName(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
      panel.CustomOpenDialog1->Confirm();
    });
  };
  typeAndConfirm();
  main->OpenImageClick(nullptr);
  std::vector<std::string> opened;
  for (int i = 0; i < ImgFormCount; ++i) opened.push_back(std::filesystem::path(ImgForms[i]->Doc.FileName).filename());
  EXPECT_EQ(opened, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_TRUE(boxes.shown.empty());

  platform::TMenuItem loadBrush(nullptr);
  loadBrush.SetName(QStringLiteral("LoadBrush"));
  BrushDir = dir.path();
  const std::string brushBefore = UserBrush.FileName;
  typeAndConfirm();
  main->OpenImageClick(&loadBrush);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), QString::fromStdString(LangText("OneBrush")));
  EXPECT_EQ(UserBrush.FileName, brushBefore);
  SetOpenDialog(previous);
}

// Over an existing file, a typed name whose extension switches the type
// asks once whether to replace it, and saves.
TEST_F(SaveAsPanelTest, ATypedTypeOverAnExistingFileAsksToReplaceItOnce) {
  TSavePlus panel(nullptr);
  TSaveImageDialog* previous = SetSaveDialog(&panel);
  const std::string big = dir / "big.png";
  WriteImage(big, 1);
  const std::string old = shell_test::Bytes(big);
  Open({16, 16});
  CurImage->SaveParams.bits = 24;
  DefFileExt = FormatPosition("a.bmp");
  // Every replace question is answered Yes as it comes (the click hides it).
  int questions = 0;
  QTimer yes;
  QObject::connect(&yes, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        ++questions;
        if (QAbstractButton* b = box->button(QMessageBox::Yes)) b->click();
        else box->hide();
      }
  });
  yes.start(5);
  SaveShowings showings(panel, [&](int n) {
    if (n > 1) return panel.SavePicDlg->Cancel();  // none is wanted
    panel.SavePicDlg->SetSelFileName(QString::fromStdString(big));
    panel.SavePicDlg->Confirm();
  });
  main->SavePictureAs(nullptr);
  yes.stop();
  EXPECT_EQ(showings.count, 1);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(CurImage->FileName, big);
  EXPECT_NE(shell_test::Bytes(big), old);
  rasteron::GFXFileDesc desc;
  ASSERT_TRUE(rasteron::GFXFile::Test(big, &desc));
  EXPECT_EQ(desc.format, FindSaveFormat("a.png", nullptr));
  SetSaveDialog(previous);
}

}  // namespace

}  // namespace file_panels_test
