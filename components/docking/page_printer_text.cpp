// The page printer's text: the cursor, lines, wrapped paragraphs, table
// lines with their column formats, and the header and footer of each page.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFileInfo>
#include <QLocale>
#include <QPainter>

#include "components/docking/page_printer.h"
#include "components/docking/page_text.h"
#include "platform/datetime.h"

using namespace platform;

namespace docking {

namespace {

// Inverse of the prefix test in ParseFormatToken, so a format that is parsed and rebuilt keeps its
// alignment.
QChar AlignmentChar(TAlignment a) {
  return a == taRightJustify ? QLatin1Char('>') : a == taCenter ? QLatin1Char('^') : QLatin1Char('<');
}

// The locale's short and long date and time of now.
QString ShortDate() { return FormatDateTime(QStringLiteral("ddddd"), Now()); }
QString LongDate() { return FormatDateTime(QStringLiteral("dddddd"), Now()); }
QString ShortTime() { return FormatDateTime(QStringLiteral("t"), Now()); }
QString LongTime() { return FormatDateTime(QStringLiteral("tt"), Now()); }

}  // namespace

// Measured in the font that is current at the call, so a width taken before a font change is no
// longer valid after it.
int TPagePrinter::TextWidth(const QString& Text) const { return measure_->TextWidth(PrinterFont(), Text); }

void TPagePrinter::DrawText(int X, int Y, const QString& Text) {
  if (!pageCanvas_ || Text.isEmpty()) return;
  const QFont font = PrinterFont();
  const QColor color = ColorToQColor(Font()->Color());
  // Y is the top of the line, while QPainter places text drawn at a point by its baseline, so the
  // ascent is added first.
  const int baseline = Y + metric_.Ascent;
  pageCanvas_->Paint([&](QPainter& p) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPoint(X, baseline), Text);
  });
}

// --- column formats

void TPagePrinter::ParseFormatToken(const QString& Token, TAlignment& Alignment, double& Width) const {
  // A token is an optional alignment character followed by a width: ">12.5" gives right alignment
  // and 12.5, and a bare "^" gives centred with the default width. A negative width passes through
  // on purpose: the table code uses its absolute value as the width and its sign to leave out the
  // grid.
  QString t = Token.trimmed();
  Alignment = taLeftJustify;
  if (!t.isEmpty()) {
    const QChar c = t[0];
    if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('^')) {
      Alignment = c == QLatin1Char('>') ? taRightJustify : c == QLatin1Char('^') ? taCenter : taLeftJustify;
      t.remove(0, 1);
    }
  }
  bool ok = false;
  const double w = t.trimmed().toDouble(&ok);
  Width = ok && std::isfinite(w) ? w : defaultColWidth_;
}

// Rewrites a format so that each token has an explicit alignment character and a number. An empty
// format stays empty, because WriteLines takes that to mean there is no table. With ConvertUnits
// the widths are read as being in the unit other than the one IsMm() reports now, so the unit must
// be switched before the call: 2 becomes 50.8 when IsMm() is already true.
QString TPagePrinter::ValidateFormatString(const QString& Format, bool ConvertUnits) const {
  if (Format.isEmpty()) return Format;
  QStringList tokens;
  TokenizeString(Format, tokenSeparator_, tokens);
  QStringList out;
  for (const QString& token : tokens) {
    TAlignment a;
    double w;
    ParseFormatToken(token, a, w);
    if (ConvertUnits) w = IsMm() ? w * 25.4 : w / 25.4;
    // The shortest form that reads back as the same double, so repeated normalising does not
    // drift.
    out << AlignmentChar(a) + QString::number(w, 'g', QLocale::FloatingPointShortest);
  }
  return out.join(tokenSeparator_);
}

