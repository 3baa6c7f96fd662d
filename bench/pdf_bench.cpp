// Writes one PDF with one page per JPEG (each page the image's own size, the
// JPEG embedded unchanged) through PDFClass, and the same with img2pdf, and
// prints both times, their ratio and the output sizes.
//
//   pdf_bench [-o OUT.pdf] JPEG...
#include "pdf/PDFClass.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteWithPDFClass(const std::vector<std::string>& jpegs, const std::string& out) {
    PDFClass pdf;
    pdf.PDFFileName(out);
    pdf.PDFSetUnit(0);
    pdf.PDFBeginDoc();
    // Each page takes the size of its image before the image is placed at its origin.
    for (size_t i = 0; i < jpegs.size(); ++i) {
        pdf.PDFPageWidth(pdf.PDFImageWidth(jpegs[i]));
        pdf.PDFPageHeight(pdf.PDFImageHeight(jpegs[i]));
        double w = 0, h = 0;
        pdf.PDFImage(jpegs[i], 0, 0, w, h, "");
        pdf.PDFEndPage();
        // A new page opens only between images, so no empty page follows the last.
        if (i + 1 < jpegs.size()) pdf.PDFNewPage();
    }
    pdf.PDFEndDoc();
}

std::string Quoted(const std::string& s) {
    std::string q = "'";
    // Inside single quotes the shell takes everything literally, so each quote closes the string,
    // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

template <typename Run>
double BestSeconds(Run run) {
    double best = 1e300;
    // Exactly three rounds, each writing the same output again; the fastest counts.
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!run()) return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> jpegs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A trailing "-o" with no value after it is taken as a JPEG path.
        if (arg == "-o" && i + 1 < argc) out = argv[++i];
        else jpegs.push_back(arg);
    }
    if (jpegs.empty()) {
        std::fprintf(stderr, "usage: pdf_bench [-o OUT.pdf] JPEG...\n");
        return 2;
    }
    // Named after the process id so runs side by side keep their files apart; removed at the end.
    fs::path scratch = fs::temp_directory_path() / ("pdf_bench_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // Without -o the PDF lands in the scratch directory and is removed with it.
    if (out.empty()) out = (scratch / "quillex.pdf").string();
    std::string reference = (scratch / "img2pdf.pdf").string();

    double ours = BestSeconds([&] {
        try {
            WriteWithPDFClass(jpegs, out);
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "PDFClass failed: %s\n", e.what());
            return false;
        }
    });
    std::string command = "img2pdf -o " + Quoted(reference);
    for (const std::string& jpeg : jpegs) command += " " + Quoted(jpeg);
    // Any nonzero exit status, including when the shell cannot find img2pdf, counts as failure and
    // reports it as not available.
    double theirs = BestSeconds([&] { return std::system(command.c_str()) == 0; });

    uintmax_t jpegBytes = 0;
    for (const std::string& jpeg : jpegs) jpegBytes += fs::file_size(jpeg);
    // The output size is read only when PDFClass succeeded.
    uintmax_t ourBytes = ours < 0 ? 0 : fs::file_size(out);
    std::printf("images: %zu, JPEG bytes: %ju\n", jpegs.size(), jpegBytes);
    std::printf("PDFClass: %.4f s, %ju bytes (%.3f%% over the JPEGs)\n", ours, ourBytes,
                100.0 * (double(ourBytes) - double(jpegBytes)) / double(jpegBytes));
    if (theirs > 0) std::printf("img2pdf:  %.4f s, %ju bytes\n", theirs, fs::file_size(reference));
    else std::printf("img2pdf:  not available\n");
    if (ours > 0 && theirs > 0) std::printf("ratio PDFClass / img2pdf: %.3fx (goal at most 1.0x)\n", ours / theirs);
    fs::remove_all(scratch);
    // Only the PDFClass run decides the exit status; a failed img2pdf does not.
    return ours < 0 ? 1 : 0;
}
