// The page printer's properties, page geometry, recording and printing.
#include "components/docking/page_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFontMetrics>
#include <QPainter>

#include "components/docking/print_progress.h"
#include "imaging/base/safefile.h"
#include "platform/application.h"
#include "platform/printers.h"
#include "platform/stdctrls.h"

using namespace platform;

namespace docking {

namespace {

// What every measure falls back to without a printer.
constexpr int FallbackPixelsPerInch = 300;
// Not read from the monitor: a zoom of 100% means 96 pixels to the inch on whatever screen is
// used.
constexpr int ScreenPixelsPerInch = 96;

// The class library's Round: halves to the even neighbour.
int Round(double v) { return int(std::nearbyint(v)); }

// The printer's orientation switched for a read and back.
class OrientationSwitch {
public:
  OrientationSwitch(TPrinter* printer, TPrinterOrientation o) : printer_(printer), old_(printer->Orientation()) {
    printer_->SetOrientation(o);
  }
  ~OrientationSwitch() {
    // A destructor that lets an exception out ends the program, so a failed restore is swallowed.
    try {
      printer_->SetOrientation(old_);
    } catch (const EPrinter&) {
    }
  }

private:
  TPrinter* printer_;
  TPrinterOrientation old_;
};

}  // namespace

// --- text measure

namespace {
QFontMetrics PrinterMetrics(const QFont& font) {
  QPaintDevice* device = nullptr;
  try {
    device = Printer()->Device();
  } catch (const EPrinter&) {
  }
  return device ? QFontMetrics(font, device) : QFontMetrics(font);
}
}  // namespace

int TPrinterTextMeasure::TextWidth(const QFont& Font, const QString& Text) const {
  return PrinterMetrics(Font).horizontalAdvance(Text);
}

TTextMetric TPrinterTextMeasure::Metrics(const QFont& Font) const {
  const QFontMetrics fm = PrinterMetrics(Font);
  return {fm.height(), fm.ascent(), fm.descent(), fm.leading()};
}

// --- construction

TPagePrinter::TPagePrinter(TComponent* AOwner, QWidget* AParent)
    : TScrollBox(AOwner, AParent),
      headerFont_(std::make_unique<TFont>()),
      footerFont_(std::make_unique<TFont>()),
      measure_(std::make_unique<TPrinterTextMeasure>()),
      lines_(std::make_unique<TStringList>()),
      pages_(std::make_unique<TPageList>()),
      shadowColor_(clBtnShadow) {
  SetAutoScroll(false);
  horizontalScrollBar()->setSingleStep(16);
  verticalScrollBar()->setSingleStep(16);
  paintBox_ = new TPaintBox(this, this);
  paintBox_->OnPaint = [this](TComponent* Sender) { PaintBox(Sender); };
  TFont font;
  font.SetName(QStringLiteral("Courier New"));
  font.SetSize(10);
  font.SetColor(clBlack);
  Font()->Assign(font);
  SetParentFont(false);
  headerFont_->Assign(font);
  footerFont_->Assign(font);
  SetBounds(Left(), Top(), 89, 115);
  SetOrientation(poPortrait);
  SetTitle(QString());
  // Margins start at the gutters, the smallest values that ClampMargin lets through.
  marginTop_ = GetGutterTop();
  marginBottom_ = GetGutterBottom();
  marginLeft_ = GetGutterLeft();
  marginRight_ = GetGutterRight();
  ReadTextMetrics();
  ComputeLineHeight();
  CreateTempPage();
  // Cleared last: until here SetMeasureUnit converts no lengths, GetScaleFactor returns 1 and
  // UpdatePagePreviewSize leaves the scroll position alone.
  constructing_ = false;
}

TPagePrinter::~TPagePrinter() {
  // A file still open at this point is discarded, not committed.
  CloseFile(false);
  delete progressDlg_;
  FinishPrintPage();
}

void TPagePrinter::Loaded() {
  TScrollBox::Loaded();
  // SetFriendlyHeader and SetFriendlyFooter only store their text while loading; it is expanded
  // here, once loading is over. The page list is reset after that, so that the temporary page gets
  // the loaded geometry.
  RefreshProperties();
  ResetPageList();
  UpdatePagePreviewSize();
  Invalidate();
}

void TPagePrinter::FontChanged() {
  TScrollBox::FontChanged();
  if (!headerFont_) return;  // still constructing the members
  if (pageCanvas_) pageCanvas_->Font()->Assign(*Font());
  SetPixelsPerInch();
  ReadTextMetrics();
  ComputeLineHeight();
  if (autoHeaderFont_) headerFont_->Assign(*Font());
  if (autoFooterFont_) footerFont_->Assign(*Font());
}

// --- printer and units

int TPagePrinter::Caps(int Index) const { return Printer()->GetDeviceCaps(Index); }

int TPagePrinter::LogPixelsX() const {
  try {
    const int v = Caps(LOGPIXELSX);
    // A device that reports 0 or less counts as having no resolution, so the divisions in
    // PixelsToMeasureUnitsH and GetScaleFactor have a positive divisor.
    return v > 0 ? v : FallbackPixelsPerInch;
  } catch (const EPrinter&) {
    return FallbackPixelsPerInch;
  }
}

int TPagePrinter::LogPixelsY() const {
  try {
    const int v = Caps(LOGPIXELSY);
    return v > 0 ? v : FallbackPixelsPerInch;
  } catch (const EPrinter&) {
    return FallbackPixelsPerInch;
  }
}

int TPagePrinter::MeasureUnitsToPixelsH(double Value) const {
  return Round(LogPixelsX() * (IsMm() ? Value / 25.4 : Value));
}

int TPagePrinter::MeasureUnitsToPixelsV(double Value) const {
  return Round(LogPixelsY() * (IsMm() ? Value / 25.4 : Value));
}

double TPagePrinter::PixelsToMeasureUnitsH(double Pixels) const {
  const double inches = Pixels / LogPixelsX();
  return IsMm() ? inches * 25.4 : inches;
}

double TPagePrinter::PixelsToMeasureUnitsV(double Pixels) const {
  const double inches = Pixels / LogPixelsY();
  return IsMm() ? inches * 25.4 : inches;
}

int TPagePrinter::MeasureUnitsToScreenPixels(bool, double Value) const {
  return Round(ScreenPixelsPerInch * (IsMm() ? Value / 25.4 : Value));
}

int TPagePrinter::ScaleValue(bool Horizontal, double Value) const {
  // Rounds twice, first to whole pixels at 100% and then at the zoom: 0.25 inch is 24 pixels, and
  // 6 at 25%.
  return Round(MeasureUnitsToScreenPixels(Horizontal, Value) * double(zoomPercent_) / 100);
}

double TPagePrinter::GetScaleFactor() const {
  if (constructing_) return 1;
  return double(LogPixelsX()) / ScreenPixelsPerInch;
}

// --- page geometry

double TPagePrinter::GetPhysicalPageWidth() const {
  try {
    return PixelsToMeasureUnitsH(Caps(PHYSICALWIDTH));
  } catch (const EPrinter&) {
    return IsMm() ? 210 : 8.5;
  }
}

double TPagePrinter::GetPhysicalPageHeight() const {
  try {
    return PixelsToMeasureUnitsV(Caps(PHYSICALHEIGHT));
  } catch (const EPrinter&) {
    return IsMm() ? 297 : 11;
  }
}

double TPagePrinter::GetGutterTop() const {
  try {
    // In landscape the printer is switched to portrait for the read, and the page's top edge takes
    // the portrait X offset, its left edge the Y offset. During a print job the orientation is
    // left alone and the offsets are taken as the device reports them.
    if (orientation_ == poLandscape && !Printer()->Printing()) {
      OrientationSwitch portrait(Printer(), poPortrait);
      return PixelsToMeasureUnitsH(Caps(PHYSICALOFFSETX));
    }
    return PixelsToMeasureUnitsV(Caps(PHYSICALOFFSETY));
  } catch (const EPrinter&) {
    return IsMm() ? 6 : 0.25;
  }
}

double TPagePrinter::GetGutterLeft() const {
  try {
    if (orientation_ == poLandscape && !Printer()->Printing()) {
      OrientationSwitch portrait(Printer(), poPortrait);
      return PixelsToMeasureUnitsV(Caps(PHYSICALOFFSETY));
    }
    return PixelsToMeasureUnitsH(Caps(PHYSICALOFFSETX));
  } catch (const EPrinter&) {
    return IsMm() ? 6 : 0.25;
  }
}

// The offsets read cover only the top and left edges; the opposite edges are taken to be equal.
double TPagePrinter::GetGutterBottom() const { return GetGutterTop(); }
double TPagePrinter::GetGutterRight() const { return GetGutterLeft(); }

double TPagePrinter::GetAvailablePageWidth() const {
  return GetPhysicalPageWidth() - GetGutterLeft() - GetGutterRight();
}
double TPagePrinter::GetAvailablePageHeight() const {
  return GetPhysicalPageHeight() - GetGutterTop() - GetGutterBottom();
}
double TPagePrinter::GetPrintableWidth() const { return GetPhysicalPageWidth() - marginLeft_ - marginRight_; }
double TPagePrinter::GetPrintableHeight() const { return GetPhysicalPageHeight() - marginTop_ - marginBottom_; }

// Recorded coordinates start at the printable area, not at the paper's edge, so only the part of a
// margin beyond the gutter counts: 1 inch with a gutter of 0.25 at 300 pixels per inch gives 225.
int TPagePrinter::StartingLeft() const { return MeasureUnitsToPixelsH(marginLeft_ - GetGutterLeft()); }
int TPagePrinter::StartingRight() const { return MeasureUnitsToPixelsH(marginRight_ - GetGutterRight()); }
int TPagePrinter::StartingTop() const { return MeasureUnitsToPixelsV(marginTop_ - GetGutterTop()); }
int TPagePrinter::StartingBottom() const { return MeasureUnitsToPixelsV(marginBottom_ - GetGutterBottom()); }

int TPagePrinter::PixelPrintWidth() const {
  // The fallback letter page with 1 inch margins gives 8 * 300 - 225 - 225 = 1950 pixels, or 6.5
  // inches. Margins that meet or overlap give 0 rather than a negative width.
  return std::max(0, MeasureUnitsToPixelsH(GetAvailablePageWidth()) - StartingLeft() - StartingRight());
}

int TPagePrinter::PixelPrintHeight() const {
  return std::max(0, MeasureUnitsToPixelsV(GetAvailablePageHeight()) - StartingTop() - StartingBottom());
}

// --- properties

void TPagePrinter::CheckNotPrinting(const char* Message) const {
  if (Printing()) throw EPagePrinter(Message);
}

double TPagePrinter::ClampMargin(double Value, double Gutter, double OppositeGutter, double Physical) const {
  // With gutters of 0.25 on an 11 inch page, 0.1 becomes 0.25 and 12 becomes 10.75. The opposite
  // margin is not looked at, so the two together may exceed the page.
  if (Value < Gutter) return Gutter;
  if (Value > Physical - OppositeGutter) return Physical - OppositeGutter;
  return Value;
}

void TPagePrinter::SetMarginTop(double v) {
  CheckNotPrinting("Unable to change top margin while printing");
  marginTop_ = ClampMargin(v, GetGutterTop(), GetGutterBottom(), GetPhysicalPageHeight());
  Invalidate();
}

void TPagePrinter::SetMarginBottom(double v) {
  CheckNotPrinting("Unable to change bottom margin while printing");
  marginBottom_ = ClampMargin(v, GetGutterBottom(), GetGutterTop(), GetPhysicalPageHeight());
  Invalidate();
}

void TPagePrinter::SetMarginLeft(double v) {
  CheckNotPrinting("Unable to change left margin while printing");
  marginLeft_ = ClampMargin(v, GetGutterLeft(), GetGutterRight(), GetPhysicalPageWidth());
  Invalidate();
}

void TPagePrinter::SetMarginRight(double v) {
  CheckNotPrinting("Unable to change right margin while printing");
  marginRight_ = ClampMargin(v, GetGutterRight(), GetGutterLeft(), GetPhysicalPageWidth());
  Invalidate();
}

// Sends the current margins through their setters again, to fit them to gutters and a paper size
// that may have changed with the printer. The setters throw while printing, so RefreshProperties
// checks Printing first.
void TPagePrinter::ApplyMargins() {
  SetMarginTop(marginTop_);
  SetMarginBottom(marginBottom_);
  SetMarginLeft(marginLeft_);
  SetMarginRight(marginRight_);
}

void TPagePrinter::SetMeasureUnit(TMeasureUnit v) {
  if (v == measureUnit_) return;
  measureUnit_ = v;
  if (constructing_) return;
  // The lengths keep their real size in the new unit, 0.25 inch becoming 6.35 mm. measureUnit_ is
  // already changed, so the gutters that RefreshProperties clamps against come in the same unit as
  // the margins.
  const double f = v == muMillimeters ? 25.4 : 1 / 25.4;
  marginTop_ *= f;
  marginBottom_ *= f;
  marginLeft_ *= f;
  marginRight_ *= f;
  pageBorderOffset_ *= f;
  defaultColWidth_ *= f;
  RefreshProperties();
  // A format made from a friendly text has just been rebuilt by RefreshProperties, so only one set
  // directly has its units converted.
  if (friendlyFooter_.isEmpty()) footerFormat_ = ValidateFormatString(footerFormat_, true);
  if (friendlyHeader_.isEmpty()) headerFormat_ = ValidateFormatString(headerFormat_, true);
  tableFormat_ = ValidateFormatString(tableFormat_, true);
}

void TPagePrinter::SetOrientation(TPrinterOrientation v) {
  CheckNotPrinting("Unable to change orientation while printing");
  orientation_ = v;
  try {
    Printer()->SetOrientation(v);
  } catch (const EPrinter&) {
  }
  UpdatePagePreviewSize();
}

void TPagePrinter::SetPrintToFile(bool v) {
  CheckNotPrinting("Can't change PrintToFile while printing");
  printToFile_ = v;
}

void TPagePrinter::SetFileName(const QString& v) {
  CheckNotPrinting("Can't change FileName while printing");
  fileName_ = v.trimmed();
}

QString TPagePrinter::Title() const {
  try {
    return Printer()->Title();
  } catch (const EPrinter&) {
    return QStringLiteral("<Unknown>");
  }
}

void TPagePrinter::SetTitle(const QString& v) {
  try {
    Printer()->SetTitle(v);
  } catch (const EPrinter&) {
  }
}

void TPagePrinter::SetAutoHeaderFont(bool v) {
  autoHeaderFont_ = v;
  if (v) headerFont_->Assign(*Font());
}

void TPagePrinter::SetAutoFooterFont(bool v) {
  autoFooterFont_ = v;
  if (v) footerFont_->Assign(*Font());
}

void TPagePrinter::SetLines(TStrings* v) {
  if (v) lines_->Assign(*v);
}

void TPagePrinter::SetHeaderFont(TFont* v) {
  if (v) headerFont_->Assign(*v);
}

void TPagePrinter::SetFooterFont(TFont* v) {
  if (v) footerFont_->Assign(*v);
}

void TPagePrinter::SetHeaderFormat(const QString& v) { headerFormat_ = ValidateFormatString(v, false); }
void TPagePrinter::SetFooterFormat(const QString& v) { footerFormat_ = ValidateFormatString(v, false); }
void TPagePrinter::SetTableFormat(const QString& v) { tableFormat_ = ValidateFormatString(v, false); }

void TPagePrinter::SetFriendlyHeader(const QString& v) {
  friendlyHeader_ = v;
  if (!Loading()) ExpandFriendlyFormat(v, true);
}

void TPagePrinter::SetFriendlyFooter(const QString& v) {
  friendlyFooter_ = v;
  if (!Loading()) ExpandFriendlyFormat(v, false);
}

void TPagePrinter::SetLineSpacing(TLineSpacing v) {
  lineSpacing_ = v;
  ComputeLineHeight();
}

void TPagePrinter::SetPrintFromPage(unsigned v) {
  printFromPage_ = v;
  // Keeps the range in order: with 2 to 3 set, a first page of 5 makes it 5 to 5. A last page of 0
  // stands for the end and is not moved.
  if (printToPage_ != 0 && v > printToPage_) printToPage_ = v;
}

void TPagePrinter::SetPrintToPage(unsigned v) {
  printToPage_ = v;
  if (v < printFromPage_) printFromPage_ = v;
}

void TPagePrinter::SetTextMeasure(std::unique_ptr<TTextMeasure> Measure) {
  // Null restores the printer's own metrics. The stored metrics came from the old measure, so they
  // are read again.
  measure_ = Measure ? std::move(Measure) : std::make_unique<TPrinterTextMeasure>();
  ReadTextMetrics();
  ComputeLineHeight();
}

// --- fonts and lines

QFont TPagePrinter::PrinterFont() const {
  QFont f = Font()->ToQFont();
  // Points to pixels with rounding: 10 points at 300 pixels per inch give 10 * 300 / 72 = 41.7, so
  // 42. Qt takes only pixel sizes above 0, hence the floor of 1.
  f.setPixelSize(std::max(1, MulDiv(Font()->Size(), LogPixelsY(), 72)));
  return f;
}

void TPagePrinter::SetPixelsPerInch() {
  if (!pageCanvas_) return;
  pageCanvas_->Font()->Assign(*Font());
  // A negative font height stands for the character height without the internal leading, as in the
  // Windows font calls.
  pageCanvas_->Font()->SetHeight(-PrinterFont().pixelSize());
}

void TPagePrinter::ReadTextMetrics() { metric_ = measure_->Metrics(PrinterFont()); }

void TPagePrinter::ComputeLineHeight() {
  // The spacing follows the font's pixel size, not the height in metric_: 42 pixels give lines of
  // 21, 42, 63 or 84.
  const int h = std::abs(PrinterFont().pixelSize());
  switch (lineSpacing_) {
    case lsHalfSpace: lineHeight_ = h / 2; break;
    case lsSingleSpace: lineHeight_ = h; break;
    case lsSingleAndAHalf: lineHeight_ = h + h / 2; break;
    case lsDoubleSpace: lineHeight_ = 2 * h; break;
  }
}

void TPagePrinter::RefreshProperties() {
  if (!Printing()) ApplyMargins();
  ReadTextMetrics();
  SetPixelsPerInch();
  ComputeLineHeight();
  if (!friendlyHeader_.isEmpty()) ExpandFriendlyFormat(friendlyHeader_, true);
  if (!friendlyFooter_.isEmpty()) ExpandFriendlyFormat(friendlyFooter_, false);
}

// --- recording

TCanvas* TPagePrinter::GetCanvas() const { return pageCanvas_.get(); }

TMetafile* TPagePrinter::GetPages(int n) const {
  return n >= 1 && n <= GetPageCount() ? pages_->GetPage(n - 1) : nullptr;
}

void TPagePrinter::FinishPrintPage() {
  pageCanvas_.reset();  // completes the metafile
  // Only a temporary page is freed here; a recorded one belongs to pages_ and just loses its
  // pointer. The canvas had to go first, as it draws into this metafile.
  if (pageIsTemp_) tempPage_.reset();
  page_ = nullptr;
  pageIsTemp_ = false;
}

void TPagePrinter::CreateTempPage() {
  FinishPrintPage();
  const int w = MeasureUnitsToPixelsH(GetPhysicalPageWidth() - GetGutterRight());
  const int h = MeasureUnitsToPixelsV(GetPhysicalPageHeight() - GetGutterBottom());
  tempPage_ = std::make_unique<TMetafile>(w, h, LogPixelsX(), LogPixelsY());
  page_ = tempPage_.get();
  pageCanvas_ = std::make_unique<TMetafileCanvas>(page_);
  pageCanvas_->Brush()->SetStyle(bsClear);
  SetPixelsPerInch();
  pageIsTemp_ = true;
}

void TPagePrinter::NewPrintPage() {
  CreateTempPage();
  // Cleared before the list takes the metafile, so FinishPrintPage will not treat it as temporary.
  // page_ and pageCanvas_ stay valid, since moving a unique_ptr does not move the object it owns.
  pageIsTemp_ = false;
  pages_->Add(std::move(tempPage_));
}

void TPagePrinter::ResetPageList(bool Start) {
  // The canvas may still be drawing into a page of the old list, so it is closed before that list
  // is freed. The cache is cleared below because a new metafile could get the address of a freed
  // one and match the old key.
  FinishPrintPage();
  pages_ = std::make_unique<TPageList>();
  pageNumber_ = 0;
  ClearPreviewCache();
  if (Start) NewPrintPage();
  else CreateTempPage();
}

void TPagePrinter::BeginDoc() {
  // Comes before recording_ is set, because RefreshProperties skips the margins once Printing is
  // true.
  RefreshProperties();
  recording_ = true;
  if (printToFile_) {
    SetPixelsPerInch();
    try {
      file_ = std::make_unique<rasteron::TSafeFileStream>(fileName_.toStdString());
    } catch (...) {
      // Without this a file that cannot be opened would leave recording_ set, and Print would call
      // EndDoc for a document that has no file.
      recording_ = false;
      throw;
    }
    fileOpen_ = true;
  } else {
    ResetPageList(true);
  }
  SetPixelsPerInch();
  pageNumber_ = 1;
  DoNewPageProcessing();
}

int TPagePrinter::NewPage() {
  if (printToFile_) {
    WriteToFile(QStringLiteral("\f\n"));
  } else {
    NewPrintPage();
  }
  ++pageNumber_;
  DoNewPageProcessing();
  return pageNumber_;
}

void TPagePrinter::EndDoc() {
  recording_ = false;
  if (printToFile_) {
    CloseFile(true);
    return;
  }
  FinishPrintPage();
  CreateTempPage();
  pageNumber_ = GetPageCount() > 0 ? 1 : 0;
  ClearPreviewCache();
  UpdatePagePreviewSize();
  Invalidate();
}

void TPagePrinter::WriteToFile(const QString& Text) {
  if (!file_) return;
  const QByteArray bytes = Text.toUtf8();
  file_->WriteBuffer(bytes.constData(), bytes.size());
}

void TPagePrinter::CloseFile(bool Commit) {
  fileOpen_ = false;
  if (!file_) return;
  // Taken out of the member first, so an exception from Commit leaves no half-closed file behind
  // in file_.
  std::unique_ptr<rasteron::TSafeFileStream> file = std::move(file_);
  if (Commit) file->Commit();
  else file->Discard();
}

void TPagePrinter::Clear() {
  CheckNotPrinting("Can't clear contents while printing");
  ResetPageList();
  UpdatePagePreviewSize();
  Invalidate();
}

void TPagePrinter::SetPageNumber(int n) {
  const int count = GetPageCount();
  if (n >= 1 && n <= count) {
    pageNumber_ = n;
    UpdatePagePreviewSize();
    Invalidate();
  } else if (count > 0) {
    // Out of range is an error only when pages exist; while loading it is ignored and the old
    // number stays.
    if (!Loading()) throw EPagePrinter(QStringLiteral("PageNumber must be between 1 and %1").arg(count));
  } else {
    pageNumber_ = 0;
  }
}

// --- printing

void TPagePrinter::PrintPage(int Index) {
  // Index must lie within 1 and GetPageCount, since a null page is not checked for; Print cuts its
  // range to that.
  const TMetafile* page = GetPages(Index);
  Printer()->Canvas()->Paint([page](QPainter& p) { page->Play(p); });
}

bool TPagePrinter::Print() {
  if (recording_) EndDoc();
  const int count = GetPageCount();
  if (count == 0) return true;
  // Both ends are cut to the pages there are: asking for 3 to 10 of 5 pages prints 3 to 5.
  const int first = printFromPage_ ? std::min(int(printFromPage_), count) : 1;
  const int last = printToPage_ ? std::min(int(printToPage_), count) : count;
  TPrinter* printer = Printer();
  const int oldCopies = printer->Copies();
  // The loops below send each copy themselves, so the printer must not multiply them again. The
  // old count is restored by finish, once the job is closed.
  printer->SetCopies(1);
  cancel_ = false;
  bool result = true;
  auto finish = [&] {
    UpdateProgressDlg(QStringLiteral("<FINISH>"));
    if (!printer->Printing()) printer->SetCopies(oldCopies);
  };
  try {
    printer->BeginDoc();
    const int copies = int(copies_);
    auto one = [&](int page, int copy) {
      // Lets a click on the cancel button reach OnCancelPrinting, which sets cancel_ for the next
      // line to see.
      if (showProgress_ && showCancel_) Application()->ProcessMessages();
      if (cancel_) throw ECancelPrinting("Printing Cancelled");
      UpdateProgressDlg(progressMessage_, page, last, first);
      PrintPage(page);
      // A new sheet between pages but not after the last one, which would add an empty sheet: two
      // pages in two copies need three calls.
      if (!(page == last && copy == copies)) printer->NewPage();
    };
    if (collate_) {
      for (int copy = 1; copy <= copies; ++copy)
        for (int page = first; page <= last; ++page) one(page, copy);
    } else {
      for (int page = first; page <= last; ++page)
        for (int copy = 1; copy <= copies; ++copy) one(page, copy);
    }
    printer->EndDoc();
  } catch (const ECancelPrinting&) {
    result = false;
    if (printer->Printing()) {
      if (abortOnCancel_) printer->Abort();
      else printer->EndDoc();
    }
  } catch (...) {
    // A failed job is not left open on the printer.
    if (printer->Printing()) printer->Abort();
    finish();
    throw;
  }
  finish();
  return result;
}

void TPagePrinter::UpdateProgressDlg(const QString& Message, int Page, int Last, int First) {
  using docking::TPPPrnPrgDlg;
  if (Message == QLatin1String("<FINISH>") || !showProgress_) {
    delete progressDlg_;
    progressDlg_ = nullptr;
    return;
  }
  if (!progressDlg_) {
    progressDlg_ = new TPPPrnPrgDlg(Application());
    progressDlg_->btnCancel->OnClick = [this](TComponent*) { OnCancelPrinting(); };
    if (!showCancel_) {
      progressDlg_->btnCancel->SetEnabled(false);
      progressDlg_->btnCancel->SetVisible(false);
      progressDlg_->SetClientHeight(98);
    }
    progressDlg_->Show();
  }
  progressDlg_->SetCaption(Title());
  progressDlg_->lblStatus->SetCaption(Message.isEmpty() ? QStringLiteral("Sending Pages To Printer") : Message);
  // One step per call, and Print calls once for each page of each copy: 3 pages in 2 copies make 6
  // steps.
  progressDlg_->ProgBar->SetMax(int(copies_) * (Last - First + 1));
  progressDlg_->ProgBar->StepIt();
  QString label = QStringLiteral("Page %1").arg(Page);
  // The total is the number of pages printed, which fits the page number only when printing starts
  // at page 1; for pages 3 to 5 it would read page 5 of 3.
  if (First == 1) {
    label += QStringLiteral(" of %1").arg(Last - First + 1);
    if (copies_ > 1) label += QStringLiteral(" x %1 Copies").arg(copies_);
  }
  progressDlg_->lblPageNumber->SetCaption(label);
  // Painted at once, because the print loop handles no messages when the cancel button is off.
  if (progressDlg_->Showing()) progressDlg_->Repaint();
}

}  // namespace docking

#include "moc_page_printer.cpp"
