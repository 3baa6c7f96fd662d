// Feeds arbitrary bytes to the JPEG check the PDF writer runs before it
// embeds a file.
#include "pdf/JpegProbe.h"
#include "pdf/PDFError.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        pdfwriter::ProbeJpegBytes(std::vector<char>(data, data + size));
    } catch (const PDFError&) {
        // A segment cut short is refused with an error; that is the clean outcome.
    }
    return 0;
}