// Runs while a cell is being printed, so line and page numbers are those of the moment. The title
// goes in last, so field names inside it are not expanded by the same call.
QString TPagePrinter::ExpandLogicalFields(QString Text) const {
  Text = ReplaceSubString(QStringLiteral("{$LINE}"), QString::number(lineNumber_), Text);
  Text = ReplaceSubString(QStringLiteral("{$PAGE}"), QString::number(pageNumber_), Text);
  if (Text.contains(QLatin1String("{$DATE}"))) Text = ReplaceSubString(QStringLiteral("{$DATE}"), ShortDate(), Text);
  if (Text.contains(QLatin1String("{$TIME}"))) Text = ReplaceSubString(QStringLiteral("{$TIME}"), LongTime(), Text);
  if (Text.contains(QLatin1String("{$TITLE}"))) Text = ReplaceSubString(QStringLiteral("{$TITLE}"), Title(), Text);
  return Text;
}

// Turns text with & codes into a cell line and a matching column format. With "|" as separator and
// a printable width of 7.5, "Report&r&p" becomes "Report|{$PAGE}" with the format "<3.75|>3.75".
// An & at the very end is kept as it is.
void TPagePrinter::ExpandFriendlyFormat(const QString& Text, bool IsHeader) {
  QString out, columns;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c != QLatin1Char('&') || i + 1 >= Text.size()) {
      out += c;
      continue;
    }
    const char16_t code = Text[++i].unicode();
    if (code == u'l' || code == u'c' || code == u'r') {
      // A column code at the very start opens the first column without a separator. Later ones
      // need a separator, to keep the number of cells equal to the number of columns.
      if (!columns.isEmpty() || !out.isEmpty()) {
        if (columns.isEmpty()) columns += QLatin1Char('<');  // the text so far
        out += tokenSeparator_;
      }
      columns += code == u'l' ? QLatin1Char('<') : code == u'c' ? QLatin1Char('^') : QLatin1Char('>');
      continue;
    }
    QString value;
    switch (code) {
      // Page and title stay as fields and are filled in on each page, whereas the date, time and
      // file name codes are fixed here, when the format is set.
      case u'p': value = QStringLiteral("{$PAGE}"); break;
      case u'i': value = QStringLiteral("{$TITLE}"); break;
      case u'd': value = ShortDate(); break;
      case u'D': value = LongDate(); break;
      case u't': value = ShortTime(); break;
      case u'T': value = LongTime(); break;
      case u'f': value = QFileInfo(fileName_).fileName(); break;
      case u'F': value = fileName_; break;
      case u'&': value = QStringLiteral("&"); break;
      default: break;
    }
    // Unknown codes and empty values, such as a missing file name, leave a space.
    out += value.isEmpty() ? QStringLiteral(" ") : value;
  }
  if (columns.isEmpty()) columns = QStringLiteral("<");
  // The columns share the printable width equally. The line above guarantees at least one column,
  // so the division is never by zero.
  const QString width = QString::number(GetPrintableWidth() / columns.size(), 'f', 2);
  QStringList format;
  for (QChar col : columns) format << col + width;
  const QString normalised = ValidateFormatString(format.join(tokenSeparator_), false);
  if (IsHeader) {
    header_ = out;
    headerFormat_ = normalised;
  } else {
    footer_ = out;
    footerFormat_ = normalised;
  }
}

// --- wrapping

QString TPagePrinter::GetClippedLine(const QString& Text, int Width) const {
  // The search below relies on this test: the whole text is known not to fit, so it can start at
  // one character less. The result may be empty if not even one character fits.
  if (TextWidth(Text) <= Width) return Text;
  // The longest prefix that fits: widths grow with the length.
  qsizetype lo = 0, hi = Text.size() - 1;
  while (lo < hi) {
    // Rounding up makes lo advance even when hi is lo + 1; rounding down would loop forever. With
    // 10 characters of 10 pixels each and a Width of 35, mid goes 5, 2, 3, 4 and the result is 3
    // characters.
    const qsizetype mid = (lo + hi + 1) / 2;
    if (TextWidth(Text.left(mid)) <= Width) lo = mid;
    else hi = mid - 1;
  }
  return Text.left(lo);
}

