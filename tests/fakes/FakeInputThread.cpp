/*
 * Plays the input thread's window on the test's thread. Each event first drains the waiting
 * AskedInputsChanged notices, then goes to the attached questions object if there is one.
 */
#include "fakes/FakeInputThread.h"

#include "fakes/FakePlatform.h"
#include "platform/HookProtocol.h"

namespace km::fakes {

IMessageQueue& FakeInputThread::Queue() {
    return window_;
}

void FakeInputThread::Input(const RawInputData& data) {
    HandleNotices();
    if (questions_)
        questions_->WmInputMessage(rawInput_.Add(data), clock_.MessageTime());
}

void FakeInputThread::QueueInput(const RawInputData& data, std::uint32_t time) {
    // The data is stored now under a fresh lParam, so a read by that lParam finds it while the
    // message still waits in the queue.
    window_.Messages.push_back({msg::Input, 0, rawInput_.Add(data), time});
}

std::intptr_t FakeInputThread::Ask(std::uintptr_t message, std::intptr_t code) {
    HandleNotices();
    return questions_ ? questions_->WmHookMessage(message, code) : hook::AnswerPass;
}

void FakeInputThread::ForegroundChanged(std::string_view program) {
    HandleNotices();
    if (questions_)
        questions_->ForegroundProgramChanged(program);
}

void FakeInputThread::Heartbeat() {
    HandleNotices();
    if (questions_)
        questions_->Heartbeat(clock_.TickCount());
}

void FakeInputThread::SessionLocked() {
    HandleNotices();
    if (questions_)
        questions_->LostTrack();
}

void FakeInputThread::HandleNotices() {
    // Notices are taken even when nothing is attached, so they do not pile up for a later attach.
    WindowMessage notice;
    while (window_.TakeMessage(msg::AskedInputsChanged, notice))
        if (questions_)
            questions_->WmAskedInputsMessage();
}

} // namespace km::fakes
