// Asserting a refusal: the exception class, and the reason it gives for it,
// so that input refused for another fault than the test means fails.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "imaging/base/exception.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"

// Runs `run`, which must raise E (EInvalidImage unless named) whose reason
// contains `reason` (an empty `reason`: which has none). An EInvalidImage must
// also carry the message key "100". Use as EXPECT_TRUE(Refused(...)).
template <class E = rasteron::EInvalidImage, class Run>
requires std::invocable<Run&> testing::AssertionResult Refused(Run&& run, std::string_view reason) {
  const char* want = E("").ClassName();
  try {
    run();
  } catch (const E& e) {
    if (std::is_same_v<E, rasteron::EInvalidImage> && e.Message() != "100")
      return ::testing::AssertionFailure() << want << " with message \"" << e.Message() << "\"";
    const bool match = reason.empty() ? e.Reason().empty() : e.Reason().find(reason) != std::string::npos;
    if (!match)
      return ::testing::AssertionFailure() << want << " for \"" << e.Reason() << "\", not \"" << reason << "\"";
    return ::testing::AssertionSuccess();
  } catch (const rasteron::Exception& e) {
    return ::testing::AssertionFailure() << e.ClassName() << " (" << e.Message() << ", \"" << e.Reason() << "\"), not "
                                         << want;
  }
  return ::testing::AssertionFailure() << "not refused";
}

// The same for loading frame `image` of a file through the front end.
template <class E = rasteron::EInvalidImage>
testing::AssertionResult Refused(const std::string& path, std::string_view reason, int image = 0) {
  return Refused<E>(
      [&] {
        rasteron::Buffer buf;
        rasteron::GFXFile::Load(buf, path, nullptr, image, nullptr);
      },
      reason);
}
