#include "editing/EngineServices.h"

#include <chrono>
#include <ctime>

namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A draw from a generator seeded with the clock's current reading. The
// coarse clock is read because the draw happens for every pixel; the step
// added each time keeps draws within one clock tick apart.
float ClockSeededUniform() {
    static uint64_t previous = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const uint64_t seed = uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
    uint64_t z = seed + (previous += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1 << 24);
}

} // namespace

EngineServices EngineServices::Defaults() {
    EngineServices services;
    services.counter = SteadyNanoseconds;
    services.frequency = [] { return int64_t(1000000000); };
    services.uniform = ClockSeededUniform;
    services.yieldToEvents = [] {};
    return services;
}

TimedYield::TimedYield(const EngineServices& services) : services_(services) {}

int64_t TimedYield::NowMs() const {
    const int64_t frequency = services_.frequency();
    return frequency > 0 ? services_.counter() / (frequency / 1000 > 0 ? frequency / 1000 : 1) : 0;
}

void TimedYield::Check() {
    pending_ = 0;
    const int64_t now = NowMs();
    if (!started_) {
        started_ = true;
        last_ = now;
        return;
    }
    if (now - last_ < services_.yieldIntervalMs) return;
    last_ = now;
    if (services_.yieldToEvents) services_.yieldToEvents();
}
