// The one error type of the PDF writer. A failing step ends the member that
// ran it; the number tells the caller what went wrong, in the platform's
// run-time error numbering.
#pragma once

#include <stdexcept>
#include <string>

namespace PDFErrors {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int DivisionByZero = 11;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int FileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int NoOutputFile = 91;
} // namespace PDFErrors

class PDFError : public std::runtime_error {
public:
    PDFError(int number, const std::string& what) : std::runtime_error(what), Number(number) {}
    const int Number;
};
