// The error the project-file classes raise: what went wrong, in words a
// message box can show. Callers skip the failed step and go on.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class ArcError : public std::runtime_error {
public:
    explicit ArcError(const std::string& description, std::string reason = {})
        : std::runtime_error(description), reason_(std::move(reason)) {}
    // The system's words for the cause ("No space left on device"), or "".
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};
