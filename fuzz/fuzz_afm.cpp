// Feeds arbitrary text to the font-metric reader of the PDF writer.
#include "pdf/AfmMetrics.h"
#include "pdf/PDFError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        pdfwriter::ParseAfmWidths(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PDFError&) {
        // A malformed metric file is refused with an error; that is the clean outcome.
    }
    return 0;
}
