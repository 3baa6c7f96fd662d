// The option controls keep the stored copy of the options up to date: each
// writes its value the moment it changes and keeps its twins and hidden
// copies equal. getstng, run by New PDF, reads every value back.
#include "app/frmTEST.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "app/HostedControls.h"
#include "app/build/DecimalText.h"

namespace quillex {

namespace {

// Each option set stores its chosen index and keeps a hidden copy of it.
struct OptionSetValue {
    const char* set;
    const char* value;
    const char* copy; // hidden text box, "" for none
    int items;
};
constexpr OptionSetValue kOptionSets[] = {
    {"XPOption7", "Outputtype", "", 2},
    {"XPOption1", "ImagePosition", "postxt", 2},
    {"XPOption2", "ImagesCountPerPage", "imgn", 4},
    {"XPOption3", "BookmakerStyle", "book", 4},
    {"XPOption4", "PageNumberStyle", "pge", 4},
    {"XPOption5", "PageNumberPosition", "pos", 4},
    {"XPOption6", "Orientation", "ori", 2},
};

struct CheckValue {
    const char* box;
    const char* value;
    const char* frame; // enabled exactly when the box is on, "" for none
};
constexpr CheckValue kChecks[] = {
    {"XPCheck1", "Bookmark", "XPFrame6"}, {"XPCheck2", "PageNumber", "XPFrame7"},  {"XPCheck3", "HideMenu", ""},
    {"XPCheck4", "HideToolBar", ""},      {"XPCheck5", "HideWindowsControls", ""},
};

struct TextValue {
    const char* box;
    const char* value;
};
constexpr TextValue kTexts[] = {
    {"XPText1", "BookmakerText"}, {"XPText2", "PageNumberText"},
    {"XPText4", "Subject"},       {"XPText5", "Author"},
    {"XPText6", "Keywords"},      {"XPText7", "Producer"},
    {"XPText8", "Creator"},       {"XPText12", "WaterMarkHyperLink"},
    {"XPText11", "HyperLink"},
};

struct ListValue {
    const char* list;
    const char* value;
};
constexpr ListValue kLists[] = {{"Combo3", "LayoutMode"}, {"Combo2", "ZoomType"}};

// The custom page size: inches shown, points stored.
struct CustomSize {
    const char* inches;
    const char* points;
    const char* value;
};
constexpr CustomSize kCustomSizes[] = {{"XPText9", "wd", "CustomWD"}, {"XPText10", "hd", "CustomHD"}};

int checkValue(QWidget* box) { return static_cast<QCheckBox*>(box)->isChecked() ? 1 : 0; }

} // namespace

QString frmTEST::text(const QString& box) const {
    QWidget* widget = controls_.widget(box);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->toPlainText();
    return static_cast<QLineEdit*>(widget)->text();
}

// Boxes report a change only when their text really changes.
void frmTEST::setText(const QString& box, const QString& value) {
    if (text(box) == value) return;
    QWidget* widget = controls_.widget(box);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->setPlainText(value);
    else static_cast<QLineEdit*>(widget)->setText(value);
}

// The registry object is made on first use and lives as long as the window.
OptionStore& frmTEST::options() {
    if (!options_) {
        registry_ = std::make_unique<AdvancedRegistryCM>(store_);
        options_ = std::make_unique<OptionStore>(*registry_);
    }
    return *options_;
}

void frmTEST::writeOption(std::string_view name, const QString& value) { options().write(name, value.toStdString()); }

void frmTEST::wireOptions() {
    for (const OptionSetValue& option : kOptionSets) {
        connect(controls_.optionSet(option.set), &QButtonGroup::idToggled, this, [this, option](int index, bool on) {
            if (!on) return;
            writeOption(option.value, QString::number(index));
            if (*option.copy) setText(option.copy, QString::number(index));
        });
    }
    // The twins on the main-settings page pass their choice to the General page.
    for (int item : {0, 1}) {
        auto* twin = controls_.get<QRadioButton>(item == 0 ? "XPOption70" : "XPOption71");
        connect(twin, &QRadioButton::toggled, this, [this, twin, item](bool on) {
            if (on) controls_.get<QRadioButton>("XPOption7", item)->setChecked(twin->isChecked());
        });
    }
    for (const CheckValue& check : kChecks) {
        QWidget* box = controls_.widget(check.box);
        connect(static_cast<QCheckBox*>(box), &QCheckBox::stateChanged, this, [this, check, box] {
            const int value = checkValue(box);
            if (*check.frame) controls_.widget(check.frame)->setEnabled(value != 0);
            writeOption(check.value, QString::number(value));
        });
    }
    for (const TextValue& entry : kTexts) {
        QWidget* box = controls_.widget(entry.box);
        auto changed = [this, entry] { writeOption(entry.value, text(entry.box)); };
        if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
            connect(multi, &QPlainTextEdit::textChanged, this, changed);
        else connect(static_cast<QLineEdit*>(box), &QLineEdit::textChanged, this, changed);
    }
    auto onText = [this](const char* box, auto handler) {
        connect(controls_.get<QLineEdit>(box), &QLineEdit::textChanged, this, handler);
    };
    onText("XPText11", [this](const QString& link) { setText("Text6", link); });
    onText("Text6", [this](const QString& link) { setText("XPText11", link); });
    onText("Text5", [this](const QString& title) {
        setText("titl", title);
        setText("XPText3", title);
    });
    onText("XPText3", [this](const QString& title) { setText("Text5", title); });
    onText("Text4", [this](const QString& quality) { setText("Qlty", quality); });
    for (const ListValue& list : kLists) {
        connect(controls_.get<QComboBox>(list.list), &QComboBox::currentIndexChanged, this, [this, list](int index) {
            if (index >= 0) writeOption(list.value, QString::number(index));
        });
    }
    for (const CustomSize& size : kCustomSizes) {
        onText(size.inches, [this, size](const QString& inches) {
            if (auto points = pointsFromInches(inches.toStdString()))
                setText(size.points, QString::fromStdString(*points));
        });
        onText(size.points, [this, size](const QString& points) {
            // Inches that already give these points stay as typed ("8,5").
            const bool shown = pointsFromInches(text(size.inches).toStdString()) == points.toStdString();
            if (auto inches = inchesFromPoints(points.toStdString()); inches && !shown)
                setText(size.inches, QString::fromStdString(*inches));
            writeOption(size.value, points);
        });
        controls_.widget(size.inches)->installEventFilter(this);
    }
    connect(controls_.get<Slider>("Slider2"), &Slider::Change, this, [this] { qualityMoved(); });
}

void frmTEST::qualityMoved() {
    auto* slider = controls_.get<Slider>("Slider2");
    if (slider->Value() < kMinimumQuality) slider->SetValue(kMinimumQuality);
    setText("Text4", QString::number(slider->Value()));
    writeOption("Quality", QString::number(slider->Value()));
}

// The custom size boxes take only backspace, ".", "/" and digits.
bool frmTEST::customSizeKeyFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString name = watched->objectName();
    if (name != "XPText9" && name != "XPText10") return false;
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (typed.size() != 1) return false;
    return !isCustomSizeKey(typed.at(0).unicode());
}

