// The SimConnect adapter against the stand-in library of tools/simconnect, loaded from a folder of its
// own so that its call log is this test's alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AdapterTestSupport.h"
#include "platform/SimConnectRecords.h"
#include "win32/Win32SimConnect.h"

namespace km::win32 {
namespace {

using test::TempFolder;

// The folder of the running test program, where the built DLLs lie; a path longer than MAX_PATH is
// cut.
std::filesystem::path BinFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Each test gets its own TempFolder, which is removed with the fixture, taking the copied DLL and
// its log with it.
class SimConnectAdapterTest : public ::testing::Test {
protected:
    // copy_file fails when the target already exists, so each DLL can be installed only once per
    // test.
    std::string Install(const wchar_t* dll) {
        std::filesystem::copy_file(BinFolder() / dll, folder.Root / dll);
        return folder.Path(dll);
    }

    // A missing log file yields an empty string, which the failure test relies on.
    std::string CallLog() const {
        std::ifstream in(folder.Root / L"simconnect-calls.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
};

TEST_F(SimConnectAdapterTest, CallsReachTheLibraryAndRecordsComeBackThroughTheDispatchProcedure) {
    Win32SimConnect library(Install(L"SimConnect.dll"));
    ASSERT_TRUE(library.Load());
    EXPECT_TRUE(library.Load()); // already loaded
    SimConnectHandle handle = 0;
    ASSERT_TRUE(Succeeded(library.Open(handle, "Keymesh", 0, 0x402, 0, 0)));
    EXPECT_NE(handle, 0u);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> received; // id and size of each record
    // An ASSERT inside the lambda only leaves the lambda, so a failed read is reported but does
    // not stop the test.
    auto onRecv = [&](const void* data, std::uint32_t size) {
        simconnect::SIMCONNECT_RECV header;
        ASSERT_TRUE(simconnect::ReadRecord(data, size, header));
        received.emplace_back(header.dwID, size);
    };
    EXPECT_TRUE(Succeeded(library.CallDispatch(handle, onRecv)));
    // Exactly one record is dispatched: ID 2 with 308 bytes, the same pair the log shows.
    EXPECT_EQ(received, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 308}}));

    const double value = 62.5;
    const char text[] = "Gear 5";
    EXPECT_TRUE(Succeeded(library.SubscribeToSystemEvent(handle, 1, "SimStart")));
    EXPECT_TRUE(Succeeded(library.MapClientEventToSimEvent(handle, 3, "GEAR_TOGGLE")));
    EXPECT_TRUE(Succeeded(library.TransmitClientEvent(handle, 0, 3, 0xFFFFFFFFu, 1, 0x10)));
    // sizeof text is 7, six characters plus the terminator, as the logged line shows.
    EXPECT_TRUE(Succeeded(library.Text(handle, 0x100, 3.0f, 0, sizeof text, text)));
    EXPECT_TRUE(Succeeded(library.AddToDataDefinition(handle, 1, "TITLE", nullptr, 9, 0.0f, 0xFFFFFFFFu)));
    EXPECT_TRUE(Succeeded(library.RequestDataOnSimObject(handle, 1, 1, 0, 4, 1, 0, 0, 0)));
    EXPECT_TRUE(Succeeded(library.SetDataOnSimObject(handle, 2, 0, 0, 0, sizeof value, &value)));
    const std::string log = CallLog();
    // Each line is looked for on its own, so only presence is checked, not order.
    for (const char* line :
         {"Open \"Keymesh\" 1026 0 0 -> 1\n", "CallDispatch 1\n", "Dispatch 2 308\n",
          "SubscribeToSystemEvent 1 1 \"SimStart\"\n", "MapClientEventToSimEvent 1 3 \"GEAR_TOGGLE\"\n",
          "TransmitClientEvent 1 0 3 4294967295 1 16\n", "Text 1 256 3.0 0 7 \"Gear 5\"\n",
          "AddToDataDefinition 1 1 \"TITLE\" null 9 0 4294967295\n",
          "RequestDataOnSimObject 1 1 1 0 4 1 0 0 0\n", "SetDataOnSimObject 1 2 0 0 0 8 62.5\n"})
        EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "in:\n" << log;
}

TEST_F(SimConnectAdapterTest, ALibraryMissingOrLackingAnEntryPointIsNotLoadedAndEveryCallFails) {
    // One library exists but lacks an entry point, and the other file never exists; both must
    // behave the same.
    for (const std::string& name : {Install(L"SimConnectIncomplete.dll"), folder.Path(L"NoSuch.dll")}) {
        SCOPED_TRACE(name);
        Win32SimConnect library(name);
        EXPECT_FALSE(library.Load());
        SimConnectHandle handle = 0;
        EXPECT_FALSE(Succeeded(library.Open(handle, "Keymesh", 0, 0x402, 0, 0)));
        EXPECT_FALSE(Succeeded(library.CallDispatch(handle, [](const void*, std::uint32_t) {})));
        EXPECT_FALSE(Succeeded(library.Text(handle, 0x100, 3.0f, 0, 1, "")));
        // A failed Open leaves the handle at zero.
        EXPECT_EQ(handle, 0u);
    }
    EXPECT_EQ(CallLog(), ""); // the incomplete library was never called
}

} // namespace
} // namespace km::win32
