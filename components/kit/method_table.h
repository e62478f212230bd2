// Reading and replacing entries of a class's table of virtual operations, for
// the C++ ABI that GCC and Clang use on Linux (the Itanium ABI): a
// polymorphic object's first word points at its dynamic class's primary
// table, whose entries are the addresses of the virtual operations in the
// order the class hierarchy declares them (a virtual destructor takes two
// entries). Positions are 1-based. The table's length is not stored
// anywhere: it is taken to end before the first word that is not the address
// of code in a loaded module, and never reaches beyond kMaxVirtualMethods
// entries; positions outside it are refused instead of read or written.
// Replacing an entry changes the operation for every object of that class.
#pragma once

namespace kit {

constexpr int kMaxVirtualMethods = 4096;

// The number of entries of Object's primary table (0 for none).
int VirtualMethodCount(const void* Object);
// The entry at position Index, or null when Index lies outside the table.
void* GetVirtualMethodAddress(const void* Object, int Index);
// Puts Address at position Index and returns the entry it replaced (null when
// Index lies outside the table, and nothing is written). The page is made
// writable for the write and given its former protection back; when the
// system refuses to make it writable, nothing is written and the old entry is
// still returned.
void* SetVirtualMethodAddress(const void* Object, int Index, void* Address);
// The position of the first entry equal to Address, 0 when none is.
int FindVirtualMethodIndex(const void* Object, const void* Address);

}  // namespace kit
