// The File menu's commands with scripted dialogs: Open, Save with its
// automatic reload, Save As with its parameters and repeat, Close All and the
// shut-down request.
#include <deque>
#include <filesystem>
#include <set>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include "app/commands/file_commands.h"
#include "app/commands/file_io.h"
#include "app/document/undo.h"
#include "app/forms/new_form.h"
#include "app/services/lang.h"
#include "components/docking/docktlbr.h"
#include "components/docking/dockwin.h"
#include "components/kit/spin_edit.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "tests/app/file_test_support.h"

namespace file_commands_test {

using namespace pixmora;

namespace {

using FileCommandTest = shell_test::FileTest;

// Answers the New Picture dialog once it is up.
void AnswerNewForm(const char* width, const char* height, bool ok) {
  // The timer is queued before the command opens its dialog, because New1Click does not return
  // while that dialog is up. The lambda copies only the text pointers and runs after this function
  // has returned, so callers pass string literals. The wait covers the timer firing before the
  // dialog is the active modal widget.
  QTimer::singleShot(0, [=] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<TNewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->SizeX->setText(width);
    form->SizeY->setText(height);
    QTest::mouseClick(ok ? form->OkBtn : form->CancelBtn, Qt::LeftButton);
  });
}

TEST_F(FileCommandTest, NewOpensABlankOfTheSizeAskedAndOffersItNextTime) {
  AnswerNewForm("40", "30", true);
  main->New1Click(nullptr);
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImageForm->Doc.Width(), 40);
  EXPECT_EQ(ImageForm->Doc.Height(), 30);
  EXPECT_EQ(ImageForm->Doc.NeedsSaveAs, 1);
  EXPECT_EQ(main->NewImageWidth, 40);
  EXPECT_EQ(main->NewImageHeight, 30);
  EXPECT_EQ(tools.calls.front(), "SuspendTool");
  EXPECT_EQ(tools.calls.back(), "ResumeTool");

  // The cancelled size differs from the accepted one, so a Cancel that stored its fields anyway
  // would show up as 99 instead of 40.
  AnswerNewForm("99", "99", false);
  main->New1Click(nullptr);
  EXPECT_EQ(ImgFormCount, 1);
  EXPECT_EQ(main->NewImageWidth, 40);
}

TEST_F(FileCommandTest, OpenStartsOnAllImagesThenKeepsTheTypeChosen) {
  const std::string pic = dir / "pic.png";
  WriteImage(pic, 1);
  shell_test::ScriptedOpenDialog open;
  open.answers = {pic, ""};
  // The dialog reports type 6 as the user's choice. The first run has to start on 13 all the same,
  // and only the second run starts on 6.
  open.chosenIndex = 6;
  // A folder other than the picture's, so the later check on ImageDir passes only if opening the
  // file moved it there.
  ImageDir = "/nowhere/";
  main->OpenImageClick(nullptr);
  ASSERT_EQ(open.runs.size(), 1u);
  EXPECT_EQ(open.runs[0].filterIndex, 13);
  EXPECT_EQ(open.runs[0].title, LangText("Open Image"));
  EXPECT_EQ(open.runs[0].initialDir, "/nowhere/");
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImageForm->Doc.FileName, pic);
  EXPECT_EQ(ImageDir, dir.path() + "/");

  main->OpenImageClick(nullptr);  // cancelled
  ASSERT_EQ(open.runs.size(), 2u);
  EXPECT_EQ(open.runs[1].filterIndex, 6);
  EXPECT_EQ(open.runs[1].initialDir, dir.path() + "/");
  EXPECT_EQ(ImgFormCount, 1);
}

TEST_F(FileCommandTest, SaveAsTurnsThePanelIntoSaveParameters) {
  const struct {
    TDepthButton button;
    int bits;
    bool grey;
  } cases[] = {{TC24RB, 24, false}, {HC16RB, 16, false}, {HC15RB, 15, false}, {B8RB, 8, false},
               {B4RB, 4, false},    {GSRB, 8, true},     {MCRB, 1, false},    {ADRB, -1, false}};
  // The last two rows are the less obvious ones: grey shares 8 bits with B8RB and differs only in
  // its flag, and ADRB gives -1 instead of a real depth.
  for (const auto& c : cases) {
    TSavePanelState state;
    state.Depth = c.button;
    const rasteron::GFXSaveParams p = SaveParamsOf(state);
    EXPECT_EQ(p.bits, c.bits) << c.button;
    EXPECT_EQ(p.grey, c.grey) << c.button;
  }
  TSavePanelState state;
  state.Depth = ADRB;
  state.Quality = 42;
  state.MultiPass = state.Dither = state.Transparent = true;
  // The fraction is cut off, not rounded: 17.8 becomes 17 colours. The value counts only once
  // LimitColsChecked is set, and until then colors stays 0.
  state.LimitCols = 17.8;
  rasteron::GFXSaveParams p = SaveParamsOf(state);
  EXPECT_EQ(std::uint8_t(p.bits), 255);  // the adaptive depth travels as byte 255
  EXPECT_EQ(p.quality, 42);
  EXPECT_TRUE(p.interlaced && p.dither && p.transparent);
  EXPECT_EQ(p.colors, 0) << "without the limit's check box";
  state.LimitColsChecked = true;
  EXPECT_EQ(SaveParamsOf(state).colors, 17);
}

