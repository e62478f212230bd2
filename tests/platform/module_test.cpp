/*
 * Checks that TModule loads a shared object, finds its exported symbols and knows which addresses
 * belong to it, and that CopyForeignText copies text from memory that may not be readable. A
 * failed Open leaves the module closed with the loader's message in Reason, and the library stays
 * loaded just as long as a TModule holds it.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/filters/plugins/recorder_host.h"

namespace module_test {

using platform::TModule;
using test_support::ComponentPath;

TEST(Module, OpensLooksUpAndKnowsItsRanges) {
  TModule module;
  ASSERT_TRUE(module.Open(ComponentPath("invert"))) << module.Reason();
  void* process = module.Data("PXCPROCESS");
  ASSERT_NE(process, nullptr);
  ASSERT_NE(module.Data("PXCDESC"), nullptr);
  EXPECT_EQ(module.Data("PXCGETDESC"), nullptr);
  // Hidden visibility: the component's own helpers are not exported.
  EXPECT_EQ(module.Data("_ZN12_GLOBAL__N_16InvertERK9PXCPARAMSi"), nullptr);
  EXPECT_FALSE(module.Ranges().empty());
  EXPECT_TRUE(module.Contains(process));
  EXPECT_TRUE(module.Contains(module.Data("PXCDESC")));
  // A function outside the component, so its address must lie in none of the module's ranges.
  EXPECT_FALSE(module.Contains(reinterpret_cast<void*>(&ComponentPath)));
}

TEST(Module, RefusesWithTheLoadersReason) {
  const struct {
    std::string path, reason;
  } cases[] = {
      {ComponentPath("notelf"), "invalid ELF header"},
      {ComponentPath("missing"), "No such file"},
  };
  for (const auto& c : cases) {
    TModule module;
    EXPECT_FALSE(module.Open(c.path));
    EXPECT_FALSE(module.IsOpen());
    EXPECT_NE(module.Reason().find(c.reason), std::string::npos) << module.Reason();
  }
}

TEST(Module, ClosingUnloads) {
  const std::string path = ComponentPath("invert");
  {
    TModule module;
    ASSERT_TRUE(module.Open(path));
    // The move hands the library over: the source reports closed, while moved keeps it loaded
    // until the block ends.
    TModule moved = std::move(module);
    EXPECT_FALSE(module.IsOpen());
    // RTLD_NOLOAD gives a handle only if the library is already loaded. That handle counts as a
    // reference, so without the dlclose the library would still be found after the block.
    void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(again, nullptr);
    dlclose(again);
  }
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ForeignText, CopiesUpToAnUnreadablePage) {
  const long page = sysconf(_SC_PAGESIZE);
  auto* block = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(block, MAP_FAILED);
  ASSERT_EQ(mprotect(block + page, page, PROT_NONE), 0);
  std::memset(block, 'x', page);
  // The last five bytes before the unreadable page, with no terminator yet. Zeroing tail[4] puts
  // one in the very last readable byte, which leaves four characters.
  char* tail = block + page - 5;
  std::string out;
  // Runs into the unreadable page: refused, not a fault.
  EXPECT_FALSE(platform::CopyForeignText(tail, 1000, out));
  tail[4] = 0;
  EXPECT_TRUE(platform::CopyForeignText(tail, 1000, out));
  EXPECT_EQ(out, "xxxx");
  // Longer than the limit.
  EXPECT_FALSE(platform::CopyForeignText(block, 100, out));
  EXPECT_FALSE(platform::CopyForeignText(reinterpret_cast<const char*>(0x40), 100, out));
  EXPECT_FALSE(platform::CopyForeignText(nullptr, 100, out));
  munmap(block, 2 * page);
}

}  // namespace module_test
