#include "app/build/PdfBuilds.h"

#include "app/build/BuildPage.h"
#include "app/build/BuildWindow.h"
#include "app/build/ComposePage.h"
#include "app/build/DecimalText.h"
#include "app/build/OutputNames.h"
#include "app/build/PageSteps.h"
#include "app/build/SkipOnError.h"
#include "platform/services/open_with_desktop.h"
#include "platform/services/services.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using build::BuildPage;
using build::Skip;
using build::Skipped;
using build::StepResult;

namespace {

constexpr const char* kCreatingStatus = "Creating PDF File, Please Wait ...";
constexpr const char* kCreatedStatus = "PDF Created Successfully.";
constexpr const char* kCreator = "Velmarind Quillex 1.0";
constexpr int kHourglass = 11;
constexpr int kDefaultPointer = 0;
constexpr int16_t kCustomPageSize = 18;
constexpr int32_t kDocumentsFolder = 5;

// A page side the writer can hold: it turns pages on whole 16-bit sizes.
bool PageSide(const std::string& text) {
    auto value = build::ParseDecimal(text);
    return value && *value > 0 && *value <= 32767;
}

// A written document: the file exists and holds something.
bool DocumentWritten(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

void ShowCritical(const std::string& text) {
    platform::services().messageBoxes->Show(text, platform::MB_OK | platform::MB_ICONSTOP, platform::kProgramTitle);
}

} // namespace

// Marks the build as running for as long as it lives.
class PdfBuilds::RunningScope {
public:
    explicit RunningScope(PdfBuilds& builds) : builds_(builds) {
        builds_.running_ = true;
        builds_.window_.BuildRunning(true);
    }
    ~RunningScope() {
        builds_.running_ = false;
        builds_.window_.BuildRunning(false);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    PdfBuilds& builds_;
};

// Runs the steps of a build: until the skip-on-error mode is on a failure
// ends the build; after that a step that fails is passed over, but the
// failure of a step the document needs is remembered.
class PdfBuilds::Steps {
public:
    void SkipErrors() { skipping_ = true; }
    bool Skipping() const { return skipping_; }