TEST_F(FileCommandTest, SaveAsSavesUnderTheChosenNameAndShowsAgainForATypedType) {
  TImageForm* w = Open({12, 8});
  shell_test::Pattern(w->Doc, 12, 8, 3);
  w->Doc.Modified = 1;
  shell_test::ScriptedSaveDialog save;
  // The name first typed asks for GIF while BMP was selected: shown again.
  save.answers = {{dir / "out.gif", true}, {dir / "out.gif", false}};
  save.state.Depth = B8RB;
  DefFileExt = 3;  // BMP, the fourth format
  main->SavePictureAs(nullptr);
  EXPECT_EQ(save.runs, 2);
  // The list types count from 1 while DefFileExt counts from 0, so 3 starts the first run on type
  // 4. The second run starts on 9, the type of the typed .gif name.
  EXPECT_EQ(save.typeChanges, (std::vector<int>{4, 9}));
  EXPECT_EQ(save.seenTitle, LangText("Save Image"));
  EXPECT_EQ(save.seenDocument, &w->Doc);
  EXPECT_EQ(save.HelpContext, 1140);
  EXPECT_EQ(w->Doc.FileName, dir / "out.gif");
  EXPECT_EQ(w->Doc.NeedsSaveAs, 0);
  EXPECT_EQ(w->Doc.Modified, 0);
  EXPECT_EQ(w->Doc.SaveParams.bits, 8);
  EXPECT_EQ(ImageDir, dir.path() + "/");
  rasteron::GFXFileDesc desc;
  ASSERT_TRUE(rasteron::GFXFile::Test(dir / "out.gif", &desc));
  EXPECT_EQ(desc.format->description, "CompuServe GIF");

  // A named document starts in its type; Cancel marks the close cancelled.
  save.answers = {{"", false}};
  save.typeChanges.clear();
  // Cleared first, so that a true value afterwards can only come from the cancelled dialog.
  CloseCancelled = false;
  main->SavePictureAs(nullptr);
  EXPECT_EQ(save.typeChanges, std::vector<int>{9});
  EXPECT_EQ(save.InitialDir, dir.path() + "/");
  EXPECT_TRUE(CloseCancelled);
}

TEST_F(FileCommandTest, SaveOfAnUntitledImageAsksForAName) {
  TImageForm* w = Open({12, 8});
  shell_test::ScriptedSaveDialog save;
  save.answers = {{dir / "new.bmp", false}};
  // Drops the calls recorded while the window opened, so that the first and last entries belong to
  // SavePicture alone.
  tools.calls.clear();
  main->SavePicture();
  EXPECT_EQ(save.runs, 1);
  EXPECT_EQ(w->Doc.FileName, dir / "new.bmp");
  EXPECT_EQ(tools.calls.front(), "SuspendTool");
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
}

TEST_F(FileCommandTest, SaveThatTheFormatRefusesGoesOnToSaveAs) {
  TImageForm* w = Open({12, 8});
  w->Doc.FileName = dir / "pic.gif";
  w->Doc.NeedsSaveAs = 0;
  // GIF stores at most 8 bits per pixel, so 24 is refused. The user sees one message about the
  // file, then the Save As dialog runs once and is cancelled here.
  w->Doc.SaveParams.bits = 24;
  shell_test::ScriptedSaveDialog save;
  save.answers = {{"", false}};
  main->SavePicture();
  EXPECT_EQ(save.runs, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), FileMessageText(dir / "pic.gif", "ErrSaveImgForm"));
}

