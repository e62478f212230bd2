/*
 * Shows tips one at a time from a text file, each with an optional help topic. NextTipBtnClick
 * gets the path from TipFileName, has ReadTip fetch and parse the line at TODIndex, and stores the
 * new index only after a successful read. The constructor already loads the first tip; the
 * destructor keeps the form's position for the run and hands the check box back to ShowTOD.
 * CreateTipForm wraps the form so that its caller sees only a TTipDialog.
 */
#include "app/forms/tip_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int tipLeft = -1, tipTop = 0;

// A tip file line is read in pieces of this many bytes, its end included.
constexpr int TipLineBuffer = 1024;

// A light bulb on white, the picture beside the heading.
QImage LightBulb() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(96, 96, 0), 1.5));
  p.setBrush(QColor(255, 232, 64));
  p.drawEllipse(QRectF(7, 2, 18, 18));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 200));
  p.drawEllipse(QRectF(11, 6, 6, 6));
  p.setBrush(QColor(128, 128, 128));
  p.drawRect(QRectF(12, 20, 8, 8));
  p.setPen(QPen(QColor(64, 64, 64), 1));
  for (int y = 22; y <= 26; y += 2) p.drawLine(12, y, 19, y);
  return image;
}

TButton* MakeTipButton(TTipForm* form, const QString& name, const QString& caption, int left) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(left, 207, 68, 25);
  return b;
}

bool IsTipFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

}  // namespace

// Splits "120,Use the grid" into topic 120 and "Use the grid". A line that does not fit the
// pattern is all text with topic 0: in "3 ways to crop" a blank follows the digit, so nothing is
// cut off.
TTip ParseTipLine(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // As "%d," reads it: blanks, a sign, digits, then the comma.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t sign = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  long long value = 0;
  // Stops as soon as value passes the int range, so the long long cannot overflow however many
  // digits follow; the test below then treats the line as plain text.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= 0x7FFFFFFF)
    value = value * 10 + (text[i++] - '0');
  if (i == digits || i >= text.size() || text[i] != ',' || value > 0x7FFFFFFF) return {0, text};
  // Without a sign, sign is the position of the first digit, so the comparison is false and the
  // value stays positive.
  return {int(text[sign] == '-' ? -value : value), text.substr(i + 1)};
}

// index is the line to read, from 0, and comes back as the one to read next. With three lines,
// index 2 reads the last and returns 3; the next call runs off the end, reads the first line and
// returns 1. On trNoFile and trEmpty, index and tip are left unchanged.
TTipRead ReadTip(const std::string& file, int& index, TTip& tip) {
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return trNoFile;
  char line[TipLineBuffer];
  // Lines up to and with the one at index; a file that ends first starts over.
  bool found = false;
  // Counts fgets pieces, not real lines: a line longer than 1023 bytes takes up more than one
  // index. A negative index reads the first piece.
  for (long long n = 0; n <= std::max(index, 0); ++n) {
    found = std::fgets(line, sizeof line, f) != nullptr;
    if (!found) break;
  }
  int next = std::max(index, 0) + 1;
  if (!found) {
    // rewind also clears the end-of-file mark; if even the first read then fails, the file is
    // empty or unreadable.
    std::rewind(f);
    found = std::fgets(line, sizeof line, f) != nullptr;
    next = 1;
  }
  std::fclose(f);
  if (!found) return trEmpty;
  tip = ParseTipLine(std::string(line, std::strlen(line)));
  index = next;
  return trRead;
}

// Looks beside the program first, then in the shared folder. When neither has the file the first
// path is returned all the same, and ReadTip reports trNoFile for it. An empty ProgramDir leaves
// the bare name, relative to the working directory.
std::string TipFileName() {
  const std::string name = LangText("TODFile");
  const std::string beside = ProgramDir + name;
  if (ProgramDir.empty() || IsTipFile(beside)) return beside;
  // ProgramDir is joined without a separator, so it has to end in one: "/opt/x/bin/" leads to
  // "/opt/x/share/pixmora/".
  const std::string shared =
      QDir::cleanPath(QString::fromStdString(ProgramDir + "../share/pixmora/" + name)).toStdString();
  return IsTipFile(shared) ? shared : beside;
}

