// The main window as the PDF builds see it: the settings snapshot taken
// from the options model and the image list when a build starts, and the
// progress panel, status line and pointer a running build drives.
#include "app/frmTEST_p.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <optional>

#include "app/PictureThumbnail.h"
#include "app/UiText.h"
#include "app/WaitPointer.h"
#include "app/build/BuildProgress.h"
#include "app/build/PdfBuilds.h"
#include "platform/pictures/picture_reader.h"
#include "platform/services/services.h"

namespace quillex {

namespace {

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

} // namespace

class frmTEST::Private::BuildPanel : public build::BuildProgress {
public:
    explicit BuildPanel(Private& window) : window_(window), controls_(window.controls_) {}

    // A build runs inside the window's events: the busy state keeps the other
    // commands, drops and closing out of it, and a close asked meanwhile
    // happens once the build is over.
    void Running(bool running) override {
        if (running) window_.busy_ = true;
        else window_.endBusy();
    }
    void ShowPanel() override { window_.showProgressPanel(); }
    void HidePanel() override { controls_.widget("Picture3")->hide(); }
    void SetProgressMax(int max) override { controls_.get<QProgressBar>("ProgBarXP2")->setMaximum(max); }
    void SetProgressValue(int value) override { controls_.get<QProgressBar>("ProgBarXP2")->setValue(value); }
    void SetCount(const std::string& text) override { controls_.get<QLabel>("fls")->setText(FromStd(text)); }
    void SetNextName(const std::string& text) override { controls_.get<QLabel>("Label7")->setText(FromStd(text)); }
    // The panel's picture is small: the decoder scales while it reads, so a
    // large photo is not decoded in full once more a page just to be shrunk.
    void ShowPicture(const std::string& path) override {
        auto* view = controls_.get<QLabel>("avAlphaView1");
        // The picture the add panel showed of this copy costs no decoding at all.
        if (const QImage held = window_.panelPicture(path); !held.isNull()) {
            view->setPixmap(QPixmap::fromImage(held));
            return;
        }
        if (const QImage small = ScaledJpegPicture(path, view->size()); !small.isNull()) {
            view->setPixmap(QPixmap::fromImage(small));
            return;
        }
        const QImage picture = FittedPicture(platform::ReadPicture(path), view->size());
        if (picture.isNull()) view->clear();
        else view->setPixmap(QPixmap::fromImage(picture));
    }
    void ClearPicture() override { controls_.get<QLabel>("avAlphaView1")->clear(); }
    std::string Status() override { return controls_.get<QLabel>("lblSTATUS")->text().toStdString(); }
    void SetStatus(const std::string& text) override { controls_.get<QLabel>("lblSTATUS")->setText(FromStd(text)); }
    void SetWaitPointer(bool wait) override {
        if (!wait) waitPointer_.reset();
        else if (!waitPointer_) waitPointer_.emplace();
    }
    void ClearPreview() override { controls_.get<QLabel>("prvw")->clear(); }
    void Yield() override { QCoreApplication::processEvents(); }

private:
    Private& window_;
    WindowControls& controls_;
    std::optional<WaitPointer> waitPointer_;
};

void frmTEST::Private::showProgressPanel() {
    QWidget* panel = controls_.widget("Picture3");
    QWidget* area = panel->parentWidget();
    panel->move((area->width() - panel->width()) / 2, (area->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
}

build::BuildSettings frmTEST::Private::buildSettings() const {
    build::BuildSettings settings = model_.buildSettings();
    settings.entries = list_->entries();
    settings.workFolder = list_->listFolder();
    settings.documents = platform::services().environment->DocumentsFolder();
    settings.fontsFolder = (std::filesystem::path(programFolder_) / "Fonts").string();
    settings.uiText = [](int entry) { return uiText(entry).toStdString(); };
    return settings;
}

PdfBuilds& frmTEST::Private::builds() {
    if (!builds_) {
        buildPanel_ = std::make_unique<BuildPanel>(*this);
        builds_ = std::make_unique<PdfBuilds>(*buildPanel_);
    }
    return *builds_;
}

// The build command ("Start Build PDF", menu "Build PDF"): it refuses an
// empty list, asks where the single document goes, and hands the options as
// they are now to the build of the chosen output type.
void frmTEST::Private::build() {
    if (!settleEdits()) return;
    build::BuildSettings settings = buildSettings();
    auto& boxes = *platform::services().messageBoxes;
    if (settings.entries.empty()) {
        boxes.Show(settings.uiText(110), platform::MB_OK | platform::MB_ICONSTOP, settings.uiText(111));
        return;
    }
    if (!settings.pageGroups) {
        platform::FileDialogRequest request;
        request.save = true;
        request.title = "Save PDF File";
        request.filter = "PDF - Adobe PDF (*.pdf)|*.pdf";
        request.confirmOverwrite = true;
        request.defaultSuffix = "pdf";
        const std::vector<std::string> chosen = platform::services().fileDialogs->Choose(request);
        if (chosen.empty() || chosen.front().empty()) {
            boxes.Show(settings.uiText(112), platform::MB_OK | platform::MB_ICONSTOP, settings.uiText(113));
            return;
        }
        settings.outputfn = chosen.front();
    }
    builds().Start(settings);
}

} // namespace quillex
