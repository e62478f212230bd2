/*
 * Builds the information panel and fills it in the constructor from CurImage and UserBrush as they
 * are at that moment; of its texts, only the colour counts are set again later. Those start as "-"
 * and are made when a Count button is clicked. The panel's place is kept in two file-level
 * variables, written on deactivation and destruction and read by the next constructor, so it
 * outlasts the panel but not the run.
 */
#include "app/forms/info_form.h"

#include <algorithm>
#include <filesystem>

#include <QDateTime>
#include <QFileInfo>

#include "app/document/count_colors.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/docking/file_label.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

namespace {

// Where the panel was last left, for the run; left -1: centred.
int infoLeft = -1, infoTop = 0;

// The label is looked up in the language texts at each call, so Field("Dims", "64 x 48") gives the
// text for "Dims" followed by ": 64 x 48".
QString Field(const char* key, const QString& value) {
  return QString::fromStdString(LangText(key)) + QStringLiteral(": ") + value;
}

// A buffer without pixels is never asked for its width and height.
QString Dims(const rasteron::Buffer& b) {
  return b.pixels ? QStringLiteral("%1 x %2").arg(b.Width()).arg(b.Height()) : QStringLiteral("0 x 0");
}

// The count runs to its end before this returns, hence the hourglass. A result of zero or less
// shows as "-", the same as a count not yet made.
void ShowCount(TLabel* label, const rasteron::Buffer& b) {
  Screen()->SetCursor(crHourGlass);
  const int count = CountColors(b);
  Screen()->SetCursor(crDefault);
  label->SetCaption(Field("ColNum", count > 0 ? QString::number(count) : QStringLiteral("-")));
}

}  // namespace

