// Checks a control's published properties against a table of defaults.
// Enumerations and colours are given as ints and compared as ints, since
// the property may carry the enumeration's own type.
#pragma once

#include <span>
#include <utility>

#include <gtest/gtest.h>
#include <QObject>
#include <QVariant>

#include "platform/properties.h"

namespace test_support {

using TPublishedDefault = std::pair<const char*, QVariant>;

inline void ExpectPublishedDefaults(const QObject* object, std::span<const TPublishedDefault> defaults) {
  for (const auto& [name, value] : defaults) {
    const QVariant v = platform::GetPropertyByName(object, name);
    ASSERT_TRUE(v.isValid()) << name;
    if (value.typeId() == QMetaType::Int) EXPECT_EQ(v.toInt(), value.toInt()) << name;
    else EXPECT_EQ(v, value) << name;
  }
}

}  // namespace test_support
