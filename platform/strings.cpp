/*
 * Implements the shared behaviour of string lists on top of the few operations a concrete list
 * supplies: counting, reading, inserting, deleting and clearing. Bulk work such as assigning or
 * parsing text runs inside an Updating bracket, so SetUpdateState is told once at the outermost
 * begin and end however many lines change. Parsed text clears the list and passes each piece to
 * Add, which lets a derived list choose where the line goes. Searches by text or name go through
 * CompareStrings, so overriding that one method changes how they match.
 */
#include "platform/strings.h"

#include <utility>
#include <vector>

#include <QByteArray>

#include "imaging/base/safefile.h"
#include "imaging/base/stream.h"
#include "platform/exceptions.h"
#include "platform/textcompare.h"

namespace platform {

namespace {

// An update bracket that ends even when the work inside throws.
class Updating {
public:
  explicit Updating(TStrings& s) : s_(s) { s_.BeginUpdate(); }
  ~Updating() { s_.EndUpdate(); }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

private:
  TStrings& s_;
};

// Characters up to U+0020 count as blanks or controls. An empty string needs no quotes here;
// JoinDelimited handles the one case where that would be ambiguous.
bool NeedsQuotes(const QString& s, QChar delimiter, QChar quote) {
  for (QChar c : s)
    if (c.unicode() <= u' ' || c == delimiter || c == quote) return true;
  return false;
}

}  // namespace

TStrings::~TStrings() = default;

void TStrings::IndexError(int Index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// For lists without a replace of their own: the line is deleted and inserted anew. The object is
// fetched first, because Delete takes it away with the line.
void TStrings::Put(int Index, const QString& S) {
  void* object = GetObject(Index);
  Updating u(*this);
  Delete(Index);
  InsertObject(Index, S, object);
}

// A list that keeps no objects can leave this pair as it is: reading gives null and writing does
// nothing.
void* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, void*) {}

void TStrings::InsertObject(int Index, const QString& S, void* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const QString& S) {
  const int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const QString& S, void* AObject) {
  // The index comes from Add rather than Count(), so the object lands beside its line even if an
  // override of Add puts it elsewhere.
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings& Strings) {
  Updating u(*this);
  // Copied first: Strings may be this list.
  const int n = Strings.Count();
  std::vector<std::pair<QString, void*>> lines;
  lines.reserve(size_t(n));
  for (int i = 0; i < n; ++i) lines.emplace_back(Strings.Get(i), Strings.GetObject(i));
  for (const auto& [s, o] : lines) AddObject(s, o);
}

void TStrings::AddStrings(const QStringList& Strings) {
  Updating u(*this);
  for (const QString& s : Strings) Add(s);
}

void TStrings::Assign(const TStrings& Source) {
  // Without this, Clear would empty the source before it is read.
  if (&Source == this) return;
  Updating u(*this);
  Clear();
  // The separators and quoting rules travel with the lines, so the copy reads and writes its names
  // and delimited text as Source does.
  nameValueSeparator_ = Source.nameValueSeparator_;
  delimiter_ = Source.delimiter_;
  quoteChar_ = Source.quoteChar_;
  strictDelimiter_ = Source.strictDelimiter_;
  AddStrings(Source);
}

void TStrings::Assign(const QStringList& Source) {
  Updating u(*this);
  Clear();
  AddStrings(Source);
}

QStringList TStrings::ToStringList() const {
  QStringList r;
  const int n = Count();
  r.reserve(n);
  for (int i = 0; i < n; ++i) r.append(Get(i));
  return r;
}

bool TStrings::Equals(const TStrings& Strings) const {
  const int n = Count();
  if (n != Strings.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings.Get(i)) return false;
  return true;
}

void TStrings::Exchange(int Index1, int Index2) {
  // Equal indexes change nothing, but a bad one must still raise the index error.
  if (Index1 == Index2) {
    if (Index1 < 0 || Index1 >= Count()) IndexError(Index1);
    return;
  }
  Updating u(*this);
  // The first line is saved before Put overwrites it. Put keeps the object already at an index, so
  // each object is then set separately.
  const QString s1 = Get(Index1);
  void* o1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before Delete, so that a bad target cannot lose the line.
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  Updating u(*this);
  const QString s = Get(CurIndex);
  void* o = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in a, b, c, d leaves
  // b, c, d and then gives b, c, a, d.
  InsertObject(NewIndex, s, o);
}

int TStrings::IndexOf(const QString& S) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const void* AObject) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

QString TStrings::Names(int Index) const {
  const QString s = Get(Index);
  const qsizetype p = s.indexOf(nameValueSeparator_);
  return p < 0 ? QString() : s.left(p);
}

QString TStrings::ValueFromIndex(int Index) const {
  const QString s = Get(Index);
  const qsizetype p = s.indexOf(nameValueSeparator_);
  return p < 0 ? QString() : s.mid(p + 1);
}

// Lines without a separator are skipped, and the first match wins when a name occurs twice.
int TStrings::IndexOfName(const QString& Name) const {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const QString s = Get(i);
    const qsizetype p = s.indexOf(nameValueSeparator_);
    if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
  }
  return -1;
}

