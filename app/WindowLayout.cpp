#include "app/WindowLayout.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/HostedControls.h"
#include "platform/kernel/program_folder.h"

namespace quillex {

int pixelsFromTwips(int twips) { return static_cast<int>(std::nearbyint(twips / static_cast<double>(kTwipsPerPixel))); }

QString controlKey(const QString& name, int index) {
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

void showLineBreaks(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text().contains('\r')) label->setText(label->text().replace("\r\n", "\n").replace('\r', '\n'));
}

namespace {

QColor colorFromDesign(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QWidget* createWidget(const ControlSpec& spec, QWidget* parent) {
    const QString caption = QString::fromUtf8(spec.caption);
    switch (spec.kind) {
    case ControlKind::PictureBox: {
        auto* box = new QFrame(parent);
        if (spec.flags & kBorder) box->setFrameStyle(QFrame::Box | QFrame::Plain);
        return box;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setWordWrap(spec.flags & kWordWrap);
        Qt::Alignment align = Qt::AlignLeft;
        if (spec.flags & kAlignRight) align = Qt::AlignRight;
        if (spec.flags & kAlignCenter) align = Qt::AlignHCenter;
        label->setAlignment(align | Qt::AlignTop);
        if (spec.flags & kBorder) label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    case ControlKind::Image: {
        auto* image = new QLabel(parent);
        image->setScaledContents(true);
        if (spec.flags & kBorder) image->setFrameStyle(QFrame::Box | QFrame::Plain);
        return image;
    }
    case ControlKind::TextBox: {
        auto* text = new QLineEdit(caption, parent);
        text->setReadOnly(spec.flags & kReadOnly);
        return text;
    }
    case ControlKind::MultiLineText: return new QPlainTextEdit(caption, parent);
    case ControlKind::CheckBox: return new QCheckBox(caption, parent);
    case ControlKind::OptionButton: return new QRadioButton(caption, parent);
    case ControlKind::Frame: return new QGroupBox(caption, parent);
    case ControlKind::DropDownCombo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        return combo;
    }
    case ControlKind::DropDownList: return new QComboBox(parent);
    case ControlKind::ListView: {
        auto* view = new QTreeWidget(parent);
        view->setColumnCount(2);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        return view;
    }
    case ControlKind::ListBox: return new QListWidget(parent);
    case ControlKind::PictureButton: {
        auto* button = new PictureButton(parent);
        button->SetCaption(caption);
        return button;
    }
    case ControlKind::Button: {
        // The look, colours and font of every hosted button of these windows.
        auto* button = new KorButton(parent);
        button->SetButtonStyle(3);
        button->SetUseMaskColor(true);
        button->SetCaption(caption);
        return button;
    }
    case ControlKind::Slider: {
        auto* slider = new Slider(parent);
        slider->SetValue(caption.toInt());
        return slider;
    }
    case ControlKind::Line: {
        auto* line = new QFrame(parent);
        line->setFrameStyle((spec.width < spec.height ? QFrame::VLine : QFrame::HLine) | QFrame::Sunken);
        return line;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    }
    return new QWidget(parent);
}

void applyLook(const ControlSpec& spec, QWidget* widget) {
    QFont font = widget->font();
    if (*spec.fontFace) font.setFamily(QString::fromUtf8(spec.fontFace));
    if (spec.fontPoints > 0) font.setPointSizeF(spec.fontPoints);
    if (spec.flags & kBold) font.setBold(true);
    if (spec.flags & kItalic) font.setItalic(true);
    widget->setFont(font);
    if (auto* button = qobject_cast<PictureButton*>(widget)) {
        button->SetCaptionFont(font);
        if (spec.foreColor != kNoColor) button->SetCaptionColor(colorFromDesign(spec.foreColor));
    }
    if (auto* button = qobject_cast<KorButton*>(widget)) {
        button->SetFont(font);
        if (spec.backColor != kNoColor) button->SetBackColor(static_cast<int32_t>(spec.backColor));
    }

    QPalette palette = widget->palette();
    if (spec.foreColor != kNoColor) {
        palette.setColor(QPalette::WindowText, colorFromDesign(spec.foreColor));
        palette.setColor(QPalette::ButtonText, colorFromDesign(spec.foreColor));
    }
    if (spec.backColor != kNoColor && !(spec.flags & kTransparent) && spec.kind != ControlKind::Button) {
        palette.setColor(QPalette::Window, colorFromDesign(spec.backColor));
        palette.setColor(QPalette::Button, colorFromDesign(spec.backColor));
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);

    if (*spec.toolTip) widget->setToolTip(QString::fromUtf8(spec.toolTip));
    if (spec.flags & kAutoSize) {
        widget->move(pixelsFromTwips(spec.left), pixelsFromTwips(spec.top));
        widget->adjustSize();
    } else {
        widget->setGeometry(pixelsFromTwips(spec.left), pixelsFromTwips(spec.top), pixelsFromTwips(spec.width),
                            pixelsFromTwips(spec.height));
    }
    if (spec.flags & kDisabled) widget->setEnabled(false);
    widget->setVisible(!(spec.flags & kHidden));
}

} // namespace

void WindowControls::build(QWidget* surface, const WindowSpec& window, const std::vector<ControlSpec>& specs,
                           const std::string& programFolder) {
    QFont font(QString::fromUtf8(window.fontFace));
    font.setPointSizeF(window.fontPoints);
    surface->setFont(font);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, colorFromDesign(window.backColor));
    surface->setPalette(palette);
    surface->setAutoFillBackground(true);
    surface->setFixedSize(pixelsFromTwips(window.width), pixelsFromTwips(window.height));

    controls_.reserve(specs.size());
    for (const ControlSpec& spec : specs) {
        QWidget* parent = *spec.container ? widget(QString::fromUtf8(spec.container)) : surface;
        if (!parent) parent = surface;
        QWidget* w = createWidget(spec, parent);
        const QString name = QString::fromUtf8(spec.name);
        w->setObjectName(controlKey(name, spec.index));
        if (*spec.tag) w->setProperty("Tag", QString::fromUtf8(spec.tag));
        applyLook(spec, w);
        if (spec.kind == ControlKind::Image && *spec.picture) {
            const std::string file = platform::FindIgnoringCase(programFolder + "/Resource/" + spec.picture);
            static_cast<QLabel*>(w)->setPixmap(QPixmap(QString::fromStdString(file)));
        }
        if (spec.kind == ControlKind::OptionButton && spec.index >= 0) {
            QButtonGroup*& set = optionSets_[name];
            if (!set) set = new QButtonGroup(surface);
            set->addButton(static_cast<QRadioButton*>(w), spec.index);
        }
        byKey_[controlKey(name, spec.index)] = controls_.size();
        controls_.push_back({&spec, w});
    }
}

QWidget* WindowControls::widget(const QString& name, int index) const {
    auto found = byKey_.find(controlKey(name, index));
    return found == byKey_.end() ? nullptr : controls_[found->second].widget;
}

Control* WindowControls::find(const QString& name, int index) {
    auto found = byKey_.find(controlKey(name, index));
    return found == byKey_.end() ? nullptr : &controls_[found->second];
}

QButtonGroup* WindowControls::optionSet(const QString& name) const {
    auto found = optionSets_.find(name);
    return found == optionSets_.end() ? nullptr : found->second;
}

} // namespace quillex
