// The main window as the PDF builds see it: the option controls read at the
// moment a build asks, the list of work copies, the off-screen picture that
// sizes each page, and the progress panel, status line and pointer.
#include "app/frmTEST.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>

#include "app/UiText.h"
#include "app/build/PdfBuilds.h"
#include "platform/services/services.h"

namespace quillex {

namespace {

constexpr int kHourglass = 11;
constexpr int32_t kDocumentsFolder = 5;

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

} // namespace

PdfBuilds& frmTEST::builds() {
    if (!builds_) builds_ = std::make_unique<PdfBuilds>(*this);
    return *builds_;
}

void frmTEST::build() {
    if (settleEdits()) builds().StartBuildPdf();
}

bool frmTEST::XPOption7(int index) {
    auto* button = qobject_cast<QAbstractButton*>(controls_.widget("XPOption7", index));
    return button && button->isChecked();
}

std::string frmTEST::Outputfn() { return controls_.get<QLabel>("Outputfn")->text().toStdString(); }
void frmTEST::SetOutputfn(const std::string& path) { controls_.get<QLabel>("Outputfn")->setText(FromStd(path)); }
std::string frmTEST::titl() { return text("titl").toStdString(); }
std::string frmTEST::XPText5() { return text("XPText5").toStdString(); }
std::string frmTEST::XPText4() { return text("XPText4").toStdString(); }
std::string frmTEST::XPText7() { return text("XPText7").toStdString(); }
std::string frmTEST::XPText6() { return text("XPText6").toStdString(); }
std::string frmTEST::ori() { return text("ori").toStdString(); }
int frmTEST::XPCheck5() { return checked("XPCheck5"); }
int16_t frmTEST::Combo1ListIndex() { return int16_t(controls_.get<QComboBox>("Combo1")->currentIndex()); }
std::string frmTEST::wd() { return text("wd").toStdString(); }
std::string frmTEST::hd() { return text("hd").toStdString(); }
std::string frmTEST::imgn() { return text("imgn").toStdString(); }
std::string frmTEST::postxt() { return text("postxt").toStdString(); }
std::string frmTEST::XPText11() { return text("XPText11").toStdString(); }
int frmTEST::Check1() { return checked("Check1"); }
std::string frmTEST::l() { return controls_.get<QLabel>("l")->text().toStdString(); }
std::string frmTEST::wpath() { return controls_.get<QLabel>("wpath")->text().toStdString(); }
float frmTEST::waterWidth() { return float(controls_.get<QLabel>("water")->pixmap().width()) * kTwipsPerPixel; }
float frmTEST::waterHeight() { return float(controls_.get<QLabel>("water")->pixmap().height()) * kTwipsPerPixel; }
std::string frmTEST::XPText12() { return text("XPText12").toStdString(); }
int frmTEST::XPCheck1() { return checked("XPCheck1"); }
std::string frmTEST::book() { return text("book").toStdString(); }
std::string frmTEST::XPText1() { return text("XPText1").toStdString(); }
int frmTEST::XPCheck2() { return checked("XPCheck2"); }
std::string frmTEST::pge() { return text("pge").toStdString(); }
std::string frmTEST::XPText2() { return text("XPText2").toStdString(); }

int frmTEST::checked(const QString& box) const {
    auto* button = qobject_cast<QAbstractButton*>(controls_.widget(box));
    return button && button->isChecked() ? 1 : 0;
}

int16_t frmTEST::List1ListCount() { return int16_t(list_->entries().size()); }

std::string frmTEST::List1List(int n) {
    const auto& entries = list_->entries();
    return n >= 0 && size_t(n) < entries.size() ? entries[size_t(n)] : std::string();
}

std::string frmTEST::List1ToolTipText() { return list_->listFolder(); }

// Only the picture's size is needed: the writer embeds the file itself, so
// the header is read instead of decoding a large photo once more a page.
bool frmTEST::Image1Load(const std::string& path) {
    QImageReader reader(FromStd(path));
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.isEmpty()) return false;
    Image1SetSize(float(size.width()) * kTwipsPerPixel, float(size.height()) * kTwipsPerPixel);
    return true;
}

void frmTEST::Image1SetSize(float widthTwips, float heightTwips) {
    image1Width_ = widthTwips;
    image1Height_ = heightTwips;
}

void frmTEST::Picture3ShowCentred() {
    QWidget* panel = controls_.widget("Picture3");
    QWidget* area = panel->parentWidget();
    panel->move((area->width() - panel->width()) / 2, (area->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
}

void frmTEST::Picture3Hide() { controls_.widget("Picture3")->hide(); }
void frmTEST::ProgBarXP2SetMax(int max) { controls_.get<QProgressBar>("ProgBarXP2")->setMaximum(max); }
void frmTEST::ProgBarXP2SetValue(int value) { controls_.get<QProgressBar>("ProgBarXP2")->setValue(value); }
void frmTEST::flsSetCaption(const std::string& text) { controls_.get<QLabel>("fls")->setText(FromStd(text)); }
void frmTEST::Label7SetCaption(const std::string& text) { controls_.get<QLabel>("Label7")->setText(FromStd(text)); }

// The panel's picture is small: the decoder scales while it reads, so a
// large photo is not decoded in full once more a page just to be shrunk.
void frmTEST::avAlphaView1LoadFile(const std::string& path) {
    auto* view = controls_.get<QLabel>("avAlphaView1");
    QImageReader reader(FromStd(path));
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) reader.setScaledSize(full.scaled(view->size(), Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull()) view->clear();
    else view->setPixmap(QPixmap::fromImage(picture.scaled(view->size(), Qt::KeepAspectRatio)));
}

void frmTEST::avAlphaView1Clear() { controls_.get<QLabel>("avAlphaView1")->clear(); }
std::string frmTEST::lblSTATUSCaption() { return controls_.get<QLabel>("lblSTATUS")->text().toStdString(); }
void frmTEST::lblSTATUSSetCaption(const std::string& text) {
    controls_.get<QLabel>("lblSTATUS")->setText(FromStd(text));
}

void frmTEST::SetMousePointer(int pointer) {
    const bool hourglass = pointer == kHourglass;
    if (hourglass == waitCursor_) return;
    waitCursor_ = hourglass;
    if (hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void frmTEST::prvwClear() { controls_.get<QLabel>("prvw")->clear(); }
void frmTEST::DoEvents() { QCoreApplication::processEvents(); }

// A build runs inside the window's events: the busy state keeps the other
// commands, drops and closing out of it, and a close asked meanwhile
// happens once the build is over.
void frmTEST::BuildRunning(bool running) {
    busy_ = running;
    if (!running && closeAfterBuild_) {
        closeAfterBuild_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void frmTEST::psize(BuildWriter& pdf) { MainWindowServices::psize(pdf); }
void frmTEST::hde(BuildWriter& pdf) { MainWindowServices::hde(pdf); }
void frmTEST::lyt(BuildWriter& pdf) { MainWindowServices::lyt(pdf); }
void frmTEST::zom(BuildWriter& pdf) { MainWindowServices::zom(pdf); }
void frmTEST::StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) {
    MainWindowServices::StampPageText(pdf, n, text);
}

std::string frmTEST::LangText(int entry) { return uiText(entry).toStdString(); }

std::string frmTEST::GetSpecialFolderPath(int32_t folder) {
    if (folder != kDocumentsFolder) return {};
    return platform::services().environment->DocumentsFolder();
}

std::string frmTEST::FontsFolder() { return (std::filesystem::path(programFolder_) / "Fonts").string(); }

} // namespace quillex
