/*
 * Exercises TFSUIPCcontrol, which connects on demand to FsuipcPeer. It turns reads and writes of
 * the peer's memory into integers, floats, hex text and strings, and logs each one under the
 * FSUIPC debug category. Tests preset bytes in the server's memory, call the controller, then
 * compare the result and the last log line with its time stamp stripped. Other tests remove or
 * restore the peer's window to check the neutral results without FSUIPC and reconnection on the
 * next call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/DebugLog.h"
#include "fakes/LogLines.h"
#include "fsuipc_fixture.h"
#include "sim/FsuipcLink.h"

namespace km {
namespace {

class FsuipcControlTest : public ::testing::Test {
protected:
    FsuipcControlTest() { log.StartDebug("FSUIPC"); }
    void Preset(std::uint32_t offset, std::initializer_list<std::uint8_t> bytes) {
        for (auto b : bytes)
            peer.server.Memory[offset++] = b;
    }
    std::string LastLog() const { return fakes::WithoutTimeStamp(log.DebugLines->back()); }
    TFSUIPCcontrol& Fsuipc() { return fsuipc; }
    // Open mappings of FSUIPC connections.
    int OpenBlocks() const {
        int n = 0;
        // rfind at position 0 can only match at the start, so this counts the mappings whose name
        // begins with the block prefix.
        for (const auto& [handle, name] : p.InterProcess.OpenMappings)
            n += name.rfind("FsasmLib:IPC:", 0) == 0;
        return n;
    }

    fakes::FakePlatform p;
    FsuipcPeer peer{p.InterProcess};
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TFSUIPCcontrol fsuipc{log, p.Ports};
};

TEST_F(FsuipcControlTest, IntegersAreZeroExtendedAndSizesClamped) {
    // The bytes are read little-endian. Four bytes give 0x80FEFFFF, kept positive. Sizes 0, -1 and
    // 9 fall back to one byte, and the 0x99 at the ninth byte is never read. Eight bytes fill the
    // whole int64, whose top bit makes the logged value negative.
    Preset(0x2000, {0xFF, 0xFF, 0xFE, 0x80, 1, 2, 3, 0x84, 0x99});
    struct Case {
        std::int16_t Size;
        std::int64_t Expected;
    };
    const Case cases[] = {
        {2, 65535},
        {1, 255},
        {0, 255},
        {-1, 255},
        {9, 255},
        {4, 0x80FEFFFF},
        {8, static_cast<std::int64_t>(0x84030201'80FEFFFFull)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fsuipc().GetInt(0x2000, c.Size), c.Expected) << c.Size;
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 2000 read as " + std::to_string(cases[6].Expected));
}

TEST_F(FsuipcControlTest, SetIntWritesTheLowBytesOfTheSignExtendedValue) {
    struct Case {
        std::int16_t Size;
        std::int32_t Value;
        std::vector<std::uint8_t> Written; // 9 bytes from the offset, all 0x55 before
    };
    const Case cases[] = {
        {2, -1, {0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {0, 0x1234, {0x34, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {8, -2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x55}},
    };
    for (const auto& c : cases) {
        // Each case first refills nine bytes with 0x55 so untouched bytes stay visible. Size 0
        // writes one byte, and size 8 writes -2 sign-extended over eight bytes, leaving the ninth.
        std::memset(&peer.server.Memory[0x3000], 0x55, 9);
        Fsuipc().SetInt(0x3000, c.Size, c.Value);
        EXPECT_EQ(std::vector<std::uint8_t>(&peer.server.Memory[0x3000], &peer.server.Memory[0x3009]),
                  c.Written)
            << c.Size;
    }
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 3000 set to -2");
}

TEST_F(FsuipcControlTest, FloatsOfFourOrEightBytes) {
    const float single = 1.25f;
    std::memcpy(&peer.server.Memory[0x100], &single, 4);
    const double wide = -3.5;
    std::memcpy(&peer.server.Memory[0x200], &wide, 8);
    // Size 4 reads a float. The raw line shows each byte as upper-case hex, space-padded to two
    // characters, and the value is logged with three decimals.
    EXPECT_EQ(Fsuipc().GetFloat(0x100, 4), 1.25);
    const std::string& raw = (*log.DebugLines)[log.DebugLines->size() - 2];
    EXPECT_EQ(fakes::WithoutTimeStamp(raw), "FSUIPC: Variable 100 raw data:  0  0 A0 3F");
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 100 read as 1.250");
    EXPECT_EQ(Fsuipc().GetFloat(0x200, 5), -3.5); // any other size is 8
    Fsuipc().SetFloat(0x300, 4, 0.5);
    float written;
    std::memcpy(&written, &peer.server.Memory[0x300], 4);
    EXPECT_EQ(written, 0.5f);
    // A size other than 4 writes a double. A set value is logged in its shortest form rather than
    // with three decimals.
    Fsuipc().SetFloat(0x308, 3, 0.1);
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 0308 set to 0.1");
    double wideWritten;
    std::memcpy(&wideWritten, &peer.server.Memory[0x308], 8);
    EXPECT_EQ(wideWritten, 0.1);
}

TEST_F(FsuipcControlTest, RawAndStringReads) {
    Preset(0x400, {0x0A, 0x00, 0xFF});
    EXPECT_EQ(Fsuipc().GetRaw(0x400, 3), "0A00FF");
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 400 read as 0A00FF");
    EXPECT_EQ(Fsuipc().GetRaw(0x400, 0), "");
    Preset(0x500, {'A', 'B', 0, 'C', 'D', 'E', 'F', 'G', 'H', 'I'});
    // GetString reads size bytes and cuts at the first NUL, which here comes after AB.
    EXPECT_EQ(Fsuipc().GetString(0x500, 8), "AB");
    EXPECT_EQ(Fsuipc().GetString(0x504, 5), "DEFGH"); // no NUL: all of it
    // Negative or above 256: 256 bytes.
    for (std::int16_t size : {std::int16_t{-1}, std::int16_t{300}, std::int16_t{-32768}}) {
        // Out-of-range sizes read 256 bytes, so GetRaw gives 512 hex characters. The string area
        // is filled with 300 x's first, so that the 256 limit ends it rather than a NUL.
        EXPECT_EQ(Fsuipc().GetRaw(0x600, size).size(), 512u) << size;
        std::memset(&peer.server.Memory[0x700], 'x', 300);
        EXPECT_EQ(Fsuipc().GetString(0x700, size).size(), 256u) << size;
    }
}

TEST_F(FsuipcControlTest, OffsetsShowAsTheirThirtyTwoBitPattern) {
    // In these expectations GetInt, SetInt and SetFloat show the offset with at least four hex
    // digits, as in 0100 and 0308. GetRaw and GetFloat show it bare, as in 12 and 100. An offset
    // of -1 shows all 32 bits.
    EXPECT_EQ(Fsuipc().GetInt(-1, 1), 0); // outside the peer's offset space: zeros
    EXPECT_EQ(LastLog(), "FSUIPC: Variable FFFFFFFF read as 0");
    EXPECT_EQ(Fsuipc().GetRaw(0x12, 1), "00");
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 12 read as 00");
}

TEST_F(FsuipcControlTest, WithoutFSUIPCEveryOperationGivesItsNeutralResult) {
    p.InterProcess.Windows.clear();
    EXPECT_EQ(Fsuipc().GetFloat(0x100, 8), 0.0);
    EXPECT_EQ(Fsuipc().GetInt(0x100, 4), 0);
    EXPECT_EQ(Fsuipc().GetRaw(0x100, 4), "");
    EXPECT_EQ(Fsuipc().GetString(0x100, 4), "");
    Fsuipc().SetFloat(0x100, 8, 1);
    Fsuipc().SetInt(0x100, 4, 1);
    // Six calls give six lines: each call attempts the connection again and logs its own failure,
    // then returns zero, an empty string or nothing.
    ASSERT_EQ(log.DebugLines->size(), 6u); // every operation tried again
    EXPECT_EQ(LastLog(), "FSUIPC: Not connected, dwResult 2");
    EXPECT_FALSE(Fsuipc().Connected);
}

TEST_F(FsuipcControlTest, AFailedExchangeIsLoggedAndAHungFSUIPCStaysConnected) {
    ASSERT_EQ(Fsuipc().GetInt(0x100, 1), 0);
    EXPECT_EQ(LastLog(), "FSUIPC: Variable 0100 read as 0");
    // A hung peer fails only the exchange. The next call, with reply 0, reaches the peer again and
    // fails with a different dwResult.
    peer.hang = true;
    EXPECT_EQ(Fsuipc().GetInt(0x3304, 4), 0);
    EXPECT_EQ(LastLog(), "FSUIPC: Error processing variable 3304 dwResult 11");
    EXPECT_TRUE(Fsuipc().Connected); // the window is still there
    peer.hang = false;
    peer.reply = 0;
    Fsuipc().SetInt(0x100, 1, 1);
    EXPECT_EQ(LastLog(), "FSUIPC: Error processing variable 0100 dwResult 13");
}

TEST_F(FsuipcControlTest, FSUIPCThatWentAwayIsConnectedAgainOnTheNextCall) {
    ASSERT_EQ(Fsuipc().GetInt(0x3308, 2), 0x000A);
    // Once the window disappears, the next call fails, disconnects and frees the block. When a
    // window is back under the main class, the following call reconnects and logs the connect line
    // just before the read line.
    p.InterProcess.Windows.clear(); // FSUIPC ended
    EXPECT_EQ(Fsuipc().GetInt(0x3308, 2), 0);
    EXPECT_FALSE(Fsuipc().Connected);
    EXPECT_EQ(OpenBlocks(), 0);
    p.InterProcess.Windows[fsuipc::MainWindowClass] = 0x600; // and started again
    EXPECT_EQ(Fsuipc().GetInt(0x3308, 2), 0x000A);
    EXPECT_TRUE(Fsuipc().Connected);
    const auto& lines = *log.DebugLines;
    EXPECT_NE(lines[lines.size() - 2].find("FSUIPC: Connected, dwResult 0"), std::string::npos);
}

TEST_F(FsuipcControlTest, ConnectOnAConnectedControllerStartsAfresh) {
    // Two connects leave one block and one atom, so the second Connect releases the first
    // connection before opening anew.
    ASSERT_TRUE(Fsuipc().Connect());
    ASSERT_TRUE(Fsuipc().Connect());
    EXPECT_EQ(OpenBlocks(), 1);
    EXPECT_EQ(p.InterProcess.Atoms.size(), 1u);
}

} // namespace
} // namespace km
