#include <gtest/gtest.h>

#include <cstdio>

#include "SimPeerSupport.h"
#include "fakes/XplaneTestTable.h"

namespace km {
namespace {

using test::PeerProcess;
using test::WaitFor;

constexpr const char* Table = fakes::XplaneTestTable;

// The X-Plane link (real adapter, core) against the real plug-in, run by our X-Plane host over the
// stand-in of X-Plane's plug-in library.
class XplanePluginTest : public ::testing::Test {
protected:
    XplanePluginTest() {
        std::ofstream(folder.Root / L"table.txt") << Table;
        dump = (folder.Root / L"dump.txt").wstring();
    }
    std::unique_ptr<PeerProcess> StartHost(const std::wstring& switches = L"") {
        auto host = std::make_unique<PeerProcess>(L"xplhost.exe KeymeshXPlane.xpl \"" +
                                                  (folder.Root / L"table.txt").wstring() + L"\" \"" + dump +
                                                  L"\"" + switches);
        EXPECT_TRUE(host->Started);
        EXPECT_TRUE(WaitFor([&] { return !test::ReadText(dump).empty(); })) << "host did not start";
        return host;
    }
    bool Listening() {
        return WaitFor([&] { return Xpl().IsListening(); });
    }
    // The table as the host last wrote it, so a test sees what the plug-in did to X-Plane's datarefs.
    std::string Dumped() { return test::ReadText(dump); }
    TXPLcontrol& Xpl() { return g.Xpl; }

    test::TempFolder folder;
    std::wstring dump;
    test::RealLinks g;
};

TEST_F(XplanePluginTest, ScriptsReadAndWriteThroughThePlugIn) {
    auto host = StartHost();
    ASSERT_TRUE(Listening());
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(42));
    EXPECT_EQ(Xpl().GetVariable("sim/float"), TXplValue::Single(1.5f));
    EXPECT_EQ(Xpl().GetVariable("sim/double"), TXplValue::Double(47.25));
    EXPECT_EQ(Xpl().GetVariable("SIM/DOUBLE"), TXplValue::Double(47.25)); // known now: any letter case
    EXPECT_EQ(Xpl().GetArrayItem("sim/ints", 2), TXplValue::Integer(3));
    EXPECT_EQ(Xpl().GetVariable("sim/tail"), TXplValue::String("N123KM"));
    EXPECT_TRUE(g.Logged("Received string result N123KM"));

    Xpl().SetVariable("sim/int", TXplValue::Integer(-7));
    Xpl().SetArrayItem("sim/floats", 1, TXplValue::Double(0.75));
    Xpl().SetVariable("sim/tail", TXplValue::String("D-EKMX"));
    Xpl().SetVariable("sim/double", TXplValue::Double(1)); // read-only: the plug-in refuses
    EXPECT_TRUE(WaitFor([&] {
        const std::string table = Dumped();
        return table.find("sim/int int rw -7\n") != std::string::npos &&
               table.find("sim/floats floatarray rw 0.5 0.75\n") != std::string::npos &&
               table.find("sim/tail data rw D-EKMX\n") != std::string::npos;
    })) << Dumped();
    EXPECT_NE(Dumped().find("sim/double double ro 47.25\n"), std::string::npos);
    EXPECT_TRUE(Listening());
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(-7));
    // The plug-in reported on X-Plane's log while the XPL category is logged; the host writes that log
    // on its own time.
    EXPECT_TRUE(WaitFor([&] {
        return test::ReadText(dump + L".log").find("Keymesh: sim/double is read-only") != std::string::npos;
    }));

    const double median = test::MedianMicroseconds(100, [&] { Xpl().GetVariable("sim/int"); });
    std::printf("X-Plane round trip under this system: median %.0f us\n", median);
    RecordProperty("xplane_round_trip_us", static_cast<int>(median));
}

// The plug-in numbers its handles anew at every start: handles Keymesh kept from an earlier start must
// neither reach another dataref nor go silent.
TEST_F(XplanePluginTest, AfterThePlugInRestartsScriptsStillReachTheirDatarefs) {
    auto host = StartHost();
    ASSERT_TRUE(Listening());
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(42));
    EXPECT_EQ(Xpl().GetVariable("sim/float"), TXplValue::Single(1.5f));

    // X-Plane reloads its plug-ins; the new start resolves another dataref first.
    std::ofstream(std::filesystem::path(dump + L".reload")).put('\n');
    ASSERT_TRUE(
        WaitFor([&] { return GetFileAttributesW((dump + L".reload").c_str()) == INVALID_FILE_ATTRIBUTES; }));
    EXPECT_EQ(Xpl().GetVariable("sim/double"), TXplValue::Double(47.25));
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(42));
    EXPECT_EQ(Xpl().GetVariable("sim/float"), TXplValue::Single(1.5f));
    EXPECT_TRUE(g.Logged("Xplane refused the address of variable sim/int (the plug-in was restarted); "
                         "looking it up again."));

    // X-Plane ends and starts again; a write by an old handle does not wait, and reaches its dataref.
    std::ofstream(std::filesystem::path(dump + L".stop")).put('\n');
    ASSERT_TRUE(host->Exited(10000));
    DeleteFileW((dump + L".stop").c_str());
    DeleteFileW(dump.c_str());
    host = StartHost();
    Xpl().SetVariable("sim/int", TXplValue::Integer(-7));
    ASSERT_TRUE(Listening()); // the new start answered: it refused the handle
    EXPECT_EQ(Xpl().GetVariable("sim/double"), TXplValue::Double(47.25));
    EXPECT_TRUE(WaitFor([&] { return Dumped().find("sim/int int rw -7\n") != std::string::npos; }))
        << Dumped();
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(-7));
}