// Undo and redo give pixels back, never the file a picture is saved to: a
// step made before a Save As keeps the picture aimed at the new file.
TEST_F(FileCommandTest, UndoAndRedoAroundASaveAsKeepTheNewName) {
  const std::string photo = dir / "photo.png", copy = dir / "photo_copy.png";
  WriteImage(photo, 2, 16, 12);
  // The file's bytes are kept from before any edit and compared after each later save, which shows
  // a write to the old name even if the picture would look the same.
  const std::string original = shell_test::Bytes(photo);
  ASSERT_EQ(LoadImageFile(nullptr, photo, 0, false), lrLoaded);
  TImageForm* w = ImageForm;
  UDBuffer& doc = w->Doc;
  // Acts as a drawing tool: the undo step is pushed before the box is filled, since it has to hold
  // the old pixels, and Modified is raised by hand.
  const auto draw = [&](std::uint32_t colour) {
    ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 0, 0, 3, 3));
    doc.Box(rasteron::Rect(0, 0, 3, 3), colour);
    ++doc.Modified;
  };
  draw(0xFF0000);
  // Leaves the red square as a redo step made under the old name. The copy is then saved without
  // the square, so the redo after it crosses the Save As.
  UndoStep(&doc, true);
  shell_test::ScriptedSaveDialog save;
  save.answers = {{copy, false}};
  main->SavePictureAs(nullptr);
  ASSERT_EQ(doc.FileName, copy);
  ASSERT_EQ(doc.NeedsSaveAs, 0);

  RedoStep(&doc);
  EXPECT_EQ(*doc.PixelAt(1, 1), 0xFF0000u);
  EXPECT_EQ(doc.FileName, copy);
  // The space after the name is compared too, so a longer name that merely begins with this one
  // does not pass.
  EXPECT_EQ(w->Caption().left(int(copy.size()) + 1), QString::fromStdString(copy + " "));
  EXPECT_EQ(doc.Modified, 1) << "the red square is not in the copy";
  main->SavePicture();
  EXPECT_EQ(save.runs, 1) << "no Save As for a named picture";
  EXPECT_EQ(shell_test::Bytes(photo), original);
  EXPECT_FALSE(std::filesystem::exists(dir / "photo._pn")) << "the original was not touched, not even backed up";
  // Reads the copy back into a buffer of its own, so the check sees what was written and not what
  // the window shows. The mask leaves out the top byte and compares colour only.
  rasteron::Buffer written;
  ASSERT_TRUE(rasteron::GFXFile::Load(written, copy, nullptr, 0, nullptr));
  EXPECT_EQ(*written.PixelAt(1, 1) & 0xFFFFFF, 0xFF0000u);

  // Back past the Save As and forward again: still the copy.
  UndoStep(&doc, true);
  EXPECT_EQ(doc.FileName, copy);
  // This step is made after the Save As, so undo and redo are now tried on steps from both sides
  // of it.
  draw(0x00FF00);
  UndoStep(&doc, true);
  RedoStep(&doc);
  EXPECT_EQ(doc.FileName, copy);
  EXPECT_EQ(doc.NeedsSaveAs, 0);
  main->SavePicture();
  EXPECT_EQ(shell_test::Bytes(photo), original);
}

TEST(ReloadDecision, FewerThan24BitsOrALossyFormat) {
  // AutoReload is a global shared with the other tests, so its value is put back at the end.
  const bool keep = AutoReload;
  rasteron::GFXFile* jpeg = FindSaveFormat("a.jpg", nullptr);
  rasteron::GFXFile* png = FindSaveFormat("a.png", nullptr);
  const struct {
    bool autoReload;
    int bits;
    rasteron::GFXFile* format;
    bool reload;
  } cases[] = {
      {true, 24, png, false},  {true, 8, png, true},       {true, 24, jpeg, true},
      {true, -1, png, true},   {true, 24, nullptr, false},  // an unknown extension counts as lossless
      {false, 8, jpeg, false},
  };
  // With the option on, 24 bits to PNG loses nothing and needs no reload, while 8 bits does. The
  // adaptive depth -1 also counts as fewer than 24. JPEG reloads even at 24 bits because it is
  // lossy. With the option off, not even 8 bits to JPEG reloads.
  for (const auto& c : cases) {
    AutoReload = c.autoReload;
    rasteron::GFXSaveParams p;
    p.bits = std::int8_t(c.bits);
    EXPECT_EQ(ReloadAfterSave(p, c.format), c.reload) << c.bits;
  }
  AutoReload = keep;
}

