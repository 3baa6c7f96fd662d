// The crop window's controls, placed in twips as the window was designed,
// and their captions from the main window's text table.
#include "editing/frmCropImage.h"

#include "app/MainWindowServices.h"
#include "app/TranslationRule.h"
#include "controls/Slider.h"
#include "controls/korbutton.h"
#include "editing/CropView.h"
#include "platform/colorref_colour.h"
#include "platform/kernel/program_folder.h"
#include "platform/ui/twips_geometry.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace {

using platform::PlaceInTwips;
using platform::TwipsToPixels;

// The frame's line width in pixels; the viewing area's inside is the frame less this on each side.
constexpr int kAreaBorder = 2;
constexpr int kAreaWidthTwips = 9375;
constexpr int kAreaHeightTwips = 5895;
constexpr int kButtonLook = 8;

// Takes a colour in &HBBGGRR order. autoFillBackground is needed for a child widget to paint its
// palette's Window colour.
void Fill(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::ColorRefToQColor(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A decoration picture of the program's Resource folder stretched over its place; none when missing.
void Decoration(QWidget* window, const std::string& folder, const char* file, int left, int top, int width,
                int height) {
    // The file name is matched ignoring case. A missing or unreadable file gives a null pixmap and
    // no label.
    const QPixmap picture(QString::fromStdString(platform::FindIgnoringCase(folder + "/Resource/" + file)));
    if (picture.isNull()) return;
    auto* label = new QLabel(window);
    label->setPixmap(picture);
    label->setScaledContents(true);
    PlaceInTwips(label, left, top, width, height);
}

// The zoom buttons' pictures: a magnifier with a minus or a plus, on a
// background the button leaves out.
constexpr QRgb kPictureMask = qRgb(255, 0, 255);

// 16 x 16 pixels: the lens and handle in a 2-pixel pen, then the minus bar in a 1-pixel pen, with
// a vertical bar across it for plus.
QImage MagnifierPicture(bool plus) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(kPictureMask);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawEllipse(QRect(1, 1, 9, 9));
    painter.drawLine(9, 9, 14, 14);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.drawLine(4, 6, 8, 6);
    if (plus) painter.drawLine(6, 4, 6, 8);
    return picture;
}

// A white-faced button in Tahoma 8.25, placed in twips; the font goes both to the widget and to
// the button's own setter.
controls::korbutton* Button(QWidget* parent, const char* name, const char* caption, const char* tag, int left, int top,
                            int width, int height) {
    auto* button = new controls::korbutton(parent);
    button->setObjectName(name);
    button->SetButtonStyle(kButtonLook);
    button->SetBackColor(0xFFFFFF);
    QFont font("Tahoma");
    font.setPointSizeF(8.25);
    button->setFont(font);
    button->SetFont(font);
    button->SetCaption(caption);
    // Only buttons with a tag get the Tag and caption properties, and Translate skips the others.
    if (*tag) {
        button->setProperty("Tag", tag);
        button->setProperty("caption", caption);
    }
    PlaceInTwips(button, left, top, width, height);
    return button;
}

void GivePicture(controls::korbutton* button, bool plus) {
    button->SetUseMaskColor(true);
    // The same value as kPictureMask: magenta reads alike in RGB and BGR order, so the picture's
    // background is left out.
    button->SetMaskColor(int32_t(0xFF00FF));
    button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kBitmap, MagnifierPicture(plus)});
}

} // namespace

// Static, so it can build viewport_ in the constructor's initializer list before any control
// exists. The first two sizes are the area in pixels less the border on both sides.
CropViewport frmCropImage::ViewingArea() {
    return CropViewport(TwipsToPixels(kAreaWidthTwips) - 2 * kAreaBorder,
                        TwipsToPixels(kAreaHeightTwips) - 2 * kAreaBorder, TwipsToPixels(kAreaWidthTwips),
                        TwipsToPixels(kAreaHeightTwips));
}