// Moves the first line's worth of Text into Part and leaves the remainder in Text.
void TPagePrinter::SplitLine(QString& Part, QString& Text, bool SkipBreak, int Width) const {
  Part = GetClippedLine(Text, Width);
  // Narrower than one character: take one all the same, so wrapping ends.
  if (Part.isEmpty() && !Text.isEmpty()) Part = Text.left(1);
  qsizetype taken = Part.size();
  if (Text.size() > Part.size()) {
    // A space or control character right after Part means it ends on a whole word. "hello world"
    // cut after "hello" leaves "world" with SkipBreak and " world" without it. Otherwise the cut
    // fell inside a word and is moved back.
    if (Text[Part.size()].unicode() < 33) {
      if (SkipBreak) ++taken;
    } else {
      const QString cut = StripBackToWhiteSpace(Part);
      Part = cut;
      taken = Part.size();
    }
  }
  Text.remove(0, taken);
}

void TPagePrinter::SplitLineAndPrint(QString Text, bool Continuing) {
  while (!Text.isEmpty()) {
    QString part;
    // Worked out again for each piece: NewLine resets cursorX_, so the first piece fills what is
    // left of the current line and later ones get the full width.
    SplitLine(part, Text, !Continuing, PixelPrintWidth() - cursorX_);
    if (Continuing) {
      Write(part);
      // No new line after the last piece, so that the next Write continues behind it.
      if (!Text.isEmpty()) NewLine();
    } else {
      WriteLine(part);
    }
  }
}

// --- plain text

void TPagePrinter::Write(const QString& Source) {
  QString text = ExpandTabsAsSpaces(Source, tabSize_);
  const int room = PixelPrintWidth() - cursorX_;
  // A single character is printed even if it is too wide. This also stops Write and
  // SplitLineAndPrint from calling each other without end.
  if (TextWidth(text) > room && text.size() > 1) {
    if (wordWrap_) {
      SplitLineAndPrint(text, true);
      return;
    }
    text = GetClippedLine(text, room);
  }
  // The same limit as in NewLine: with a height of 1000 and lines of 50, a line at 950 already
  // goes to the next page. The break must come before the cursor is used for drawing.
  if (!printToFile_ && cursorY_ + lineHeight_ >= PixelPrintHeight()) NewPage();
  if (printToFile_) WriteToFile(text);
  else DrawText(StartingLeft() + cursorX_, StartingTop() + cursorY_, text);
  cursorX_ += TextWidth(text);
}

void TPagePrinter::WriteLine(const QString& Source) {
  QString text = ExpandTabsAsSpaces(Source, tabSize_);
  const int ppw = PixelPrintWidth();
  if (TextWidth(text) > ppw && text.size() > 1) {
    if (wordWrap_) {
      SplitLineAndPrint(text, false);
      return;
    }
    text = GetClippedLine(text, ppw);
  }
  const int tw = TextWidth(text);
  // The position comes from the alignment across the full print width.
  const int x = alignment_ == taRightJustify ? ppw - tw : alignment_ == taCenter ? (ppw - tw) / 2 : 0;
  if (!printToFile_ && cursorY_ + lineHeight_ >= PixelPrintHeight()) NewPage();
  if (printToFile_) {
    // A text file has no pixels, so the offset becomes a number of spaces: 120 pixels with a 30
    // pixel space gives 4. The minimum of 1 avoids dividing by zero.
    const int space = std::max(1, TextWidth(QStringLiteral(" ")));
    WriteToFile(GenSpace(x / space) + text);
  } else {
    DrawText(StartingLeft() + x, StartingTop() + cursorY_, text);
  }
  NewLine();
}

void TPagePrinter::WriteLineAligned(TAlignment Alignment, const QString& Text) {
  const TAlignment old = alignment_;
  alignment_ = Alignment;
  // WriteLine can run event handlers through NewLine, and these may throw; the old alignment must
  // come back in that case too.
  try {
    WriteLine(Text);
  } catch (...) {
    alignment_ = old;
    throw;
  }
  alignment_ = old;
}

