// The image list of the main window: the list view and the labels as views of
// the ImageList model, the adders (open dialog, folder, drop, capture), the
// progress panel, selection and preview, and the busy state that keeps a
// second command out while an adder lets window events run.
#include "app/frmTEST_p.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "app/AddReport.h"
#include "app/JpegConverter.h"
#include "app/ParallelConversion.h"
#include "app/PictureThumbnail.h"
#include "app/UiText.h"
#include "app/WaitPointer.h"
#include "app/build/ImageExtensions.h"
#include "platform/pictures/picture_reader.h"
#include "platform/services/services.h"
#include "platform/ui/fitted_captions.h"

namespace quillex {

namespace {

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

const QString kCannotBeShown = QStringLiteral("The picture cannot be shown.");

} // namespace

// The progress panel while an adder works. Its picture is the file being
// added, shown from the worker's own decoding of it.
class frmTEST::Private::AddPanel : public AddProgress {
public:
    explicit AddPanel(Private& window) : window_(window) { window_.addPanel_ = this; }
    ~AddPanel() override { window_.addPanel_ = nullptr; }
    AddPanel(const AddPanel&) = delete;
    AddPanel& operator=(const AddPanel&) = delete;
    void begin(int maximum) override {
        auto* bar = window_.controls_.get<QProgressBar>("ProgBarXP2");
        bar->setMaximum(std::max(maximum, 0));
        bar->setValue(0);
        window_.showProgressPanel();
        window_.controls_.widget("Picture3")->repaint();
    }
    void converting(int entry, const std::string& subject) override {
        window_.controls_.get<QLabel>("Label7")->setText(uiText(entry) + " " + FromStd(subject));
        window_.controls_.get<QLabel>("avAlphaView1")->clear();
    }
    // The picture a worker decoded waits until its file joins the list.
    DecodedSource fromWorker() {
        return [this, box = window_.controls_.widget("avAlphaView1")->size()](const std::string& source,
                                                                              const cDib32& image) {
            QImage thumbnail = PictureThumbnail(image, box);
            const std::lock_guard lock(pendingMutex_);
            pending_[source] = std::move(thumbnail);
        };
    }
    void converted(const std::string& source) override {
        {
            const std::lock_guard lock(pendingMutex_);
            if (const auto found = pending_.find(source); found != pending_.end()) {
                shown_.swap(found->second);
                pending_.erase(found);
                show(shown_);
            }
        }
        // The file just listed is the newest entry; the build's panel shows its picture again.
        window_.rememberPanelPicture(shown_);
        shown_ = QImage();
    }
    void advanced(int value, int count, int total) override {
        window_.controls_.get<QProgressBar>("ProgBarXP2")->setValue(value);
        auto* counter = window_.controls_.get<QLabel>("fls");
        counter->setText(uiText(118) + " " + QString::number(count) + " / " + QString::number(total));
        counter->repaint();
    }
    void end() override { window_.controls_.widget("Picture3")->hide(); }
    void yield() override { QApplication::processEvents(); }

private:
    void show(const QImage& thumbnail) {
        auto* view = window_.controls_.get<QLabel>("avAlphaView1");
        view->setPixmap(QPixmap::fromImage(thumbnail));
        view->repaint();
    }

