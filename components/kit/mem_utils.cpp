/*
 * Supplies zero-filled memory blocks with a stored size, byte moves and compares, and small text
 * helpers. The block functions belong together: the pointer handed out lies kHeader bytes past the
 * start of the heap block, so apart from null only pointers from AllocMemo or ReallocMemo may go
 * to ReallocMemo, FreeMemo or GetMemoSize.
 */
#include "components/kit/mem_utils.h"

#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

// A block keeps its size in front of the bytes handed out.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// A full alignment unit is reserved for the long, so the bytes after it keep the alignment of the
// heap block.
long& SizeOf(void* block) { return *reinterpret_cast<long*>(static_cast<char*>(block) - kHeader); }

}  // namespace

void* AllocMemo(long Size) {
  if (Size < 1) return nullptr;
  char* raw = static_cast<char*>(std::calloc(1, kHeader + std::size_t(Size)));
  if (!raw) return nullptr;
  *reinterpret_cast<long*>(raw) = Size;
  return raw + kHeader;
}

void* ReallocMemo(void* fpBlock, long Size) {
  if (!fpBlock) return AllocMemo(Size);
  if (Size < 1) {
    FreeMemo(fpBlock);
    return nullptr;
  }
  // Read before realloc, which may free the old block. If realloc fails, that block stays valid
  // and still belongs to the caller.
  const long old = SizeOf(fpBlock);
  char* raw = static_cast<char*>(std::realloc(static_cast<char*>(fpBlock) - kHeader, kHeader + std::size_t(Size)));
  if (!raw) return nullptr;
  *reinterpret_cast<long*>(raw) = Size;
  // Growing from 10 to 16 clears bytes 10 to 15, since realloc leaves them undefined.
  if (Size > old) std::memset(raw + kHeader + old, 0, std::size_t(Size - old));
  return raw + kHeader;
}

void FreeMemo(void*& fpBlock) {
  if (!fpBlock) return;
  std::free(static_cast<char*>(fpBlock) - kHeader);
  fpBlock = nullptr;
}

long GetMemoSize(void* fpBlock) { return fpBlock ? SizeOf(fpBlock) : 0; }

bool CompareMem(const void* fpBlock1, const void* fpBlock2, std::size_t Size) {
  return Size == 0 || std::memcmp(fpBlock1, fpBlock2, Size) == 0;
}

void HMemCpy(void* DstPtr, const void* SrcPtr, long Amount) {
  if (Amount > 0) std::memmove(DstPtr, SrcPtr, std::size_t(Amount));
}

void HugeMove(void** Base, long Dst, long Src, long Size) {
  if (Size > 0) std::memmove(Base + Dst, Base + Src, std::size_t(Size) * sizeof(void*));
}

QString GetEnvVar(const QString& VarName) { return qEnvironmentVariable(VarName.toLocal8Bit().constData()); }

// Quotes are removed while a parameter is read and put back only around one with a space: "my app"
// -x "b c" gives ExeName my app and Params -x "b c". CmdLine must not be one of the outputs, which
// are cleared before it is read.
void SplitCommandLine(const QString& CmdLine, QString& ExeName, QString& Params) {
  ExeName.clear();
  Params.clear();
  qsizetype i = 0;
  const qsizetype n = CmdLine.size();
  auto blank = [&](qsizetype k) { return CmdLine[k].unicode() >= 1 && CmdLine[k].unicode() <= 32; };
  bool first = true;
  while (true) {
    // Blanks, and empty quote pairs, before the parameter.
    while (i < n) {
      if (blank(i)) ++i;
      else if (CmdLine[i] == u'"' && i + 1 < n && CmdLine[i + 1] == u'"') i += 2;
      else break;
    }
    QString param;
    while (i < n && !blank(i)) {
      if (CmdLine[i] == u'"') {
        ++i;
        while (i < n && CmdLine[i] != u'"') param += CmdLine[i++];
        if (i < n) ++i;
      } else {
        param += CmdLine[i++];
      }
    }
    // Empty only when the text is used up, as empty quote pairs were skipped above.
    if (param.isEmpty()) break;
    if (first) {
      ExeName = param;
      first = false;
      continue;
    }
    if (!Params.isEmpty()) Params += u' ';
    Params += param.contains(u' ') ? u'"' + param + u'"' : param;
  }
}

QString AnsiUpperFirstChar(const QString& S) {
  QString out = S.toLower();
  if (!out.isEmpty()) out[0] = out[0].toUpper();
  return out;
}

char* StrPAlloc(const QString& S) {
  const QByteArray bytes = S.toUtf8();
  char* out = new char[size_t(bytes.size()) + 1];
  // The extra byte copies the terminator that QByteArray keeps after its data.
  std::memcpy(out, bytes.constData(), size_t(bytes.size()) + 1);
  return out;
}

void StrDispose(char* Str) { delete[] Str; }

QByteArray StringToPChar(const QString& S) { return S.toUtf8(); }

QString DropT(const QString& S) {
  if (S.size() > 1 && (S[0] == u'T' || S[0] == u't')) return S.mid(1);
  return S;
}

QVariant MakeVariant(const QVariantList& Values) {
  if (Values.isEmpty()) return QVariant();
  if (Values.size() == 1) return Values.first();
  return Values;
}

}  // namespace kit