TEST_F(FileCommandTest, SaveReloadsWhatTheFileHoldsWithAnUndoStep) {
  AutoReload = true;
  TImageForm* w = Open({12, 8});
  shell_test::Pattern(w->Doc, 12, 8, 1);
  *w->Doc.PixelAt(0, 0) = 0x010203;  // a ninth colour: gone at 8 colours
  w->Doc.FileName = dir / "pic.gif";
  // With a name set and this flag at 0, SavePicture writes straight to the file and no dialog has
  // to be scripted.
  w->Doc.NeedsSaveAs = 0;
  w->Doc.Modified = 1;
  // Two colours asked for by the user's own limit.
  w->Doc.SaveParams.bits = 8;
  w->Doc.SaveParams.colors = 2;
  main->SavePicture();
  EXPECT_EQ(w->Doc.Modified, 0);
  ASSERT_NE(w->Doc.UndoSteps, nullptr);
  EXPECT_EQ(w->Doc.UndoSteps->name, "AutoReload");
  // The window shows the file's two colours.
  std::set<unsigned> colours;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) colours.insert(*w->Doc.PixelAt(x, y));
  // Two is an upper bound, as reducing the colours may end with fewer.
  EXPECT_LE(colours.size(), 2u);
  // The reload replaced the window's pixels with the reduced ones. Its undo step holds those from
  // before, so the ninth colour comes back exactly.
  UndoStep(&w->Doc, false);
  EXPECT_EQ(*w->Doc.PixelAt(0, 0), 0x010203u);
}

TEST_F(FileCommandTest, AFailingReloadGivesThePixelsBackAndTheImageStaysSaved) {
  AutoReload = true;
  TImageForm* w = Open({12, 8});
  shell_test::Pattern(w->Doc, 12, 8, 1);
  rasteron::Buffer before;
  shell_test::Pattern(before, 12, 8, 1);
  w->Doc.FileName = dir / "pic.bmp";
  w->Doc.NeedsSaveAs = 0;
  w->Doc.Modified = 1;
  // Fewer than 24 bits is what makes a BMP save reload at all; at 24 bits the case under test
  // would not occur.
  w->Doc.SaveParams.bits = 8;
  // The save runs; the reload after it is stopped half-way.
  static int starts = 0;
  // A static lets both lambdas use the counter without capturing it, but it outlives the test, so
  // each run sets it to 0 again.
  starts = 0;
  // Each file operation raises the count as it starts, and a false result from the progress
  // function stops it. The save runs with starts at 1 and goes on; the reload makes it 2, and 2 <
  // 2 is false.
  rasteron::GFXFile::SetProgFunc([] { ++starts; }, [](int) { return starts < 2; }, nullptr);
  main->SavePicture();
  // Removed before the file is read back below, since that load would be another start and would
  // be stopped as well.
  rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  EXPECT_TRUE(shell_test::SamePixels(w->Doc, before));
  EXPECT_EQ(w->Doc.FileName, dir / "pic.bmp");
  EXPECT_EQ(w->Doc.Modified, 0);
  EXPECT_EQ(w->Doc.NeedsSaveAs, 0);
  EXPECT_EQ(w->Doc.UndoSteps, nullptr) << "the reload's step was taken back";
  rasteron::Buffer saved;
  ASSERT_TRUE(rasteron::GFXFile::Load(saved, dir / "pic.bmp", nullptr, 0, nullptr));
  EXPECT_TRUE(shell_test::SamePixels(saved, before));
}

