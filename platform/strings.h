// The class library's list of text lines: an abstract line store (TStrings)
// with what every list shares - names and values, text forms, assignment,
// moves - built on a few primitives that TStringList and the list controls
// implement.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace platform {

class TStrings;

// Raised with the list as the sender.
using TStringsNotifyEvent = std::function<void(TStrings* Sender)>;

class TStrings {
public:
  TStrings() = default;
  virtual ~TStrings();
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  // The primitives. Index errors raise EStringListError "List index out of
  // bounds (n)".
  virtual int Count() const = 0;
  virtual QString Get(int Index) const = 0;
  virtual void Put(int Index, const QString& S);
  // An object pointer kept beside each line; the list never owns it.
  virtual void* GetObject(int Index) const;
  virtual void PutObject(int Index, void* AObject);
  virtual void Insert(int Index, const QString& S) = 0;
  virtual void InsertObject(int Index, const QString& S, void* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  QString Strings(int Index) const { return Get(Index); }
  QString operator[](int Index) const { return Get(Index); }
  void* Objects(int Index) const { return GetObject(Index); }

  // The index of the new line.
  virtual int Add(const QString& S);
  virtual int AddObject(const QString& S, void* AObject);
  void Append(const QString& S) { Add(S); }
  virtual void AddStrings(const TStrings& Strings);
  void AddStrings(const QStringList& Strings);
  // Replaces the lines (and objects) with those of Source, in one update.
  virtual void Assign(const TStrings& Source);
  void Assign(const QStringList& Source);
  QStringList ToStringList() const;
  // Same lines in the same order, compared exactly.
  bool Equals(const TStrings& Strings) const;

  virtual void Exchange(int Index1, int Index2);
  // Takes the line with its object out and puts it at NewIndex.
  virtual void Move(int CurIndex, int NewIndex);

  // -1 when missing; lines compare as CompareStrings says.
  virtual int IndexOf(const QString& S) const;
  int IndexOfObject(const void* AObject) const;

  // Lines "name=value": the part before the first NameValueSeparator ("" for
  // a line without one), the part after it, and the line of a name.
  QString Names(int Index) const;
  QString ValueFromIndex(int Index) const;
  int IndexOfName(const QString& Name) const;
  // "" for a missing name. Setting a non-empty value replaces or adds the
  // line; setting "" deletes it.
  QString Values(const QString& Name) const;
  void SetValues(const QString& Name, const QString& Value);
  QChar NameValueSeparator() const { return nameValueSeparator_; }
  void SetNameValueSeparator(QChar c) { nameValueSeparator_ = c; }

  // Every line followed by a line break; setting splits at CR, LF or CR LF.
  QString Text() const;
  virtual void SetText(const QString& Value);
  // Lines between Delimiter (","), quoted with QuoteChar ('"') where they hold
  // a blank, a control character, the delimiter or the quote (doubled). On
  // reading, blanks also separate unquoted items unless StrictDelimiter.
  QString DelimitedText() const;
  void SetDelimitedText(const QString& Value);
  QString CommaText() const;
  void SetCommaText(const QString& Value);
  QChar Delimiter() const { return delimiter_; }
  void SetDelimiter(QChar c) { delimiter_ = c; }
  QChar QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(QChar c) { quoteChar_ = c; }
  bool StrictDelimiter() const { return strictDelimiter_; }
  void SetStrictDelimiter(bool v) { strictDelimiter_ = v; }

  // UTF-8 text. Saving replaces the file only once it is wholly written;
  // both raise rasteron's stream errors when the file cannot be used.
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;

  // Nesting: the list tells SetUpdateState when the outermost update begins
  // and ends, so that lists and controls act once for many changes.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // The order of two lines: AnsiCompareText, the user's locale without case.
  virtual int CompareStrings(const QString& S1, const QString& S2) const;

protected:
  virtual void SetUpdateState(bool Updating);
  // EStringListError "List index out of bounds (Index)".
  [[noreturn]] static void IndexError(int Index);

private:
  QString JoinDelimited(QChar delimiter, QChar quote) const;
  void SplitDelimited(const QString& Value, QChar delimiter, QChar quote, bool strict);

  QChar nameValueSeparator_ = u'=';
  QChar delimiter_ = u',';
  QChar quoteChar_ = u'"';
  bool strictDelimiter_ = false;
  int updateCount_ = 0;
};

}  // namespace platform