void TPagePrinter::WriteLines(bool AsTable) {
  for (const QString& line : lines_->ToStringList()) {
    if (AsTable && !tableFormat_.isEmpty()) WriteTableLine(line);
    else WriteLine(line);
  }
}

int TPagePrinter::NewLine() {
  cursorX_ = 0;
  cursorY_ += lineHeight_;
  // Headers and footers lie outside the printable height, so without the writingHeaderFooter_ test
  // a new line there could start another page while one is being set up.
  if (printToFile_ || writingHeaderFooter_ || cursorY_ + lineHeight_ < PixelPrintHeight()) {
    ++lineNumber_;
    if (printToFile_) WriteToFile(QStringLiteral("\n"));
  } else {
    NewPage();
  }
  if (OnNewLine) OnNewLine(this);
  return lineNumber_;
}

bool TPagePrinter::PrevLine() {
  // Text already sent to a file cannot be stepped back over, and on paper there must be a full
  // line above. Only the cursor moves; nothing drawn is erased.
  if (printToFile_ || cursorY_ < lineHeight_) return false;
  cursorX_ = 0;
  cursorY_ -= lineHeight_;
  --lineNumber_;
  return true;
}

// --- tables

void TPagePrinter::WriteTablePass(QStringList& Cells, const QStringList& Columns, bool First, bool& More) {
  // Cell padding of 6 pixels per full 300 dpi: 12 at 600 dpi, and none below 300 because the
  // division is integral.
  const int p = (LogPixelsX() / 300) * 6;
  int x = StartingLeft();
  while (Cells.size() < Columns.size()) Cells << QString();
  // Cells beyond the last column are not printed; missing ones were filled with empty strings
  // above.
  for (qsizetype i = 0; i < Columns.size(); ++i) {
    TAlignment align;
    double width;
    ParseFormatToken(Columns[i], align, width);
    const bool grid = tableGrid_ && width >= 0;
    const int w = MeasureUnitsToPixelsH(std::abs(width));
    QString cell = Cells[i];
    // Expanded before measuring, so that wrapping and clipping work on the final text.
    if (cell.contains(QLatin1String("{$"))) cell = ExpandLogicalFields(cell);
    QString text;
    if (wordWrap_) {
      SplitLine(text, cell, false, w);
      // A line feed inside the piece that fits ends this line early; what follows it goes back to
      // the front of the cell for the next pass. "ab\ncd" prints "ab" and keeps "cd".
      const qsizetype lf = text.indexOf(QLatin1Char('\n'));
      if (lf >= 0) {
        const QString after = text.mid(lf + 1);
        cell = cell.isEmpty() ? after : after + QLatin1Char(' ') + cell;
        text.truncate(lf);
      }
      Cells[i] = cell;
      // Only ever set here, never cleared, so one unfinished cell is enough to make WriteTableLine
      // run another pass.
      if (!cell.isEmpty()) More = true;
    } else {
      text = GetClippedLine(cell, w);
      Cells[i].clear();
    }
    const int tw = TextWidth(text);
    int d = align == taRightJustify ? w - tw : align == taCenter ? (w - tw) / 2 : 0;
    // Padding applies only where there is room for it. With w 300, tw 100 and p 12, a
    // right-aligned cell starts at 188 and a left-aligned one at 12; centred text is not shifted.
    if (tw < w - p) {
      if (align == taRightJustify) d -= p;
      if (align == taLeftJustify) d += p;
    }
    if (printToFile_) {
      const int space = std::max(1, TextWidth(QStringLiteral(" ")));
      // Pads both sides to keep later columns in place: w 300, d 12, tw 100 and a 10 pixel space
      // give 1 space before and 18 after.
      WriteToFile(GenSpace(d / space) + text + GenSpace((w - d - tw) / space));
    } else {
      DrawText(x + d, StartingTop() + cursorY_, text);
    }
    if (grid) {
      // WriteTableGrid takes its left edge from tableX_, so this must be set before the call.
      tableX_ = x;
      WriteTableGrid(w, First, false);
    }
    x += w;
  }
}

