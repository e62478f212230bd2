/*
 * Maps between a format's depth bits, a document's save parameters and the save panel's controls,
 * and supplies the plain Qt dialogs that serve until others are installed. A caller fills in a
 * dialog's fields, runs Execute and reads the same fields back. The filter string becomes a list
 * of Qt name filters, and FilterIndex is the position in that list plus one. On a save, that index
 * picks the format, the format and the document set the panel state, and SaveParamsOf turns such a
 * state into save parameters. The dialog objects live as long as the program, so fields keep their
 * values from one showing to the next.
 */
#include "app/commands/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "app/commands/depth_fit.h"
#include "app/commands/file_io.h"
#include "app/document/udbuffer.h"
#include "platform/file_icons.h"

namespace pixmora {

TOpenImageDialog::~TOpenImageDialog() = default;
TSaveImageDialog::~TSaveImageDialog() = default;

rasteron::GFXSaveParams SaveParamsOf(const TSavePanelState& state) {
  rasteron::GFXSaveParams p;
  // Indexed by TDepthButton, so the order must stay that of the enum. B8RB (3) and GSRB (5) both
  // give 8 bits and differ only in grey; ADRB (7) gives -1.
  static constexpr std::int8_t bits[] = {24, 16, 15, 8, 4, 8, 1, -1, 32};
  p.bits = bits[state.Depth];
  p.grey = state.Depth == GSRB;
  p.quality = std::uint8_t(state.Quality);
  p.interlaced = state.MultiPass;
  p.colors = state.LimitColsChecked ? std::int16_t(state.LimitCols) : 0;
  p.dither = state.Dither;
  p.transparent = state.Transparent;
  return p;
}

// Bit n-1 of color_depths stands for a depth of n bits, so 24 bits is tested at bit 23. Grey has a
// mask of its own.
bool DepthButtonEnabled(const rasteron::GFXFile& format, TDepthButton button) {
  const std::uint32_t c = format.color_depths;
  switch (button) {
    case TC24RB: return c >> 23 & 1;
    case TC32RB: return c >> 31 & 1;
    case HC16RB: return c >> 15 & 1;
    case HC15RB: return c >> 14 & 1;
    case B8RB: return c >> 7 & 1;
    case B4RB: return c >> 3 & 1;
    case GSRB: return format.grey_depths != 0;
    case MCRB: return c & 1;
    case ADRB: {
      const std::uint32_t low = c & 0xFF;
      // Clearing the lowest set bit leaves something only if a second one is set: 0x88 (8 and 4
      // bits) leaves 0x80, while 0x80 alone leaves 0.
      return low != 0 && (low & (low - 1)) != 0;  // more than one palette depth
    }
  }
  return false;
}

// The tests run in sequence, each miss moving d to the next depth. Wanting 8 bits from a format
// with only 4 and 1 climbs 8, 15, 16, 24, then descends 16, 15, 8 and ends at B4RB.
TDepthButton SelectDepthButton(const rasteron::GFXFile& format, const rasteron::GFXSaveParams& wanted) {
  int d = wanted.bits;
  // A picture read with its flag byte (or alpha) keeps 32 bits where the
  // format writes them.
  if (d == 32 && !wanted.grey && DepthButtonEnabled(format, TC32RB)) return TC32RB;
  if (wanted.grey) {
    if (DepthButtonEnabled(format, GSRB)) return GSRB;
    // Without grey in the format, 8 bits of colour is where the search starts.
    d = 8;
  }
  // No depth named (0), or one between or above the buttons' (17 to 23, and
  // 32 or 48 of a file read with alpha or 16-bit samples): the format's
  // highest depth. The buttons left from another picture's save never
  // choose, so nothing below what this picture holds is offered unasked.
  if (d == 0 || d > 16) d = 24;
  auto on = [&](TDepthButton b) { return DepthButtonEnabled(format, b); };
  // Upwards from the wanted depth, then downwards from 24.
  if (d == 1) {
    if (on(MCRB)) return MCRB;
    d = 4;
  }
  if (d <= 4) {
    if (on(B4RB)) return B4RB;
    d = 8;
  }
  if (d <= 8) {
    if (on(B8RB)) return B8RB;
    d = 15;
  }
  if (d <= 15) {
    if (on(HC15RB)) return HC15RB;
    d = 16;
  }
  if (d <= 16) {
    if (on(HC16RB)) return HC16RB;
    d = 24;
  }
  if (d == 24) {
    if (on(TC24RB)) return TC24RB;
    d = 16;
  }
  if (d == 16) {
    if (on(HC16RB)) return HC16RB;
    d = 15;
  }
  if (d == 15) {
    if (on(HC15RB)) return HC15RB;
    d = 8;
  }
  if (d == 8) {
    if (on(B8RB)) return B8RB;
    d = 4;
  }
  if (d == 4) {
    if (on(B4RB)) return B4RB;
    d = 1;
  }
  // Returned untested, even for a format without 1 bit, so a caller has to check the button with
  // DepthButtonEnabled.
  return MCRB;
}

TDepthButton PreselectDepthButton(const rasteron::GFXFile& format, const UDBuffer* document) {
  if (!document) return SelectDepthButton(format, rasteron::GFXSaveParams{});
  TPictureColours colours(*document);
  return PreselectDepthButton(format, document->SaveParams, colours);
}

std::string QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // "JPEG|*.jpg|" splits into three parts, the last one empty; i + 1 < size skips it. The result
  // is "JPEG (*.[jJ][pP][gG])".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // Qt compares patterns with case on Linux; extensions here match without.
    QStringList globs;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString glob;
      for (QChar c : pattern)
        glob += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
      globs << glob;
    }
    out << parts[i] + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;")).toStdString();
}

