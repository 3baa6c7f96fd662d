// The delayed capture's countdown, without widgets: the delay the box holds,
// the number the countdown label shows, and the one-second ticks that end
// in a capture.
#pragma once

namespace quillex::capture {

class CaptureCountdown {
public:
    static constexpr int kMinDelay = 0;
    static constexpr int kMaxDelay = 60;
    static constexpr int kInitialDelay = 10;
    static constexpr int kTickMilliseconds = 1000;

    // The delay box's value, held within 0 to 60; the label follows it.
    void SetDelay(int seconds);
    int Delay() const { return delay_; }
    // What the countdown label shows.
    int Shown() const { return shown_; }
    bool Running() const { return running_; }

    void Start() { running_ = true; }
    // One tick of a running countdown: the label counts down to 1, and the
    // tick after that ends the countdown; true when the capture is due then.
    bool Tick();
    // Ends the countdown; the label shows the delay again.
    void Stop();

private:
    int delay_ = kInitialDelay;
    int shown_ = kInitialDelay;
    bool running_ = false;
};

} // namespace quillex::capture
