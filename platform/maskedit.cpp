/*
 * Turns an edit mask in the class library's syntax into Qt's input mask plus a parallel string of
 * 0 and 1 that tells typed positions from literals. The control keeps both when a mask is set.
 * Reading the text back lays that string over what Qt displays, so the two must agree position by
 * position.
 */
#include "platform/maskedit.h"

#include "platform/format_settings.h"

namespace platform {

TEditMaskParts ParseEditMask(const QString& EditMask) {
  TEditMaskParts parts;
  QString mask = EditMask;
  // The fields are the last two ";x" groups; a mask character may be "\;".
  QStringList fields;
  int cut = int(mask.size());
  for (int n = 0; n < 2; ++n) {
    // Fields come off the end and what remains is the mask itself: "00/00;0;*" gives up "*", then
    // "0", and leaves "00/00".
    const int at = mask.lastIndexOf(u';', cut - 1);
    if (at < 0 || (at > 0 && mask[at - 1] == u'\\')) break;
    fields.prepend(mask.mid(at + 1, cut - at - 1));
    cut = at;
  }
  mask = mask.left(cut);
  if (!fields.isEmpty()) parts.saveLiterals = fields[0] != QStringLiteral("0");
  if (fields.size() > 1 && !fields[1].isEmpty()) parts.blank = fields[1][0];
  static const QString qtSpecial = QStringLiteral("AaNnXx9D0dHhBb#><!{}[]\\;");
  QString out;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    // An escaped literal takes two characters in Qt's mask but one position on screen, so
    // literalsAt grows by one either way.
    auto literal = [&](QChar l) {
      if (qtSpecial.contains(l)) out += u'\\';
      out += l;
      parts.literalsAt += u'1';
    };
    auto input = [&](QChar q) {
      out += q;
      parts.literalsAt += u'0';
    };
    switch (c.unicode()) {
      // The two digits swap: Qt's 9 demands a digit, its 0 lets the position stay blank.
      case '0': input(u'9'); break;
      case '9': input(u'0'); break;
      case '#': input(u'#'); break;
      case 'L': input(u'A'); break;
      case 'l': input(u'a'); break;
      case 'A': input(u'N'); break;
      case 'a': input(u'n'); break;
      case 'C': input(u'X'); break;
      case 'c': input(u'x'); break;
      case '!': break;
      case '_': literal(u' '); break;
      // The locale's separators, as the date and time are shown.
      case '/': literal(FormatSettings().DateSeparator); break;
      case ':': literal(FormatSettings().TimeSeparator); break;
      case '>':
        // Both pairs end case conversion, which Qt writes as !. The second character is skipped so
        // that it does not start a new conversion.
        if (i + 1 < mask.size() && mask[i + 1] == u'<') {
          out += u'!';
          ++i;
        } else {
          out += u'>';
        }
        break;
      case '<':
        if (i + 1 < mask.size() && mask[i + 1] == u'>') {
          out += u'!';
          ++i;
        } else {
          out += u'<';
        }
        break;
      case '\\':
        if (i + 1 < mask.size()) literal(mask[++i]);
        break;
      default: literal(c); break;
    }
  }
  // An empty result stays empty, which tells Qt there is no mask.
  if (!out.isEmpty()) out += u';' + QString(parts.blank);
  parts.qtMask = out;
  return parts;
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner, QWidget* AParent) : TEdit(AOwner, AParent) {}

void TCustomMaskEdit::SetEditMask(const QString& Value) {
  if (Value == editMask_) return;
  editMask_ = Value;
  parts_ = ParseEditMask(Value);
  setInputMask(parts_.qtMask);
}

QString TCustomMaskEdit::EditText() const { return IsMasked() ? displayText() : text(); }

QString TCustomMaskEdit::GetTextBuf() const {
  if (!IsMasked()) return text();
  const QString shown = displayText();
  if (parts_.saveLiterals) {
    QString t = shown;
    t.replace(parts_.blank, u' ');
    return t;
  }
  // With "00100" in literalsAt and _ as the blank, "12/3_" reads as "123 ": the slash goes, the
  // gap keeps its place as a space.
  QString raw;
  for (int i = 0; i < shown.size() && i < parts_.literalsAt.size(); ++i)
    if (parts_.literalsAt[i] == u'0') raw += shown[i] == parts_.blank ? QChar(u' ') : shown[i];
  return raw;
}

// Qt places a text into the mask taking a literal only where it matches, so
// a text with or without the literals fills the same positions.
void TCustomMaskEdit::SetTextBuf(const QString& Value) { setText(Value); }

}  // namespace platform

#include "moc_maskedit.cpp"