TTipForm::TTipForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("TipForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  SetKeyPreview(true);
  SetClientWidth(362);
  SetClientHeight(237);

  // The tip's white box, framed.
  Bevel1 = new TBevel(this, this);
  Bevel1->SetName(QStringLiteral("Bevel1"));
  Bevel1->SetBounds(6, 6, 350, 196);
  Shape1 = new TShape(this, this);
  Shape1->SetName(QStringLiteral("Shape1"));
  Shape1->SetBounds(8, 8, 346, 192);
  Shape1->Brush()->SetColor(clWhite);
  Shape1->Pen()->SetColor(clWhite);
  Bevel2 = new TBevel(this, this);
  Bevel2->SetName(QStringLiteral("Bevel2"));
  Bevel2->SetShape(bsTopLine);
  Bevel2->SetBounds(56, 48, 290, 2);
  Image1 = new TImage(this, this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetBounds(16, 14, 32, 32);
  Image1->SetPicture(LightBulb());

  WelcomeLab = new TLabel(this, this);
  WelcomeLab->SetName(QStringLiteral("WelcomeLab"));
  WelcomeLab->SetTransparent(true);
  WelcomeLab->Font()->SetName(QStringLiteral("Times New Roman"));
  WelcomeLab->Font()->SetHeight(-24);
  WelcomeLab->Font()->SetStyle(fsBold);
  WelcomeLab->SetBounds(56, 14, 280, 28);
  WelcomeLab->SetCaption(QStringLiteral("Welcome to Pixmora"));

  TipText = new TLabel(this, this);
  TipText->SetName(QStringLiteral("TipText"));
  TipText->SetAutoSize(false);
  TipText->SetWordWrap(true);
  TipText->SetColor(clWhite);
  TipText->Font()->SetHeight(-13);
  // Tips are plain text: an "&" in one is shown and does not underline the next letter.
  TipText->SetShowAccelChar(false);
  TipText->SetBounds(56, 56, 286, 140);
  TipText->SetCaption({});

  ShowTipsCB = new TCheckBox(this, this);
  ShowTipsCB->SetName(QStringLiteral("ShowTipsCB"));
  ShowTipsCB->SetCaption(QStringLiteral("&Show Tips on Startup"));
  ShowTipsCB->SetBounds(8, 211, 132, 17);
  NextTipBtn = MakeTipButton(this, QStringLiteral("NextTipBtn"), QStringLiteral("&Next Tip"), 142);
  NextTipBtn->OnClick = [this](TComponent* s) { NextTipBtnClick(s); };
  HelpBtn = MakeTipButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), 214);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  HelpBtn->SetEnabled(false);  // until a tip with a topic shows
  CloseBtn = MakeTipButton(this, QStringLiteral("CloseBtn"), QStringLiteral("&Close"), 286);
  CloseBtn->SetModalResult(mrOk);
  CloseBtn->SetDefault(true);
  ShowTipsCB->SetTabOrder(0);
  NextTipBtn->SetTabOrder(1);
  HelpBtn->SetTabOrder(2);
  CloseBtn->SetTabOrder(3);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Tip of the Day"));
  Cap->SetActiveBeginColor(clNavy);
  Cap->SetActiveEndColor(clBlue);
  Cap->SetInactiveBeginColor(clGray);
  Cap->SetInactiveEndColor(clSilver);
  Cap->SetNumColors(64);
  SetCaption(QStringLiteral(" "));

  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  if (Lang) Lang->TranslateForm(QStringLiteral("[TipForm]"));
  // The caption's gradient ends in the desktop's colours.
  Cap->SetActiveEndColor(CaptionActiveColor);
  Cap->SetInactiveEndColor(CaptionInactiveColor);
  ShowTipsCB->SetChecked(ShowTOD);
  // Fills the form before it is first shown, so it needs TipText and HelpBtn to exist. Building
  // the form therefore already moves TODIndex on, and a missing tip file brings up its message
  // here.
  NextTipBtnClick(this);

  PlaceAtRememberedPlace(*this, tipLeft, tipTop);
}

// The form's OnDestroy would run once this class is gone: done here.
TTipForm::~TTipForm() { FormDestroy(this); }

void TTipForm::DoShow() {
  TForm::DoShow();
  // ShowTipsCB is first in the tab order, so the focus is moved to Close once the base class has
  // done its part.
  CloseBtn->SetFocus();
}

void TTipForm::FormDestroy(TComponent*) {
  tipLeft = Left();
  tipTop = Top();
  // Taken over however the form was closed: Escape keeps a changed check box just as Close does.
  ShowTOD = ShowTipsCB->Checked();
}

void TTipForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // Zero marks the key as handled, so it goes no further.
  Key = 0;
  SetModalResult(mrOk);
}

void TTipForm::NextTipBtnClick(TComponent*) {
  // Works on a copy, so that a failed read leaves TODIndex where it was.
  int index = TODIndex;
  TTip tip;
  switch (ReadTip(TipFileName(), index, tip)) {
    // The previous tip and its help topic stay on the form when the file cannot be opened.
    case trNoFile: LangMessageBox("NoTOD", "Err", MB_ICONEXCLAMATION); return;
    case trEmpty:
      // Nothing to show, nothing to move on to.
      TipText->SetCaption({});
      SetHelpContext(0);
      HelpBtn->SetEnabled(false);
      return;
    case trRead: break;
  }
  SetHelpContext(tip.HelpContext);
  // Topic 0 means the tip has none, so Help has nothing to open.
  HelpBtn->SetEnabled(tip.HelpContext != 0);
  TipText->SetCaption(QString::fromUtf8(tip.Text));
  TODIndex = index;
}

void TTipForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TTipForm::ForgetPlace() { tipLeft = -1, tipTop = 0; }

namespace {

// Owns the form: destroying this object destroys the form, and only then are its place and the
// startup setting stored.
class TTipFormDialog : public TTipDialog {
public:
  TTipFormDialog() : form_(std::make_unique<TTipForm>(Application())) {}
  void ShowModal() override { form_->ShowModal(); }

private:
  std::unique_ptr<TTipForm> form_;
};

}  // namespace

std::unique_ptr<TTipDialog> CreateTipForm(TMainForm&) { return std::make_unique<TTipFormDialog>(); }

}  // namespace pixmora

#include "moc_tip_form.cpp"
