// Text helpers of the page printer: tokens, substitutions, tabs, blanks.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace docking {

// Every occurrence of Find, left to right, not overlapping; an empty Find
// changes nothing.
QString ReplaceSubString(const QString& Find, const QString& Replace, const QString& Text);
// The fields between separators, empty ones included; always at least one.
void TokenizeString(const QString& Text, QChar Separator, QStringList& List);
// The text up to and including its last character below code 33, or the
// whole text when it has none.
QString StripBackToWhiteSpace(const QString& Text);
// Each tab becomes the spaces up to the next multiple of TabSize of the
// output so far (one space for a TabSize of 0).
QString ExpandTabsAsSpaces(const QString& Text, unsigned TabSize);
QString GenSpace(int Count);

}  // namespace docking
