// Simulator peers killed in the middle of an exchange: the script's call returns its neutral result
// within the link's time-out, the loss is logged once however often scripts call meanwhile, and the
// link works again as soon as the peer is back (the SimConnect link at its next Connect, as after a quit).
#include <gtest/gtest.h>

#include <thread>

#include "SimPeerSupport.h"
#include "sim/SimConnectLink.h"
#include "win32/Win32SimConnect.h"

namespace km {
namespace {

using test::PeerProcess;
using test::WaitFor;

double SecondsOf(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t CountLines(const test::RealLinks& g, const std::string& line) {
    const auto lines = g.Lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(SimPeerFaults, FsuipcPeerKilledWhileAnswering) {
    ASSERT_TRUE(WaitFor([] { return !FindWindowA("UIPCMAIN", nullptr); }))
        << "an earlier peer is still there";
    test::RealLinks g;
    auto peer = std::make_unique<PeerProcess>(L"fsuipcpeer.exe /hang 2 /set 2000=07");
    ASSERT_TRUE(peer->Started && WaitFor([] { return FindWindowA("UIPCMAIN", nullptr) != nullptr; }));
    ASSERT_EQ(g.Fsuipc.GetInt(0x2000, 1), 7); // the handshake and this read; the next one hangs

    // Killed while the next read waits for its answer.
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        peer->Kill();
    });
    std::int64_t value = -1;
    const double seconds = SecondsOf([&] { value = g.Fsuipc.GetInt(0x2000, 1); });
    killer.join();
    EXPECT_EQ(value, 0);
    EXPECT_LT(seconds, 20.0) << "the read waited out every attempt on a peer that is gone";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.Fsuipc.GetInt(0x2000, 1), 0);
    EXPECT_FALSE(g.Fsuipc.Connected);
    EXPECT_EQ(CountLines(g, "FSUIPC: Window gone, connection closed"), 1u);

    PeerProcess again(L"fsuipcpeer.exe /set 2000=09");
    ASSERT_TRUE(again.Started && WaitFor([] { return FindWindowA("UIPCMAIN", nullptr) != nullptr; }));
    EXPECT_EQ(g.Fsuipc.GetInt(0x2000, 1), 9);
    EXPECT_TRUE(g.Fsuipc.Connected);
}

TEST(SimPeerFaults, XPlaneHostKilledWhileAnswering) {
    test::TempFolder folder;
    std::ofstream(folder.Root / L"table.txt") << "sim/int int rw 42\n";
    const std::wstring dump = (folder.Root / L"dump.txt").wstring();
    const std::wstring command = L"xplhost.exe KeymeshXPlane.xpl \"" +
                                 (folder.Root / L"table.txt").wstring() + L"\" \"" + dump + L"\"";
    test::RealLinks g;
    auto host = std::make_unique<PeerProcess>(command);
    ASSERT_TRUE(host->Started && WaitFor([&] { return g.Xpl.IsListening(); }));
    ASSERT_EQ(g.Xpl.GetVariable("sim/int"), TXplValue::Integer(42));

    // Killed between the request and its answer as far as the link can tell: the host is gone before
    // it serves the next request.
    host->Kill();
    TXplValue value;
    const double seconds = SecondsOf([&] { value = g.Xpl.GetVariable("sim/int"); });
    EXPECT_EQ(value, TXplValue::Integer(0));
    EXPECT_LT(seconds, 2.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(g.Xpl.GetVariable("sim/int").IsEmpty()); // skipped at once: not listening
    EXPECT_EQ(CountLines(g, "Variable sim/int timed out - no response from Xplane."), 1u);

    std::filesystem::remove(dump);
    PeerProcess again(command);
    ASSERT_TRUE(again.Started && WaitFor([&] { return g.Xpl.IsListening(); }));
    EXPECT_EQ(g.Xpl.GetVariable("sim/int"), TXplValue::Integer(42));
}

// The stand-in library plays the simulator in its own folder; "die" there ends the simulator without
// its quit record, as a killed one does.
TEST(SimPeerFaults, SimulatorKilledUnderTheSimConnectLink) {
    test::TempFolder folder;
    std::filesystem::copy_file(std::filesystem::path(test::BinFolder()) / L"SimConnect.dll",
                               folder.Root / L"SimConnect.dll");
    test::RealLinks g;
    win32::Win32SimConnect library(folder.Path(L"SimConnect.dll"));
    TFSXcontrol link(g.Log, library, g.CodePage);
    int quits = 0;
    link.OnQuit = [&](TFSXcontrol&) { ++quits; };
    link.Init();
    link.Connect(0);
    ASSERT_TRUE(link.Connected());
    link.ReceiveMessages();
    ASSERT_TRUE(link.SendEvent("GEAR_TOGGLE", 1));

    std::ofstream(folder.Root / L"simconnect-commands.txt", std::ios::app) << "die\n";
    ASSERT_TRUE(WaitFor([&] {
        return test::ReadText((folder.Root / L"simconnect-calls.txt").wstring()).find("Command die") !=
               std::string::npos;
    }));
    bool sent = true;
    const double seconds = SecondsOf([&] { sent = link.SendEvent("GEAR_TOGGLE", 1); });
    EXPECT_FALSE(sent);
    EXPECT_LT(seconds, 1.0);
    for (int i = 0; i < 5; ++i) {
        link.ReceiveMessages();
        EXPECT_FALSE(link.SendEvent("GEAR_TOGGLE", 1));
    }
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(CountLines(g, "Simulator gone, connection closed"), 1u);

    // The simulator is back: the next Connect (the "SimConnect" button, as after a quit) works again.
    link.Connect(0);
    ASSERT_TRUE(link.Connected());
    link.ReceiveMessages();
    EXPECT_TRUE(link.SendEvent("GEAR_TOGGLE", 2));
}

} // namespace
} // namespace km
