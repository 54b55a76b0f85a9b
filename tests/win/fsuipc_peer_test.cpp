/*
 * Drives the FSUIPC link over the real inter-process adapter against a separate peer program
 * started for each test. The tests cover reads and writes, failed handshakes, a peer that exits,
 * and one that stops answering. Every test reads the log lines of the shared RealLinks fixture g.
 * The peer is recognised by its window class, and SetUp requires that no peer window from an
 * earlier test is still open, because the link would otherwise connect to that window.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "SimPeerSupport.h"

namespace km {
namespace {

using test::PeerProcess;
using test::WaitFor;

// The FSUIPC link (real adapter, core) against our FSUIPC-protocol peer program.
class FsuipcPeerTest : public ::testing::Test {
protected:
    // Waits up to the default five seconds for either window class the peer may register.
    bool PeerUp() {
        return WaitFor([] { return FindWindowA("UIPCMAIN", nullptr) || FindWindowA("FS98MAIN", nullptr); });
    }
    bool PeerGone() {
        return WaitFor([] { return !FindWindowA("UIPCMAIN", nullptr) && !FindWindowA("FS98MAIN", nullptr); });
    }
    void SetUp() override { ASSERT_TRUE(PeerGone()) << "a peer of an earlier test is still there"; }

    test::RealLinks g;
    TFSUIPCcontrol& Fsuipc() { return g.Fsuipc; }
};

TEST_F(FsuipcPeerTest, EveryOperationRoundTrips) {
    // The /set switches preload peer memory: offset 2000 holds the bytes FF FF 0A 00 FF, and
    // offset 2100 holds 41 42 00 43 44.
    PeerProcess peer(L"fsuipcpeer.exe /set 2000=FFFF0A00FF /set 2100=4142004344");
    ASSERT_TRUE(peer.Started && PeerUp());
    // Two bytes FF FF give 65535, so the value is read unsigned.
    EXPECT_EQ(Fsuipc().GetInt(0x2000, 2), 65535);
    EXPECT_TRUE(g.Logged("FSUIPC: Connected, dwResult 0"));
    EXPECT_EQ(Fsuipc().GetRaw(0x2002, 3), "0A00FF");
    // The string stops at the zero byte after 41 42, so it gives AB out of the eight bytes asked
    // for.
    EXPECT_EQ(Fsuipc().GetString(0x2100, 8), "AB");
    Fsuipc().SetInt(0x3000, 2, -1);
    // Writing -1 into two bytes stores FFFF; a four-byte read then gives 0xFFFF, with zero in the
    // upper two bytes.
    EXPECT_EQ(Fsuipc().GetInt(0x3000, 4), 0xFFFF);
    Fsuipc().SetFloat(0x3010, 4, 2.5);
    EXPECT_EQ(Fsuipc().GetFloat(0x3010, 4), 2.5);
    Fsuipc().SetFloat(0x3020, 8, -0.125);
    EXPECT_EQ(Fsuipc().GetFloat(0x3020, 8), -0.125);
    EXPECT_EQ(g.LastLog(), "FSUIPC: Variable 3020 read as -0.125");

    // Timed after the checks, so the connection already exists; 200 calls keep a single slow call
    // from moving the median.
    const double median = test::MedianMicroseconds(200, [&] { Fsuipc().GetInt(0x2000, 4); });
    std::printf("FSUIPC round trip under this system: median %.0f us\n", median);
    RecordProperty("fsuipc_round_trip_us", static_cast<int>(median));
}

TEST_F(FsuipcPeerTest, WithoutThePeerNothingConnects) {
    // SetUp has made sure no peer window exists, so each read fails to connect and yields zero or
    // an empty string.
    EXPECT_EQ(Fsuipc().GetInt(0x2000, 2), 0);
    EXPECT_EQ(Fsuipc().GetString(0x2000, 2), "");
    EXPECT_EQ(g.LastLog(), "FSUIPC: Not connected, dwResult 2");
}

TEST_F(FsuipcPeerTest, APeerThatFailsTheHandshakeIsRefused) {
    struct Case {
        const wchar_t* Switches;
        const char* Logged;
    };
    const Case cases[] = {
        {L" /zero", "FSUIPC: Not connected, dwResult 13"},
        {L" /lowversion", "FSUIPC: Not connected, dwResult 7"},
        {L" /badsim", "FSUIPC: Not connected, dwResult 7"},
        {L" /legacy /lowversion", "FSUIPC: Not connected, dwResult 14"},
    };
    // Each peer lives in its own block, so it is killed and its window gone before the next case
    // starts.
    for (const auto& c : cases) {
        {
            PeerProcess peer(std::wstring(L"fsuipcpeer.exe") + c.Switches);
            ASSERT_TRUE(peer.Started && PeerUp()) << c.Logged << " " << peer.Exited();
            EXPECT_EQ(Fsuipc().GetInt(0x3304, 4), 0);
            EXPECT_EQ(g.LastLog(), c.Logged);
        }
        ASSERT_TRUE(PeerGone());
    }
    // After the last peer is gone, a fresh attempt must fail in the ordinary way, as with no peer
    // at all.
    EXPECT_EQ(Fsuipc().GetInt(0x3304, 4), 0); // and nothing was left that blocks the next attempt
    EXPECT_EQ(g.LastLog(), "FSUIPC: Not connected, dwResult 2");
}

TEST_F(FsuipcPeerTest, AVanishedPeerIsConnectedAgainWhenItComesBack) {
    {
        PeerProcess peer(L"fsuipcpeer.exe /vanish 2 /set 2000=07");
        ASSERT_TRUE(peer.Started && PeerUp());
        EXPECT_EQ(Fsuipc().GetInt(0x2000, 1), 7); // the handshake and this read; then it ends
        // Waits up to five seconds for the peer to exit by itself before the block ends and Kill
        // runs.
        ASSERT_TRUE(peer.Exited(5000));
    }
    EXPECT_EQ(Fsuipc().GetInt(0x2000, 1), 0);
    // Only the start of the line is fixed; the result code after dwResult is not checked.
    EXPECT_NE(g.Lines()[g.Lines().size() - 2].find("FSUIPC: Error processing variable 2000 dwResult"),
              std::string::npos);
    // The failed read leaves the link disconnected, so the next read connects anew to the
    // restarted peer.
    EXPECT_FALSE(Fsuipc().Connected);
    PeerProcess again(L"fsuipcpeer.exe /set 2000=09");
    ASSERT_TRUE(again.Started && PeerUp());
    EXPECT_EQ(Fsuipc().GetInt(0x2000, 1), 9);
    EXPECT_TRUE(Fsuipc().Connected);
}

TEST_F(FsuipcPeerTest, AHungPeerCostsTheFullTimeOutAndGivesZero) {
    PeerProcess peer(L"fsuipcpeer.exe /hang 1 /set 2000=07");
    ASSERT_TRUE(peer.Started && PeerUp());
    // Connecting first keeps the handshake out of the timing below, which then covers only the
    // read that gets no answer.
    ASSERT_TRUE(Fsuipc().Connect());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fsuipc().GetInt(0x2000, 1), 0);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 20.0); // ten attempts of 2 s and their pauses
    EXPECT_LT(seconds, 30.0);
    const std::string last = g.LastLog();
    // Either of two result codes is accepted for the timed-out read.
    EXPECT_TRUE(last == "FSUIPC: Error processing variable 2000 dwResult 11" ||
                last == "FSUIPC: Error processing variable 2000 dwResult 12")
        << last;
    // A timeout keeps the connection, unlike the peer that exited, whose window went away.
    EXPECT_TRUE(Fsuipc().Connected); // its window is still there
}

} // namespace
} // namespace km
