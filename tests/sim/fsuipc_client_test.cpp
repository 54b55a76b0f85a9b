/*
 * Drives TFsuipcClient against FsuipcPeer, an FSUIPC-protocol server core that runs over the fake
 * inter-process layer. Each test opens with IpcOpen, queues requests with IpcRead or IpcWrite and
 * sends them with IpcProcess. Every failure is reported through the code out-parameter. After a
 * close or a failed open, ExpectReleased checks that no atom, mapping or view is left in the fake.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fsuipc_fixture.h"

namespace km {
namespace {

using namespace fsuipc;

// The client against our FSUIPC-protocol server core.
struct ClientAndPeer {
    // Nothing of a connection is left behind.
    void ExpectReleased() {
        EXPECT_FALSE(client.IsOpen());
        EXPECT_TRUE(ipc.Atoms.empty());
        EXPECT_TRUE(ipc.OpenMappings.empty());
        EXPECT_TRUE(ipc.Views.empty());
    }

    // Members are built in declaration order. The platform comes first, then the peer attaches to
    // its inter-process fake, and the client is built last on the same fake. The references below
    // alias the peer's fields, so a test can set hang, reply or beforeAnswer directly.
    fakes::FakePlatform p;
    FsuipcPeer peer{p.InterProcess};
    fakes::FakeInterProcess& ipc = p.InterProcess;
    fsuipc::TFsuipcServer& server = peer.server;
    std::uintptr_t& reply = peer.reply;
    bool& hang = peer.hang;
    std::function<void(std::vector<std::uint8_t>&)>& beforeAnswer = peer.beforeAnswer;
    TFsuipcClient client{p.InterProcess};
    std::uint32_t code = 99;
};

class FsuipcClientTest : public ::testing::Test, public ClientAndPeer {};

TEST_F(FsuipcClientTest, OpenReadsTheVersionsAndWritesItsOwn) {
    ASSERT_TRUE(client.IpcOpen(0, code));
    EXPECT_EQ(code, Ok);
    EXPECT_EQ(client.FsuipcVersion, 0x19980105u);
    EXPECT_EQ(client.SimVersion, 0x000Au); // low word only
    EXPECT_EQ(server.ClientLibraryVersion, 2005);
    EXPECT_EQ(ipc.Atoms.begin()->second, "FsasmLib:IPC:1A2B:1");
    EXPECT_EQ(ipc.Memory.at("FsasmLib:IPC:1A2B:1")->size(), 0x8000u);
    // The version exchange during open counts 100 ms of pause. ProcessFailures depends on the same
    // 100 ms for each attempt.
    EXPECT_EQ(ipc.PausedMs, 100u); // one version pass
    EXPECT_FALSE(client.IpcOpen(0, code));
    EXPECT_EQ(code, AlreadyOpen);
    client.IpcClose();
    ExpectReleased();
    client.IpcClose(); // safe in any state
}

TEST_F(FsuipcClientTest, AFailedOpenReleasesWhatItCreated) {
    struct Case {
        const char* What;
        std::function<void(ClientAndPeer&)> Arrange;
        std::uint32_t Code;
    };
    const Case cases[] = {
        {"no window", [](auto& t) { t.ipc.Windows.clear(); }, NoWindow},
        {"no message", [](auto& t) { t.ipc.FailRegister = true; }, NoMessage},
        {"no atom", [](auto& t) { t.ipc.FailAtom = true; }, NoAtom},
        {"no mapping", [](auto& t) { t.ipc.FailCreateMapping = true; }, NoMapping},
        {"name taken",
         [](auto& t) {
             // The block is created in advance and marked as held elsewhere, so the client finds
             // its mapping name taken and reports NoMapping.
             t.ipc.Memory["FsasmLib:IPC:1A2B:1"] = std::make_shared<std::vector<std::uint8_t>>(0x8000);
             t.ipc.HeldElsewhere.insert("FsasmLib:IPC:1A2B:1");
         },
         NoMapping},
        {"no view", [](auto& t) { t.ipc.FailMapView = true; }, NoView},
        {"low version", [](auto& t) { t.server.SetVersions(0x19980004u, 0xFADE000Au); }, WrongVersion},
        {"not a simulator", [](auto& t) { t.server.SetVersions(0x19980105u, 0xFADF000Au); }, WrongVersion},
        {"low version, legacy window",
         [](auto& t) {
             t.ipc.Windows = {{LegacyWindowClass, 0x501}};
             t.server.SetVersions(0x19980004u, 0xFADE000Au);
         },
         WrongVersionFs98},
        {"hung", [](auto& t) { t.hang = true; }, TimedOut},
        {"replies 0", [](auto& t) { t.reply = 0; }, BadReply},
    };
    // Each case gets a fresh ClientAndPeer rather than the fixture's members, so one arranged
    // failure cannot carry into the next. ExpectReleased then shows that a failure at any stage
    // undoes every earlier step.
    for (const auto& c : cases) {
        ClientAndPeer t;
        c.Arrange(t);
        EXPECT_FALSE(t.client.IpcOpen(0, t.code)) << c.What;
        EXPECT_EQ(t.code, c.Code) << c.What;
        t.ExpectReleased();
    }
}

TEST_F(FsuipcClientTest, TheLegacyWindowAndTheRequestedSimulator) {
    ipc.Windows = {{LegacyWindowClass, 0x501}};
    // With only the legacy window present, asking for simulator 7 fails with WrongSimulator and
    // releases everything. Asking for 10 then opens, which also shows that the failed open left
    // the client reusable.
    EXPECT_FALSE(client.IpcOpen(7, code));
    EXPECT_EQ(code, WrongSimulator);
    ExpectReleased();
    EXPECT_TRUE(client.IpcOpen(10, code));
}

TEST_F(FsuipcClientTest, TheRoomCheckCannotBeWrappedAround) {
    ASSERT_TRUE(client.IpcOpen(0, code));
    std::vector<std::uint8_t> big(MaxRequestBytes);
    // In 32 bits, 4 + 16 + 0xFFFFFFEC is 0 and would pass.
    for (std::uint32_t size : {0xFFFFFFECu, 0xFFFFFFF0u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_FALSE(client.IpcRead(0, size, big.data(), code)) << size;
        EXPECT_EQ(code, TooLarge);
        EXPECT_FALSE(client.IpcWrite(0, size, big.data(), code)) << size;
        EXPECT_EQ(code, TooLarge);
    }
    // A read costs 20 bytes beyond its data. So MaxRequestBytes - 19 overflows by one, while
    // MaxRequestBytes - 20 fits exactly. A write of MaxRequestBytes - 15 fails as well, because 15
    // spare bytes cannot hold a write's overhead.
    EXPECT_FALSE(client.IpcRead(0, MaxRequestBytes - 19, big.data(), code));
    EXPECT_FALSE(client.IpcWrite(0, MaxRequestBytes - 15, big.data(), code));
    EXPECT_TRUE(client.IpcRead(0, MaxRequestBytes - 20, big.data(), code)); // exactly full
    // Once the exactly-full read is queued, no room is left even for an empty write, so it fails
    // with TooLarge.
    EXPECT_FALSE(client.IpcWrite(0, 0, big.data(), code));
    EXPECT_EQ(code, TooLarge);
}

TEST_F(FsuipcClientTest, AnswersAreCopiedByTheClientsOwnRecord) {
    ASSERT_TRUE(client.IpcOpen(0, code));
    server.Memory[0x100] = 0x11;
    server.Memory[0x101] = 0x22;
    std::uint8_t answer[2] = {};
    std::uint8_t neighbour[8] = {};
    ASSERT_TRUE(client.IpcRead(0x100, 2, answer, code));
    // A peer that enlarges the size and points the address elsewhere redirects nothing.
    beforeAnswer = [&](std::vector<std::uint8_t>& block) {
        const std::uint32_t size = 0x1000;
        std::memcpy(block.data() + 8, &size, 4);
        const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(neighbour));
        std::memcpy(block.data() + 12, &address, 4);
    };
    ASSERT_TRUE(client.IpcProcess(code));
    EXPECT_EQ(answer[0], 0x11);
    EXPECT_EQ(answer[1], 0x22);
    EXPECT_EQ(neighbour[0], 0);
}

TEST_F(FsuipcClientTest, ProcessFailures) {
    EXPECT_FALSE(client.IpcProcess(code));
    EXPECT_EQ(code, NotOpen);
    EXPECT_FALSE(client.IpcRead(0, 1, &code, code));
    EXPECT_EQ(code, NotOpen);
    ASSERT_TRUE(client.IpcOpen(0, code));
    EXPECT_FALSE(client.IpcProcess(code));
    EXPECT_EQ(code, NothingQueued);

    std::uint32_t value = 0;
    // With the peer hung, IpcProcess sends ten times and pauses 100 ms after each attempt, the
    // tenth included. That is 10 × 100 = 1000 ms counted from the reset to 0. value keeps its old
    // 0 because no answer came.
    hang = true;
    ipc.PausedMs = 0;
    const auto sends = ipc.Sends;
    client.IpcRead(0x3304, 4, &value, code);
    EXPECT_FALSE(client.IpcProcess(code));
    EXPECT_EQ(code, TimedOut);
    EXPECT_EQ(ipc.Sends - sends, 10);
    EXPECT_EQ(ipc.PausedMs, 1000u); // also after the tenth attempt
    EXPECT_EQ(value, 0u);

    hang = false;
    // Without the window the send itself fails, so the code is SendFailed rather than TimedOut,
    // and WindowAlive reports the loss.
    ipc.Windows.clear(); // the window went away
    client.IpcRead(0x3304, 4, &value, code);
    EXPECT_FALSE(client.IpcProcess(code));
    EXPECT_EQ(code, SendFailed);
    EXPECT_FALSE(client.WindowAlive());
}

TEST(FsuipcBlockName, IsTheTextTheProcessIdInUpperCaseHexAndOne) {
    // The process id is written in upper-case hex without padding, so 0 gives a single digit.
    EXPECT_EQ(BlockName(0xabc), "FsasmLib:IPC:ABC:1");
    EXPECT_EQ(BlockName(0), "FsasmLib:IPC:0:1");
}

} // namespace
} // namespace km
