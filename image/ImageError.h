// The one error type the image layer raises: a run-time error number with a
// description, as the layer's callers trap it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

class ImageError : public std::runtime_error {
public:
    static constexpr int32_t Overflow = 6;
    static constexpr int32_t SubscriptOutOfRange = 9;

    ImageError(int32_t number, const std::string& description) : std::runtime_error(description), number_(number) {}
    // An error raised by a named operation, e.g. "cCdeclCaller.CallFunc".
    ImageError(int32_t number, const std::string& description, std::string source)
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    int32_t number() const { return number_; }
    const std::string& source() const { return source_; }

private:
    int32_t number_;
    std::string source_;
};