void frmCropImage::BuildControls(const std::string& programFolder) {
    setFixedSize(TwipsToPixels(16140), TwipsToPixels(9255));
    Fill(this, 0x00C0FFFF);

    Decoration(this, programFolder, "list_header_bar.png", -225, -15, 16545, 480);
    Decoration(this, programFolder, "bottom_bar.png", -60, 8775, 16545, 480);
    Decoration(this, programFolder, "bottom_bar.png", 10485, 6225, 5475, 480);

    auto* Label5 = new QLabel(this);
    Fill(Label5, 0x00EAEAEA);
    PlaceInTwips(Label5, 315, 915, 9840, 6960);

    auto* Picholder = new QFrame(this);
    Picholder->setObjectName("Picholder");
    Picholder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picholder->setLineWidth(kAreaBorder);
    Fill(Picholder, 0x0059585A);
    PlaceInTwips(Picholder, 345, 1095, kAreaWidthTwips, kAreaHeightTwips);
    areaInside_ = new QWidget(Picholder);
    // The inside widget sits within the frame's border and takes the viewport's inner size; pic_
    // is placed inside it.
    areaInside_->setGeometry(kAreaBorder, kAreaBorder, viewport_.AreaInnerWidth(), viewport_.AreaInnerHeight());
    // The view draws from the same picture, viewport and overlay the window holds, so changes to
    // them show on its next paint.
    pic_ = new CropView(picture_, viewport_, overlay_, areaInside_);
    pic_->setObjectName("pic");

    // The scroll bars lie against the right and the bottom of the viewing area.
    VScroll1_ = new QScrollBar(Qt::Vertical, this);
    VScroll1_->setObjectName("VScroll1");
    // The vertical bar is 255 twips wide at the frame's right and as tall as the frame; the
    // horizontal one lies along the frame's bottom.
    VScroll1_->setGeometry(Picholder->x() + Picholder->width(), Picholder->y(), TwipsToPixels(255),
                           Picholder->height());
    HScroll1_ = new QScrollBar(Qt::Horizontal, this);
    HScroll1_->setObjectName("HScroll1");
    HScroll1_->setGeometry(Picholder->x(), Picholder->y() + Picholder->height(), Picholder->width(),
                           TwipsToPixels(255));
    for (QScrollBar* bar : {HScroll1_, VScroll1_}) {
        bar->setSingleStep(1);
        bar->setPageStep(10);
        // With tracking off, valueChanged comes only when the thumb is released, not while it is
        // dragged.
        bar->setTracking(false);
    }

    auto* Picture2 = new QWidget(this);
    Fill(Picture2, 0x00E0E0E0);
    PlaceInTwips(Picture2, 60, 7335, 10020, 495);
    Command1_ = Button(Picture2, "Command1", "", "", 3765, 75, 405, 360);
    GivePicture(Command1_, false);
    Slider1_ = new controls::Slider(Picture2);
    Slider1_->setObjectName("Slider1");
    Slider1_->SetMax(300);
    Slider1_->SetValue(25);
    PlaceInTwips(Slider1_, 4305, 105, 4545, 285);
    Command2_ = Button(Picture2, "Command2", "", "", 9015, 75, 405, 360);
    GivePicture(Command2_, true);

    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    // The preview pixmap is stretched to the label's size.
    Image1_->setScaledContents(true);
    PlaceInTwips(Image1_, 10725, 2295, 4935, 3735);

    // cmdCrop's tag 155 is the same key Translate reads for the window title.
    cmdCrop_ = Button(this, "cmdCrop", "Crop", "155", 10620, 6270, 1965, 375);
    cmdClear_ = Button(this, "cmdClear", "Clear Selection", "156", 13845, 6270, 1965, 375);
    Command5_ = Button(this, "Command5", "Save", "28", 10560, 8835, 1680, 360);
    cmdReset_ = Button(this, "cmdReset", "Reset", "141", 12450, 8835, 1680, 360);
    korbutton1_ = Button(this, "korbutton1", "Cancel", "132", 14310, 8835, 1680, 360);
}

// The buttons' captions and font from the main window's text table.
void frmCropImage::Translate() {
    langfile::TextTable texts;
    // Every key from kFirstKey to kLastKey is copied from the main window's table before the rule
    // runs.
    for (int key = langfile::kFirstKey; key <= langfile::kLastKey; ++key) texts.Store(key, main_.LangTextEntry(key));
    ApplyTranslationRule(*this, texts, TranslationVariant::A);
    for (auto* button : findChildren<controls::korbutton*>()) {
        if (button->property("Tag").toString().isEmpty()) continue;
        // Each tagged button's Qt font and caption property go back through the button's own
        // setters, so it draws what the rule left in them.
        button->SetFont(button->font());
        button->SetCaption(button->property("caption").toString());
    }
    // An empty entry keeps the title set in the constructor.
    if (!texts[155].empty()) setWindowTitle(QString::fromStdString(texts[155]));
}
