// The input path against its reference model (input_sequence.h) over sequences the fuzzer's bytes
// choose: presses and releases on three devices, layer keys, the program in front, devices pulled out
// and back, input without a question, late Raw Input, merged auto-repeats, time past the bounds. A
// broken invariant prints the sequence one line per step and aborts, so that the fuzzer shrinks it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input_sequence.h"

namespace {

class ByteChoices : public km::sequence::IChoices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Pick(unsigned n) override {
        if (at_ >= size_) {
            exhausted_ = true;
            return 0;
        }
        return data_[at_++] % n;
    }
    bool Exhausted() const { return exhausted_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool exhausted_ = false;
};

[[noreturn]] void Broken(const km::sequence::TSequenceRun& run) {
    std::fprintf(stderr, "The input path broke its model:\n%s", run.Trace().c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km::sequence;
    TSequenceRun run;
    ByteChoices choices(data, size);
    for (;;) {
        const Step s = NextStep(run.Model(), choices, MaxMergedRepeats, UnaskedHoldReleases, UnaskedInput);
        if (choices.Exhausted())
            break;
        if (!run.Apply(s))
            Broken(run);
    }
    if (!run.Finish())
        Broken(run);
    return 0;
}
