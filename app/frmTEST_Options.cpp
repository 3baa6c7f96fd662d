// The option pages show the options model and edit it: every control the
// layout table binds to an option writes the option's typed value the
// moment it changes, the store keeps its text, and the other controls of the
// same option show the new value. getstng, run by New PDF, reads every value
// back from the store.
#include "app/frmTEST_p.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <set>

#include "app/HostedControls.h"

namespace quillex {

namespace {

// Frames enabled exactly when their option's box is on.
struct DependentFrame {
    Option option;
    const char* frame;
};
constexpr DependentFrame kDependentFrames[] = {{Option::Bookmark, "XPFrame6"}, {Option::PageNumber, "XPFrame7"}};

Option boundOption(const Control& control) { return static_cast<Option>(control.row->option); }

} // namespace

QString frmTEST::Private::text(const QString& box) const {
    QWidget* widget = controls_.widget(box);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->toPlainText();
    return controls_.get<QLineEdit>(box)->text();
}

// Boxes report a change only when their text really changes.
void frmTEST::Private::setText(const QString& box, const QString& value) {
    if (text(box) == value) return;
    QWidget* widget = controls_.widget(box);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->setPlainText(value);
    else controls_.get<QLineEdit>(box)->setText(value);
}

// The registry object is made on first use and lives as long as the window.
OptionStore& frmTEST::Private::store() {
    if (!optionStore_) {
        registry_ = std::make_unique<AdvancedRegistryCM>(store_);
        optionStore_ = std::make_unique<OptionStore>(*registry_);
    }
    return *optionStore_;
}

void frmTEST::Private::wireOptions() {
    std::set<QString> wiredSets;
    for (const Control& control : controls_.all()) {
        if (control.row->option < 0) continue;
        const Option option = boundOption(control);
        QWidget* widget = control.widget;
        switch (control.row->kind) {
        case ControlKind::OptionButton: {
            const QString name = control.row->name;
            if (!wiredSets.insert(name).second) break;
            connect(controls_.optionSet(name), &QButtonGroup::idToggled, this, [this, option](int index, bool on) {
                if (on) numberEdited(option, index, nullptr);
            });
            break;
        }
        case ControlKind::CheckBox:
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::stateChanged, this, [this, option, widget] {
                numberEdited(option, qobject_cast<QCheckBox*>(widget)->isChecked() ? 1 : 0, widget);
            });
            break;
        case ControlKind::DropDownCombo:
        case ControlKind::DropDownList:
            connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, this,
                    [this, option, widget](int index) { numberEdited(option, index, widget); });
            break;
        case ControlKind::Slider:
            connect(static_cast<Slider*>(widget), &Slider::Change, this, [this] { qualityMoved(); });
            break;
        case ControlKind::MultiLineText:
            connect(static_cast<QPlainTextEdit*>(widget), &QPlainTextEdit::textChanged, this,
                    [this, option, widget] { textEdited(option, widget); });
            break;
        default:
            connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
                    [this, option, widget] { textEdited(option, widget); });
            if (optionKind(option) == OptionKind::Points) widget->installEventFilter(this);
            break;
        }
    }
    // The twins on the main-settings page pass their choice to the General page.
    for (int item : {0, 1}) {
        auto* twin = controls_.get<QRadioButton>(item == 0 ? "XPOption70" : "XPOption71");
        connect(twin, &QRadioButton::toggled, this, [this, twin, item](bool on) {
            if (on) controls_.get<QRadioButton>("XPOption7", item)->setChecked(twin->isChecked());
        });
    }
}

// Every option is stored the moment it changes, the page size too: the page
// can be left by either OK, and a choice must not depend on which.
void frmTEST::Private::optionChanged(Option option, QWidget* source) {
    model_.save(store(), option);
    showOption(option, source);
}

void frmTEST::Private::numberEdited(Option option, int value, QWidget* source) {
    if (model_.setNumber(option, value)) optionChanged(option, source);
}

void frmTEST::Private::textEdited(Option option, QWidget* source) {
    const std::string typed = text(source->objectName()).toStdString();
    if (optionKind(option) == OptionKind::Points) {
        if (!model_.setInches(option, typed)) return;
    } else {
        model_.setText(option, typed);
    }
    optionChanged(option, source);
}

void frmTEST::Private::qualityMoved() {
    auto* slider = controls_.get<Slider>("Slider2");
    if (slider->Value() < kMinimumQuality) slider->SetValue(kMinimumQuality);
    numberEdited(Option::Quality, slider->Value(), slider);
}

// Shows the option's value on each of its controls but `except`, which the
// user is editing; the controls then keep quiet, as nothing changed.
void frmTEST::Private::showOption(Option option, QWidget* except) {
    const int number = model_.number(option);
    for (const Control& control : controls_.all()) {
        if (control.row->option != static_cast<int>(option) || control.widget == except) continue;
        QWidget* widget = control.widget;
        const QSignalBlocker quiet(widget);
        switch (control.row->kind) {
        case ControlKind::OptionButton:
            if (control.row->index == number) {
                const QSignalBlocker quietSet(controls_.optionSet(control.row->name));
                static_cast<QAbstractButton*>(widget)->setChecked(true);
            }
            break;
        case ControlKind::CheckBox: static_cast<QCheckBox*>(widget)->setChecked(number != 0); break;
        case ControlKind::DropDownCombo:
        case ControlKind::DropDownList:
            if (number >= 0) static_cast<QComboBox*>(widget)->setCurrentIndex(number);
            break;
        case ControlKind::Slider: static_cast<Slider*>(widget)->SetValue(number); break;
        default: {
            std::string shown = optionKind(option) == OptionKind::Points ? model_.inchesText(option)
                                : option == Option::Quality              ? std::to_string(number)
                                                                         : model_.text(option);
            if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
                if (multi->toPlainText().toStdString() != shown) multi->setPlainText(QString::fromStdString(shown));
            } else {
                controls_.get<QLineEdit>(control.row->name)->setText(QString::fromStdString(shown));
            }
            break;
        }
        }
    }
    for (const DependentFrame& dependent : kDependentFrames)
        if (dependent.option == option) controls_.widget(dependent.frame)->setEnabled(number != 0);
}

// The custom size boxes take only backspace, ".", "/" and digits.
bool frmTEST::Private::customSizeKeyFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString name = watched->objectName();
    if (name != "XPText9" && name != "XPText10") return false;
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (typed.size() != 1) return false;
    return !isCustomSizeKey(typed.at(0).unicode());
}

void frmTEST::Private::getstng() {
    model_.load(store());
    for (int n = 0; n < kOptionCount; ++n) showOption(static_cast<Option>(n), nullptr);
    const int outputType = model_.number(Option::OutputType);
    controls_.get<QRadioButton>(outputType == 0 ? "XPOption70" : "XPOption71")->setChecked(true);
}

} // namespace quillex
