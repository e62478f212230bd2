// The kit's memory, string and command-line helpers.
#pragma once

#include <cstddef>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace kit {

// Zero-filled blocks that know their size; null for a size below 1.
void* AllocMemo(long Size);
// Resizes (allocates for null); new bytes are zero.
void* ReallocMemo(void* fpBlock, long Size);
void FreeMemo(void*& fpBlock);
long GetMemoSize(void* fpBlock);
bool CompareMem(const void* fpBlock1, const void* fpBlock2, std::size_t Size);

template <class T>
void FreeAndNil(T*& Obj) {
  T* temp = Obj;
  Obj = nullptr;
  delete temp;
}

inline void* HugeInc(void* HugePtr, long Amount) { return static_cast<char*>(HugePtr) + Amount; }
inline void* HugeDec(void* HugePtr, long Amount) { return static_cast<char*>(HugePtr) - Amount; }
inline void* HugeOffset(void* HugePtr, long Amount) { return HugeInc(HugePtr, Amount); }
// Count bytes; the blocks may overlap.
void HMemCpy(void* DstPtr, const void* SrcPtr, long Amount);
// Moves Size pointer-sized elements of the array from index Src to Dst.
void HugeMove(void** Base, long Dst, long Src, long Size);

// The variable's value, empty when it is not set; of any length.
QString GetEnvVar(const QString& VarName);
// Splits a command line into its first parameter and the rest, quotes and
// all; of any length.
void SplitCommandLine(const QString& CmdLine, QString& ExeName, QString& Params);
QString AnsiUpperFirstChar(const QString& S);
// A new null-terminated copy, released with StrDispose.
char* StrPAlloc(const QString& S);
void StrDispose(char* Str);
// The characters as a null-terminated text (UTF-8).
QByteArray StringToPChar(const QString& S);
// Without a leading "T" or "t", when more follows.
QString DropT(const QString& S);
// Null for none, the value for one, else the list.
QVariant MakeVariant(const QVariantList& Values);

}  // namespace kit