void TPagePrinter::WriteTableLine(const QString& Line) {
  QStringList columns, cells;
  TokenizeString(tableFormat_, tokenSeparator_, columns);
  TokenizeString(Line, tokenSeparator_, cells);
  // One pass prints one text line of every column. A row whose longest cell wraps to three lines
  // takes three passes, with NewLine between them and the top rule only on the first.
  for (bool first = true;; first = false) {
    bool more = false;
    WriteTablePass(cells, columns, first, more);
    if (!more) break;
    NewLine();
  }
  // The bottom rule has to wait until the last pass is known, and must be drawn before the final
  // NewLine moves the cursor off that line.
  if (tableGrid_) {
    int x = StartingLeft();
    for (const QString& column : columns) {
      TAlignment align;
      double width;
      ParseFormatToken(column, align, width);
      const int w = MeasureUnitsToPixelsH(std::abs(width));
      if (width >= 0) {
        tableX_ = x;
        WriteTableGrid(w, false, true);
      }
      x += w;
    }
  }
  // On paper, DoNewPageProcessing places and restores the cursor itself around headers and
  // footers; a file still needs the line end.
  if (!writingHeaderFooter_ || printToFile_) NewLine();
}

void TPagePrinter::WriteTableGrid(int Width, bool TopLine, bool BottomLine) {
  if (printToFile_ || !pageCanvas_) return;
  const int el = metric_.ExternalLeading;
  int lead = el;
  switch (lineSpacing_) {
    case lsHalfSpace: lead = int(el * 0.5); break;
    case lsSingleSpace: lead = el; break;
    case lsSingleAndAHalf: lead = int(std::nearbyint(el * 1.5)); break;
    case lsDoubleSpace: lead = 2 * el; break;
  }
  // The box is raised by the leading, which follows the line spacing: an external leading of 4
  // gives 2, 4, 6 or 8. It is one lineHeight_ tall, so the boxes of successive lines join up.
  const int y = StartingTop() + cursorY_ - lead;
  TCanvas& c = *pageCanvas_;
  c.Pen()->SetStyle(psSolid);
  c.Pen()->SetColor(clBlack);
  c.Pen()->SetWidth(std::max(1, (LogPixelsY() / 300) * 2));
  if (TopLine) c.MoveTo(tableX_, y), c.LineTo(tableX_ + Width, y);
  if (BottomLine) c.MoveTo(tableX_, y + lineHeight_), c.LineTo(tableX_ + Width, y + lineHeight_);
  // Upright rules get their thickness from the horizontal resolution, level ones from the
  // vertical, so both look alike on devices where the two differ.
  c.Pen()->SetWidth(std::max(1, (LogPixelsX() / 300) * 2));
  c.MoveTo(tableX_, y), c.LineTo(tableX_, y + lineHeight_);
  c.MoveTo(tableX_ + Width, y), c.LineTo(tableX_ + Width, y + lineHeight_);
}

// --- headers, footers and borders

