/*
 * Builds a fixed-size window from a table of control rows and finds its controls again by name.
 * build sizes and colours the surface. For each row it then makes the widget under its container,
 * names it with controlKey, sets its Tag, applies the row's font, colours and twips geometry,
 * loads an Image row's picture and joins an indexed option button to the set of its name. byKey_
 * maps each key to a position in controls_, which widget, find and optionSet read; widget and
 * optionSet throw ControlLookupError where find returns null.
 */
#include "app/WindowLayout.h"

#include <QButtonGroup>
#include <QComboBox>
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
#include "platform/colorref_colour.h"
#include "platform/kernel/program_folder.h"
#include "platform/ui/fitted_captions.h"
#include "platform/ui/twips_geometry.h"

namespace quillex {

// A row of a control array gets its index in the key: ("Option", 2) gives "Option(2)", while index
// -1 gives the plain name.
QString controlKey(const QString& name, int index) {
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

void showLineBreaks(QWidget& window) {
    // Carriage returns from the table become line feeds; "\r\n" is replaced first so it becomes
    // one break, not two.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text().contains('\r')) label->setText(label->text().replace("\r\n", "\n").replace('\r', '\n'));
}

namespace {

QWidget* createWidget(const ControlRow& row, QWidget* parent) {
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case ControlKind::PictureBox: {
        auto* box = new QFrame(parent);
        if (row.flags & kBorder) box->setFrameStyle(QFrame::Box | QFrame::Plain);
        return box;
    }
    case ControlKind::Label: {
        auto* label = new platform::FittedLabel(caption, parent);
        label->setWordWrap(row.flags & kWordWrap);
        Qt::Alignment align = Qt::AlignLeft;
        if (row.flags & kAlignRight) align = Qt::AlignRight;
        // Centre is tested after right, so a row with both flags is centred; the text always sits
        // at the top.
        if (row.flags & kAlignCenter) align = Qt::AlignHCenter;
        label->setAlignment(align | Qt::AlignTop);
        if (row.flags & kBorder) label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    case ControlKind::Image: {
        auto* image = new QLabel(parent);
        image->setScaledContents(true);
        if (row.flags & kBorder) image->setFrameStyle(QFrame::Box | QFrame::Plain);
        return image;
    }
    case ControlKind::TextBox: {
        auto* text = new QLineEdit(caption, parent);
        text->setReadOnly(row.flags & kReadOnly);
        return text;
    }
    case ControlKind::MultiLineText: return new QPlainTextEdit(caption, parent);
    case ControlKind::CheckBox: return new platform::FittedCheckBox(caption, parent);
    case ControlKind::OptionButton: return new platform::FittedRadioButton(caption, parent);
    case ControlKind::Frame: return new platform::FittedGroupBox(caption, parent);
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
        // A line taller than wide is drawn vertical, any other line horizontal.
        line->setFrameStyle((row.width < row.height ? QFrame::VLine : QFrame::HLine) | QFrame::Sunken);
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

void applyLook(const ControlRow& row, QWidget* widget) {
    QFont font = widget->font();
    if (*row.fontFace) font.setFamily(QString::fromUtf8(row.fontFace));
    if (row.fontPoints > 0) font.setPointSizeF(row.fontPoints);
    if (row.flags & kBold) font.setBold(true);
    if (row.flags & kItalic) font.setItalic(true);
    widget->setFont(font);
    // The hosted buttons take the font and colours through their own setters as well as through
    // the palette.
    if (auto* button = qobject_cast<PictureButton*>(widget)) {
        button->SetCaptionFont(font);
        if (row.foreColor != kNoColor) button->SetCaptionColor(platform::ColorRefToQColor(row.foreColor));
    }
    if (auto* button = qobject_cast<KorButton*>(widget)) {
        button->SetFont(font);
        if (row.backColor != kNoColor) button->SetBackColor(static_cast<int32_t>(row.backColor));
    }

    QPalette palette = widget->palette();
    if (row.foreColor != kNoColor) {
        palette.setColor(QPalette::WindowText, platform::ColorRefToQColor(row.foreColor));
        palette.setColor(QPalette::ButtonText, platform::ColorRefToQColor(row.foreColor));
    }
    // Buttons take the back colour only through SetBackColor above, and a transparent row keeps
    // its parent's background; auto-fill is turned on only when a colour is set.
    if (row.backColor != kNoColor && !(row.flags & kTransparent) && row.kind != ControlKind::Button) {
        palette.setColor(QPalette::Window, platform::ColorRefToQColor(row.backColor));
        palette.setColor(QPalette::Button, platform::ColorRefToQColor(row.backColor));
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);

    if (*row.toolTip) widget->setToolTip(QString::fromUtf8(row.toolTip));
    // An auto-sized control is moved to its twips position and then sized to its content, so the
    // row's width and height are not used.
    if (row.flags & kAutoSize) {
        widget->move(platform::TwipsToPixels(row.left), platform::TwipsToPixels(row.top));
        widget->adjustSize();
    } else {
        platform::PlaceInTwips(widget, row.left, row.top, row.width, row.height);
    }
    if (row.flags & kDisabled) widget->setEnabled(false);
    widget->setVisible(!(row.flags & kHidden));
}

} // namespace

void WindowControls::build(QWidget* surface, const WindowLook& window, const std::vector<ControlRow>& rows,
                           const std::string& programFolder) {
    QFont font(QString::fromUtf8(window.fontFace));
    font.setPointSizeF(window.fontPoints);
    surface->setFont(font);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, platform::ColorRefToQColor(window.backColor));
    surface->setPalette(palette);
    surface->setAutoFillBackground(true);
    surface->setFixedSize(platform::TwipsToPixels(window.width), platform::TwipsToPixels(window.height));

    controls_.reserve(rows.size());
    for (const ControlRow& row : rows) {
        // A container is looked up with widget, which throws when the name is not yet built, so a
        // container's row must come before the rows placed in it.
        QWidget* parent = *row.container ? widget(QString::fromUtf8(row.container)) : surface;
        if (!parent) parent = surface;
        QWidget* w = createWidget(row, parent);
        const QString name = QString::fromUtf8(row.name);
        w->setObjectName(controlKey(name, row.index));
        if (*row.tag) w->setProperty("Tag", QString::fromUtf8(row.tag));
        applyLook(row, w);
        // The picture file is found under the program folder's Resource folder with any case of
        // its name.
        if (row.kind == ControlKind::Image && *row.picture) {
            const std::string file = platform::FindIgnoringCase(programFolder + "/Resource/" + row.picture);
            static_cast<QLabel*>(w)->setPixmap(QPixmap(QString::fromStdString(file)));
        }
        if (row.kind == ControlKind::OptionButton && row.index >= 0) {
            // Option buttons are grouped by name alone, each with its index as the id; the group
            // belongs to the surface, which deletes it.
            QButtonGroup*& set = optionSets_[name];
            if (!set) set = new QButtonGroup(surface);
            set->addButton(static_cast<QRadioButton*>(w), row.index);
        }
        // A later row with the same name and index replaces the earlier key, so lookups find the
        // last one; both widgets stay in controls_.
        byKey_[controlKey(name, row.index)] = controls_.size();
        // The address of the row is kept, so `rows` must outlive these controls and keep its size.
        controls_.push_back({&row, w});
    }
}

// The message reads, for example, "The control Option(2) is not in the window's table".
ControlLookupError::ControlLookupError(const QString& name, int index, const char* problem)
    : std::logic_error("The control " + controlKey(name, index).toStdString() + " " + problem) {}

QWidget* WindowControls::widget(const QString& name, int index) const {
    auto found = byKey_.find(controlKey(name, index));
    if (found == byKey_.end()) throw ControlLookupError(name, index, "is not in the window's table");
    return controls_[found->second].widget;
}

// Unlike widget, a missing control gives nullptr here instead of an exception.
Control* WindowControls::find(const QString& name, int index) {
    auto found = byKey_.find(controlKey(name, index));
    return found == byKey_.end() ? nullptr : &controls_[found->second];
}

QButtonGroup* WindowControls::optionSet(const QString& name) const {
    auto found = optionSets_.find(name);
    if (found == optionSets_.end()) throw ControlLookupError(name, -1, "is not an option set of the window's table");
    return found->second;
}

} // namespace quillex
