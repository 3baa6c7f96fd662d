/*
 * Runs the two PDF builds. Single writes one document with a page for each composed group of list
 * entries; Groups writes a new time-stamped folder with one document per page. Both first refuse
 * bad settings. They then make a writer through makeWriter_, set its information and viewer
 * options, and run PageStart, ComposePage and PlaceStampImage for each page up to the last entry;
 * Single also adds bookmarks and page text. A Steps object lets a failure in the first page's
 * setup end the build through the catch, while later failures are skipped or, for document steps,
 * recorded. RunningScope keeps running_ true meanwhile, so a second Start does nothing.
 */
#include "app/build/PdfBuilds.h"

#include "app/build/BuildPage.h"
#include "app/build/BuildProgress.h"
#include "app/build/ComposePage.h"
#include "app/build/DecimalText.h"
#include "app/build/OptionToWriter.h"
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
using build::BuildSettings;
using build::Skip;
using build::Skipped;
using build::StepResult;

namespace {

// The status texts a build sets; Fail puts back the status saved in statusBefore_ instead.
constexpr const char* kCreatingStatus = "Creating PDF File, Please Wait ...";
constexpr const char* kCreatedStatus = "PDF Created Successfully.";
constexpr const char* kMissingPicturesStatus = "PDF Created, but these pictures could not be read:";
constexpr const char* kMissingPictures = "These pictures could not be read; their places in the PDF stay empty:";
constexpr const char* kCreator = "Velmarind Quillex 1.0";

// The list positions and the page counter are 16-bit whole numbers, as the
// list that feeds them: one entry more would wrap them.
constexpr size_t kMostEntries = 32767;

// A page side the writer can hold: it turns pages on whole 16-bit sizes, so a
// side must come to at least one point (0.01 inch) or the page has none.
bool PageSide(const std::optional<double>& points) { return points && *points >= 0.72 && *points <= 32767; }

void DocumentInformation(BuildWriter& pdf, const BuildSettings& settings) {
    pdf.PDFTitle(settings.title);
    pdf.PDFAuthor(settings.author);
    pdf.PDFCreator(kCreator);
    pdf.PDFSubject(settings.subject);
    pdf.PDFProducer(settings.producer);
    pdf.PDFKeywords(settings.keywords);
}

// The viewer's layout, magnification and hidden bars.
void ViewerOptions(BuildWriter& pdf, const BuildSettings& settings, bool hideFirst) {
    // The picture size is 0 by 0 here because only the viewer fields of the options are read.
    const quillex::WriterOptions options = quillex::WriterOptionsFor(settings, 0, 0);
    // Single hides the bars first (hideFirst true) and Groups last; in both, the format,
    // orientation and unit are set in between.
    if (hideFirst) {
        quillex::hde(pdf, options);
    }
    quillex::lyt(pdf, options);
    pdf.PDFFormatPage(0);
    pdf.PDFOrientation(settings.orientation);
    pdf.PDFSetUnit(0);
    quillex::zom(pdf, options);
    if (!hideFirst) {
        quillex::hde(pdf, options);
    }
}

// "name1, name2" for the status line, one a line for a message.
std::string NameList(const std::vector<std::string>& names, const std::string& separator) {
    std::string list;
    for (const std::string& name : names) {
        // The separator goes only between names, so one name gives just that name and an empty
        // list gives "".
        list += (list.empty() ? "" : separator) + name;
    }
    return list;
}

// A written document: the file exists and holds something.
bool DocumentWritten(const std::string& path) {
    std::error_code error;
    // The error_code overloads do not throw. A failed file_size returns the largest value, so the
    // final !error test is what rejects it.
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

void ShowCritical(const std::string& text) {
    platform::services().messageBoxes->Show(text, platform::MB_OK | platform::MB_ICONSTOP, platform::kProgramTitle);
}

} // namespace

// Marks the build as running for as long as it lives.
class PdfBuilds::RunningScope {
public:
    // Setting running_ here and clearing it in the destructor covers every exit of Single and
    // Groups, early returns and caught exceptions alike.
    explicit RunningScope(PdfBuilds& builds) : builds_(builds) {
        builds_.running_ = true;
        builds_.progress_.Running(true);
    }
    ~RunningScope() {
        builds_.running_ = false;
        builds_.progress_.Running(false);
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
        // Before SkipErrors a throwing step leaves Run and reaches the catch in Single or Groups,
        // which ends the build.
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
        // Only the first failure is kept until TakeDocumentFailure empties it, so each group in
        // Groups reports its own first cause.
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

// The default writer is made with the bookmark setting of the settings it serves, and picture
// sizes come from build::JpegPictureSize.
PdfBuilds::PdfBuilds(build::BuildProgress& progress)
    : PdfBuilds(
          progress, [](const BuildSettings& taken) { return MakePDFClassWriter(taken.addBookmark); },
          build::JpegPictureSize) {}

PdfBuilds::PdfBuilds(build::BuildProgress& progress, WriterFactory makeWriter, build::PictureSizer pictureSize)
    : progress_(progress), makeWriter_(std::move(makeWriter)), pictureSize_(std::move(pictureSize)) {}

bool PdfBuilds::ListAccepted(const BuildSettings& settings) {
    // At most 32767 entries, so the last index fits the int16_t that Single and Groups loop on. A
    // list of 40000 is refused, with both counts in the message.
    if (settings.entries.size() <= kMostEntries) {
        return true;
    }
    ShowCritical("A PDF can be built of at most " + std::to_string(kMostEntries) + " pictures; the list holds " +
                 std::to_string(settings.entries.size()) + ".");
    return false;
}

bool PdfBuilds::CustomSizeAccepted(const BuildSettings& settings) {
    // Only the custom size is checked: each side must lie from 0.72 to 32767 points. 455 inches
    // are 32760 points, while 456 would be 32832.
    if (settings.pageSizeIndex != build::kCustomSizePage ||
        (PageSide(settings.customWidth) && PageSide(settings.customHeight))) {
        return true;
    }
    // The boxes the user fills show inches; the points behind them stop at 32767.
    ShowCritical("The custom page size needs a width and a height in inches, each at least 0.01 and at most 455.");
    return false;
}

// What both builds refuse before anything starts, each with its message.
bool PdfBuilds::SettingsAccepted(const BuildSettings& settings) {
    return ListAccepted(settings) && CustomSizeAccepted(settings);
}

void PdfBuilds::SetUpProgressPanel(const BuildSettings& settings) {
    progress_.ShowPanel();
    progress_.SetProgressValue(0);
    progress_.SetProgressMax(static_cast<int>(settings.entries.size()));
    progress_.ClearPicture();
    progress_.SetCount("");
    progress_.SetNextName("");
}

// Reads the page's first picture, lets the window run its events, and sizes
// the page. A page whose picture size is unknown keeps the previous page's
// size when the size comes from the picture; a size that could not be set
// is not turned either.
void PdfBuilds::PageStart(BuildPage& page) {
    build::LoadEntry(page);
    Skip([&] { progress_.Yield(); });
    const bool sizeFromPicture = page.settings.pageSizeIndex == build::kPictureSizePage;
    // With the picture-size option and an unread picture, psize is not called, so the writer's
    // current size stands.
    if (sizeFromPicture && !page.pictureKnown) {
        return;
    }
    // The orientation follows only a size that was set; a failed psize, such as one with a missing
    // custom side, leaves both untouched.
    if (!Skipped([&] {
             quillex::psize(
                 page.pdf, quillex::WriterOptionsFor(page.settings, page.picture.widthTwips, page.picture.heightTwips));
         }).failed) {
        Skip([&] { page.pdf.PDFOrientation(page.settings.orientation); });
    }
}

void PdfBuilds::Fail(const std::string& path, const std::string& cause) {
    // Each clean-up step is skipped on failure, so the message below is still shown.
    Skip([&] { progress_.HidePanel(); });
    Skip([&] { progress_.SetStatus(statusBefore_); });
    Skip([&] { progress_.SetWaitPointer(false); });
    ShowCritical("The PDF file could not be written.\n\n" + path + "\n\n" + cause);
}

// The offer to open the result; it names first the pictures that could not
// be read, whose places stay empty.
void PdfBuilds::EndWithQuestion(const BuildSettings& settings, const std::string& path, int endText,
                                const std::vector<std::string>& missing) {
    Skip([&] {
        std::string text = settings.uiText(107) + " " + path + " " + settings.uiText(endText);
        int style = platform::MB_YESNO | platform::MB_ICONINFORMATION;
        // Unread pictures are listed above the question, and the icon changes from information to
        // exclamation.
        if (!missing.empty()) {
            text = std::string(kMissingPictures) + "\n" + NameList(missing, "\n") + "\n\n" + text;
            style = platform::MB_YESNO | platform::MB_ICONEXCLAMATION;
        }
        // Yes passes the written path to OpenWithDesktop: the document in Single, the folder in
        // Groups.
        if (platform::services().messageBoxes->Show(text, style, platform::kProgramTitle) == platform::IDYES) {
            platform::OpenWithDesktop(path);
        }
    });
}

// The status line at the end of a build that wrote its documents.
void PdfBuilds::ShowCreated(const std::vector<std::string>& missing) {
    Skip([&] {
        progress_.SetStatus(missing.empty() ? kCreatedStatus
                                            : std::string(kMissingPicturesStatus) + " " + NameList(missing, ", "));
    });
    Skip([&] { progress_.HidePanel(); });
}

void PdfBuilds::Start(const BuildSettings& settings) {
    // Both entry points take the settings by value and do nothing while a build is running.
    if (settings.pageGroups) Command6(settings);
    else lblADVANCE_Click(settings);
}

void PdfBuilds::lblADVANCE_Click(BuildSettings settings) {
    if (!running_) Single(settings);
}

void PdfBuilds::Command6(BuildSettings settings) {
    if (!running_) Groups(settings);
}

void PdfBuilds::Single(const BuildSettings& settings) {
    RunningScope running(*this);
    if (!SettingsAccepted(settings)) {
        return;
    }
    statusBefore_ = progress_.Status();
    const std::string& target = settings.outputfn;
    // An empty list gives last = -1, so no page is written and the document is ended at once.
    const int16_t last = static_cast<int16_t>(static_cast<int>(settings.entries.size()) - 1);
    build::PagePicture picture;
    std::unique_ptr<BuildWriter> pdf;
    std::unique_ptr<BuildPage> page;
    Steps steps;
    try {
        pdf = makeWriter_(settings);
        progress_.SetStatus(kCreatingStatus);
        progress_.SetWaitPointer(true);
        DocumentInformation(*pdf, settings);
        pdf->PDFFileName(target);
        pdf->PDFLoadAfm(settings.fontsFolder);
        ViewerOptions(*pdf, settings, true);
        pdf->PDFUseOutlines(settings.showBookmarkPane);
        pdf->PDFView(false);
        pdf->PDFBeginDoc();
        SetUpProgressPanel(settings);

        // The page is made once and carries i, pageCounter and missing through the loop; picture
        // is handed to it by reference.
        page = std::make_unique<BuildPage>(settings, progress_, *pdf, pictureSize_, picture);
        while (page->i <= last) {
            // On the first pass these two steps run before SkipErrors, so their failure ends the
            // build through the catch; on later passes skipping is already on.
            steps.Run([&] {
                pdf->PDFSetFont(0, 15, 2);
                pdf->PDFSetBorder(1);
            });
            steps.Run([&] { page->currentFile = build::EntryPath(settings, page->i); });
            steps.SkipErrors();
            PageStart(*page);
            // ComposePage leaves page->i at the page's last slot, and the ++page->i below moves to
            // the next page's first entry. A four-image page at entries 0 to 3 ends with i = 3,
            // and the next page starts at 4.
            Skip([&] { build::ComposePage(*page); });
            Skip([&] { build::PlaceStampImage(*page); });
            Skip([&] { build::AddPageBookmarks(*page); });
            Skip([&] { build::AddPageNumberText(*page); });
            // Counted after the bookmarks and page text, so both show the counter the page started
            // with.
            ++page->pageCounter;
            Skip([&] { pdf->PDFEndPage(); });
            Skip([&] {
                // No new page after the last, so the document does not end on an empty page.
                if (page->i < last) {
                    pdf->PDFNewPage();
                }
            });
            ++page->i;
        }
        steps.RunDocumentStep([&] { pdf->PDFEndDoc(); });
    } catch (const std::exception& error) {
        pdf.reset();
        Fail(target, error.what());
        return;
    }
    // The writer is destroyed before the file is checked on disk. A recorded PDFEndDoc failure
    // takes the place of the size check.
    pdf.reset();
    std::string failure = steps.TakeDocumentFailure();
    if (failure.empty() && !DocumentWritten(target)) {
        failure = "The file was not created.";
    }
    if (!failure.empty()) {
        Fail(target, failure);
        return;
    }
    ShowCreated(page->missing);
    EndWithQuestion(settings, target, 108, page->missing);
    Skip([&] { progress_.SetWaitPointer(false); });
    Skip([&] { progress_.ClearPreview(); });
}

void PdfBuilds::Groups(const BuildSettings& settings) {
    RunningScope running(*this);
    if (!SettingsAccepted(settings)) {
        return;
    }
    statusBefore_ = progress_.Status();
    std::string folder;
    std::string target;
    std::vector<std::string> failedGroups;
    std::vector<std::string> missing;
    std::string firstCause;
    bool anyWritten = false;
    build::PagePicture picture;
    Steps steps;
    try {
        // The folder name joins the title and the local time stamp, made into one path component
        // by SafeFolderName.
        const std::string stamp = build::TimeStamp(platform::services().clock->Now());
        folder =
            settings.documents + "/Velmarind Brevant/Projects/" + build::SafeFolderName(settings.title + "_" + stamp);
        // create_directory returns false for an existing folder and throws on other errors. Both
        // reach the catch, where target is still empty, so Fail names the folder.
        if (!fs::create_directory(folder)) {
            throw std::runtime_error("A folder of that name exists already.");
        }
        progress_.SetStatus(kCreatingStatus);
        progress_.SetWaitPointer(true);

        const int16_t last = static_cast<int16_t>(static_cast<int>(settings.entries.size()) - 1);
        int16_t i = 0;
        while (i <= last) {
            const std::string group = build::EntryName(settings, i);
            // Only the entry name's last component is used, with ".pdf" appended: an entry named
            // "a/b.jpg" gives "b.jpg.pdf" in the folder.
            target = folder + "/" + fs::path(group).filename().string() + ".pdf";
            // Each group gets a new writer, but steps is shared. Once the first group has called
            // SkipErrors, skipping stays on, so later groups' failures are only skipped or
            // recorded.
            std::unique_ptr<BuildWriter> pdf = makeWriter_(settings);
            steps.Run([&] {
                pdf->PDFSetFont(0, 15, 2);
                pdf->PDFSetBorder(1);
            });
            // The file name, begin and end are document steps: once skipping is on, their first
            // failure marks this group as failed instead of stopping the build.
            steps.RunDocumentStep([&] { pdf->PDFFileName(target); });
            steps.Run([&] { DocumentInformation(*pdf, settings); });
            steps.Run([&] { pdf->PDFLoadAfm(settings.fontsFolder); });
            steps.Run([&] { ViewerOptions(*pdf, settings, false); });
            steps.Run([&] {
                pdf->PDFUseOutlines(settings.showBookmarkPane);
                pdf->PDFView(false);
            });
            steps.RunDocumentStep([&] { pdf->PDFBeginDoc(); });
            steps.Run([&] { SetUpProgressPanel(settings); });
            // Each group has its own BuildPage starting at i, but all of them share picture.
            BuildPage page(settings, progress_, *pdf, pictureSize_, picture);
            page.i = i;
            steps.Run([&] { page.currentFile = build::EntryPath(settings, page.i); });
            steps.SkipErrors();
            PageStart(page);
            Skip([&] { build::ComposePage(page); });
            Skip([&] { build::PlaceStampImage(page); });
            Skip([&] { pdf->PDFEndPage(); });
            steps.RunDocumentStep([&] { pdf->PDFEndDoc(); });
            pdf.reset();
            // Unread pictures are gathered over all groups for the final status and question.
            missing.insert(missing.end(), page.missing.begin(), page.missing.end());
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
            // ComposePage left page.i at the group's last slot, so the next group starts right
            // after it.
            i = page.i;
            ++i;
        }
    } catch (const std::exception& error) {
        Fail(target.empty() ? folder : target, error.what());
        return;
    }
    // Any failed group ends the build with a Fail listing those groups and the first cause. If
    // some group was written, the offer to open the folder still follows.
    if (failedGroups.empty()) {
        ShowCreated(missing);
    } else {
        Fail(folder, "These page groups could not be written:\n" + NameList(failedGroups, "\n") + "\n\n" + firstCause);
    }
    if (anyWritten) {
        EndWithQuestion(settings, folder, 116, missing);
    }
    Skip([&] { progress_.SetWaitPointer(false); });
}
