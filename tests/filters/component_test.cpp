// Loading components and the guarded commands, through the test components.
#include "filters/components/component_module.h"

#include <dlfcn.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "app/services/lang.h"
#include "tests/filters/gate_send.h"
#include "tests/filters/plugins/recorder.h"
#include "tests/filters/plugins/recorder_host.h"

namespace component_test {

using filters::TComponentModule;
using test_support::ComponentPath;
using test_support::ComponentRecords;
using test_support::GateSend;
using test_support::RecordedCommands;

// The component's own log tells which export supplied the text: a PXCGETDESC call leaves a single
// 0, and a description taken elsewhere leaves no record.
TEST(ComponentLoad, ReadsTheDescriptionExportsInTheirOrder) {
  const struct {
    const char* component;
    const char* name;
    bool getDescCalled;
  } cases[] = {
      {"both", "From Desc", false},  // PXCDESC wins; PXCGETDESC is not called
      {"getdesc", "From GetDesc", true},
      {"invert", "Invert", false},
  };
  for (const auto& c : cases) {
    // Cleared before Load, because loading may itself record a command.
    test_support::ClearRecords();
    TComponentModule component;
    ASSERT_TRUE(component.Load(ComponentPath(c.component))) << component.Reason();
    EXPECT_EQ(component.Name(), c.name);
    EXPECT_EQ(RecordedCommands(c.component),
              c.getDescCalled ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
  }
}

TEST(ComponentLoad, RefusesWhatIsNoComponentWithReasons) {
  const struct {
    const char* component;
    const char* reason;
  } cases[] = {
      {"noprocess", "no PXCPROCESS"},
      {"notelf", "invalid ELF header"},
      {"missing", "No such file"},
  };
  for (const auto& c : cases) {
    // A fresh module per case keeps an earlier reason from satisfying a later check.
    TComponentModule component;
    EXPECT_FALSE(component.Load(ComponentPath(c.component)));
    // Matching a fragment leaves the rest of the message, partly the system loader's wording, free
    // to vary.
    EXPECT_NE(component.Reason().find(c.reason), std::string::npos) << component.Reason();
    EXPECT_FALSE(component.IsLoaded());
  }
  // The refused file is not left loaded either.
  const std::string path = ComponentPath("noprocess");
  // RTLD_NOLOAD gives a handle only for a library already in the process, so null proves the
  // refusal closed it. This case is the telling one: the file opens properly and is refused just
  // for its absent export, whereas the other two fail in dlopen itself.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ComponentLoad, TheDescriptionOutlivesTheModule) {
  TComponentModule component;
  ASSERT_TRUE(component.Load(ComponentPath("types")));
  component.Unload();
  // Read after Unload on purpose: the text must be the module's own copy, since a pointer into the
  // library's data would now lead to unmapped memory.
  EXPECT_EQ(filters::DescValue(component.Desc(), "Par7"), "O,Colour,FF8000");
  EXPECT_EQ(dlopen(ComponentPath("types").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ComponentDesc, FindsKeysAndVersions) {
  // Icon stands twice to show that the first one wins. A value runs up to the next carriage
  // return, yet X, which follows a line feed, is still found as a key.
  const std::string desc = "Ver=2\rName=Icons\rIcon=GlyphA\rOpt=P\rIcon=GlyphB\nX=1";
  EXPECT_EQ(filters::DescValue(desc, "Icon"), "GlyphA");
  EXPECT_EQ(filters::DescValue(desc, "Opt"), "P");
  EXPECT_EQ(filters::DescValue(desc, "Help"), "");
  EXPECT_EQ(filters::DescValue(desc, "name"), "");  // case-sensitive
  EXPECT_EQ(filters::DescValue(desc, "X"), "1");    // line feeds separate nothing
  EXPECT_EQ(filters::DescValue("Ver=2\rName=A\nB=C", "Name"), "A\nB=C");
  // A version that is missing, empty or not fully a number counts as 0, so "2,5" is not taken for
  // 2. Ver need not be the first key.
  const struct {
    const char* desc;
    float version;
    bool component;
  } versions[] = {{"Ver=2", 2, true},    {"Name=x\rVer=2.00", 2, true}, {"Ver=1.5", 1.5f, false},
                  {"Ver=2,5", 0, false}, {"Name=x", 0, false},          {"Ver=", 0, false}};
  for (const auto& v : versions) {
    // Comparing floats exactly works here because 0, 1.5 and 2 have exact binary forms.
    EXPECT_EQ(filters::DescVersion(v.desc), v.version) << v.desc;
    EXPECT_EQ(filters::IsComponentDesc(v.desc), v.component) << v.desc;
  }
  // Load does not judge the version: a component with an older one loads, and the caller has to
  // ask IsComponentDesc before using it.
  TComponentModule old;
  ASSERT_TRUE(old.Load(ComponentPath("ver15")));
  EXPECT_FALSE(filters::IsComponentDesc(old.Desc()));
}

// A block the host filled, as the separately built component reads it.
TEST(ComponentBoundary, TheComponentReadsEveryFieldTheHostFilled) {
  TComponentModule component;
  ASSERT_TRUE(component.Load(ComponentPath("types")));
  // Just the addresses of these arrays are compared, so they stay unfilled. The different offsets
  // into sin and pixels make swapped pointers show up.
  std::int32_t sin[4], palette[2];
  std::uint32_t pixels[6];
  PXCIMAGE images[2];
  PXCHOST host{nullptr};
  PXCPARAMS p{
      &host, pixels,   pixels + 3, 3,       1,   0,       0,      2, 0, 1,
      1,     0x123456, 0x654321,   sin + 1, sin, sin + 2, images, 2, 8, reinterpret_cast<std::uint32_t*>(palette),
      1,     5};
  test_support::ClearRecords();
  // GateSend returns the fault, which tests as false when there was none. This one PXC_INIT leaves
  // two records, the second holding the fields as the component read them.
  EXPECT_FALSE(GateSend(component, PXC_INIT, &p));
  ASSERT_EQ(ComponentRecords().size(), 2u);
  const std::vector<unsigned char>& data = ComponentRecords()[1].data;
  ASSERT_EQ(ComponentRecords()[1].command, PXC_RECORD_FIELDS);
  // The component widens its 22 fields to 8 bytes apiece, so integers and pointers can be compared
  // in one array, 176 bytes in all.
  ASSERT_EQ(data.size(), 22 * 8u);
  std::int64_t fields[22];
  std::memcpy(fields, data.data(), sizeof fields);
  auto address = [](const void* a) { return std::int64_t(reinterpret_cast<std::uintptr_t>(a)); };
  const std::int64_t expected[22] = {address(&host),
                                     address(pixels),
                                     address(pixels + 3),
                                     3,
                                     1,
                                     0,
                                     0,
                                     2,
                                     0,
                                     1,
                                     1,
                                     0x123456,
                                     0x654321,
                                     address(sin + 1),
                                     address(sin),
                                     address(sin + 2),
                                     address(images),
                                     2,
                                     8,
                                     address(palette),
                                     1,
                                     5};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;
}

// PXC_SETPARAMS hands over a copy: what the component does to it stays there.
TEST(ComponentBoundary, SetParamsSendsACopyOfTheBlock) {
  TComponentModule component;
  ASSERT_TRUE(component.Load(ComponentPath("types")));
  unsigned char block[PXC_HOST_VALUES_SIZE];
  // As 7 is odd and the block is shorter than 256 bytes, no two bytes are equal, so a shifted copy
  // cannot pass. Byte 37, for example, is 259 cut to 3.
  for (int i = 0; i < PXC_HOST_VALUES_SIZE; ++i) block[i] = static_cast<unsigned char>(i * 7);
  test_support::ClearRecords();
  EXPECT_FALSE(GateSend(component, PXC_SETPARAMS, block));
  ASSERT_EQ(ComponentRecords().size(), 1u);
  // The component gets the first PXC_VALUES_SIZE bytes, not the whole block the host keeps.
  EXPECT_EQ(ComponentRecords()[0].data, std::vector<unsigned char>(block, block + PXC_VALUES_SIZE));
  std::int32_t button = 3;
  EXPECT_FALSE(GateSend(component, PXC_BUTTON, &button));
  PXCCLICK click{100, 200, 11, 12, 1, 0};
  EXPECT_FALSE(GateSend(component, PXC_CLICK, &click));
  EXPECT_FALSE(GateSend(component, PXC_PRESET, nullptr));
  EXPECT_FALSE(GateSend(component, PXC_DONE, nullptr));
  const std::vector<std::int32_t> commands = {PXC_SETPARAMS, PXC_BUTTON, PXC_CLICK, PXC_PRESET, PXC_DONE};
  EXPECT_EQ(RecordedCommands("types"), commands);
  // The button number arrives as a 32-bit integer, low byte first: 3 becomes 3, 0, 0, 0.
  EXPECT_EQ(ComponentRecords()[1].data, (std::vector<unsigned char>{3, 0, 0, 0}));
  EXPECT_EQ(ComponentRecords()[2].data.size(), sizeof(PXCCLICK));
}

// A fault in INIT, PROCESS, CLICK or PRESET is returned; in SETPARAMS,
// BUTTON or DONE it becomes an exception that ends the event.
TEST(ComponentGuard, FaultsAreReturnedOrRaisedByCommand) {
  std::uint32_t pixels[4] = {};
  PXCHOST host{nullptr};
  PXCPARAMS p{};
  p.hWnd = &host;
  p.Src = p.Dst = pixels;
  p.Width = p.Height = 2;
  // X2 and Y2 are inclusive, so on a 2 by 2 image the last column and row are 1.
  p.X2 = p.Y2 = 1;
  TComponentModule component;
  ASSERT_TRUE(component.Load(ComponentPath("fault")));
  // The first integer tells the component where to fail; with 1, SETPARAMS passes and PROCESS
  // faults. Rounding up turns 97 bytes into 25 integers, 100 bytes, so reading the host's full
  // block stays inside the array.
  std::int32_t mode[(PXC_HOST_VALUES_SIZE + 3) / 4] = {1};  // the host's 97 bytes and more
  EXPECT_FALSE(GateSend(component, PXC_SETPARAMS, mode));
  const platform::TFault fault = GateSend(component, PXC_PROCESS, &p);
  EXPECT_EQ(fault.SignalNumber, SIGSEGV);
  // Built from the language texts instead of written out, so the check holds in whatever language
  // is loaded.
  EXPECT_EQ(component.FaultMessage(), pixmora::LangText("ErrPXC") + " Fault " + pixmora::LangText("ErrPXC2"));

  // Mode 8 faults inside SETPARAMS itself, which has to arrive as an exception.
  mode[0] = 8;
  try {
    GateSend(component, PXC_SETPARAMS, mode);
    // Reached when nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const filters::EComponentFault& e) {
    EXPECT_EQ(std::string(e.what()), component.FaultMessage());
    EXPECT_EQ(e.Fault.SignalNumber, SIGSEGV);
    EXPECT_EQ(e.Reason(), "invalid memory access in pxc_fault.pxc");
  }
  // The module must stay usable after a fault: the next SETPARAMS goes through normally.
  mode[0] = 0;
  EXPECT_FALSE(GateSend(component, PXC_SETPARAMS, mode));
  // Mode 3 leaves PROCESS by a C++ exception instead of a signal. It is still returned, and Kind
  // tells the two apart.
  mode[0] = 3;
  EXPECT_EQ(GateSend(component, PXC_SETPARAMS, mode).Kind, platform::TFault::None);
  EXPECT_EQ(GateSend(component, PXC_PROCESS, &p).Kind, platform::TFault::Exception);
  // Mode 9 holds the fault back until DONE, the last command, where it is raised too.
  mode[0] = 9;
  EXPECT_FALSE(GateSend(component, PXC_SETPARAMS, mode));
  EXPECT_THROW(GateSend(component, PXC_DONE, nullptr), filters::EComponentFault);
}

}  // namespace component_test
