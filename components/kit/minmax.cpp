/*
 * Swaps integers and finds the largest or smallest value of a span. Each extreme function hands
 * Pick a strict comparison for its type, so they share one scan and one error for an empty span;
 * the variant versions go through Compare, which throws for values that have no order.
 */
#include "components/kit/minmax.h"

#include <utility>

namespace kit {

namespace {

template <class T>
void NotEmpty(std::span<const T> values) {
  if (values.empty()) throw platform::EListError("List index out of bounds (0)");
}

// The first element for which no later one is strictly better.
template <class T, class Better>
T Pick(std::span<const T> values, Better better) {
  NotEmpty(values);
  // A pointer, so that the scan copies no element, which matters for QVariant; only the result is
  // copied.
  const T* best = &values[0];
  // In 3, 7, 7 the first 7 stays, since an equal value is not better. A NaN compares false both
  // ways, so it is kept when it comes first and passed over later.
  for (const T& v : values.subspan(1))
    if (better(v, *best)) best = &v;
  return *best;
}

int Compare(const QVariant& a, const QVariant& b) {
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return -1;
  if (order == QPartialOrdering::Greater) return 1;
  if (order == QPartialOrdering::Equivalent) return 0;
  // Unordered values end up here; a span of one element never does, as Pick compares nothing then.
  throw EVariantError("Invalid variant operation");
}

}  // namespace

void SwapInt(int& A, int& B) { std::swap(A, B); }
void SwapLong(int& A, int& B) { std::swap(A, B); }
void SwapInt64(std::int64_t& A, std::int64_t& B) { std::swap(A, B); }

int MaxInteger(std::span<const int> Values) {
  return Pick(Values, [](int a, int b) { return a > b; });
}
int MinInteger(std::span<const int> Values) {
  return Pick(Values, [](int a, int b) { return a < b; });
}
std::int64_t MaxInt64(std::span<const std::int64_t> Values) {
  return Pick(Values, [](std::int64_t a, std::int64_t b) { return a > b; });
}
std::int64_t MinInt64(std::span<const std::int64_t> Values) {
  return Pick(Values, [](std::int64_t a, std::int64_t b) { return a < b; });
}
long double MaxFloat(std::span<const long double> Values) {
  return Pick(Values, [](long double a, long double b) { return a > b; });
}
long double MinFloat(std::span<const long double> Values) {
  return Pick(Values, [](long double a, long double b) { return a < b; });
}
double MaxDateTime(std::span<const double> Values) {
  return Pick(Values, [](double a, double b) { return a > b; });
}
double MinDateTime(std::span<const double> Values) {
  return Pick(Values, [](double a, double b) { return a < b; });
}
QVariant MaxOf(std::span<const QVariant> Values) {
  return Pick(Values, [](const QVariant& a, const QVariant& b) { return Compare(a, b) > 0; });
}
QVariant MinOf(std::span<const QVariant> Values) {
  return Pick(Values, [](const QVariant& a, const QVariant& b) { return Compare(a, b) < 0; });
}

}  // namespace kit
