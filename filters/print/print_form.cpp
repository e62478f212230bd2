// The print dialog's construction and its handlers; the page itself is
// recorded in print_render.cpp.
#include "filters/print/print_form.h"

#include "app/services/lang.h"
#include "app/services/progress.h"
#include "components/docking/caption_painter.h"
#include "components/docking/page_printer.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/font_dialog.h"
#include "platform/keys.h"
#include "platform/printers.h"
#include "platform/radio_group.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int lastLeft = -1, lastTop = 0;

// The preview's zoom when the dialog opens, in percent.
constexpr int PreviewZoom = 28;

template <class T>
T* Make(TPrintForm* form, const char* name, int left, int top, int width, int height) {
  auto* c = new T(form, form);
  c->SetName(QString::fromLatin1(name));
  c->SetBounds(left, top, width, height);
  return c;
}

// The control that gets the focus must exist already, so the constructor makes each control before
// its label. A null focus is for plain text such as the percent sign in Label5.
TLabel* MakeLabel(TPrintForm* form, const char* name, const char* caption, QWidget* focus, int left, int top) {
  auto* l = Make<TLabel>(form, name, left, top, 80, 13);
  l->SetCaption(QString::fromLatin1(caption));
  l->SetFocusControl(focus);
  return l;
}

// The limits go in before the value, so that the value is set against its own range and not
// against the control's initial one.
kit::TKitSpinEdit* MakeSpin(TPrintForm* form, const char* name, int left, int top, int width, int low, int high,
                            int value) {
  auto* e = Make<kit::TKitSpinEdit>(form, name, left, top, width, 21);
  e->SetMinValue(low);
  e->SetMaxValue(high);
  e->SetAsInteger(value);
  e->SetAlignment(taRightJustify);
  return e;
}

TRadioGroup* MakeGroup(TPrintForm* form, const char* name, const char* caption, const QStringList& items, int left,
                       int top, int width, int height, int columns) {
  auto* g = Make<TRadioGroup>(form, name, left, top, width, height);
  g->SetCaption(QString::fromLatin1(caption));
  g->SetColumns(columns);
  g->SetItems(items);
  return g;
}

TButton* MakeButton(TPrintForm* form, const char* name, const char* caption, int left, int top, int width) {
  auto* b = Make<TButton>(form, name, left, top, width, 25);
  b->SetCaption(QString::fromLatin1(caption));
  return b;
}

}  // namespace