// Close questions answered from a queue, with the texts recorded.
class QueuedBoxes : public platform::TMessageBoxService {
public:
  // Installs itself for as long as it lives and puts the earlier service back when destroyed, so
  // instances must end in the reverse order of their creation.
  QueuedBoxes() : previous_(platform::Application()->SetMessageBoxService(this)) {}
  ~QueuedBoxes() override { platform::Application()->SetMessageBoxService(previous_); }
  int Show(QWidget*, const QString& text, const QString&, unsigned) override {
    texts.push_back(text);
    // With the queue empty the answer is No, so an unexpected question does not block the run. Its
    // text is still recorded and shows in the count.
    const int a = answers.empty() ? platform::IDNO : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  std::deque<int> answers;
  std::vector<QString> texts;

private:
  platform::TMessageBoxService* previous_;
};

TEST_F(FileCommandTest, CloseAllAsksNewestFirstAndStopsAtCancel) {
  for (int i = 0; i < 3; ++i) Open()->Doc.Modified = 1;
  QueuedBoxes questions;
  // Untitled 3 is closed without saving, Untitled 2 is cancelled, and Untitled 1 is never asked
  // about. Of three windows two remain.
  questions.answers = {platform::IDNO, platform::IDCANCEL};
  main->CloseAll1Click(nullptr);
  Flush();
  ASSERT_EQ(questions.texts.size(), 2u);
  EXPECT_TRUE(questions.texts[0].startsWith("Untitled 3 [3]"));
  EXPECT_TRUE(questions.texts[1].startsWith("Untitled 2 [2]"));
  EXPECT_EQ(ImgFormCount, 2);
  EXPECT_TRUE(CloseCancelled);
}

class ThrowingTools : public shell_test::RecordingTools {
public:
  void DeactivateCurrentTool() override {
    // Recorded before the throw, so the call is seen in the failing case too.
    calls.push_back("Deactivate");
    if (fail) throw std::runtime_error("tool");
  }
  bool fail = false;
};

TEST_F(FileCommandTest, ShutDownGoesOnWhenTheToolFailsToDeactivate) {
  for (bool fail : {false, true}) {
    ThrowingTools throwing;
    throwing.fail = fail;
    TToolLink* previous = SetToolLink(&throwing);
    TLang* lang = Lang;
    Lang = nullptr;
    // Set back because the first pass leaves it true, which would make the check in the second
    // pass meaningless.
    main->Closing = false;
    main->Toolbar->SetVisible(true);
    bool canClose = false;
    main->ShutDownRequest(main, canClose);
    Lang = lang;
    // The link points at an object local to this pass, so it has to be replaced before that object
    // goes out of scope.
    SetToolLink(previous);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(main->Closing);
    EXPECT_EQ(throwing.calls, std::vector<std::string>{"Deactivate"});
    // The settings hide the bars when they are saved.
    EXPECT_EQ(main->Toolbar->Visible(), fail) << fail;
  }
}

TEST_F(FileCommandTest, OneCloseRunsOneShutDownAndStoresTheBarsVisible) {
  ThrowingTools recording;
  TToolLink* previous = SetToolLink(&recording);
  TLang* lang = Lang;
  Lang = nullptr;
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(true);
  // This runs the whole shut-down. The close event and the direct request after it must both be
  // granted without running it again. A second run would find the bars already hidden and could
  // store them that way.
  main->Close();
  // Qt, quitting, sends every window a close event; a later request as well.
  QCloseEvent event;
  QCoreApplication::sendEvent(main, &event);
  bool canClose = false;
  main->ShutDownRequest(main, canClose);
  Lang = lang;
  SetToolLink(previous);
  EXPECT_TRUE(event.isAccepted());
  EXPECT_TRUE(canClose);
  EXPECT_EQ(recording.calls, std::vector<std::string>{"Deactivate"});
  for (const char* bar : {"Toolbar", "Palettebar"}) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Dorvain\\PX\\Toolbars\\%1").arg(bar), false)) << bar;
    EXPECT_EQ(reg.ReadString("Visible"), "1") << bar;
  }
}

TEST_F(FileCommandTest, TheMainWindowsDocksHoldTheirBarsAndItFitsTheBottomOne) {
  EXPECT_FALSE(main->FuncDock->AllowDrag());
  EXPECT_TRUE(main->FuncDock->FixAlign());
  EXPECT_FALSE(main->Dock->AllowDrag());
  main->FitToolbars();
  const int bare = main->Height();
  main->GridBar->SetVisible(true);
  // The window follows the bar's visibility only once pending events are handled, so its height is
  // read after this.
  QCoreApplication::processEvents();
  EXPECT_EQ(main->Height(), bare + main->GridBar->Height());
  main->GridBar->SetVisible(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(main->Height(), bare);
}

TEST_F(FileCommandTest, ShutDownStopsWhenAnImageStays) {
  Open()->Doc.Modified = 1;
  boxes.answer = platform::IDCANCEL;
  // Starts as true, so that false can only come from the request itself.
  bool canClose = true;
  main->ShutDownRequest(main, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_FALSE(main->Closing);
  Flush();
  EXPECT_EQ(ImgFormCount, 1);
}

TEST_F(FileCommandTest, TheFileMenuCarriesTheCommands) {
  for (platform::TMenuItem* item :
       {main->New1, main->OpenImage, main->Save1, main->SaveAs1, main->Close1, main->CloseAll1, main->Exit1}) {
    // Built before the null check, so that a missing item is reported as "?" and its name is not
    // read through a null pointer.
    const std::string name = item ? item->Name().toStdString() : std::string("?");
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->Enabled()) << name;
    EXPECT_TRUE(bool(item->OnClick)) << name;
    EXPECT_EQ(item->Parent(), main->MainMenu1->Items()->Items(0)) << name;
  }
}

}  // namespace

}  // namespace file_commands_test
