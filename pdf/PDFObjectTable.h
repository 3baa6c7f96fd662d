// The object and cross-reference bookkeeping of one PDF file: object numbers
// handed out in order, and the byte offset at which each piece written so
// far ends, which the cross-reference table lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfwriter {

class PDFObjectTable {
public:
    // Forgets every number and offset: a new file starts.
    void Reset();
    // Numbering starts again at 1; the offsets stay.
    void RestartNumbering() { count_ = 0; }

    // The next object number; throws PDFError (Overflow) past 32767 objects.
    int NextObjectNumber();
    // The number last handed out, 0 before the first.
    int Count() const { return count_; }

    // Records `length` more bytes written; throws PDFError (Overflow) past 2 GiB.
    void AddOffset(int64_t length);
    // Where piece `index` (counted from 0 in the order written) ends.
    int64_t OffsetAt(int index) const { return offsets_.at(std::size_t(index)); }

private:
    int count_ = 0;
    int64_t runningOffset_ = 0;
    std::vector<int64_t> offsets_;
};

} // namespace pdfwriter