// The order matters: controls with their first values, then handlers, then translation, then the
// place. No page is recorded here; that has to wait until the dialog shows and the document has
// been copied.
TPrintForm::TPrintForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("PrintForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  SetHelpContext(HelpContextNumber);
  SetKeyPreview(true);
  SetShowHint(true);
  SetClientWidth(600);
  SetClientHeight(368);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  // A fallback name: Print1Click replaces it after construction with the translated text and the
  // printer's name.
  Cap->SetApplicationName(QStringLiteral("Print Image"));
  SetCaption(QStringLiteral(" "));

  PagePrinter1 = Make<docking::TPagePrinter>(this, "PagePrinter1", 8, 8, 352, 352);
  PagePrinter1->SetMeasureUnit(docking::muMillimeters);
  PagePrinter1->SetShowMargins(false);
  PagePrinter1->SetShowProgress(false);
  PagePrinter1->SetZoomLocation(docking::zlCenter);
  PagePrinter1->SetZoomPercent(PreviewZoom);

  // Left edge of the right column. The preview ends at 360, 8 pixels before it, and the column's
  // 224 pixels end at 592, 8 short of the client width.
  const int x = 368;
  // The order of the items counts: OrientationClick takes index 1 as landscape.
  Orientation = MakeGroup(this, "Orientation", "Orientation", {"P&ortrait", "&Landscape"}, x, 4, 224, 42, 2);
  Copies = MakeSpin(this, "Copies", x + 80, 54, 56, 1, 99, 1);
  Label1 = MakeLabel(this, "Label1", "&Copies", Copies, x, 58);
  // The items of both position groups follow TPrintAlign, whose values serve as their indexes.
  HorizPos = MakeGroup(this, "HorizPos", "Horizontal", {"Left", "Center", "Right"}, x, 82, 110, 80, 1);
  HorizPos->SetItemIndex(paCenter);
  VertPos = MakeGroup(this, "VertPos", "Vertical", {"Top", "Center", "Bottom"}, x + 114, 82, 110, 80, 1);
  VertPos->SetItemIndex(paCenter);
  // At 100 percent PrintScale gives three printer pixels per image pixel, so 50 gives 1.5.
  ImgZoom = MakeSpin(this, "ImgZoom", x + 80, 170, 64, 1, 9999, 100);
  ImgZoomLabel = MakeLabel(this, "ImgZoomLabel", "&Size (%)", ImgZoom, x, 174);
  Stretch2Fit = Make<TCheckBox>(this, "Stretch2Fit", x, 198, 224, 17);
  Stretch2Fit->SetCaption(QStringLiteral("&Stretch to Fit"));
  Header = Make<TEdit>(this, "Header", x, 238, 196, 21);
  Label2 = MakeLabel(this, "Label2", "&Header", Header, x, 222);
  HdrFontBtn = MakeButton(this, "HdrFontBtn", "F", x + 200, 236, 24);
  Footer = Make<TEdit>(this, "Footer", x, 280, 196, 21);
  Label3 = MakeLabel(this, "Label3", "&Footer", Footer, x, 264);
  FtrFontBtn = MakeButton(this, "FtrFontBtn", "F", x + 200, 278, 24);
  // One font dialog serves both lines; ChooseFont loads it with the header's or the footer's font
  // before each use.
  FontSel = new TFontDialog(this);
  FontSel->SetName(QStringLiteral("FontSel"));
  // Starts at the zoom already given to PagePrinter1. The two must agree here, because ZoomChange
  // is not connected yet and would not bring them together.
  Zoom = MakeSpin(this, "Zoom", x + 104, 308, 56, 1, 200, PreviewZoom);
  Label4 = MakeLabel(this, "Label4", "Preview &Zoom", Zoom, x, 312);
  Label5 = MakeLabel(this, "Label5", "%", nullptr, x + 164, 312);
  PrintBtn = MakeButton(this, "PrintBtn", "&Print", x, 338, 72);
  PrintBtn->SetDefault(true);
  CancelBtn = MakeButton(this, "CancelBtn", "&Cancel", x + 76, 338, 72);
  CancelBtn->SetCancel(true);
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", x + 152, 338, 72);

  Orientation->SetHint(QStringLiteral("Orientation of the page"));
  Copies->SetHint(QStringLiteral("Number of copies"));
  ImgZoom->SetHint(QStringLiteral("Size of the image in percent"));
  HdrFontBtn->SetHint(QStringLiteral("Font of the header"));
  FtrFontBtn->SetHint(QStringLiteral("Font of the footer"));
  Zoom->SetHint(QStringLiteral("Zoom of the preview in percent"));

  // The tab order follows the eye: down the right column, then the buttons.
  int tab = 0;
  for (TControl* c :
       std::initializer_list<TControl*>{Orientation, Copies, HorizPos, VertPos, ImgZoom, Stretch2Fit, Header,
                                        HdrFontBtn, Footer, FtrFontBtn, Zoom, PrintBtn, CancelBtn, HelpBtn})
    c->SetTabOrder(tab++);

  // Connected only now, so the first values set above fire none of these handlers.
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  Copies->OnChange = [this](TComponent* s) { CopiesChange(s); };
  PrintBtn->OnClick = [this](TComponent* s) { PrintBtnClick(s); };
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };
  Orientation->OnClick = [this](TComponent* s) { OrientationClick(s); };
  // Typing passes the text to the page printer at once, while the page is recorded again only when
  // the field is left, not at each key.
  Header->OnChange = [this](TComponent* s) { HeaderChange(s); };
  Footer->OnChange = [this](TComponent* s) { FooterChange(s); };
  Header->OnExit = [this](TComponent* s) { ParamsChanged(s); };
  Footer->OnExit = [this](TComponent* s) { ParamsChanged(s); };
  HorizPos->OnClick = [this](TComponent* s) { ParamsChanged(s); };
  VertPos->OnClick = [this](TComponent* s) { ParamsChanged(s); };
  ImgZoom->OnChange = [this](TComponent* s) { ParamsChanged(s); };
  HdrFontBtn->OnClick = [this](TComponent* s) { HdrFontBtnClick(s); };
  FtrFontBtn->OnClick = [this](TComponent* s) { FtrFontBtnClick(s); };
  Zoom->OnChange = [this](TComponent* s) { ZoomChange(s); };
  Stretch2Fit->OnClick = [this](TComponent* s) { Stretch2FitClick(s); };
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };

  // Comes after all captions and hints are set, since setting them later would put the English
  // texts back.
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[PrintForm]"));
  // The desktop's caption gradient: the classic table's, gradients on.
  Cap->SetActiveEndColor(ColorToRGB(clGradientActiveCaption));
  Cap->SetInactiveEndColor(ColorToRGB(clGradientInactiveCaption));

  PlaceAtRememberedPlace(*this, lastLeft, lastTop);
}

