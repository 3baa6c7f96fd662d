// Building the main window from its tables, the design state of the option
// controls, the menus and the translation of the window.
#include "app/build/PdfBuilds.h"
#include "app/frmTEST_p.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QMenuBar>
#include <QRadioButton>

#include "app/HostedControls.h"
#include "app/JpegConverter.h"
#include "app/TranslationRule.h"
#include "app/UiText.h"

namespace quillex {

namespace {

// Option items and boxes that are chosen in the design.
struct DesignChoice {
    // Name of the control to tick, spelled as in the control table.
    const char* name;
    // The control's index within the array of controls sharing its name, or -1 for a control whose
    // table row carries index -1, such as XPCheck1 or XPOption70.
    int index;
};
// Once the controls are built, each listed widget is cast to a button and checked. For example,
// {"XPOption5", 3} ticks the fourth page-number place, "Bottom right".
constexpr DesignChoice kDesignChosen[] = {
    {"XPOption7", 0}, {"XPOption70", -1}, {"XPOption1", 0}, {"XPOption2", 0}, {"XPOption3", 0}, {"XPOption4", 0},
    {"XPOption5", 3}, {"XPOption6", 0},   {"XPCheck1", -1}, {"XPCheck2", -1}, {"XPCheck5", -1},
};

// Entries are added in this order, so an entry's combo index is its place here: "Image size" is 0,
// "A4" is 5 and "Custom" is 18.
constexpr const char* kPageSizes[] = {"Image size", "A0", "A1", "A2", "A3", "A4",     "A5",    "A6",    "A7",    "A8",
                                      "B0",         "B1", "B2", "B3", "B4", "LETTER", "LEGAL", "Folio", "Custom"};

} // namespace

frmTEST::frmTEST(platform::SettingsStore& store, std::string programFolder, QWidget* parent)
    : QMainWindow(parent), d_(std::make_unique<Private>(*this, store, std::move(programFolder))) {}

// Defaulted here, where Private is a complete type, so the unique_ptr can destroy it.
frmTEST::~frmTEST() = default;

// The public face hands every request to the window's inside.
bool frmTEST::load() { return d_->load(); }
const QString& frmTEST::loadProblem() const { return d_->loadProblem_; }
void frmTEST::getstng() { d_->getstng(); }
void frmTEST::setrest() { d_->setrest(); }
void frmTEST::a_Click(int index) { d_->a_Click(index); }
WindowControls& frmTEST::controls() { return d_->controls_; }
QAction* frmTEST::menuItem(const QString& name) const { return d_->menuItem(name); }
void frmTEST::loadfolder(const QString& path) { d_->loadfolder(path); }
void frmTEST::OpenImageList() { d_->OpenImageList(); }
void frmTEST::SaveImageList() { d_->SaveImageList(); }
ImageList& frmTEST::List1() { return *d_->list_; }
bool frmTEST::convert(const std::string& ipath, const std::string& apath) { return d_->convert(ipath, apath); }
bool frmTEST::busy() const { return d_->busy_; }
void frmTEST::closeEvent(QCloseEvent* event) { d_->closeEvent(event); }

frmTEST::Private::Private(frmTEST& window, platform::SettingsStore& store, std::string programFolder)
    : store_(store), programFolder_(std::move(programFolder)), q(window) {
    q.setWindowTitle("Quillex");
    q.setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The controls come first because every wiring step after this finds its widgets by name
    // through controls_.
    buildControls();
    buildMenus();
    wireOptions();
    wirePictureButtons();
    wireImageList();
    wireImageTools();
    // The window takes the layout's size hint and cannot be resized by the user, in step with the
    // fixed-size hint among the flags above.
    q.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmTEST::Private::~Private() = default;

void frmTEST::Private::buildControls() {
    surface_ = new QWidget(&q);
    surface_->setObjectName("frmTEST");
    surface_->setMouseTracking(true);
    // The Private object filters the surface's events, and with mouse tracking on, pointer moves
    // reach it even with no button held.
    surface_->installEventFilter(this);
    q.setCentralWidget(surface_);
    controls_.build(surface_, windowLook(), controlTable(), programFolder_);

    for (const DesignChoice& choice : kDesignChosen)
        static_cast<QAbstractButton*>(controls_.widget(choice.name, choice.index))->setChecked(true);
    auto* pageSizes = controls_.get<QComboBox>("Combo1");
    for (const char* size : kPageSizes) pageSizes->addItem(size);
    // Index -1 leaves no page size chosen once the items are in.
    pageSizes->setCurrentIndex(-1);
    auto* layoutList = controls_.get<QComboBox>("Combo3");
    layoutList->addItems({"CONTINOUS  (Enable scrolling)", "DEFAULT ", "SINGLE ", "TWO"});
    auto* zoomList = controls_.get<QComboBox>("Combo2");
    zoomList->addItems({"Default", "Full Page", "Fit Width", "Actual Size"});
    // The background and the labels over it feed the status line's pointer effects.
    for (const char* name : {"lblSIMPLE", "lblADVANCE", "lblCLOSE"}) {
        QWidget* label = controls_.widget(name);
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
}

// Rows with command -2 are top menus, kept in bar under their row name. Every other row goes into
// the menu its parent names, so a parent row must come before its items or bar.at throws
// std::out_of_range.
void frmTEST::Private::buildMenus() {
    std::map<QString, QMenu*> bar;
    for (const MenuRow& row : menus()) {
        const QString caption = QString::fromUtf8(row.caption);
        if (row.command == -2) {
            QMenu* menu = q.menuBar()->addMenu(caption);
            menu->setObjectName(row.name);
            bar[row.name] = menu;
            menuItems_.push_back({&row, menu->menuAction()});
            continue;
        }
        QMenu* menu = bar.at(row.parent);
        // A "-" caption becomes a separator: it is named and listed in menuItems_ but gets no
        // click handler.
        QAction* action = caption == "-" ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(row.name);
        menuItems_.push_back({&row, action});
        // Capturing row by reference holds because it points into the static vector that menus()
        // returns.
        if (caption != "-") connect(action, &QAction::triggered, this, [this, &row] { menuClick(row); });
    }
}

// A linear search returns the first row with that name, or nullptr when none matches.
QAction* frmTEST::Private::menuItem(const QString& name) const {
    for (const auto& [row, action] : menuItems_)
        if (name == row->name) return action;
    return nullptr;
}

void frmTEST::Private::translate() {
    ApplyTranslationRule(*surface_, ::LangText(), TranslationVariant::A);
    showLineBreaks(*surface_);
}

void frmTEST::Private::fillViewerLists() {
    // Signals stay blocked while a combo is refilled, so neither the clear nor the added items
    // reach a change handler.
    auto fill = [this](const char* name, std::initializer_list<int> entries, QStringList numbers) {
        auto* combo = controls_.get<QComboBox>(name);
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (int entry : entries) combo->addItem(uiText(entry));
        combo->addItems(numbers);
        // Setting the edit text chooses no entry.
        combo->setCurrentIndex(-1);
        // The combo shows the first entry's text with no item chosen; for Combo2 that is
        // uiText(56) above the numbers 10 to 6400. An empty entries list would make this
        // dereference invalid, and both calls pass four entries.
        combo->setEditText(uiText(*entries.begin()));
    };
    fill("Combo3", {52, 53, 54, 55}, {});
    fill("Combo2", {56, 57, 58, 59}, {"10", "25", "50", "100", "200", "400", "800", "1600", "2400", "3200", "6400"});
}

void frmTEST::Private::setMenuCaptions() {
    // Rows with entry -1, such as separators, and entries whose text is empty keep the caption
    // they were built with.
    for (const auto& [row, action] : menuItems_)
        if (row->entry >= 0 && !uiText(row->entry).isEmpty()) action->setText(uiText(row->entry));
}

} // namespace quillex