    template <class Step>
    void Run(Step&& step) {
        if (skipping_) {
            Skip(std::forward<Step>(step));
        } else {
            step();
        }
    }
    template <class Step>
    void RunDocumentStep(Step&& step) {
        if (!skipping_) {
            step();
            return;
        }
        StepResult result = Skipped(std::forward<Step>(step));
        if (result.failed && documentFailure_.empty()) {
            documentFailure_ = result.cause;
        }
    }
    // The cause of the first failed document step since the last call.
    std::string TakeDocumentFailure() { return std::exchange(documentFailure_, {}); }

private:
    bool skipping_ = false;
    std::string documentFailure_;
};

PdfBuilds::PdfBuilds(BuildWindow& window) : PdfBuilds(window, [&window] { return MakePDFClassWriter(window); }) {}

PdfBuilds::PdfBuilds(BuildWindow& window, WriterFactory makeWriter)
    : window_(window), makeWriter_(std::move(makeWriter)) {}

bool PdfBuilds::CustomSizeAccepted() {
    if (window_.Combo1ListIndex() != kCustomPageSize || (PageSide(window_.wd()) && PageSide(window_.hd()))) {
        return true;
    }
    // The boxes the user fills show inches; the points behind them stop at 32767.
    ShowCritical("The custom page size needs a width and a height in inches, each above 0 and at most 455.");
    return false;
}

int32_t PdfBuilds::Orientation() {
    auto value = build::ParseDecimal(window_.ori());
    if (!value || std::fabs(*value) > 2147483647.0) {
        throw std::invalid_argument("The orientation \"" + window_.ori() + "\" is not a number");
    }
    return static_cast<int32_t>(std::nearbyint(*value));
}

void PdfBuilds::DocumentInformation(BuildWriter& pdf) {
    pdf.PDFTitle(window_.titl());
    pdf.PDFAuthor(window_.XPText5());
    pdf.PDFCreator(kCreator);
    pdf.PDFSubject(window_.XPText4());
    pdf.PDFProducer(window_.XPText7());
    pdf.PDFKeywords(window_.XPText6());
}

void PdfBuilds::SetUpProgressPanel() {
    window_.Picture3ShowCentred();
    window_.ProgBarXP2SetValue(0);
    window_.ProgBarXP2SetMax(window_.List1ListCount());
    window_.avAlphaView1Clear();
    window_.flsSetCaption("");
    window_.Label7SetCaption("");
}

// Loads the page's first picture, lets the window run its events, and sizes
// the page. A page whose picture size is unknown keeps the previous page's
// size when the size comes from the picture; a size that could not be set
// is not turned either.
void PdfBuilds::PageStart(BuildPage& page) {
    build::LoadEntry(page);
    Skip([&] { window_.DoEvents(); });
    bool sizeFromPicture = true;
    Skip([&] { sizeFromPicture = window_.Combo1ListIndex() == 0; });
    if (sizeFromPicture && !page.pictureKnown) {
        return;
    }
    if (!Skipped([&] { window_.psize(page.pdf); }).failed) {
        Skip([&] { page.pdf.PDFOrientation(Orientation()); });
    }
}

void PdfBuilds::Fail(const std::string& path, const std::string& cause) {
    Skip([&] { window_.Picture3Hide(); });
    Skip([&] { window_.lblSTATUSSetCaption(statusBefore_); });
    Skip([&] { window_.SetMousePointer(kDefaultPointer); });
    ShowCritical("The PDF file could not be written.\n\n" + path + "\n\n" + cause);
}

void PdfBuilds::EndWithQuestion(const std::string& path, int endText) {
    Skip([&] {
        std::string text = window_.LangText(107) + " " + path + " " + window_.LangText(endText);
        int answer = platform::services().messageBoxes->Show(text, platform::MB_YESNO | platform::MB_ICONINFORMATION,
                                                             platform::kProgramTitle);
        if (answer == platform::IDYES) {
            platform::OpenWithDesktop(path);
        }
    });
}

void PdfBuilds::StartBuildPdf() {
    if (running_) {
        return;
    }
    auto& boxes = *platform::services().messageBoxes;
    if (window_.List1ListCount() <= 0) {
        boxes.Show(window_.LangText(110), platform::MB_OK | platform::MB_ICONSTOP, window_.LangText(111));
        return;
    }
    if (window_.XPOption7(0)) {
        platform::FileDialogRequest request;
        request.save = true;
        request.title = "Save PDF File";
        request.filter = "PDF - Adobe PDF (*.pdf)|*.pdf";
        request.confirmOverwrite = true;
        request.defaultSuffix = "pdf";
        std::vector<std::string> chosen = platform::services().fileDialogs->Choose(request);
        if (chosen.empty() || chosen.front().empty()) {
            boxes.Show(window_.LangText(112), platform::MB_OK | platform::MB_ICONSTOP, window_.LangText(113));
            return;
        }
        window_.SetOutputfn(chosen.front());
        lblADVANCE_Click();
    }
    if (window_.XPOption7(1)) {
        Command6();
    }
}

void PdfBuilds::lblADVANCE_Click() {
    if (running_) {
        return;
    }
    RunningScope running(*this);
    if (!CustomSizeAccepted()) {
        return;
    }
    statusBefore_ = window_.lblSTATUSCaption();
    const std::string target = window_.Outputfn();
    std::unique_ptr<BuildWriter> pdf;
    Steps steps;
    try {
        pdf = makeWriter_();
        window_.lblSTATUSSetCaption(kCreatingStatus);
        window_.SetMousePointer(kHourglass);
        DocumentInformation(*pdf);
        pdf->PDFFileName(target);
        pdf->PDFLoadAfm(window_.FontsFolder());
        window_.hde(*pdf);
        window_.lyt(*pdf);
        pdf->PDFFormatPage(0);
        pdf->PDFOrientation(Orientation());
        pdf->PDFSetUnit(0);
        window_.zom(*pdf);
        pdf->PDFUseOutlines(window_.XPCheck5() != 0);
        pdf->PDFView(false);
        pdf->PDFBeginDoc();
        SetUpProgressPanel();

        BuildPage page{window_, *pdf};
        const int16_t last = static_cast<int16_t>(window_.List1ListCount() - 1);
        while (page.i <= last) {
            steps.Run([&] {
                pdf->PDFSetFont(0, 15, 2);
                pdf->PDFSetBorder(1);
            });
            steps.Run([&] { page.currentFile = build::EntryPath(window_, page.i); });
            steps.SkipErrors();
            PageStart(page);
            Skip([&] { build::ComposePage(page); });
            Skip([&] { build::PlaceStampImage(page); });
            Skip([&] { build::AddPageBookmarks(page); });
            Skip([&] { build::AddPageNumberText(page); });
            ++page.pageCounter;
            Skip([&] { pdf->PDFEndPage(); });
            Skip([&] {
                if (page.i < window_.List1ListCount() - 1) {
                    pdf->PDFNewPage();
                }
            });
            ++page.i;
        }
        steps.RunDocumentStep([&] { pdf->PDFEndDoc(); });
    } catch (const std::exception& error) {
        pdf.reset();
        Fail(target, error.what());
        return;
    }
    pdf.reset();
    std::string failure = steps.TakeDocumentFailure();
    if (failure.empty() && !DocumentWritten(target)) {
        failure = "The file was not created.";
    }
    if (!failure.empty()) {
        Fail(target, failure);
        return;
    }
    Skip([&] { window_.lblSTATUSSetCaption(kCreatedStatus); });
    Skip([&] { window_.Picture3Hide(); });
    EndWithQuestion(target, 108);
    Skip([&] { window_.SetMousePointer(kDefaultPointer); });
    Skip([&] { window_.prvwClear(); });
}

void PdfBuilds::Command6() {
    if (running_) {
        return;
    }
    RunningScope running(*this);
    if (!CustomSizeAccepted()) {
        return;
    }
    statusBefore_ = window_.lblSTATUSCaption();
    std::string folder;
    std::string target;
    std::vector<std::string> failedGroups;
    std::string firstCause;
    bool anyWritten = false;
    Steps steps;
    try {
        const std::string stamp = build::TimeStamp(platform::services().clock->Now());
        folder = window_.GetSpecialFolderPath(kDocumentsFolder) + "/Velmarind Brevant/Projects/" +
                 build::SafeFolderName(window_.titl() + "_" + stamp);
        if (!fs::create_directory(folder)) {
            throw std::runtime_error("A folder of that name exists already.");
        }
        window_.lblSTATUSSetCaption(kCreatingStatus);
        window_.SetMousePointer(kHourglass);

        const int16_t last = static_cast<int16_t>(window_.List1ListCount() - 1);
        int16_t i = 0;
        while (i <= last) {
            const std::string group = window_.List1List(i);
            target = folder + "/" + fs::path(group).filename().string() + ".pdf";
            std::unique_ptr<BuildWriter> pdf = makeWriter_();
            steps.Run([&] {
                pdf->PDFSetFont(0, 15, 2);
                pdf->PDFSetBorder(1);
            });
            steps.RunDocumentStep([&] { pdf->PDFFileName(target); });
            steps.Run([&] { DocumentInformation(*pdf); });
            steps.Run([&] { pdf->PDFLoadAfm(window_.FontsFolder()); });
            steps.Run([&] {
                window_.lyt(*pdf);
                pdf->PDFFormatPage(0);
                pdf->PDFOrientation(Orientation());
                pdf->PDFSetUnit(0);
                window_.zom(*pdf);
                window_.hde(*pdf);
            });
            steps.Run([&] {
                pdf->PDFUseOutlines(window_.XPCheck5() != 0);
                pdf->PDFView(false);
            });
            steps.RunDocumentStep([&] { pdf->PDFBeginDoc(); });
            steps.Run([&] { SetUpProgressPanel(); });
            BuildPage page{window_, *pdf};
            page.i = i;
            steps.Run([&] { page.currentFile = build::EntryPath(window_, page.i); });
            steps.SkipErrors();
            PageStart(page);
            Skip([&] { build::ComposePage(page); });
            Skip([&] { build::PlaceStampImage(page); });
            Skip([&] { pdf->PDFEndPage(); });
            steps.RunDocumentStep([&] { pdf->PDFEndDoc(); });
            pdf.reset();
            std::string failure = steps.TakeDocumentFailure();
            if (failure.empty() && !DocumentWritten(target)) {
                failure = "The file was not created.";
            }
            if (failure.empty()) {
                anyWritten = true;
            } else {
                failedGroups.push_back(group);
                if (firstCause.empty()) {
                    firstCause = failure;
                }
            }
            i = page.i;
            ++i;
        }
    } catch (const std::exception& error) {
        Fail(target.empty() ? folder : target, error.what());
        return;
    }
    if (failedGroups.empty()) {
        Skip([&] { window_.lblSTATUSSetCaption(kCreatedStatus); });
        Skip([&] { window_.Picture3Hide(); });
    } else {
        std::string names;
        for (const std::string& group : failedGroups) {
            names += "\n" + group;
        }
        Fail(folder, "These page groups could not be written:" + names + "\n\n" + firstCause);
    }
    if (anyWritten) {
        EndWithQuestion(folder, 116);
    }
    Skip([&] { window_.SetMousePointer(kDefaultPointer); });
}
