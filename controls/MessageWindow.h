// A window whose messages go through a replaceable window procedure, so that
// the message interception can sit in front of (and behind) the window's own
// handling. Message numbers are the platform's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace controls {

constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;

class MessageWindow;

using WindowProcedure = std::function<int32_t(MessageWindow& window, uint32_t message, int32_t wParam, int32_t lParam)>;

class MessageWindow {
public:
    explicit MessageWindow(WindowProcedure own);

    // Runs the current procedure. The procedure stays alive for the whole
    // call even when it is replaced or removed meanwhile.
    int32_t SendMessage(uint32_t message, int32_t wParam, int32_t lParam);

    // Installs `procedure` and returns the one it replaces.
    WindowProcedure ReplaceProcedure(WindowProcedure procedure);

private:
    std::shared_ptr<const WindowProcedure> procedure_;
};

} // namespace controls