TEST_F(XplanePluginTest, AnUnknownDatarefReadsAsZero) {
    auto host = StartHost();
    ASSERT_TRUE(Listening());
    EXPECT_EQ(Xpl().GetVariable("sim/double"), TXplValue::Double(47.25));
    EXPECT_EQ(Xpl().GetVariable("sim/nothing"), TXplValue::Integer(0));
    EXPECT_EQ(g.LastLog(), "WARNING: no dataref received from Xplane for variable sim/nothing.");
}

TEST_F(XplanePluginTest, APlugInThatDoesNotAnswerTimesOut) {
    auto host = StartHost(L" /noloop");
    // Loaded but never run: it never announces itself, so reads are skipped and writes give up.
    EXPECT_TRUE(Xpl().GetVariable("sim/int").IsEmpty());
    Xpl().SetVariable("sim/int", TXplValue::Integer(1));
    EXPECT_EQ(g.LastLog(), "Can't set variable, Xplane not listening.");
    // One that announced itself and then stopped answering.
    Xpl().Block->Answered = 1;
    const auto start = GetTickCount();
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(0));
    EXPECT_GE(GetTickCount() - start, 490u);
    EXPECT_EQ(g.LastLog(), "Variable sim/int timed out - no response from Xplane.");
}

TEST_F(XplanePluginTest, AMalformedAnswerIsNeverTaken) {
    auto host = StartHost(L" /badanswer 16392"); // VT_BYREF | VT_BSTR: a pointer into another process
    Xpl().Block->Answered = 1;
    EXPECT_EQ(Xpl().GetVariable("sim/int"), TXplValue::Integer(0));
    EXPECT_TRUE(g.Logged("Received result of unsupported type 16392, read as 0.")) << g.LastLog();
}

// A block that a program of another user made first, open to everyone: it could read and change every
// request, so neither Keymesh nor the plug-in uses it, and each says so in its log.
TEST(XplaneBlockOwner, ABlockThatAnotherUserMadeFirstIsRefusedOnBothSides) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    SECURITY_DESCRIPTOR open;
    InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorOwner(&open, everyone, FALSE);
    SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE); // no access list: anyone may do anything
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &open, FALSE};
    HANDLE foreign = CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                        4 + xpl::ExchangeSize, xpl::MappingName);
    const DWORD created = GetLastError();
    FreeSid(everyone);
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(created, static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    {
        test::RealLinks keymesh;
        EXPECT_EQ(keymesh.Xpl.Block, nullptr);
        EXPECT_TRUE(keymesh.Xpl.GetVariable("sim/int").IsEmpty());
        EXPECT_EQ(keymesh.LastLog(),
                  "X-Plane link unavailable: Shared memory XPL_KEYMESH_MEMORY_FILE was made "
                  "by another user's program: not used");
    }

    test::TempFolder folder;
    std::ofstream(folder.Root / L"table.txt") << Table;
    const std::wstring dump = (folder.Root / L"dump.txt").wstring();
    PeerProcess host(L"xplhost.exe KeymeshXPlane.xpl \"" + (folder.Root / L"table.txt").wstring() + L"\" \"" +
                     dump + L"\"");
    ASSERT_TRUE(host.Started);
    EXPECT_TRUE(host.Exited(10000)) << "the plug-in started on the foreign block";
    EXPECT_NE(
        test::ReadText(dump + L".log")
            .find("Keymesh: the shared block XPL_KEYMESH_MEMORY_FILE was made by another user's program: "
                  "not used"),
        std::string::npos)
        << test::ReadText(dump + L".log");
    CloseHandle(foreign);
}

TEST_F(XplanePluginTest, WithoutThePlugInReadsAreSkipped) {
    EXPECT_TRUE(Xpl().GetVariable("sim/int").IsEmpty());
    EXPECT_TRUE(g.Lines().empty());
}

} // namespace
} // namespace km