void frmTEST::getstng() {
    auto apply = [this](std::string_view name, auto&& use) {
        const std::string stored = options().read(name);
        if (!stored.empty()) use(QString::fromStdString(stored));
    };
    auto inRange = [](const QString& stored, int count) -> std::optional<int> {
        auto value = parseWholeNumber(stored.toStdString());
        if (!value || *value < 0 || *value >= count) return std::nullopt;
        return value;
    };
    auto selectItem = [this](const char* set, int index) { controls_.optionSet(set)->button(index)->setChecked(true); };
    auto optionRow = [&](const OptionSetValue& option) {
        apply(option.value, [&](const QString& stored) {
            auto index = inRange(stored, option.items);
            if (!index) return;
            if (*option.copy) setText(option.copy, stored);
            selectItem(option.set, *index);
        });
    };
    auto checkRow = [&](const CheckValue& check) {
        apply(check.value, [&](const QString& stored) {
            auto value = inRange(stored, 2);
            if (!value) return;
            controls_.get<QCheckBox>(check.box)->setChecked(*value != 0);
            if (*check.frame) controls_.widget(check.frame)->setEnabled(*value != 0);
        });
    };
    auto textRow = [&](const char* box, std::string_view name) {
        apply(name, [&](const QString& stored) { setText(box, stored); });
    };
    auto listRow = [&](const char* list, std::string_view name, int count) {
        apply(name, [&](const QString& stored) {
            if (auto index = inRange(stored, count)) controls_.get<QComboBox>(list)->setCurrentIndex(*index);
        });
    };
    auto pointsRow = [&](const char* box, std::string_view name) {
        apply(name, [&](const QString& stored) {
            if (build::ParseDecimal(stored.toStdString())) setText(box, stored);
        });
    };

    apply("Outputtype", [&](const QString& stored) {
        auto index = inRange(stored, 2);
        if (!index) return;
        selectItem("XPOption7", *index);
        controls_.get<QRadioButton>(*index == 0 ? "XPOption70" : "XPOption71")->setChecked(true);
    });
    listRow("Combo1", "PageSize", 19);
    apply("Quality", [&](const QString& stored) {
        auto quality = inRange(stored, 101);
        if (!quality) return;
        setText("Text4", stored);
        setText("Qlty", stored);
        controls_.get<Slider>("Slider2")->SetValue(*quality);
    });
    optionRow(kOptionSets[1]);
    optionRow(kOptionSets[2]);
    checkRow(kChecks[0]);
    optionRow(kOptionSets[3]);
    textRow("XPText1", "BookmakerText");
    checkRow(kChecks[1]);
    optionRow(kOptionSets[4]);
    textRow("XPText2", "PageNumberText");
    optionRow(kOptionSets[5]);
    textRow("XPText4", "Subject");
    textRow("XPText5", "Author");
    textRow("XPText6", "Keywords");
    textRow("XPText7", "Producer");
    textRow("XPText8", "Creator");
    pointsRow("hd", "CustomHD");
    pointsRow("wd", "CustomWD");
    checkRow(kChecks[2]);
    checkRow(kChecks[3]);
    checkRow(kChecks[4]);
    listRow("Combo3", "LayoutMode", controls_.get<QComboBox>("Combo3")->count());
    listRow("Combo2", "ZoomType", controls_.get<QComboBox>("Combo2")->count());
    textRow("XPText11", "HyperLink");
    textRow("XPText12", "WaterMarkHyperLink");
    optionRow(kOptionSets[6]);
}

} // namespace quillex
