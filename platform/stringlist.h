// The class library's string list: lines with an object each, kept in the
// order they were put or, when Sorted, in the order of CompareStrings, with
// change events around every change.
#pragma once

#include <functional>
#include <vector>

#include "platform/strings.h"

namespace platform {

// What a sorted list does with a line that compares equal to a listed one:
// drop it, keep it, or raise EStringListError.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Less than 0, 0 or more than 0, as the lines at Index1 and Index2 compare.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
public:
  TStringList() = default;
  ~TStringList() override;

  int Count() const override { return int(items_.size()); }
  QString Get(int Index) const override;
  // A sorted list refuses: EStringListError "Operation not allowed on sorted list".
  void Put(int Index, const QString& S) override;
  void* GetObject(int Index) const override;
  void PutObject(int Index, void* AObject) override;
  // A sorted list refuses, as Put.
  void Insert(int Index, const QString& S) override;
  void InsertObject(int Index, const QString& S, void* AObject) override;
  void Delete(int Index) override;
  void Clear() override;

  // A sorted list puts the line in its place; a line equal to a listed one
  // goes by Duplicates (dupIgnore returns the listed line's index) and
  // follows the equal lines already there.
  int Add(const QString& S) override;
  int AddObject(const QString& S, void* AObject) override;
  // A sorted list refuses both, as Put: they would break its order.
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;

  // Sorted lists search by halves.
  int IndexOf(const QString& S) const override;
  // In a sorted list: true when S is listed, with Index at its first line;
  // else false with Index where S would go.
  virtual bool Find(const QString& S, int& Index) const;

  // Stable: lines that compare equal keep their order.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return sorted_; }
  // Sorts the lines when switched on.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  // AnsiCompareStr when set, AnsiCompareText when not (the default); a
  // sorted list is sorted again.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);

  int CompareStrings(const QString& S1, const QString& S2) const override;

  // Before and after every change; inside BeginUpdate/EndUpdate once, when
  // the outermost update begins and ends.
  TStringsNotifyEvent OnChanging;
  TStringsNotifyEvent OnChange;

protected:
  virtual void Changing();
  virtual void Changed();
  void SetUpdateState(bool Updating) override;

private:
  struct Item {
    QString string;
    void* object = nullptr;
  };
  void CheckIndex(int Index, int Limit) const;
  [[noreturn]] static void SortedError();
  void InsertItem(int Index, const QString& S, void* AObject);
  // Where S goes in the sorted list, by Duplicates; -1 when it is dropped.
  int SortedPlace(const QString& S) const;

  std::vector<Item> items_;
  TDuplicates duplicates_ = dupIgnore;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

}  // namespace platform