namespace {

// A pair with no patterns still yields "text ()", so no entry drops out and the positions keep
// matching FilterIndex.
QStringList NameFilters(const std::string& filter) {
  return QString::fromStdString(QtNameFilters(filter)).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

void Prepare(QFileDialog& d, const QStringList& filters, int index, const std::string& defaultExt) {
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setIconProvider(platform::NameOnlyFileIcons());
  // Keeps the letter-pair patterns out of the type list the user sees.
  d.setOption(QFileDialog::HideNameFilterDetails);
  d.setNameFilters(filters);
  // The index is 1-based; one out of range leaves Qt's own choice of filter.
  if (index >= 1 && index <= filters.size()) d.selectNameFilter(filters[index - 1]);
  d.setDefaultSuffix(QString::fromStdString(defaultExt).toLower());
}

// Plain file dialogs without a panel: no preview, and the save parameters
// follow the document as far as the chosen type writes them.
class PlainOpenDialog : public TOpenImageDialog {
public:
  bool Execute() override {
    QFileDialog d(nullptr, QString::fromStdString(Title), QString::fromStdString(InitialDir));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = NameFilters(Filter);
    Prepare(d, filters, FilterIndex, DefaultExt);
    // Reset before showing, since the object is reused and a number from an earlier file would
    // otherwise remain.
    PreviewImageNumber = 0;
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    FileName = d.selectedFiles().first().toStdString();
    FileNames.clear();
    for (const QString& f : d.selectedFiles()) FileNames.push_back(f.toStdString());
    // indexOf gives -1 for a filter not in the list, which makes this 0.
    FilterIndex = int(filters.indexOf(d.selectedNameFilter())) + 1;
    return true;
  }
};

class PlainSaveDialog : public TSaveImageDialog {
public:
  bool Execute() override {
    QFileDialog d(nullptr, QString::fromStdString(Title), QString::fromStdString(InitialDir));
    d.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = NameFilters(Filter);
    Prepare(d, filters, FilterIndex, DefaultExt);
    if (!FileName.empty()) d.selectFile(QString::fromStdString(FileName));
    ShowAgain = false;
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    FileName = d.selectedFiles().first().toStdString();
    // A typed extension of a writable type chooses that type.
    int k = 0;
    FindSaveFormat(FileName, &k);
    const int chosen = int(filters.indexOf(d.selectedNameFilter())) + 1;
    // k stays 0 when the extension names no writable type, and then the type picked in the dialog
    // counts. With type 2 picked and an extension of type 5 typed, type 5 wins.
    Follow(k != 0 ? k : chosen);
    return true;
  }
  void TypeChange(int filterIndex) override {
    Follow(filterIndex);
    rasteron::GFXFile* format = WritableFormat(filterIndex);
    if (!format || FileName.empty()) return;
    const std::size_t slash = FileName.rfind('/');
    const std::size_t dot = FileName.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/pic" is kept whole, while
    // "/a.b/pic.bmp" loses ".bmp".
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? FileName.substr(0, dot) : FileName;
    FileName = stem + "." + QString::fromStdString(FirstExtension(*format)).toLower().toStdString();
  }
  TSavePanelState PanelState() const override { return state_; }

private:
  // Without a writable format at this index only FilterIndex changes, and state_ keeps what the
  // previous type gave it.
  void Follow(int filterIndex) {
    FilterIndex = filterIndex;
    rasteron::GFXFile* format = WritableFormat(filterIndex);
    if (!format) return;
    const rasteron::GFXSaveParams wanted = SaveDocument ? SaveDocument->SaveParams : rasteron::GFXSaveParams{};
    state_.Depth = PreselectDepthButton(*format, SaveDocument);
    // Catches the untested MCRB that SelectDepthButton can end with.
    if (!DepthButtonEnabled(*format, state_.Depth)) state_.Depth = ADRB;
    state_.QualityEnabled = format->lossy > 0;
    // Quality and dither come from the format's own parameters, the settings below from the
    // document's; a quality of 0 counts as unset.
    state_.Quality = format->params.quality ? format->params.quality : 75;
    state_.Dither = format->params.dither;
    state_.MultiPass = format->interlace && wanted.interlaced;
    state_.LimitColsChecked = wanted.colors > 0;
    // With no limit recorded, the last number stays in the control while its check box is off.
    if (wanted.colors > 0) state_.LimitCols = wanted.colors;
    state_.Transparent = wanted.transparent;
  }
  TSavePanelState state_;
};

PlainOpenDialog plainOpen;
PlainSaveDialog plainSave;
TOpenImageDialog* openDialog = &plainOpen;
TSaveImageDialog* saveDialog = &plainSave;

}  // namespace

TOpenImageDialog& OpenDialog() { return *openDialog; }
TOpenImageDialog* SetOpenDialog(TOpenImageDialog* dialog) {
  // Null stands for the built-in dialog in both directions, so passing the returned value back
  // restores the earlier state.
  TOpenImageDialog* old = openDialog == &plainOpen ? nullptr : openDialog;
  openDialog = dialog ? dialog : &plainOpen;
  return old;
}
TSaveImageDialog& SaveDialog() { return *saveDialog; }
TSaveImageDialog* SetSaveDialog(TSaveImageDialog* dialog) {
  TSaveImageDialog* old = saveDialog == &plainSave ? nullptr : saveDialog;
  saveDialog = dialog ? dialog : &plainSave;
  return old;
}

}  // namespace pixmora
