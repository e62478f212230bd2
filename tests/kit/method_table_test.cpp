#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#include "components/kit/method_table.h"
#include "platform/stringlist.h"

namespace method_table_test {

using kit::FindVirtualMethodIndex;
using kit::GetVirtualMethodAddress;
using kit::SetVirtualMethodAddress;
using kit::VirtualMethodCount;

namespace {

struct Shape {
  virtual int Area() const { return 0; }
  virtual int Corners() const { return 0; }
  virtual int Sides() const { return 1; }
};

struct Square : Shape {
  explicit Square(int side) : side_(side) {}
  int Area() const override { return side_ * side_; }
  int Corners() const override { return 4; }
  int side_;
};

// A second base: its table follows the primary one in the object's group of
// tables, behind its own offset and type words.
struct Named {
  virtual ~Named() = default;
  virtual const char* Name() const { return "named"; }
};

struct NamedSquare : Square, Named {
  NamedSquare() : Square(3) {}
};

using Operation = int (*)(const Shape*);

// Calls through the table, as every virtual call does, without letting the
// compiler see which class the object has.
__attribute__((noinline)) int CallArea(const Shape* shape) {
  asm volatile("" : "+r"(shape));
  return shape->Area();
}

int ReplacedArea(const Shape*) { return 99; }

int Protection(const void* address) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  char line[512];
  int protection = -1;
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &start, &end, perms) == 3 && at >= start && at < end)
      protection = (perms[0] == 'r') | (perms[1] == 'w') << 1 | (perms[2] == 'x') << 2;
  }
  std::fclose(maps);
  return protection;
}

}  // namespace

TEST(MethodTable, EntriesAreTheClassesOperationsInDeclarationOrder) {
  const Square square(5);
  const Shape shape;
  ASSERT_EQ(VirtualMethodCount(&square), 3);
  const int expected[][3] = {{25, 4, 1}, {0, 0, 1}};
  const Shape* objects[] = {&square, &shape};
  for (int o = 0; o < 2; ++o)
    for (int i = 1; i <= 3; ++i) {
      auto op = reinterpret_cast<Operation>(GetVirtualMethodAddress(objects[o], i));
      ASSERT_NE(op, nullptr) << o << " " << i;
      EXPECT_EQ(op(objects[o]), expected[o][i - 1]) << o << " " << i;
    }
  // Sides is inherited: the same entry in both tables, the others differ.
  EXPECT_EQ(GetVirtualMethodAddress(&square, 3), GetVirtualMethodAddress(&shape, 3));
  EXPECT_NE(GetVirtualMethodAddress(&square, 1), GetVirtualMethodAddress(&shape, 1));
}

TEST(MethodTable, PositionsOutsideTheTableAreRefused) {
  const Square square(2);
  for (int index : {0, -1, 4, kit::kMaxVirtualMethods + 1})
    EXPECT_EQ(GetVirtualMethodAddress(&square, index), nullptr) << index;
  EXPECT_EQ(SetVirtualMethodAddress(&square, 4, reinterpret_cast<void*>(&ReplacedArea)), nullptr);
  EXPECT_EQ(CallArea(&square), 4);
  EXPECT_EQ(GetVirtualMethodAddress(nullptr, 1), nullptr);
  // An object whose first word is no table.
  const std::uintptr_t notAnObject[2] = {0x10, 0};
  EXPECT_EQ(VirtualMethodCount(notAnObject), 0);
  EXPECT_EQ(FindVirtualMethodIndex(notAnObject, nullptr), 0);
}

TEST(MethodTable, FindGivesTheFirstPositionOfAnEntryAndStopsAtTheTablesEnd) {
  const NamedSquare named;
  // The second base's table behind the primary one is not read as part of it.
  // NamedSquare's two destructor entries follow Shape's three operations.
  ASSERT_EQ(VirtualMethodCount(&named), 5);
  for (int i = 1; i <= VirtualMethodCount(&named); ++i)
    EXPECT_EQ(FindVirtualMethodIndex(&named, GetVirtualMethodAddress(&named, i)), i) << i;
  EXPECT_EQ(FindVirtualMethodIndex(&named, reinterpret_cast<void*>(&ReplacedArea)), 0);
  // The second base's own table, reached through its part of the object.
  const Named* second = &named;
  auto name = reinterpret_cast<const char* (*)(const Named*)>(GetVirtualMethodAddress(second, 3));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name(second), "named");
}

TEST(MethodTable, ReplacingAnEntryChangesTheOperationAndKeepsThePagesProtection) {
  Square square(6);
  const Square other(7);
  void* const* table = *reinterpret_cast<void* const* const*>(&square);
  const int before = Protection(table);
  ASSERT_GE(before, 0);
  EXPECT_EQ(before & 2, 0) << "tables lie in read-only pages once the program is loaded";

  void* original = GetVirtualMethodAddress(&square, 1);
  void* old = SetVirtualMethodAddress(&square, 1, reinterpret_cast<void*>(&ReplacedArea));
  EXPECT_EQ(old, original);
  EXPECT_EQ(Protection(table), before);
  // Every object of the class calls the new entry; the base class does not.
  EXPECT_EQ(CallArea(&square), 99);
  EXPECT_EQ(CallArea(&other), 99);
  const Shape shape;
  EXPECT_EQ(CallArea(&shape), 0);
  EXPECT_EQ(FindVirtualMethodIndex(&square, reinterpret_cast<void*>(&ReplacedArea)), 1);

  EXPECT_EQ(SetVirtualMethodAddress(&square, 1, original), reinterpret_cast<void*>(&ReplacedArea));
  EXPECT_EQ(CallArea(&square), 36);
  EXPECT_EQ(Protection(table), before);
}

TEST(MethodTable, TheProjectsOwnClassesHaveBoundedTables) {
  platform::TStringList list;
  const int n = VirtualMethodCount(&list);
  ASSERT_GT(n, 2);
  ASSERT_LT(n, kit::kMaxVirtualMethods);
  for (int i = 1; i <= n; ++i) {
    void* entry = GetVirtualMethodAddress(&list, i);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_LE(FindVirtualMethodIndex(&list, entry), i) << i;
  }
  EXPECT_EQ(GetVirtualMethodAddress(&list, n + 1), nullptr);
}

}  // namespace method_table_test
