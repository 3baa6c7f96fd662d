/*
 * Adapts the PDFClass document writer to the BuildWriter interface that the builds call.
 * PDFClassWriter forwards each call unchanged to a document it only refers to, and WriterOn wraps
 * a document the caller keeps. MakePDFClassWriter instead builds an OwningPDFClassWriter, whose
 * private base holds a document created with the services from ServicesFor, so the writer and its
 * document live and die together.
 */
#include "app/build/BuildWriter.h"

#include "pdf/PDFClass.h"
#include "platform/services/services.h"

namespace {

// Starts from the default services and replaces two of them: the writer's messages go to the
// program's message boxes, and the bookmark option answers with the flag given at creation.
PDFServices ServicesFor(bool addBookmarks) {
    PDFServices services = DefaultPDFServices();
    services.ShowMessage = [](const std::string& text, const std::string& title, PDFMessageIcon icon) {
        // A critical message gets the stop icon, and every other icon shows none beside OK.
        int style = platform::MB_OK | (icon == PDFMessageIcon::Critical ? platform::MB_ICONSTOP : 0);
        platform::services().messageBoxes->Show(text, style, title);
    };
    // Captured by value, so the answer outlives this call and stays fixed for the document's whole
    // life.
    services.AddBookmarkOption = [addBookmarks] { return addBookmarks; };
    return services;
}

// The real writer behind the builds' calls.
class PDFClassWriter : public BuildWriter {
public:
    // Keeps only a reference, so the document must outlive this writer.
    explicit PDFClassWriter(PDFClass& pdf) : pdf_(pdf) {}

    void PDFTitle(const std::string& text) override { pdf_.PDFTitle(text); }
    void PDFAuthor(const std::string& text) override { pdf_.PDFAuthor(text); }
    void PDFCreator(const std::string& text) override { pdf_.PDFCreator(text); }
    void PDFSubject(const std::string& text) override { pdf_.PDFSubject(text); }
    void PDFProducer(const std::string& text) override { pdf_.PDFProducer(text); }
    void PDFKeywords(const std::string& text) override { pdf_.PDFKeywords(text); }
    void PDFFileName(const std::string& path) override { pdf_.PDFFileName(path); }
    void PDFLoadAfm(const std::string& folder) override { pdf_.PDFLoadAfm(folder); }
    void PDFFormatPage(int32_t formatCode) override { pdf_.PDFFormatPage(formatCode); }
    void PDFPageWidth(double width) override { pdf_.PDFPageWidth(width); }
    void PDFPageHeight(double height) override { pdf_.PDFPageHeight(height); }
    void PDFOrientation(int32_t orientationCode) override { pdf_.PDFOrientation(orientationCode); }
    void PDFSetUnit(int32_t unitCode) override { pdf_.PDFSetUnit(unitCode); }
    void PDFUseOutlines(bool outlines) override { pdf_.PDFUseOutlines(outlines); }
    void PDFView(bool view) override { pdf_.PDFView(view); }
    void PDFSetViewerPreferences(int32_t preferences) override { pdf_.PDFSetViewerPreferences(preferences); }
    void PDFSetLayoutMode(int32_t layoutMode) override { pdf_.PDFSetLayoutMode(layoutMode); }
    void PDFSetZoomMode(int32_t zoomMode) override { pdf_.PDFSetZoomMode(zoomMode); }
    double PDFGetPageWidth() override { return pdf_.PDFGetPageWidth(); }
    double PDFGetPageHeight() override { return pdf_.PDFGetPageHeight(); }
    void PDFSetFont(int32_t font, int16_t size, int32_t style) override { pdf_.PDFSetFont(font, size, style); }
    void PDFSetBorder(int32_t border) override { pdf_.PDFSetBorder(border); }
    void PDFSetTextColor(double colour) override { pdf_.PDFSetTextColor(colour); }
    void PDFSetAlignement(int32_t alignment) override { pdf_.PDFSetAlignement(alignment); }
    void PDFSetFill(bool fill) override { pdf_.PDFSetFill(fill); }
    void PDFTextOut(const std::string& text, double x, double y) override { pdf_.PDFTextOut(text, x, y); }
    double PDFGetStringWidth(const std::string& text, const std::string& fontName, int16_t size) override {
        return pdf_.PDFGetStringWidth(text, fontName, size);
    }
    void PDFImage(const std::string& file, double x, double y, double w, double h, const std::string& link) override {
        pdf_.PDFImage(file, x, y, w, h, link);
    }
    void PDFSetBookmark(const std::string& text, int16_t level, double y) override {
        pdf_.PDFSetBookmark(text, level, y);
    }
    void PDFBeginDoc() override { pdf_.PDFBeginDoc(); }
    void PDFEndPage() override { pdf_.PDFEndPage(); }
    void PDFNewPage() override { pdf_.PDFNewPage(); }
    void PDFEndDoc() override { pdf_.PDFEndDoc(); }

private:
    PDFClass& pdf_;
};

// A separate base so that the document is constructed before PDFClassWriter takes its reference.
// Bases are built in the order they are listed and destroyed in reverse, so the document also
// outlasts the forwarding part.
struct OwnedPDFClass {
    explicit OwnedPDFClass(PDFServices services) : document(std::move(services)) {}
    PDFClass document;
};

// A writer with its own document, which lives as long as the writer.
class OwningPDFClassWriter : private OwnedPDFClass, public PDFClassWriter {
public:
    // Passing `document` here is valid only because OwnedPDFClass is listed first among the bases.
    explicit OwningPDFClassWriter(bool addBookmarks)
        : OwnedPDFClass(ServicesFor(addBookmarks)), PDFClassWriter(document) {}
};

} // namespace

std::unique_ptr<BuildWriter> MakePDFClassWriter(bool addBookmarks) {
    return std::make_unique<OwningPDFClassWriter>(addBookmarks);
}

// Takes no ownership, and nothing here keeps `pdf` alive.
std::unique_ptr<BuildWriter> WriterOn(PDFClass& pdf) { return std::make_unique<PDFClassWriter>(pdf); }
