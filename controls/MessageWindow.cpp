/*
 * Keeps the current window procedure in a shared pointer. SendMessage copies that pointer before
 * calling, so a ReplaceProcedure made during the call frees nothing the running procedure still
 * uses.
 */
#include "controls/MessageWindow.h"

#include <utility>

namespace controls {

MessageWindow::MessageWindow(WindowProcedure own)
    : procedure_(std::make_shared<const WindowProcedure>(std::move(own))) {}

int32_t MessageWindow::SendMessage(uint32_t message, int32_t wParam, int32_t lParam) {
    const std::shared_ptr<const WindowProcedure> running = procedure_;
    return (*running)(*this, message, wParam, lParam);
}

WindowProcedure MessageWindow::ReplaceProcedure(WindowProcedure procedure) {
    WindowProcedure previous = *procedure_;
    procedure_ = std::make_shared<const WindowProcedure>(std::move(procedure));
    return previous;
}

} // namespace controls
