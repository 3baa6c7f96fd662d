// The edits of the selected picture (flips, photo border, saving back) and
// the stamp choice of the Watermark page.
#include "app/frmTEST_p.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ImageTools.h"
#include "app/PictureThumbnail.h"
#include "app/build/BuildPage.h"
#include "controls/Slider.h"
#include "platform/kernel/safe_file_write.h"
#include "platform/pictures/picture_reader.h"
#include "platform/services/services.h"
#include "platform/ui/fitted_captions.h"

#include <optional>
#include <system_error>

namespace quillex {

namespace {

constexpr int kFirstBorderWidth = 50;
constexpr int kStampPositions = 9;

} // namespace

void frmTEST::Private::flip(bool horizontal) {
    if (list_->selectedCopy().empty() || !workReadable()) return;
    for (QImage* picture : {&work_, &unframed_}) {
        if (picture->isNull()) continue;
        if (horizontal) FlipHorizontal(*picture);
        else FlipVertical(*picture);
    }
    showWork();
    unsaved_.changed(list_->selectedCopy());
}

void frmTEST::Private::imageBorder() {
    if (list_->selectedCopy().empty() || !workReadable()) return;
    unframed_ = work_;
    DrawPhotoBorder(work_, kFirstBorderWidth);
    showWork();
    unsaved_.changed(list_->selectedCopy());
    controls_.widget("Picture2")->show();
    controls_.widget("Picture2")->raise();
}

void frmTEST::Private::borderWidthChanged() {
    // The picture as it was before its frame, flips kept, with a frame of the new width.
    const std::string& copy = list_->selectedCopy();
    if (copy.empty()) work_ = QImage();
    else if (!unframed_.isNull()) work_ = unframed_;
    else work_ = platform::ReadPicture(copy).convertToFormat(QImage::Format_RGB32);
    if (!copy.empty() && !workReadable()) {
        showWork();
        return;
    }
    DrawPhotoBorder(work_, text("Text3").toInt());
    showWork();
    unsaved_.changed(copy);
}

void frmTEST::Private::saveBack() {
    const std::string copy = list_->selectedCopy();
    if (copy.empty() || !workReadable()) return;
    // The edit goes beside the copy first, under a name no listed copy can
    // have; the copy is replaced only once the new JPEG is whole, so a failed
    // save leaves it as it was. The scratch file goes with `edited`.
    const ReplacementFile edited(copy);
    if (edited.ok() && work_.save(QString::fromStdString(edited.temporaryPath()), "BMP") &&
        convert(edited.temporaryPath(), copy))
        unsaved_.settled();
}

bool frmTEST::Private::settleEdits() {
    return unsaved_.settle(list_->selectedCopy(), [this] { saveBack(); });
}

// --- the stamp choice --------------------------------------------------------------------

void frmTEST::Private::wireImageTools() {
    connect(controls_.get<controls::Slider>("Slider1"), &controls::Slider::Change, this, [this](int32_t&, int32_t&) {
        setText("Text3", QString::number(controls_.get<controls::Slider>("Slider1")->Value()));
    });
    connect(controls_.get<QLineEdit>("Text3"), &QLineEdit::textChanged, this, [this] { borderWidthChanged(); });
    // toggled, not stateChanged: Qt leaves out the stateChanged of a change
    // made while the box's own mouse click is handled, and a stamp refused
    // or cancelled from that click turns the box off again.
    connect(controls_.get<QCheckBox>("Check1"), &QCheckBox::toggled, this, [this] { stampBoxChanged(); });
    connect(controls_.optionSet("Option1"), &QButtonGroup::idClicked, this,
            [this](int index) { stampPosition(index); });
}

void frmTEST::Private::stampBoxChanged() {
    auto* box = controls_.get<QCheckBox>("Check1");
    model_.stamp.on = box->isChecked();
    if (!box->isChecked()) {
        controls_.widget("a", 18)->setEnabled(false);
        QButtonGroup* grid = controls_.optionSet("Option1");
        grid->setExclusive(false);
        for (int i = 0; i < kStampPositions; ++i) grid->button(i)->setChecked(false);
        grid->setExclusive(true);
        return;
    }
    controls_.widget("a", 18)->setEnabled(true);
    loadStamp();
}

void frmTEST::Private::loadStamp() {
    auto* box = controls_.get<QCheckBox>("Check1");
    const std::vector<std::string> chosen = chooseFiles("JPG|*.jpg", false);
    // A refused stamp leaves the box off, as a cancelled choice does: the
    // page never claims a stamp that no page of the PDF will carry.
    if (chosen.empty() || chosen.front().empty() || !takeStamp(QString::fromStdString(chosen.front()))) {
        box->setChecked(false);
        return;
    }
    if (box->isChecked()) {
        controls_.optionSet("Option1")->button(0)->setChecked(true);
        model_.stamp.position = 0;
    }
}

bool frmTEST::Private::takeStamp(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QImage stamp(path);
    if (stamp.isNull()) {
        message("The stamp picture " + name + " could not be read.", platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    // Qt reads a picture by its content, whatever its name, and shows a JPEG
    // whose data are damaged; the writer embeds the file's own bytes, and
    // only a JPEG its probe accepts, so the stamp is held to that same test
    // when it is chosen, and its size is that of the frame the page holds.
    const std::optional<build::PixelSize> size = build::JpegPictureSize(path.toStdString());
    if (!size) {
        message("The stamp picture " + name + " is not a JPEG file that a PDF can hold.",
                platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    model_.stamp.path = path.toStdString();
    model_.stamp.size = *size;
    ShowPictureFitted(*controls_.get<QLabel>("avAlphaView2"), stamp);
    // A long path gives way in its middle: the stamp's file name stays readable.
    controls_.get<platform::FittedLabel>("wpath")->SetTextWithParts(path, {{0, path.size()}});
    return true;
}

void frmTEST::Private::stampPosition(int index) {
    controls_.get<QCheckBox>("Check1")->setChecked(true);
    model_.stamp.position = index;
}

} // namespace quillex
