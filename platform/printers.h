// The class library's Printer over QPrinter: the CUPS printers and, always
// last, a printer that writes PDF files. Without a selected printer every
// call raises EPrinter, so callers fall back to their own defaults.
//
// Coordinates are printer pixels with the origin at the top left of the
// printable area, as on the system's printer device context.
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/types.h"

class QPaintDevice;
class QPrinter;

namespace platform {

// GetDeviceCaps indexes.
enum : int {
  HORZRES = 8,
  VERTRES = 10,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113
};

class TPrinter {
public:
  // Selects the CUPS default printer, else the PDF printer.
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The CUPS printers, then the PDF printer.
  QStringList Printers() const { return names_; }
  // -1: no printer (every call below raises EPrinter).
  int PrinterIndex() const { return index_; }
  void SetPrinterIndex(int Value);
  bool IsPdfPrinter() const { return index_ >= 0 && index_ == names_.size() - 1; }

  // Where the PDF printer writes; empty: "<Title>.pdf" in the documents
  // folder (made when missing), "<Title> 2.pdf" and on when that is taken.
  // The file appears whole at EndDoc; an aborted job leaves an old file as
  // it was.
  QString OutputFileName() const { return outputFileName_; }
  // The file the last PDF job wrote, empty when it wrote none.
  QString LastOutputFile() const { return written_; }
  void SetOutputFileName(const QString& Value) { outputFileName_ = Value; }
  // Printer pixels per inch (the PDF printer's default is 600).
  int Resolution() const;
  void SetResolution(int Dpi);

  virtual TPrinterOrientation Orientation() const;
  virtual void SetOrientation(TPrinterOrientation Value);
  virtual int Copies() const;
  virtual void SetCopies(int Value);
  virtual QString Title() const;
  virtual void SetTitle(const QString& Value);
  // The device capabilities from the page layout (0 for other indexes).
  virtual int GetDeviceCaps(int Index) const;
  int PageWidth() const { return GetDeviceCaps(HORZRES); }
  int PageHeight() const { return GetDeviceCaps(VERTRES); }
  // The device that text is measured on; null without a printer.
  virtual QPaintDevice* Device() const;

  // Qt's page set-up dialog for the selected printer; false when cancelled.
  bool ExecutePageSetup(QWidget* parent);

  virtual bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  // Draws on the page being printed; nothing outside a job.
  virtual TCanvas* Canvas() { return &canvas_; }
  virtual void BeginDoc();
  virtual void NewPage();
  virtual void EndDoc();
  virtual void Abort();

protected:
  // Raises EPrinter without a printer.
  void CheckPrinter() const;
  // For fakes: no CUPS look-up, no printer selected.
  struct NoPrinters {};
  explicit TPrinter(NoPrinters);

  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
  TCanvas canvas_;

private:
  void Select(int index);
  // The capabilities read from the page layout, until it changes.
  struct Caps {
    int res, width, height, left, top, horz, vert;
  };
  const Caps& ReadCaps() const;
  void CommitPdf();
  void DiscardPdf();

  QStringList names_;
  int index_ = -1;
  std::unique_ptr<QPrinter> printer_;
  mutable std::optional<Caps> caps_;
  std::unique_ptr<QPainter> painter_;
  QString outputFileName_;
  QString tempFile_;
  QString target_;
  QString written_;
};

// The process's printer, made on first use.
TPrinter* Printer();
// Replaces the process's printer and returns the old one, which the caller
// now owns (null when none was made yet).
TPrinter* SetPrinter(TPrinter* NewPrinter);

}  // namespace platform
