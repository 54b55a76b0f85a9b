// The whole input path against its reference model over generated sequences (input_sequence.h): a fixed
// seed, enough steps that every kind of step comes thousands of times. A failing sequence is shrunk
// before it is printed, one line per step.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

#include "input_sequence.h"

namespace km::sequence {
namespace {

class SeededChoices : public IChoices {
public:
    explicit SeededChoices(std::uint32_t seed) : random_(seed) {}
    unsigned Pick(unsigned n) override { return static_cast<unsigned>(random_() % n); }

private:
    std::mt19937 random_;
};

// Runs the steps (skipping those no longer valid) and then the end; whether `invariant` broke, and the
// trace.
bool Breaks(const std::vector<Step>& steps, Invariant invariant, std::string* trace = nullptr) {
    TSequenceRun run;
    for (const Step& s : steps)
        if (!run.Apply(s))
            break;
    const bool failed = !run.Failure().empty() || !run.Finish();
    if (failed && trace)
        *trace = run.Trace();
    return failed && run.Broken() == invariant;
}

// Leaves out ever smaller runs of steps while the sequence still breaks the same invariant.
std::vector<Step> Shrink(std::vector<Step> steps, Invariant invariant) {
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
            shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(at + chunk),
                           steps.end());
            if (Breaks(shorter, invariant))
                steps = std::move(shorter);
            else
                at += chunk;
        }
    }
    return steps;
}

TEST(InputSequenceTest, TheInputPathKeepsToItsModelOverGeneratedSequences) {
    constexpr int Sequences = 250;
    constexpr int StepsPerSequence = 400;
    SeededChoices choices(20261218);
    std::array<int, StepKindCount> kinds{};
    long total = 0;
    for (int sequence = 0; sequence < Sequences; ++sequence) {
        TSequenceRun run;
        std::vector<Step> steps;
        for (int i = 0; i < StepsPerSequence; ++i) {
            const Step s =
                NextStep(run.Model(), choices, MaxMergedRepeats, UnaskedHoldReleases, UnaskedInput);
            steps.push_back(s);
            ++kinds[static_cast<std::size_t>(s.Kind)];
            ++total;
            if (!run.Apply(s))
                break;
        }
        if (!run.Failure().empty() || !run.Finish()) {
            std::string trace;
            Breaks(Shrink(steps, run.Broken()), run.Broken(), &trace);
            FAIL() << "sequence " << sequence << " broke the model (" << run.Failure() << "); shrunk to:\n"
                   << trace;
        }
    }
    // Every kind of step, thousands of times.
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        Step s;
        s.Kind = static_cast<StepKind>(kind);
        if (UnaskedInput || (s.Kind != StepKind::UnaskedPress && s.Kind != StepKind::UnaskedRelease)) {
            EXPECT_GE(kinds[kind], 1000) << Describe(s);
        }
    }
    std::printf("%ld steps in %d sequences\n", total, Sequences);
}

} // namespace
} // namespace km::sequence
