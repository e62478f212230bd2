/*
 * Runs print jobs on a system printer or into a PDF file, with a QPrinter made anew for each
 * selection. BeginDoc opens a painter and lends it to the canvas, NewPage moves on, and EndDoc or
 * Abort takes the painter back. A PDF is written to a temporary file beside its target, renamed
 * into place when the job ends well and removed when it fails or is aborted. Page measures are
 * cached until a setting that affects them changes.
 */
#include "platform/printers.h"

#include <QPageSetupDialog>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/exceptions.h"

namespace platform {

namespace {

constexpr int PdfResolution = 600;

QString PdfPrinterName() { return QStringLiteral("PDF"); }

// A new empty file beside the target, made with exclusive creation. It gets
// the permissions the target will keep: a replaced file's own, else the
// usual 0666 less umask (mkstemp's 0600 would hide the page from others).
QString CreateTempBeside(const QString& target) {
  const QFileInfo info(target);
  // In the target's own folder, so the later rename stays within one directory: /a/Report.pdf
  // gives /a/.Report.pdf. plus six characters that mkstemp writes into this buffer.
  QByteArray pattern = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw EPrinter(QStringLiteral("Cannot write to %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  struct stat st {};
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
    (void)::fchmod(fd, st.st_mode & 07777);
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
    // file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  return QFile::decodeName(pattern);
}

// Where a page goes without a file name: the documents folder, made when a
// fresh home has none, under the job's title; an earlier print there is
// kept and the new one numbered after it.
QString DefaultPdfTarget(const QString& title) {
  QString name = title.trimmed();
  // A slash would name a subfolder. The title a/b gives "a_b.pdf", then "a_b 2.pdf" and "a_b
  // 3.pdf" while the earlier names exist.
  name.replace('/', '_');
  if (name.isEmpty()) name = QStringLiteral("Untitled");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(folder);
  QString target = folder + "/" + name + ".pdf";
  for (int n = 2; QFileInfo::exists(target); ++n) target = folder + "/" + name + " " + QString::number(n) + ".pdf";
  return target;
}

}  // namespace

TPrinter::TPrinter(NoPrinters) {}

TPrinter::TPrinter() {
  names_ = QPrinterInfo::availablePrinterNames();
  names_ << PdfPrinterName();
  const int def = names_.indexOf(QPrinterInfo::defaultPrinterName());
  // The PDF entry is last and serves when the default is not in the list, where indexOf gives -1.
  // With two printers and PDF, a default at 1 selects 1, and no default selects 2.
  Select(def >= 0 && def < names_.size() - 1 ? def : int(names_.size()) - 1);
}

TPrinter::~TPrinter() {
  // Ends an unfinished job while the printer still exists, and removes its temporary file.
  if (printing_) Abort();
}

void TPrinter::CheckPrinter() const {
  if (index_ < 0 || !printer_) throw EPrinter("There is no default printer currently selected");
}

void TPrinter::SetPrinterIndex(int Value) {
  if (printing_) throw EPrinter("Printing in progress");
  if (Value < -1 || Value >= names_.size()) throw EPrinter("Printer index out of range");
  Select(Value);
}

// The index is not checked here; callers do that. A new QPrinter replaces the old one, so title,
// copies, orientation and resolution set before are lost, even when the same index is selected
// again.
void TPrinter::Select(int index) {
  index_ = index;
  caps_.reset();
  printer_.reset();
  if (index < 0) return;
  if (IsPdfPrinter()) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setResolution(PdfResolution);
    // A file has no unprintable border.
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  } else {
    printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(names_[index]), QPrinter::HighResolution);
  }
  printer_->setFullPage(false);
}

int TPrinter::Resolution() const {
  CheckPrinter();
  return printer_->resolution();
}

void TPrinter::SetResolution(int Dpi) {
  CheckPrinter();
  if (printing_) throw EPrinter("Printing in progress");
  printer_->setResolution(Dpi);
  caps_.reset();
}

TPrinterOrientation TPrinter::Orientation() const {
  CheckPrinter();
  return printer_->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinter();
  printer_->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  caps_.reset();
}

int TPrinter::Copies() const {
  CheckPrinter();
  return printer_->copyCount();
}

void TPrinter::SetCopies(int Value) {
  CheckPrinter();
  printer_->setCopyCount(Value);
}

QString TPrinter::Title() const {
  CheckPrinter();
  return printer_->docName();
}

void TPrinter::SetTitle(const QString& Value) {
  CheckPrinter();
  printer_->setDocName(Value);
}

// Filled on first use and kept until caps_ is reset, which a setter that changes layout or
// resolution must do. A portrait Letter page, 8.5 by 11 inches, at 600 dpi has a full size of 5100
// by 6600.
const TPrinter::Caps& TPrinter::ReadCaps() const {
  if (!caps_) {
    const int res = printer_->resolution();
    const QPageLayout layout = printer_->pageLayout();
    const QRect full = layout.fullRectPixels(res), paint = layout.paintRectPixels(res);
    caps_ = Caps{res, full.width(), full.height(), paint.left(), paint.top(), paint.width(), paint.height()};
  }
  return *caps_;
}

int TPrinter::GetDeviceCaps(int Index) const {
  CheckPrinter();
  const Caps& c = ReadCaps();
  switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return c.res;
    case PHYSICALWIDTH: return c.width;
    case PHYSICALHEIGHT: return c.height;
    case PHYSICALOFFSETX: return c.left;
    case PHYSICALOFFSETY: return c.top;
    case HORZRES: return c.horz;
    case VERTRES: return c.vert;
    default: return 0;
  }
}

