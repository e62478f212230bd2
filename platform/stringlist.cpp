/*
 * Keeps lines and their object pointers together in one vector and reports changes through two
 * events. An edit makes its checks first and then wraps the change to the vector in Changing and
 * Changed, so a refused call raises no event. In a sorted list new lines come in through
 * AddObject, where SortedPlace and the binary search in Find choose the index. That search holds
 * only while the vector is ordered by CompareStrings, so calls that would place text by index are
 * refused, and a new case rule sorts again.
 */
#include "platform/stringlist.h"

#include <algorithm>
#include <numeric>

#include "platform/exceptions.h"
#include "platform/textcompare.h"

namespace platform {

TStringList::~TStringList() = default;

void TStringList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) IndexError(Index);
}

void TStringList::SortedError() { throw EStringListError("Operation not allowed on sorted list"); }

QString TStringList::Get(int Index) const {
  CheckIndex(Index, Count());
  return items_[size_t(Index)].string;
}

void TStringList::Put(int Index, const QString& S) {
  if (sorted_) SortedError();
  CheckIndex(Index, Count());
  Changing();
  items_[size_t(Index)].string = S;
  Changed();
}

void* TStringList::GetObject(int Index) const {
  CheckIndex(Index, Count());
  return items_[size_t(Index)].object;
}

// Allowed in a sorted list too, because objects play no part in the order.
void TStringList::PutObject(int Index, void* AObject) {
  CheckIndex(Index, Count());
  Changing();
  items_[size_t(Index)].object = AObject;
  Changed();
}

void TStringList::Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const QString& S, void* AObject) {
  if (sorted_) SortedError();
  // The limit is one past the last line, so that Index may equal Count() and append: with 3 lines,
  // 0 to 3 are accepted.
  CheckIndex(Index, Count() + 1);
  InsertItem(Index, S, AObject);
}

// Checks neither the index nor the sorted flag: InsertObject has done both, and AddObject must be
// able to insert into a sorted list.
void TStringList::InsertItem(int Index, const QString& S, void* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, Count());
  Changing();
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::Add(const QString& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const QString& S, void* AObject) {
  int index = Count();
  if (sorted_) {
    index = SortedPlace(S);
    // The line was dropped under dupIgnore. Find runs again for the index of the listed line,
    // which keeps its own object; AObject is not stored.
    if (index < 0) {
      Find(S, index);
      return index;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

// Duplicates matters only when Find reports an equal line. With dupAccept, adding "b" to a, b, b,
// c starts at index 1 and steps on to 3, just before "c".
int TStringList::SortedPlace(const QString& S) const {
  int index = 0;
  if (!Find(S, index)) return index;
  switch (duplicates_) {
    case dupIgnore: return -1;
    case dupError: throw EStringListError("String list does not allow duplicates");
    case dupAccept: break;
  }
  // After the equal lines already there, so they keep the order they came in.
  const int n = Count();
  while (index < n && CompareStrings(items_[size_t(index)].string, S) == 0) ++index;
  return index;
}

void TStringList::Exchange(int Index1, int Index2) {
  if (sorted_) SortedError();
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  Changing();
  std::swap(items_[size_t(Index1)], items_[size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (sorted_) SortedError();
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  Changing();
  const auto from = items_.begin() + CurIndex, to = items_.begin() + NewIndex;
  // Rotating shifts the lines between the two places by one. From a, b, c, d, moving 0 to 2 gives
  // b, c, a, d, and moving 2 to 0 gives c, a, b, d.
  if (CurIndex < NewIndex) std::rotate(from, from + 1, to + 1);
  else std::rotate(to, from, from + 1);
  Changed();
}

int TStringList::IndexOf(const QString& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  int index = 0;
  return Find(S, index) ? index : -1;
}

// Looking for "d" in a, c, e: mid 1 is less, so lo becomes 2; mid 2 is not, so hi becomes 2. Index
// is 2 and the result false, as "e" differs.
bool TStringList::Find(const QString& S, int& Index) const {
  // The first line not less than S.
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[size_t(mid)].string, S) < 0) lo = mid + 1;
    else hi = mid;
  }
  Index = lo;
  return lo < Count() && CompareStrings(items_[size_t(lo)].string, S) == 0;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->items_[size_t(a)].string, list->items_[size_t(b)].string);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (items_.size() < 2) return;
  Changing();
  // Sort indexes, so that Compare sees the lines where they are.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  // Lines are moved out only after the sort has ended, since Compare reads them by index. For c,
  // a, b the order is 1, 2, 0.
  for (int i : order) sorted.push_back(std::move(items_[size_t(i)]));
  items_ = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  // Set before sorting, because CompareStrings reads it.
  caseSensitive_ = Value;
  if (sorted_) Sort();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

// Raises the events directly: BeginUpdate has already counted up to 1 by now, so Changing would
// stay silent.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

}  // namespace platform
