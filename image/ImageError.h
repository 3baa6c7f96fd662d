// The one error type the image layer raises: a run-time error number with a
// description, as the layer's callers trap it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class ImageError : public std::runtime_error {
public:
    static constexpr int32_t Overflow = 6;
    static constexpr int32_t SubscriptOutOfRange = 9;

    ImageError(int32_t number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int32_t number() const { return number_; }

private:
    int32_t number_;
};