QString TStrings::Values(const QString& Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStrings::SetValues(const QString& Name, const QString& Value) {
  const int i = IndexOfName(Name);
  if (Value.isEmpty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(Name + nameValueSeparator_ + Value);
  } else {
    // The line takes the spelling of Name given here, which may differ in case from the old one.
    Put(i, Name + nameValueSeparator_ + Value);
  }
}

// The last line gets a break too, so one empty line gives a single break while an empty list gives
// "".
QString TStrings::Text() const {
  QString r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    r += Get(i);
    r += u'\n';
  }
  return r;
}

void TStrings::SetText(const QString& Value) {
  Updating u(*this);
  Clear();
  qsizetype start = 0;
  const qsizetype n = Value.size();
  // A break at the very end adds no line, which matches what Text writes. "a", CR LF, CR LF, "b"
  // gives a, an empty line and b.
  while (start < n) {
    qsizetype end = start;
    while (end < n && Value[end] != u'\r' && Value[end] != u'\n') ++end;
    Add(Value.mid(start, end - start));
    // Testing CR and then LF takes a CR LF pair as one break.
    if (end < n && Value[end] == u'\r') ++end;
    if (end < n && Value[end] == u'\n') ++end;
    start = end;
  }
}

QString TStrings::DelimitedText() const { return JoinDelimited(delimiter_, quoteChar_); }

void TStrings::SetDelimitedText(const QString& Value) {
  SplitDelimited(Value, delimiter_, quoteChar_, strictDelimiter_);
}

QString TStrings::CommaText() const { return JoinDelimited(u',', u'"'); }

// Uses the comma and double quote whatever Delimiter and QuoteChar are, and blanks separate items
// even when StrictDelimiter is set.
void TStrings::SetCommaText(const QString& Value) { SplitDelimited(Value, u',', u'"', false); }

QString TStrings::JoinDelimited(QChar delimiter, QChar quote) const {
  const int n = Count();
  // A lone empty line is written as two quotes, since "" would be read back as no lines at all.
  if (n == 1 && Get(0).isEmpty()) return QString(2, quote);
  QString r;
  for (int i = 0; i < n; ++i) {
    if (i) r += delimiter;
    const QString s = Get(i);
    if (!NeedsQuotes(s, delimiter, quote)) {
      r += s;
      continue;
    }
    r += quote;
    for (QChar c : s) {
      r += c;
      // A quote inside the item is doubled, so a"b becomes "a""b".
      if (c == quote) r += c;
    }
    r += quote;
  }
  return r;
}

// Without strict, the text a b,"c,d", gives four items: a, b, then c,d from the quotes, and an
// empty one for the final comma. With strict, blanks are ordinary characters and the first item is
// "a b".
void TStrings::SplitDelimited(const QString& Value, QChar delimiter, QChar quote, bool strict) {
  Updating u(*this);
  Clear();
  const qsizetype n = Value.size();
  auto isBlank = [&](qsizetype i) { return !strict && Value[i].unicode() <= u' '; };
  qsizetype i = 0;
  while (i < n && isBlank(i)) ++i;
  while (i < n) {
    QString item;
    // Inside quotes a doubled quote stands for one, and a single quote ends the item. If the
    // closing quote is missing, the item runs to the end of the text.
    if (Value[i] == quote) {
      for (++i; i < n; ++i) {
        if (Value[i] != quote) {
          item += Value[i];
        } else if (i + 1 < n && Value[i + 1] == quote) {
          item += quote;
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      const qsizetype start = i;
      while (i < n && Value[i] != delimiter && !isBlank(i)) ++i;
      item = Value.mid(start, i - start);
    }
    Add(item);
    while (i < n && isBlank(i)) ++i;
    // The delimiter is optional here: after a blank or a closing quote the next item may start at
    // once, so "a"b gives a and b.
    if (i < n && Value[i] == delimiter) {
      ++i;
      // A delimiter at the very end leaves one more, empty item.
      if (i == n) Add(QString());
      while (i < n && isBlank(i)) ++i;
    }
  }
}

void TStrings::LoadFromFile(const QString& FileName) {
  rasteron::TFileStream f(FileName.toStdString(), rasteron::fmOpenRead);
  QByteArray bytes;
  bytes.resize(qsizetype(f.Size()));
  f.ReadBuffer(bytes.data(), bytes.size());
  // Reached only after the whole file has been read, so an open or read that throws leaves the
  // lines as they were.
  SetText(QString::fromUtf8(bytes));
}

void TStrings::SaveToFile(const QString& FileName) const {
  const QByteArray bytes = Text().toUtf8();
  rasteron::TSafeFileStream f(FileName.toStdString());
  f.WriteBuffer(bytes.constData(), bytes.size());
  // Must come last, once everything is written: an exception before it leaves the existing file in
  // place.
  f.Commit();
}

void TStrings::BeginUpdate() {
  // The count is already 1 when SetUpdateState(true) runs, and already 0 when EndUpdate passes
  // false. Overrides that look at UpdateCount() rely on this.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below 0.
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const QString& S1, const QString& S2) const { return AnsiCompareText(S1, S2); }

void TStrings::SetUpdateState(bool) {}

}  // namespace platform
