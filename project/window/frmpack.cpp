/*
 * Implements the project window: a fixed-size frameless dialog that runs one save or load job and
 * closes itself. Each timer fires once and calls runOnce. runOnce stops that timer, runs the job
 * through ProjectJobs with a Progress that draws on the window's widgets, stores the outcome and
 * ends the dialog. TreeFileList lets the list-view helpers fill the hidden tree widget.
 */
#include "project/window/frmpack.h"

#include "platform/twips.h"
#include "project/LVTools.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTreeWidget>

namespace quillex {

namespace {

constexpr int kTwipsPerPixel = platform::kTwipsPerPixel;
constexpr int kTimerMilliseconds = 200;

// Each value is divided by kTwipsPerPixel with integer division, so any remainder of a pixel is
// dropped.
QRect Twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

// LstV as the list-view rules of LVTools see it.
class TreeFileList : public FileListView {
public:
    explicit TreeFileList(QTreeWidget& tree) : tree_(tree) {}
    // Only the row text is kept; the two numeric arguments are ignored.
    void AddRow(const std::string& text, int32_t, int32_t) override {
        tree_.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(text)}));
    }
    int32_t RowCount() const override { return tree_.topLevelItemCount(); }
    void SetSubItem(int32_t row, int32_t subItem, const std::string& text) override {
        // Rows here are counted from 1, so row 1 is the first top-level item; a row out of range
        // yields null and nothing is set.
        if (QTreeWidgetItem* item = tree_.topLevelItem(row - 1)) item->setText(subItem, QString::fromStdString(text));
    }
    void AutosizeColumnToHeader(int32_t column) override {
        // The column is sized to its contents first, then widened to the header's hint if that is
        // wider, so both fit.
        tree_.resizeColumnToContents(column);
        const int header = tree_.header()->sectionSizeHint(column);
        if (tree_.columnWidth(column) < header) tree_.setColumnWidth(column, header);
    }

private:
    QTreeWidget& tree_;
};

} // namespace

// What a save shows: the bar, the detail list and the log.
class frmpack::Progress : public ProjectProgress {
public:
    // The list wrapper points at lstV_, which must already exist; the window builds it in its
    // constructor.
    explicit Progress(frmpack& window) : window_(window), list_(*window.lstV_) {}
    void begin(int maximum) override {
        // A negative count is clamped to 0 so the bar keeps a valid range.
        window_.progressBar1_->setMaximum(std::max(maximum, 0));
        window_.progressBar1_->setValue(0);
    }
    void packed(const std::string& name, int32_t size, int value) override {
        AddFileItem(list_, name, size);
        window_.text1_->moveCursor(QTextCursor::End);
        // Each name goes on a new line at the end, after the text the log starts with.
        window_.text1_->insertPlainText("\r\nAdding... " + QString::fromStdString(name));
        window_.progressBar1_->setValue(value);
    }
    // This runs pending events, including timer and paint events, while the job is in progress.
    void yield() override { QApplication::processEvents(); }
    void finish() {
        // Three columns, as in the header labels set in the constructor.
        for (int32_t column = 0; column < 3; ++column) AutosizeColumn(list_, column);
    }

private:
    frmpack& window_;
    TreeFileList list_;
};

frmpack::frmpack(MainWindowServices& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), jobs_(main) {
    // Only the size of the twip rectangle is used.
    setFixedSize(Twips(0, 0, 7995, 1095).size());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    label3_ = new QLabel("Please Wait...........", this);
    label3_->setObjectName("Label3");
    label3_->setGeometry(Twips(240, 240, 4095, 375));
    label3_->setFont(QFont("Verdana", 8));
    label3_->setAttribute(Qt::WA_TranslucentBackground);

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setGeometry(Twips(240, 600, 7575, 375));
    progressBar1_->setFont(QFont("Arial", 8));
    progressBar1_->setTextVisible(false);
    progressBar1_->setValue(0);

    // lod_, lstV_ and text1_ are never shown; lod_ only carries the project file's path to the
    // job.
    lod_ = new QLabel(this);
    lod_->setObjectName("lod");
    lod_->hide();
    lstV_ = new QTreeWidget(this);
    lstV_->setObjectName("LstV");
    lstV_->setHeaderLabels({"Filename", "FileType", "FileSize"});
    lstV_->hide();
    text1_ = new QPlainTextEdit("Creating Data File....", this);
    text1_->setObjectName("Text1");
    text1_->hide();

    // Precise, so a job starts 200 ms after the window shows and not up to 5 % sooner.
    for (QTimer* timer : {&timer2_, &timer3_}) {
        timer->setInterval(kTimerMilliseconds);
        timer->setTimerType(Qt::PreciseTimer);
    }
    // timer2_ starts a save and timer3_ a load, each only once.
    connect(&timer2_, &QTimer::timeout, this, [this] { runOnce(timer2_, &frmpack::savepdf); });
    connect(&timer3_, &QTimer::timeout, this, [this] { runOnce(timer3_, &frmpack::lodpdf); });

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

frmpack::~frmpack() = default;

QString frmpack::lod() const { return lod_->text(); }
void frmpack::setLod(const QString& path) { lod_->setText(path); }

void frmpack::runOnce(QTimer& timer, void (frmpack::*job)()) {
    // The timer is stopped first because the job's yield runs events, and a second timeout would
    // otherwise start the job again inside itself.
    timer.stop();
    (this->*job)();
    // The dialog ends as Accepted whatever happened; callers read outcome() to learn how the job
    // ended.
    done(QDialog::Accepted);
}

void frmpack::savepdf() {
    // Clearing first means a repeated save lists only its own files.
    lstV_->clear();
    Progress progress(*this);
    outcome_ = jobs_.savepdf(lod().toStdString(), progress);
    // Columns are sized once, after every row is in.
    progress.finish();
}

void frmpack::lodpdf() {
    Progress progress(*this);
    // Of the progress calls, a load's unpack uses only yield, so the bar stays at its start.
    outcome_ = jobs_.lodpdf(lod().toStdString(), progress);
}

// The decorative picture behind the text and the bar: a pale sky fading into
// the white of the window.
void frmpack::paintEvent(QPaintEvent* event) {
    // The gradient is painted over the base painting; child widgets draw on top of it afterwards.
    QDialog::paintEvent(event);
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(255, 255, 255));
    sky.setColorAt(1, QColor(214, 228, 246));
    painter.fillRect(rect(), sky);
    painter.setPen(QColor(176, 196, 222));
    // Shrinking by one pixel keeps the frame's right and bottom lines inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quillex
