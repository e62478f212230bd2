/*
 * Builds each result in a new string and hands the text back unchanged where there is nothing to
 * substitute, cut or expand; the functions keep no state between calls.
 */
#include "components/docking/page_text.h"

namespace docking {

QString ReplaceSubString(const QString& Find, const QString& Replace, const QString& Text) {
  if (Find.isEmpty()) return Text;
  QString out;
  qsizetype from = 0;
  for (qsizetype at; (at = Text.indexOf(Find, from)) >= 0; from = at + Find.size())
    out += Text.mid(from, at - from) + Replace;
  return out + Text.mid(from);
}

void TokenizeString(const QString& Text, QChar Separator, QStringList& List) {
  List = Text.split(Separator, Qt::KeepEmptyParts);
}

QString StripBackToWhiteSpace(const QString& Text) {
  for (qsizetype i = Text.size() - 1; i >= 0; --i)
    if (Text[i].unicode() < 33) return Text.left(i + 1);
  return Text;
}

QString ExpandTabsAsSpaces(const QString& Text, unsigned TabSize) {
  if (!Text.contains(QLatin1Char('\t'))) return Text;
  const qsizetype tab = TabSize == 0 ? 1 : qsizetype(TabSize);
  QString out;
  for (QChar c : Text) {
    // With TabSize 4 and "ab" already out, a tab gives 4 - 2 % 4 = 2 spaces; at a multiple of 4 it
    // gives a full 4, so a tab adds at least one.
    if (c == QLatin1Char('\t')) out += GenSpace(int(tab - out.size() % tab));
    else out += c;
  }
  return out;
}

QString GenSpace(int Count) { return Count > 0 ? QString(Count, QLatin1Char(' ')) : QString(); }

}  // namespace docking
