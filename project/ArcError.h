// The error the project-file classes raise: what went wrong, in words a
// message box can show. Callers skip the failed step and go on.
#pragma once

#include <stdexcept>
#include <string>

class ArcError : public std::runtime_error {
public:
    explicit ArcError(const std::string& description) : std::runtime_error(description) {}
};