    Private& window_;
    QImage shown_; // the picture of the file being added
    std::mutex pendingMutex_;
    std::map<std::string, QImage> pending_; // pictures workers decoded, by source, until listed
};

// --- the list ------------------------------------------------------------------------

void frmTEST::Private::rememberPanelPicture(const QImage& picture) {
    const int newest = int(list_->entries().size()) - 1;
    const std::optional<std::string> copy = list_->workCopyPath(newest);
    if (picture.isNull() || !copy) return;
    std::error_code timeError, sizeError;
    const auto written = std::filesystem::last_write_time(*copy, timeError);
    const std::uintmax_t bytes = std::filesystem::file_size(*copy, sizeError);
    if (timeError || sizeError) return;
    // Pictures of copies no longer listed go before they add up.
    if (panelPictures_.size() > list_->entries().size() + kSparePanelPictures) {
        std::map<std::string, PanelPicture> listed;
        for (int i = 0; i <= newest; ++i)
            if (const auto path = list_->workCopyPath(i); path && panelPictures_.contains(*path))
                listed[*path] = std::move(panelPictures_[*path]);
        panelPictures_.swap(listed);
    }
    panelPictures_[*copy] = {picture, written, bytes};
}

QImage frmTEST::Private::panelPicture(const std::string& copy) const {
    const auto found = panelPictures_.find(copy);
    if (found == panelPictures_.end()) return {};
    std::error_code timeError, sizeError;
    const bool unchanged = std::filesystem::last_write_time(copy, timeError) == found->second.written &&
                           std::filesystem::file_size(copy, sizeError) == found->second.bytes;
    return unchanged && !timeError && !sizeError ? found->second.picture : QImage();
}

void frmTEST::Private::createImageList(const std::string& workFolder) {
    list_ = std::make_unique<ImageList>(
        workFolder, [this](const std::string& source, const std::string& target) { return convert(source, target); });
    list_->changed = [this] { showList(); };
    list_->beep = [] { QApplication::beep(); };
    list_->setParallelConversion(
        [this]() -> Converter {
            const int quality = model_.number(Option::Quality);
            return WorkerConversion(quality, addPanel_ ? addPanel_->fromWorker() : DecodedSource());
        },
        ConversionWorkers());
}

void frmTEST::Private::wireImageList() {
    auto* view = controls_.get<QTreeWidget>("lv");
    view->setHeaderLabels({"Action No", "Action"});
    // The names start under the "Image Name" heading above the list.
    view->setColumnWidth(0, controls_.widget("Label50")->x() - view->x() - view->frameWidth());
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
    connect(view, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        list_->setCurrentIndex(controls_.get<QTreeWidget>("lv")->indexOfTopLevelItem(item));
    });
    // The arrow keys move the highlight as a click does: the preview follows.
    connect(view, &QTreeWidget::currentItemChanged, this, [this, view](QTreeWidgetItem* item) {
        if (!item) return;
        list_->setCurrentIndex(view->indexOfTopLevelItem(item));
        showSelectedCopy();
    });
    createImageList({}); // the load step gives it its work folder
}

bool frmTEST::Private::convert(const std::string& ipath, const std::string& apath) {
    if (!converter_) converter_ = std::make_unique<conve>();
    const int quality = model_.number(Option::Quality);
    return quillex::convert(*converter_, ipath, apath, quality);
}

void frmTEST::Private::showList() {
    auto* view = controls_.get<QTreeWidget>("lv");
    const QSignalBlocker quiet(view);
    view->clear();
    for (const ListRow& row : list_->rows())
        view->addTopLevelItem(new QTreeWidgetItem(QStringList{FromStd(row.number), FromStd(row.name)}));
    if (QTreeWidgetItem* current = view->topLevelItem(list_->selectedRow())) view->setCurrentItem(current);
    else view->setCurrentItem(nullptr);
    if (list_->selectedCopy().empty()) {
        controls_.get<QLabel>("prvw")->clear();
        work_ = QImage();
    }
}