void TPagePrinter::DoNewPageProcessing() {
  cursorX_ = cursorY_ = 0;
  lineNumber_ = 0;
  // Called before the state is saved, so a handler's changes to the cursor, font or table format
  // carry over to the page body.
  if (OnNewPage) OnNewPage(this);

  const int savedX = cursorX_, savedY = cursorY_, savedLine = lineNumber_;
  const QString savedFormat = tableFormat_;
  const bool savedGrid = tableGrid_, savedAutoHeader = autoHeaderFont_, savedAutoFooter = autoFooterFont_;
  TFont savedFont;
  savedFont.Assign(*Font());
  tableGrid_ = false;
  autoHeaderFont_ = autoFooterFont_ = false;
  // Keeps NewLine from breaking the page while the cursor is outside the printable area.
  writingHeaderFooter_ = true;
  auto restore = [&] {
    cursorX_ = savedX;
    cursorY_ = savedY;
    lineNumber_ = savedLine;
    tableFormat_ = savedFormat;
    tableGrid_ = savedGrid;
    // The font goes back while the two automatic font flags are still off, as they were for the
    // header and footer fonts.
    Font()->Assign(savedFont);
    autoHeaderFont_ = savedAutoHeader;
    autoFooterFont_ = savedAutoFooter;
    writingHeaderFooter_ = false;
  };
  try {
    if (!header_.isEmpty()) {
      Font()->Assign(*headerFont_);
      const int top = MeasureUnitsToPixelsV(marginTop_);
      // Centres the line in the space above the text, less the border offset if there is a top
      // border. With a 300 pixel margin, no border and a 50 pixel line, y is 125 - 300 = -175,
      // relative to StartingTop().
      const int band = top - (pageBorders_.testFlag(pbTop) ? MeasureUnitsToPixelsV(pageBorderOffset_) : 0);
      // Signed: a band lower than a line puts it at the top of the
      // printable area, not far off the page.
      int y = (band - lineHeight_) / 2 - top;
      if (StartingTop() + y < 0) y = -StartingTop();
      cursorY_ = y;
      tableFormat_ = headerFormat_;
      WriteTableLine(header_);
    }
    if (!footer_.isEmpty()) {
      Font()->Assign(*footerFont_);
      int y;
      // With a bottom border the footer is centred between border and margin end, otherwise in the
      // whole margin. For a print height of 3000, a margin of 300 and a line of 50, y is 3125
      // without a border and 3155 with one offset by 60.
      if (pageBorders_.testFlag(pbBottom))
        y = MeasureUnitsToPixelsV(pageBorderOffset_) + PixelPrintHeight() +
            (MeasureUnitsToPixelsV(marginBottom_ - pageBorderOffset_) - lineHeight_) / 2;
      else y = (MeasureUnitsToPixelsV(marginBottom_) - lineHeight_) / 2 + PixelPrintHeight();
      const int available = MeasureUnitsToPixelsV(GetAvailablePageHeight());
      // Moves a footer that would run past the available page height up until its lower edge just
      // fits.
      if (StartingTop() + y + lineHeight_ > available) y = available - StartingTop() - lineHeight_;
      cursorX_ = 0;
      cursorY_ = y;
      tableFormat_ = footerFormat_;
      WriteTableLine(footer_);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Fired after the restore, so the handler sees the cursor and font of the first body line.
  if (OnNewLine) OnNewLine(this);

  if (printToFile_ || !pageCanvas_ || !pageBorders_) return;
  const int o = MeasureUnitsToPixelsV(pageBorderOffset_);
  // The border frame lies outside the printable area by the offset on all four sides, so it does
  // not depend on the cursor.
  const int left = StartingLeft() - o, right = StartingLeft() + PixelPrintWidth() + o;
  const int top = StartingTop() - o, bottom = StartingTop() + PixelPrintHeight() + o;
  TCanvas& c = *pageCanvas_;
  c.Pen()->SetStyle(psSolid);
  c.Pen()->SetColor(clBlack);
  c.Pen()->SetWidth(std::max(1, (LogPixelsY() / 300) * 2));
  if (pageBorders_.testFlag(pbTop)) c.MoveTo(left, top), c.LineTo(right, top);
  if (pageBorders_.testFlag(pbBottom)) c.MoveTo(left, bottom), c.LineTo(right, bottom);
  c.Pen()->SetWidth(std::max(1, (LogPixelsX() / 300) * 2));
  if (pageBorders_.testFlag(pbLeft)) c.MoveTo(left, top), c.LineTo(left, bottom);
  if (pageBorders_.testFlag(pbRight)) c.MoveTo(right, top), c.LineTo(right, bottom);
}

}  // namespace docking
