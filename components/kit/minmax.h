// Larger, smaller and exchange of numbers and variants. The array routines
// keep the earlier element on ties and raise EListError for an empty array.
#pragma once

#include <cstdint>
#include <span>

#include <QVariant>

#include "platform/exceptions.h"

namespace kit {

using platform::Exception;
// Two variants that cannot be compared.
PLATFORM_EXCEPTION(EVariantError, Exception);

inline int Max(int A, int B) { return A > B ? A : B; }
inline int Min(int A, int B) { return A < B ? A : B; }
void SwapInt(int& A, int& B);
void SwapLong(int& A, int& B);
void SwapInt64(std::int64_t& A, std::int64_t& B);

int MaxInteger(std::span<const int> Values);
int MinInteger(std::span<const int> Values);
std::int64_t MaxInt64(std::span<const std::int64_t> Values);
std::int64_t MinInt64(std::span<const std::int64_t> Values);
long double MaxFloat(std::span<const long double> Values);
long double MinFloat(std::span<const long double> Values);
// Date-time values: days as 64-bit floats.
double MaxDateTime(std::span<const double> Values);
double MinDateTime(std::span<const double> Values);
// A copy of the largest and the smallest variant.
QVariant MaxOf(std::span<const QVariant> Values);
QVariant MinOf(std::span<const QVariant> Values);

}  // namespace kit
