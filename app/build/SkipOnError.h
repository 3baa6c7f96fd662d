// The builds' skip-on-error mode: a step that fails is abandoned and the
// next one runs. Skipped reports whether the step failed, for the few
// callers that must know (a document that was not written).
#pragma once

#include <exception>
#include <string>

namespace build {

struct StepResult {
    bool failed = false;
    std::string cause;
};

template <class Step>
StepResult Skipped(Step&& step) {
    try {
        step();
        return {};
    } catch (const std::exception& error) {
        return {true, error.what()};
    }
}

// Runs a step whose failure may be passed over.
template <class Step>
void Skip(Step&& step) {
    Skipped(std::forward<Step>(step));
}

} // namespace build
