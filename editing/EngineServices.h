// What the effects engine takes from outside: the performance counter, the
// random source and the hook that lets pending window events run. Tests
// replace them; the defaults use the steady clock and a clock-seeded draw.
#pragma once

#include <cstdint>
#include <functional>

struct EngineServices {
    // Counter ticks and ticks a second.
    std::function<int64_t()> counter;
    std::function<int64_t()> frequency;
    // A number in [0, 1), reseeded from the clock before each draw.
    std::function<float()> uniform;
    // Runs pending window events; called at most once every yieldIntervalMs.
    std::function<void()> yieldToEvents;
    int32_t yieldIntervalMs = 40;

    static EngineServices Defaults();
};

// Runs the yield hook at an effect's cadence points, but only when the
// interval has passed since the last run: the clock is read once every
// so many units of work, so yielding costs nothing per pixel.
class TimedYield {
public:
    explicit TimedYield(const EngineServices& services);
    // Counts `work` units (pixels, rows or blocks done since the last call).
    void Step(int64_t work = 1) {
        pending_ += work;
        if (pending_ >= kCheckEvery) Check();
    }

    // Yields now when the interval has passed.
    void Check();

private:
    static constexpr int64_t kCheckEvery = 1 << 14;
    int64_t NowMs() const;

    const EngineServices& services_;
    int64_t pending_ = 0;
    int64_t last_ = 0;
    bool started_ = false; // the clock is first read at the first check
};
