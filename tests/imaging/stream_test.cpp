/*
 * Exercises the memory and file streams together with the exceptions they raise. Data is written,
 * repositioned and read back, and each failure is expected as a specific exception class. Read may
 * return fewer bytes than asked, whereas ReadBuffer raises when it cannot deliver them all. The
 * exception test checks that the reason text travels apart from the message.
 */
#include "imaging/base/stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "tests/support/temp_dir.h"

namespace stream_test {

using namespace rasteron;

TEST(MemoryStream, WriteSeekRead) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  // Seeking past the end is allowed; the later write extends the stream from 6 to 11 bytes.
  m.Seek(10, soBeginning);
  m.WriteBuffer("Z", 1);  // the gap is zero-filled
  EXPECT_EQ(m.Size(), 11);
  m.SetPosition(0);
  std::vector<char> got(11);
  m.ReadBuffer(got.data(), 11);
  EXPECT_EQ(std::string(got.data(), 6), "abcdef");
  EXPECT_EQ(got[7], 0);
  EXPECT_EQ(got[10], 'Z');
  char c;
  EXPECT_EQ(m.Read(&c, 1), 0);
  EXPECT_THROW(m.ReadBuffer(&c, 1), EReadError);
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
  m.SetSize(3);
  // The position stood at 11 and is pulled back to the new end.
  EXPECT_EQ(m.Position(), 3);
}

TEST(MemoryStream, ReadOnlyViewRefusesWrites) {
  const char data[] = "xyz";
  TCustomMemoryStream m(data, 3);
  EXPECT_THROW(m.WriteBuffer("a", 1), EWriteError);
  char buf[3];
  m.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "xyz");
}

TEST(Exception, ReasonBesideTheMessage) {
  const EReadError plain("Stream read error");
  EXPECT_EQ(plain.Reason(), "");
  try {
    throw EInvalidImage("100", "row filter 7");
  } catch (const Exception& e) {    // copied when thrown, caught through the base class
    EXPECT_STREQ(e.what(), "100");  // the text key the program looks up stays the message
    EXPECT_EQ(e.Reason(), "row filter 7");
    EXPECT_STREQ(e.ClassName(), "EInvalidImage");
    // The cast succeeds because the thrown object keeps its own class when caught by reference.
    EInvalidImage copy = dynamic_cast<const EInvalidImage&>(e);
    EXPECT_EQ(copy.Reason(), "row filter 7");
    // Assignment must clear the old reason, not merely leave it when the new one is empty.
    copy = EInvalidImage("100");
    EXPECT_EQ(copy.Reason(), "");
  }
}

TEST(FileStream, OpenErrorsAreTyped) {
  const test_support::TempDir dir;
  EXPECT_THROW(TFileStream(dir / "missing", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir / "no/such", fmCreate), EFCreateError);
  try {
    TFileStream(dir / "missing", fmOpenRead);
  } catch (const EStreamError& e) {  // caught through the base class
    EXPECT_NE(e.Message().find("missing"), std::string::npos);
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
  {
    TFileStream f(dir / "f.bin", fmCreate);
    TMemoryStream m;
    m.WriteBuffer("hello world", 11);
    // The position of m is at its end after the write, yet all 11 bytes arrive: a count of 0
    // copies the whole source from its start.
    f.CopyFrom(m, 0);
    EXPECT_EQ(f.Size(), 11);
  }
  TFileStream r(dir / "f.bin", fmOpenRead);
  char buf[5];
  r.Seek(6, soBeginning);
  r.ReadBuffer(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_THROW(r.ReadBuffer(buf, 1), EReadError);
}

}  // namespace stream_test
