// Byte streams: the abstract TStream with 64-bit positions, files, and memory.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/base/export.h"

namespace rasteron {

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class RASTERON_API TStream {
public:
  virtual ~TStream();

  // Reads up to count bytes; returns how many came (0 at the end of the data).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  // Reads until count bytes came or the data ended; returns how many came.
  int64_t ReadUpTo(void* buffer, int64_t count);
  // Read or write exactly count bytes; a short transfer raises EReadError / EWriteError.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source (the whole source from its start when count is 0).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// File open modes, as the class library numbers them.
enum : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

class RASTERON_API TFileStream : public TStream {
public:
  // Raises EFOpenError (or EFCreateError for fmCreate) when the file cannot be opened.
  TFileStream(const std::string& file_name, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  const std::string& FileName() const { return file_name_; }
  int Handle() const { return fd_; }
  // Flushes written data to the disk; raises EWriteError on failure.
  void Flush();

protected:
  // Takes over a descriptor the caller opened.
  TFileStream(int fd, const std::string& file_name);

private:
  std::string file_name_;
  int fd_ = -1;
};

// A stream over a block of memory it does not own; it can be read, not grown.
class RASTERON_API TCustomMemoryStream : public TStream {
public:
  TCustomMemoryStream() = default;
  TCustomMemoryStream(const void* memory, int64_t size);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return size_; }

  void* Memory() const { return memory_; }
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& file_name);

protected:
  void SetPointer(void* memory, int64_t size);
  int64_t position_ = 0;

private:
  void* memory_ = nullptr;
  int64_t size_ = 0;
};

// A growable memory stream that owns its block.
class RASTERON_API TMemoryStream : public TCustomMemoryStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t size) override;
  void Clear();
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& file_name);

private:
  void Reserve(int64_t capacity);
  int64_t capacity_ = 0;
};

}  // namespace rasteron