TInfoForm::TInfoForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("InfoForm");
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Lets FormKeyDown see Escape while one of the buttons has the focus.
  SetKeyPreview(true);
  SetHelpContext(HelpContextNumber);
  SetClientWidth(300);
  SetClientHeight(214);

  auto label = [this](const QString& name, const QString& caption, int top) {
    auto* l = new TLabel(this, this);
    l->SetName(name);
    l->SetCaption(caption);
    l->SetBounds(8, top, 200, 13);
    return l;
  };
  auto button = [this](const QString& name, const QString& caption, int left, int top) {
    auto* b = new TButton(this, this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetBounds(left, top, 70, 23);
    return b;
  };
  ImgHeader = label(QStringLiteral("ImgHeader"), QStringLiteral("IMAGE"), 8);
  Name = label(QStringLiteral("Name"), QStringLiteral("Name:"), 26);
  // Gets its bounds further down, once the width of the Name label is known.
  ImageName = new docking::TFileLabel(this, this);
  ImageName->SetName(QStringLiteral("ImageName"));
  ImageName->SetSeparator(QStringLiteral("/"));
  ImageName->SetDirection(docking::drFromRight);
  ImageDim = label(QStringLiteral("ImageDim"), {}, 44);
  ImageCol = label(QStringLiteral("ImageCol"), {}, 62);
  ImageSize = label(QStringLiteral("ImageSize"), {}, 80);
  ImageDate = label(QStringLiteral("ImageDate"), {}, 98);
  BrshHeader = label(QStringLiteral("BrshHeader"), QStringLiteral("BRUSH"), 122);
  BrushDim = label(QStringLiteral("BrushDim"), {}, 140);
  BrushCol = label(QStringLiteral("BrushCol"), {}, 158);
  for (TLabel* header : {ImgHeader, BrshHeader}) {
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
  }
  ImgColCnt = button(QStringLiteral("ImgColCnt"), QStringLiteral("Count"), 222, 57);
  BrshColCnt = button(QStringLiteral("BrshColCnt"), QStringLiteral("Count"), 222, 153);
  OkBtn = button(QStringLiteral("OkBtn"), QStringLiteral("&Ok"), 72, 184);
  OkBtn->SetModalResult(mrOk);
  OkBtn->SetDefault(true);
  HelpBtn = button(QStringLiteral("HelpBtn"), QStringLiteral("&Help"), 158, 184);
  ImgColCnt->OnClick = [this](TComponent* s) { ImgColCntClick(s); };
  BrshColCnt->OnClick = [this](TComponent* s) { BrshColCntClick(s); };
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  OkBtn->SetTabOrder(0);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Information"));
  SetCaption(QStringLiteral(" "));
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OnDeactivate = [this](TComponent* s) { FormDeactivate(s); };
  OnShow = [this](TComponent*) { OkBtn->SetFocus(); };

  // The translation may change the Name label's text, so it has to come before that label is
  // measured below.
  if (Lang) Lang->TranslateForm(QStringLiteral("[InfoForm]"));
  Cap->SetActiveEndColor(ColorToRGB(CaptionActiveColor));
  Cap->SetInactiveEndColor(ColorToRGB(CaptionInactiveColor));

  PlaceAtRememberedPlace(*this, infoLeft, infoTop);

  // The name from 4 pixels right of the Name label to the panel's margin.
  Name->SetWidth(Name->fontMetrics().horizontalAdvance(Name->Caption()));
  // With the label at 8 and a text 30 pixels wide, the name starts at 42 and, in a client width of
  // 300, is 250 wide, which leaves 8 pixels free at the right.
  const int nameLeft = Name->Left() + Name->Width() + 4;
  ImageName->SetBounds(nameLeft, Name->Top(), ClientWidth() - 8 - nameLeft, 13);

  // Null when no image is active: the name then stays empty and the other image lines show "-".
  const UDBuffer* doc = CurImage;
  ImageName->SetFileName(doc ? QString::fromStdString(DisplayName(*doc)) : QString());
  ImageDim->SetCaption(Field("Dims", doc ? Dims(*doc) : QStringLiteral("-")));
  ImageCol->SetCaption(Field("ColNum", QStringLiteral("-")));
  // An untitled document looks up an empty name, which is never found.
  const QFileInfo file(doc ? QString::fromStdString(doc->FileName) : QString());
  // Size and date are those of the file on disk, so unsaved changes do not show in them. A
  // document whose file has gone gets "-" for both.
  if (!file.filePath().isEmpty() && file.exists()) {
    ImageSize->SetCaption(Field("SizeInB", QString::number(file.size())));
    ImageDate->SetCaption(Field("Date", file.lastModified().toString(QStringLiteral("MM/dd/yyyy hh:mm"))));
  } else {
    ImageSize->SetCaption(Field("SizeInB", QStringLiteral("-")));
    ImageDate->SetCaption(Field("Date", QStringLiteral("-")));
  }
  // An empty user brush reads "0 x 0" here, while a missing image reads "-".
  BrushDim->SetCaption(Field("Dims", Dims(UserBrush)));
  BrushCol->SetCaption(Field("ColNum", QStringLiteral("-")));
}

// Closing a modal panel deactivates it too: its place is kept either way.
TInfoForm::~TInfoForm() { FormDeactivate(this); }

// CurImage is read again at the click; without an image the line keeps its text.
void TInfoForm::ImgColCntClick(TComponent*) {
  if (CurImage) ShowCount(ImageCol, *CurImage);
}

void TInfoForm::BrshColCntClick(TComponent*) { ShowCount(BrushCol, UserBrush); }

void TInfoForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // A key set to zero counts as handled, so nothing else acts on the Escape.
  Key = 0;
  OkBtn->Click();
}

void TInfoForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

// The destructor calls this too, while the form part of the object is still alive and can tell its
// position.
void TInfoForm::FormDeactivate(TComponent*) {
  infoLeft = Left();
  infoTop = Top();
}

// Takes effect only when no panel is open: an open one writes its place again when it is
// deactivated or destroyed.
void TInfoForm::ForgetPlace() { infoLeft = -1, infoTop = 0; }

}  // namespace pixmora

#include "moc_info_form.cpp"
