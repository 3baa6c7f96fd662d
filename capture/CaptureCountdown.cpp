/*
 * Clamps the delay and lowers the shown number once per Tick; a tick at 1 stops the countdown and
 * reports the capture due, so a delay of 3 captures on the third tick.
 */
#include "capture/CaptureCountdown.h"

#include <algorithm>

namespace quillex::capture {

void CaptureCountdown::SetDelay(int seconds) {
    delay_ = std::clamp(seconds, kMinDelay, kMaxDelay);
    shown_ = delay_;
}

bool CaptureCountdown::Tick() {
    if (!running_) return false;
    if (shown_ > 1) {
        --shown_;
        return false;
    }
    Stop();
    return true;
}

void CaptureCountdown::Stop() {
    running_ = false;
    shown_ = delay_;
}

} // namespace quillex::capture
