// The page printer: a scroll box that records a document as pages of
// metafiles laid out in printer pixels, shows one page as a preview and
// sends the pages to the printer. It also writes text - lines, wrapped
// paragraphs and table lines under a header and a footer on every page - to
// the pages or, with PrintToFile, to a plain text file.
//
// Geometry comes from the printer's device capabilities; when the printer
// raises EPrinter (none selected) the fallbacks apply: 300 pixels per inch,
// a letter page in inches or an A4 page in millimetres, 0.25 inch or 6 mm
// borders. Text is measured through one TTextMeasure, the printer's font
// metrics unless one is given.
#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QImage>
#include <QStringList>

#include "components/docking/docking_enums.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/metafile.h"
#include "platform/stringlist.h"

namespace platform {
class TPrinter;
}
namespace rasteron {
class TSafeFileStream;
}
namespace docking {
class TPPPrnPrgDlg;
}

namespace docking {

using platform::EPrinter;
PLATFORM_EXCEPTION(EPagePrinter, EPrinter);
PLATFORM_EXCEPTION(ECancelPrinting, EPagePrinter);

// A font's measures in printer pixels.
struct TTextMetric {
  int Height = 0;
  int Ascent = 0;
  int Descent = 0;
  int ExternalLeading = 0;
};

// How the page printer measures text; fonts come with their pixel size on
// the printer.
class TTextMeasure {
public:
  virtual ~TTextMeasure() = default;
  virtual int TextWidth(const QFont& Font, const QString& Text) const = 0;
  virtual TTextMetric Metrics(const QFont& Font) const = 0;
};

// The printer's font metrics (the screen's without a printer).
class TPrinterTextMeasure : public TTextMeasure {
public:
  int TextWidth(const QFont& Font, const QString& Text) const override;
  TTextMetric Metrics(const QFont& Font) const override;
};

// The recorded pages; freeing the list frees them.
class TPageList {
public:
  int Count() const { return int(pages_.size()); }
  // Index from 0.
  platform::TMetafile* GetPage(int Index) const { return pages_.at(size_t(Index)).get(); }
  void Add(std::unique_ptr<platform::TMetafile> Page) { pages_.push_back(std::move(Page)); }

private:
  std::vector<std::unique_ptr<platform::TMetafile>> pages_;
};

class TPagePrinter : public platform::TScrollBox {
  Q_OBJECT
  Q_PROPERTY(bool AbortOnCancel READ AbortOnCancel WRITE SetAbortOnCancel)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AutoFooterFont READ AutoFooterFont WRITE SetAutoFooterFont)
  Q_PROPERTY(bool AutoHeaderFont READ AutoHeaderFont WRITE SetAutoHeaderFont)
  Q_PROPERTY(bool Collate READ Collate WRITE SetCollate)
  Q_PROPERTY(unsigned Copies READ Copies WRITE SetCopies)
  Q_PROPERTY(double DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(QString Footer READ Footer WRITE SetFooter)
  Q_PROPERTY(platform::TFont* FooterFont READ FooterFont WRITE SetFooterFont)
  Q_PROPERTY(QString FooterFormat READ FooterFormat WRITE SetFooterFormat)
  Q_PROPERTY(QString FriendlyFooter READ FriendlyFooter WRITE SetFriendlyFooter)
  Q_PROPERTY(QString FriendlyHeader READ FriendlyHeader WRITE SetFriendlyHeader)
  Q_PROPERTY(bool GradientBackground READ GradientBackground WRITE SetGradientBackground)
  Q_PROPERTY(QString Header READ Header WRITE SetHeader)
  Q_PROPERTY(platform::TFont* HeaderFont READ HeaderFont WRITE SetHeaderFont)
  Q_PROPERTY(QString HeaderFormat READ HeaderFormat WRITE SetHeaderFormat)
  Q_PROPERTY(QStringList Lines READ LinesList WRITE SetLinesList)
  Q_PROPERTY(docking::TLineSpacing LineSpacing READ LineSpacing WRITE SetLineSpacing)
  Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
  Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
  Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
  Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
  Q_PROPERTY(docking::TMeasureUnit MeasureUnit READ MeasureUnit WRITE SetMeasureUnit)
  Q_PROPERTY(platform::TPrinterOrientation Orientation READ Orientation WRITE SetOrientation)
  Q_PROPERTY(double PageBorderOffset READ PageBorderOffset WRITE SetPageBorderOffset)
  Q_PROPERTY(docking::TPageBorders PageBorders READ PageBorders WRITE SetPageBorders)
  Q_PROPERTY(bool PrintToFile READ PrintToFile WRITE SetPrintToFile)
  Q_PROPERTY(QString ProgressMessage READ ProgressMessage WRITE SetProgressMessage)
  Q_PROPERTY(platform::TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
  Q_PROPERTY(unsigned ShadowOffset READ ShadowOffset WRITE SetShadowOffset)
  Q_PROPERTY(bool ShowCancel READ ShowCancel WRITE SetShowCancel)
  Q_PROPERTY(bool ShowMargins READ ShowMargins WRITE SetShowMargins)
  Q_PROPERTY(bool ShowProgress READ ShowProgress WRITE SetShowProgress)
  Q_PROPERTY(QString TableFormat READ TableFormat WRITE SetTableFormat)
  Q_PROPERTY(bool TableGrid READ TableGrid WRITE SetTableGrid)
  Q_PROPERTY(unsigned TabSize READ TabSize WRITE SetTabSize)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
  Q_PROPERTY(QChar TokenSeparator READ TokenSeparator WRITE SetTokenSeparator)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
  Q_PROPERTY(docking::TZoomLocation ZoomLocation READ ZoomLocation WRITE SetZoomLocation)
  Q_PROPERTY(unsigned ZoomPercent READ ZoomPercent WRITE SetZoomPercent)
public:
  explicit TPagePrinter(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TPagePrinter() override;

  // --- published properties
  bool AbortOnCancel() const { return abortOnCancel_; }
  void SetAbortOnCancel(bool v) { abortOnCancel_ = v; }
  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment v) { alignment_ = v; }
  bool AutoFooterFont() const { return autoFooterFont_; }
  void SetAutoFooterFont(bool v);
  bool AutoHeaderFont() const { return autoHeaderFont_; }
  void SetAutoHeaderFont(bool v);
  bool Collate() const { return collate_; }
  void SetCollate(bool v) { collate_ = v; }
  unsigned Copies() const { return copies_; }
  // 0 becomes 1.
  void SetCopies(unsigned v) { copies_ = v == 0 ? 1 : v; }
  double DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(double v) { defaultColWidth_ = v; }
  QString FileName() const { return fileName_; }
  // Stored trimmed; refused while printing.
  void SetFileName(const QString& v);
  QString Footer() const { return footer_; }
  void SetFooter(const QString& v) { footer_ = v; }
  platform::TFont* FooterFont() const { return footerFont_.get(); }
  void SetFooterFont(platform::TFont* v);
  QString FooterFormat() const { return footerFormat_; }
  void SetFooterFormat(const QString& v);
  QString FriendlyFooter() const { return friendlyFooter_; }
  void SetFriendlyFooter(const QString& v);
  QString FriendlyHeader() const { return friendlyHeader_; }
  void SetFriendlyHeader(const QString& v);
  bool GradientBackground() const { return gradientBackground_; }
  void SetGradientBackground(bool v);
  QString Header() const { return header_; }
  void SetHeader(const QString& v) { header_ = v; }
  platform::TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(platform::TFont* v);
  QString HeaderFormat() const { return headerFormat_; }
  void SetHeaderFormat(const QString& v);
  // The text for WriteLines.
  platform::TStrings* Lines() const { return lines_.get(); }
  void SetLines(platform::TStrings* v);
  QStringList LinesList() const { return lines_->ToStringList(); }
  void SetLinesList(const QStringList& v) { lines_->Assign(v); }
  TLineSpacing LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(TLineSpacing v);
  double MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(double v);
  double MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(double v);
  double MarginRight() const { return marginRight_; }
  void SetMarginRight(double v);
  double MarginTop() const { return marginTop_; }
  void SetMarginTop(double v);
  TMeasureUnit MeasureUnit() const { return measureUnit_; }
  void SetMeasureUnit(TMeasureUnit v);
  platform::TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(platform::TPrinterOrientation v);
  double PageBorderOffset() const { return pageBorderOffset_; }
  void SetPageBorderOffset(double v) { pageBorderOffset_ = v; }
  TPageBorders PageBorders() const { return pageBorders_; }
  void SetPageBorders(TPageBorders v) { pageBorders_ = v; }
  bool PrintToFile() const { return printToFile_; }
  void SetPrintToFile(bool v);
  QString ProgressMessage() const { return progressMessage_; }
  void SetProgressMessage(const QString& v) { progressMessage_ = v; }
  platform::TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(platform::TColor v);
  unsigned ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(unsigned v);
  bool ShowCancel() const { return showCancel_; }
  void SetShowCancel(bool v) { showCancel_ = v; }
  bool ShowMargins() const { return showMargins_; }
  void SetShowMargins(bool v);
  bool ShowProgress() const { return showProgress_; }
  void SetShowProgress(bool v) { showProgress_ = v; }
  QString TableFormat() const { return tableFormat_; }
  void SetTableFormat(const QString& v);
  bool TableGrid() const { return tableGrid_; }
  void SetTableGrid(bool v) { tableGrid_ = v; }
  unsigned TabSize() const { return tabSize_; }
  void SetTabSize(unsigned v) { tabSize_ = v; }
  // The printer's job title; "<Unknown>" without a printer.
  QString Title() const;
  void SetTitle(const QString& v);
  QChar TokenSeparator() const { return tokenSeparator_; }
  void SetTokenSeparator(QChar v) { tokenSeparator_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }
  TZoomLocation ZoomLocation() const { return zoomLocation_; }
  void SetZoomLocation(TZoomLocation v) { zoomLocation_ = v; }
  unsigned ZoomPercent() const { return zoomPercent_; }
  void SetZoomPercent(unsigned v);

  // 0: the first / last page.
  unsigned PrintFromPage() const { return printFromPage_; }
  void SetPrintFromPage(unsigned v);
  unsigned PrintToPage() const { return printToPage_; }
  void SetPrintToPage(unsigned v);

  platform::TNotifyEvent OnNewLine;
  platform::TNotifyEvent OnNewPage;

  // --- document
  void BeginDoc();
  // The new page's number.
  int NewPage();
  void EndDoc();
  void Clear();
  // False when the user cancelled.
  bool Print();
  // The canvas of the page being recorded (a temporary page when idle).
  platform::TCanvas* GetCanvas() const;
  int GetPageCount() const { return pages_ ? pages_->Count() : 0; }
  // Page n from 1; null outside 1..count.
  platform::TMetafile* GetPages(int n) const;
  int PageNumber() const { return pageNumber_; }
  void SetPageNumber(int n);
  // The cursor in printer pixels from the top left of the margins.
  QPoint GetCanvasPosition() const { return QPoint(cursorX_, cursorY_); }
  int LineNumber() const { return lineNumber_; }
  int LineHeight() const { return lineHeight_; }
  // Between BeginDoc and EndDoc (the file open in file mode).
  bool Printing() const { return printToFile_ ? fileOpen_ : recording_; }

  // --- geometry, in MeasureUnit unless said
  double GetPhysicalPageWidth() const;
  double GetPhysicalPageHeight() const;
  double GetAvailablePageWidth() const;
  double GetAvailablePageHeight() const;
  double GetPrintableWidth() const;
  double GetPrintableHeight() const;
  double GetGutterTop() const;
  double GetGutterBottom() const;
  double GetGutterLeft() const;
  double GetGutterRight() const;
  // Printer pixels.
  int StartingLeft() const;
  int StartingRight() const;
  int StartingTop() const;
  int StartingBottom() const;
  int PixelPrintWidth() const;
  int PixelPrintHeight() const;
  int MeasureUnitsToPixelsH(double Value) const;
  int MeasureUnitsToPixelsV(double Value) const;
  double PixelsToMeasureUnitsH(double Pixels) const;
  double PixelsToMeasureUnitsV(double Pixels) const;
  // Screen pixels at 100%.
  int MeasureUnitsToScreenPixels(bool Horizontal, double Value) const;
  // Screen pixels at the zoom.
  int ScaleValue(bool Horizontal, double Value) const;
  // Printer pixels per screen pixel.
  double GetScaleFactor() const;

  // --- preview
  void PaintPreview(platform::TCanvas& Canvas);
  void ZoomToFit();
  void ZoomToWidth();
  void ZoomToHeight();
  int GetPreviewPagePixelsH() const;
  int GetPreviewPagePixelsV() const;
  void UpdatePagePreviewSize();
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  // Repaints the preview, unless inside BeginUpdate.
  void Invalidate();
  // Drops the rendered preview, so the next paint renders the page again
  // (into the same memory when the size stays).
  void ClearPreviewCache() { cache_.page = nullptr, cache_.pageNumber = -1; }
  platform::TPaintBox* PreviewBox() const { return paintBox_; }

  // --- others
  void RefreshProperties();
  // The page canvas font at the printer's resolution.
  void SetPixelsPerInch();
  void UpdateProgressDlg(const QString& Message, int Page = 0, int Last = 0, int First = 0);
  void OnCancelPrinting() { cancel_ = true; }
  docking::TPPPrnPrgDlg* ProgressDialog() const { return progressDlg_; }
  void ResetPageList(bool Start = false);
  void NewPrintPage();
  void FinishPrintPage();
  void CreateTempPage();

  // Text is measured through Measure from now on.
  void SetTextMeasure(std::unique_ptr<TTextMeasure> Measure);
  const TTextMeasure& TextMeasure() const { return *measure_; }
  // The page canvas font as measured and drawn, in printer pixels.
  QFont PrinterFont() const;

  // --- text (page_printer_text.cpp)
  void Write(const QString& Text);
  void WriteLine(const QString& Text);
  void WriteLineAligned(platform::TAlignment Alignment, const QString& Text);
  // Each line of Lines through WriteTableLine (AsTable with a TableFormat)
  // or WriteLine.
  void WriteLines(bool AsTable);
  void WriteTableLine(const QString& Line);
  void WriteTableGrid(int Width, bool TopLine, bool BottomLine);
  int NewLine();
  bool PrevLine();
  void DoNewPageProcessing();
  void ExpandFriendlyFormat(const QString& Text, bool Header);
  QString ExpandLogicalFields(QString Text) const;
  void ParseFormatToken(const QString& Token, platform::TAlignment& Alignment, double& Width) const;
  QString ValidateFormatString(const QString& Format, bool ConvertUnits) const;
  // The part of Text that fits Width, taken off Text.
  void SplitLine(QString& Part, QString& Text, bool SkipBreak, int Width) const;
  void SplitLineAndPrint(QString Text, bool Continuing);
  QString GetClippedLine(const QString& Text, int Width) const;
  int TextWidth(const QString& Text) const;

protected:
  void Loaded() override;
  void FontChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  int Caps(int Index) const;
  int LogPixelsX() const;
  int LogPixelsY() const;
  bool IsMm() const { return measureUnit_ == muMillimeters; }
  bool Constructing() const { return constructing_; }
  void CheckNotPrinting(const char* Message) const;
  double ClampMargin(double Value, double Gutter, double OppositeGutter, double Physical) const;
  void ApplyMargins();
  void ReadTextMetrics();
  void ComputeLineHeight();
  void LayoutBox();
  void PaintBox(platform::TComponent* Sender);
  void DrawText(int X, int Y, const QString& Text);
  void WriteToFile(const QString& Text);
  void CloseFile(bool Commit);
  void PrintPage(int Index);
  // Column widths and texts of the table cursor.
  void WriteTablePass(QStringList& Cells, const QStringList& Columns, bool First, bool& More);

  struct Cache {
    QImage image;
    const platform::TMetafile* page = nullptr;
    int records = 0;
    int pageNumber = 0;
    QPoint gutter;
    unsigned zoom = 0;
    QSize boxSize;
    QRect pageRect;
    platform::TColor color = 0, shadow = 0;
    unsigned shadowOffset = 0;
    bool gradient = false, margins = false;
    int marginRect[4] = {};
    bool operator==(const Cache& o) const;
  };

  std::unique_ptr<platform::TFont> headerFont_;
  std::unique_ptr<platform::TFont> footerFont_;
  std::unique_ptr<TTextMeasure> measure_;
  std::unique_ptr<platform::TStringList> lines_;
  std::unique_ptr<TPageList> pages_;
  std::unique_ptr<platform::TMetafile> tempPage_;
  platform::TMetafile* page_ = nullptr;
  std::unique_ptr<platform::TMetafileCanvas> pageCanvas_;
  std::unique_ptr<rasteron::TSafeFileStream> file_;
  platform::TPaintBox* paintBox_ = nullptr;
  docking::TPPPrnPrgDlg* progressDlg_ = nullptr;
  Cache cache_;

  QString fileName_, header_, footer_, headerFormat_, footerFormat_, tableFormat_;
  QString friendlyHeader_, friendlyFooter_, progressMessage_;
  double defaultColWidth_ = 0, pageBorderOffset_ = 0;
  double marginTop_ = 0, marginBottom_ = 0, marginLeft_ = 0, marginRight_ = 0;
  platform::TAlignment alignment_ = platform::taLeftJustify;
  TLineSpacing lineSpacing_ = lsSingleSpace;
  TMeasureUnit measureUnit_ = muInches;
  platform::TPrinterOrientation orientation_ = platform::poPortrait;
  TPageBorders pageBorders_;
  TZoomLocation zoomLocation_ = zlTopLeft;
  platform::TColor shadowColor_;
  unsigned copies_ = 1, shadowOffset_ = 5, tabSize_ = 8, zoomPercent_ = 25;
  unsigned printFromPage_ = 0, printToPage_ = 0;
  QChar tokenSeparator_ = QLatin1Char('|');
  TTextMetric metric_;
  int cursorX_ = 0, cursorY_ = 0, lineNumber_ = 0, lineHeight_ = 0, pageNumber_ = 0, updateCount_ = 0;
  int tableX_ = 0;
  bool abortOnCancel_ = false, autoFooterFont_ = true, autoHeaderFont_ = true, collate_ = true;
  bool gradientBackground_ = true, printToFile_ = false, showCancel_ = true, showMargins_ = true;
  bool showProgress_ = true, tableGrid_ = false, wordWrap_ = true;
  bool cancel_ = false, recording_ = false, writingHeaderFooter_ = false, fileOpen_ = false;
  bool pageIsTemp_ = false, constructing_ = true;
};

// Fills Rect with a gradient from First to Second, by rows (Vertical) or by
// columns; the first row has First and the last Second exactly.
void FillGradient(platform::TCanvas& Canvas, const QRect& Rect, platform::TColor First, platform::TColor Second,
                  bool Vertical);

}  // namespace docking