// The form's OnDestroy would run once this class is gone: remembered here.
TPrintForm::~TPrintForm() { FormDestroy(this); }

// Runs from the destructor, so the place is kept after Print, Cancel and Escape alike.
void TPrintForm::FormDestroy(TComponent*) {
  lastLeft = Left();
  lastTop = Top();
}

void TPrintForm::ForgetPlace() { lastLeft = -1, lastTop = 0; }

void TPrintForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Goes through the button and not straight to the modal result, so that CancelBtnClick also
  // clears the page and frees the bitmap.
  CancelBtn->Click();
}

// The cast relies on the spin edit's lower limit of 1: a negative number would become a huge
// unsigned count.
void TPrintForm::CopiesChange(TComponent*) { PagePrinter1->SetCopies(unsigned(Copies->GetAsInteger())); }

void TPrintForm::PrintBtnClick(TComponent*) {
  // Records the page afresh, because the last edit may not be on it yet: Enter in the header or
  // footer field presses this default button without the field's OnExit having run.
  RenderPage();
  // Must be set before Print, since the job takes its title, and a PDF its name, from it.
  PagePrinter1->SetTitle(pictureName_);
  PagePrinter1->Print();
  // A page that went to a file says where.
  const QString written = Printer()->IsPdfPrinter() ? Printer()->LastOutputFile() : QString();
  // The path is empty for a printer that is not a PDF printer, and then no status text appears.
  if (!written.isEmpty())
    pixmora::Progress().ShowStatusText(QString::fromStdString(tools::Host().LangText("PrintedTo")) + " " + written, 10);
  // The recorded page goes first, then the bitmap it was drawn from. CancelBtnClick keeps the same
  // order.
  PagePrinter1->Clear();
  FreePageBits();
  SetModalResult(mrOk);
}

void TPrintForm::CancelBtnClick(TComponent*) {
  PagePrinter1->Clear();
  FreePageBits();
  SetModalResult(mrCancel);
}

void TPrintForm::OrientationClick(TComponent*) {
  // Any index other than 1, also no selection, means portrait. The orientation has to change
  // before RenderPage, because the printable area and thus the image's placement depend on it.
  PagePrinter1->SetOrientation(Orientation->ItemIndex() == 1 ? poLandscape : poPortrait);
  RenderPage();
}

void TPrintForm::HeaderChange(TComponent*) { PagePrinter1->SetFriendlyHeader(Header->text()); }

void TPrintForm::FooterChange(TComponent*) { PagePrinter1->SetFriendlyFooter(Footer->text()); }

void TPrintForm::ParamsChanged(TComponent*) { RenderPage(); }

// Both font buttons end here, and the flag picks the line. The dialog starts from the font in use,
// and dismissing it leaves the fonts, the automatic setting and the page untouched.
void TPrintForm::ChooseFont(bool header) {
  FontSel->SetFont(header ? PagePrinter1->HeaderFont() : PagePrinter1->FooterFont());
  if (!FontSel->Execute()) return;
  // A chosen font stays, whatever the page printer's own font does.
  if (header) {
    PagePrinter1->SetAutoHeaderFont(false);
    PagePrinter1->SetHeaderFont(FontSel->Font());
  } else {
    PagePrinter1->SetAutoFooterFont(false);
    PagePrinter1->SetFooterFont(FontSel->Font());
  }
  RenderPage();
}

void TPrintForm::HdrFontBtnClick(TComponent*) { ChooseFont(true); }

void TPrintForm::FtrFontBtnClick(TComponent*) { ChooseFont(false); }

// Changes only how large the preview is shown, so the page is not recorded again. The lower limit
// of 1 keeps the cast from meeting a negative number.
void TPrintForm::ZoomChange(TComponent*) { PagePrinter1->SetZoomPercent(unsigned(Zoom->GetAsInteger())); }

// PrintScale ignores the percentage while stretching, so its field and label are disabled. The
// number stays in the field and counts again once the box is cleared.
void TPrintForm::Stretch2FitClick(TComponent*) {
  const bool byPercent = !Stretch2Fit->Checked();
  ImgZoom->SetEnabled(byPercent);
  ImgZoomLabel->SetEnabled(byPercent);
  RenderPage();
}

void TPrintForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContextNumber); }

}  // namespace filters

#include "moc_print_form.cpp"
