/*
 * Object numbers run from 1 upward and stop with an Overflow error at 32767. AddOffset adds each
 * written length to a running total and records the end offset of every piece, refusing totals
 * past the 32-bit range.
 */
#include "pdf/PDFObjectTable.h"

#include "pdf/PDFError.h"

#include <limits>

namespace pdfwriter {

void PDFObjectTable::Reset() {
    count_ = 0;
    runningOffset_ = 0;
    offsets_.clear();
}

int PDFObjectTable::NextObjectNumber() {
    if (count_ >= std::numeric_limits<int16_t>::max())
        throw PDFError(PDFErrors::Overflow, "Too many objects for one document");
    return ++count_;
}

void PDFObjectTable::AddOffset(int64_t length) {
    runningOffset_ += length;
    if (runningOffset_ > std::numeric_limits<int32_t>::max())
        throw PDFError(PDFErrors::Overflow, "The document exceeds 2 GiB");
    offsets_.push_back(runningOffset_);
}

} // namespace pdfwriter