QPaintDevice* TPrinter::Device() const { return index_ >= 0 ? printer_.get() : nullptr; }

void TPrinter::BeginDoc() {
  CheckPrinter();
  if (printing_) throw EPrinter("Printing in progress");
  written_.clear();
  if (IsPdfPrinter()) {
    target_ = outputFileName_.isEmpty() ? DefaultPdfTarget(printer_->docName()) : outputFileName_;
    tempFile_ = CreateTempBeside(target_);
    printer_->setOutputFileName(tempFile_);
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    DiscardPdf();
    throw EPrinter("Printer is not ready");
  }
  canvas_.SetPainter(painter_.get());
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  if (!printing_) throw EPrinter("Printing not in progress");
  if (!printer_->newPage()) throw EPrinter("Printer could not start a new page");
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  if (!printing_) throw EPrinter("Printing not in progress");
  // The canvas lets go before the painter is destroyed, and printing_ falls before a throw, so the
  // destructor does not abort a failed job again.
  canvas_.SetPainter(nullptr);
  const bool ok = painter_->end();
  painter_.reset();
  printing_ = false;
  if (!ok) {
    DiscardPdf();
    throw EPrinter("The printer failed to finish the document");
  }
  CommitPdf();
}

void TPrinter::Abort() {
  if (!printing_) return;
  canvas_.SetPainter(nullptr);
  // Called before the painter ends, as end would otherwise complete the job. A PDF needs no abort:
  // its temporary file is removed below.
  if (!IsPdfPrinter()) printer_->abort();
  painter_->end();
  painter_.reset();
  printing_ = false;
  aborted_ = true;
  DiscardPdf();
}

void TPrinter::CommitPdf() {
  if (tempFile_.isEmpty()) return;
  const QByteArray from = QFile::encodeName(tempFile_), to = QFile::encodeName(target_);
  tempFile_.clear();
  // Replaces the target in one step, so an earlier file there stays whole until the new one is
  // complete.
  if (std::rename(from.constData(), to.constData()) != 0) {
    // Read before remove, which may change errno.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    std::remove(from.constData());
    throw EPrinter(QStringLiteral("Cannot write to %1: %2").arg(target_, reason));
  }
  written_ = target_;
}

void TPrinter::DiscardPdf() {
  if (tempFile_.isEmpty()) return;
  std::remove(QFile::encodeName(tempFile_).constData());
  tempFile_.clear();
}

namespace {
std::unique_ptr<TPrinter>& Current() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}
}  // namespace

TPrinter* Printer() {
  if (!Current()) Current() = std::make_unique<TPrinter>();
  return Current().get();
}

// Takes ownership of NewPrinter and gives that of the old one to the caller. After null, the next
// Printer() makes a fresh one.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* old = Current().release();
  Current().reset(NewPrinter);
  return old;
}

bool TPrinter::ExecutePageSetup(QWidget* parent) {
  CheckPrinter();
  QPageSetupDialog dialog(printer_.get(), parent);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // The dialog works on printer_ directly, so the cached measures are dropped whatever the answer.
  caps_.reset();
  return ok;
}

}  // namespace platform