void frmTEST::Private::reportSkipped(const AddResult& result) {
    // Each message names its files after its colon: on a narrow status line
    // the names are shortened in their middle and the messages stay whole.
    QString status;
    std::vector<platform::TextPart> names;
    const auto add = [&status, &names](const QString& message) {
        if (!status.isEmpty()) status += ". ";
        const qsizetype listed = message.indexOf(": ") + 2;
        names.push_back({status.size() + listed, message.size() - listed});
        status += message;
    };
    if (!result.skipped.empty()) {
        QStringList skipped;
        for (const std::string& path : result.skipped) skipped << FromStd(FileNameFromPath(path));
        add("Not added, could not be read: " + skipped.join(", "));
    }
    if (!result.damaged.empty()) add(FromStd(DamagedJpegStatus(result.damaged)));
    if (!status.isEmpty()) controls_.get<platform::FittedLabel>("Label18")->SetTextWithParts(status, names);
    // A status text is easily missed: the files left out are named once more
    // in a box, with the reason for each.
    if (!result.skipped.empty())
        message(FromStd(AddReportText(result.skipped)), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool frmTEST::Private::beginBusy() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

void frmTEST::Private::endBusy() {
    busy_ = false;
    // A close asked while an add or a build ran happens now that nothing runs.
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        QTimer::singleShot(0, &q, &QWidget::close);
    }
}

// The open dialog, the one way the window asks for files: the chosen paths,
// none when it is cancelled.
std::vector<std::string> frmTEST::Private::chooseFiles(const std::string& filter, bool several) {
    platform::FileDialogRequest request;
    request.filter = filter;
    request.multiSelect = several;
    return platform::services().fileDialogs->Choose(request);
}

// Every add runs here, one file or many, on the worker pool: the busy state
// refuses other commands, drops and closing meanwhile; the wait pointer shows
// until the add ends; the window runs its events while the workers convert,
// so it repaints at once where a dialog was closed and stays responsive.
void frmTEST::Private::runAdd(const std::function<AddResult(AddProgress&)>& add) {
    if (!beginBusy()) return;
    AddResult result;
    {
        const WaitPointer wait;
        controls_.get<QLabel>("Label18")->clear();
        AddPanel panel(*this);
        panel.yield();
        result = add(panel);
    }
    reportSkipped(result);
    endBusy();
}

void frmTEST::Private::addfiles() {
    const std::vector<std::string> paths = chooseFiles(imageFileFilter(), true);
    if (paths.empty()) return;
    const AddSource source = paths.size() == 1 ? AddSource::OneChosenFile : AddSource::SeveralChosenFiles;
    runAdd([&](AddProgress& panel) { return list_->add(source, paths, &panel); });
}

void frmTEST::Private::loadfolder(const QString& path) {
    runAdd([&](AddProgress& panel) { return list_->loadfolder(path.toStdString(), &panel); });
}

void frmTEST::Private::dropFiles(const QList<QUrl>& urls) {
    runAdd([&](AddProgress& panel) {
        controls_.get<QLabel>("Label7")->clear();
        controls_.get<QLabel>("fls")->clear();
        std::vector<std::string> paths;
        for (const QUrl& url : urls)
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        return list_->add(AddSource::Drop, paths, &panel);
    });
}

void frmTEST::capt(const std::string& fln, const std::string& fltt) {
    d_->runAdd([&](AddProgress& panel) { return d_->list_->capt(fln, fltt, &panel); });
}

// --- selection and preview ---------------------------------------------------------------

void frmTEST::Private::showSelectedCopy() {
    auto* view = controls_.get<QTreeWidget>("lv");
    const int row = view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1;
    const auto path = list_->workCopyPath(row);
    if (!path) return;
    if (*path != list_->selectedCopy() && !settleEdits()) {
        // Staying with the edited picture: its row is highlighted again once
        // the list view has finished the click or key that moved it.
        list_->setCurrentIndex(list_->indexOfCopy(list_->selectedCopy()));
        QMetaObject::invokeMethod(
            this, [this] { showList(); }, Qt::QueuedConnection);
        return;
    }
    // The highlighted row is the selection even when its copy cannot be read:
    // every command then acts on it, and says so, rather than on the row before.
    list_->setSelectedCopy(*path);
    work_ = platform::ReadPicture(*path).convertToFormat(QImage::Format_RGB32);
    unframed_ = QImage();
    showWork();
}

void frmTEST::Private::showWork() {
    auto* preview = controls_.get<QLabel>("prvw");
    if (work_.isNull() && !list_->selectedCopy().empty()) {
        preview->setText(kCannotBeShown);
        return;
    }
    ShowPictureFitted(*preview, work_);
}

bool frmTEST::Private::workReadable() {
    if (!work_.isNull()) return true;
    message(FromStd(UnreadableCopyMessage(list_->selectedCopy())), platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

void frmTEST::Private::removeSelected() {
    auto* view = controls_.get<QTreeWidget>("lv");
    if (list_->entries().empty() || !view->currentItem()) return;
    const int row = view->indexOfTopLevelItem(view->currentItem());
    const QString name = FromStd(list_->entries()[size_t(row)]);
    const int answer = platform::services().messageBoxes->Show((uiText(109) + " " + name + " ?").toStdString(),
                                                               platform::MB_YESNO | platform::MB_ICONEXCLAMATION,
                                                               platform::kProgramTitle);
    if (answer != platform::IDYES) return;
    list_->remove(row);
}

bool frmTEST::Private::listViewEvent(QObject* watched, QEvent* event) {
    // Events come before the controls are built, and while they are taken down.
    const Control* listView = controls_.find("lv");
    auto* view = listView ? qobject_cast<QTreeWidget*>(listView->widget) : nullptr;
    if (!view || !list_ || watched != view->viewport()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls() && !busy_) drag->acceptProposedAction();
        else drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls() || busy_) return true;
        drop->acceptProposedAction();
        const QList<QUrl> urls = drop->mimeData()->urls();
        dropFiles(urls);
        return true;
    }
    case QEvent::MouseButtonPress:
        if (busy_) return true;
        return false;
    case QEvent::MouseButtonRelease: {
        if (busy_) return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press made the row under the mouse current, and the preview followed.
        showSelectedCopy();
        if (mouse->button() == Qt::RightButton && view->topLevelItemCount() > 0) {
            if (QAction* image = menuItem("immge"); image && image->menu())
                image->menu()->popup(mouse->globalPosition().toPoint());
        }
        return false;
    }
    default: return false;
    }
}

} // namespace quillex
