/*
 * Builds the editor's window and keeps its widgets and the EditorDocument in step. The constructor
 * lays out the controls and reads the reference file into list rows. Only if that file was found
 * does it start a short timer, whose tick reads the translation named by the language label when
 * the load flag is "1". Every change of a native text goes through WriteCell, which updates the
 * list cell, the document row, its icon and the native box. That covers the native box, an edit in
 * place and a loaded translation. Save and Exit go through the document's Save, and closing the
 * window saves first or the window stays open.
 */
#include "langeditor/EditorWindow.h"

#include "langeditor/CellEditor.h"
#include "langeditor/ProgressBarWidget.h"
#include "langeditor/RowIcons.h"
#include "langeditor/Twips.h"
#include "langeditor/WindowLayout.h"
#include "platform/services/services.h"
#include "platform/ui/fitted_captions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace tolvane {

namespace {

// Layout sizes are twips, converted to pixels only when a widget is placed.
constexpr int kListLeft = 120;
constexpr int kListTop = 480;
constexpr int kFirstColumnWidth = 1275; // a 24-pixel icon and a three-character label
constexpr int kBoxHeight = 975;
// The first tick comes this long after construction, after the caller has had a chance to set the
// language name and the load flag that the tick reads.
constexpr int kLoadDelayMs = 50;
constexpr int32_t kProgressColour = 0x00FF00;
constexpr int kProgressLook = 9;
const QString kPleaseWait = QStringLiteral("Please Wait.......");

// Texts keep CR for a line break; the widgets show a plain line break.
QString ToWidgetText(const std::string& text) { return QString::fromStdString(text).replace(QChar('\r'), QChar('\n')); }
// The reverse of ToWidgetText, so only lone CRs survive the round trip. A CR LF pair shows as two
// line breaks and comes back as two CRs.
std::string FromWidgetText(const QString& text) {
    return QString(text).replace(QChar('\n'), QChar('\r')).toStdString();
}

} // namespace

EditorWindow::EditorWindow(const std::string& folder, FontChooser chooser, QWidget* parent)
    : QWidget(parent), document_(folder), chooser_(chooser ? std::move(chooser) : DesktopFontChooser(this)) {
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(TwipsToPixels(21810), TwipsToPixels(14415));
    BuildControls();
    // Created after BuildControls because it needs lv_. An edit in place reaches the document only
    // through WriteCell.
    cellEditor_ =
        new CellEditor(this, lv_, [this](int row, int column, const QString& text) { WriteCell(row, column, text); });

    // Without the reference file the list stays empty and the timer never starts, so no
    // translation is read.
    if (document_.LoadReference()) {
        for (const EditorRow& row : document_.Rows()) {
            AddListRow(row);
        }
        loadTimer_->start();
    }
    trackChanges_ = true;
}

void EditorWindow::BuildControls() {
    topPanel_ = new QWidget(this);
    topPanel_->setGeometry(0, 0, width(), TwipsToPixels(1575));
    MakeLabel(topPanel_, QStringLiteral("Native Language"), PointFont(QStringLiteral("Tahoma"), 8.25), 240, 120, 1455,
              255);
    languageLabel_ = new platform::FittedLabel(topPanel_);
    languageLabel_->setObjectName(QStringLiteral("Label1"));
    languageLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    languageLabel_->setFont(PointFont(QStringLiteral("Tahoma"), 9.75));
    PlaceInTwips(languageLabel_, 1800, 70, 3795, 350);
    MakeEditorButton(topPanel_, QStringLiteral("Output Folder"), 8.25, 5640, 60, 1695, 375, [this] {
        OpenOutputFolder();
    })->setObjectName(QStringLiteral("korbutton4"));
    loadFlag_ = new QLabel(topPanel_);
    loadFlag_->hide();

    lv_ = new QTreeWidget(this);
    lv_->setObjectName(QStringLiteral("lv"));
    lv_->setColumnCount(3);
    lv_->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Source  strings"), QStringLiteral("Native strings")});
    lv_->setRootIsDecorated(false);
    lv_->setUniformRowHeights(true);
    lv_->setIconSize(QSize(24, 24));
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_->setFont(PointFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    lv_->setColumnWidth(0, TwipsToPixels(kFirstColumnWidth));
    // Mouse events on the list's viewport go through eventFilter, which drives commits, the
    // display of the selected row and edits in place.
    lv_->viewport()->installEventFilter(this);
    PlaceInTwips(lv_, kListLeft, kListTop, 21240, 7050);

    sourceBox_ = new QPlainTextEdit(this);
    sourceBox_->setObjectName(QStringLiteral("tx"));
    sourceBox_->setReadOnly(true);
    sourceBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sourceBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
    sourceBox_->setFont(PointFont(QStringLiteral("Tahoma"), 9.75));
    PlaceInTwips(sourceBox_, kListLeft, 7560, 9615, kBoxHeight);

    nativeBox_ = new QLineEdit(this);
    nativeBox_->setObjectName(QStringLiteral("Text1"));
    nativeBox_->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    nativeBox_->setFont(PointFont(QStringLiteral("MS Sans Serif"), 9.75));
    PlaceInTwips(nativeBox_, 9720, 7560, 11655, kBoxHeight);
    connect(nativeBox_, &QLineEdit::textChanged, this, &EditorWindow::NativeBoxChanged);

    bottomStrip_ = new QWidget(this);
    PlaceInTwips(bottomStrip_, kListLeft, 8520, 9690, 915);
    MakeEditorButton(bottomStrip_, QStringLiteral("Native Font"), 8.25, 240, 240, 1455, 495, [this] {
        ChooseNativeFont();
    })->setObjectName(QStringLiteral("korbutton2"));
    statusLabel_ = MakeLabel(bottomStrip_, {}, PointFont(QStringLiteral("Tahoma"), 9.75), 1920, 360, 1935, 255);
    statusLabel_->setObjectName(QStringLiteral("Label3"));
    progressBar_ = new ProgressBarWidget(bottomStrip_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    PlaceInTwips(progressBar_, 3960, 360, 2295, 300);
    progressBar_->Bar().SetColor(kProgressColour);
    progressBar_->Bar().SetScrolling(kProgressLook);
    progressBar_->hide();
    MakeEditorButton(
        bottomStrip_, QStringLiteral("Save"), 8.25, 6480, 240, 1455, 495, [this] { Save(); }, [this] { SetBusy(); })
        ->setObjectName(QStringLiteral("korbutton1"));
    MakeEditorButton(
        bottomStrip_, QStringLiteral("Exit"), 8.25, 8040, 240, 1455, 495, [this] { Exit(); }, [this] { SetBusy(); })
        ->setObjectName(QStringLiteral("korbutton3"));

    // Only the constructor starts the timer, and only after the reference file loads.
    // LoadTimerTick stops it after its first tick.
    loadTimer_ = new QTimer(this);
    loadTimer_->setInterval(kLoadDelayMs);
    connect(loadTimer_, &QTimer::timeout, this, &EditorWindow::LoadTimerTick);
}

QString EditorWindow::LanguageName() const { return languageLabel_->text(); }
void EditorWindow::SetLanguageName(const QString& name) { languageLabel_->setText(name); }
void EditorWindow::SetLoadFlag(const QString& flag) { loadFlag_->setText(flag); }
QString EditorWindow::StatusText() const { return statusLabel_->text(); }
bool EditorWindow::LoadTimerActive() const { return loadTimer_->isActive(); }

void EditorWindow::AddListRow(const EditorRow& row) {
    // Constructing the item with lv_ as parent appends it. List row n therefore matches document
    // row n as long as rows are added in document order.
    auto* item = new QTreeWidgetItem(lv_);
    item->setText(0, QString::fromStdString(row.label));
    item->setText(1, ToWidgetText(row.source));
    item->setText(2, ToWidgetText(row.native));
    item->setIcon(0, RowIcon(row.Icon()));
}

void EditorWindow::WriteCell(int row, int column, const QString& text) {
    QTreeWidgetItem* item = lv_->topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    item->setText(column, text);
    // Only the native column reaches the document. A write to another column, as Esc can make when
    // putting a cell back, changes the list alone.
    if (column == CellEditor::kNativeColumn) {
        document_.SetNative(size_t(row), FromWidgetText(text));
        item->setIcon(0, RowIcon(document_.Rows()[size_t(row)].Icon()));
        // An edit in place or a loaded translation shows in the native box of the selected row too.
        if (row == SelectedRow() && nativeBox_->text() != text) {
            // Tracking is off while the box is set, since NativeBoxChanged would otherwise call
            // WriteCell again with the same text. std::exchange restores whatever state the caller
            // had.
            const bool tracking = std::exchange(trackChanges_, false);
            nativeBox_->setText(text);
            trackChanges_ = tracking;
        }
    }
}

int EditorWindow::SelectedRow() const {
    QTreeWidgetItem* item = lv_->currentItem();
    // A current item that is not selected counts as no selection, -1.
    return item != nullptr && item->isSelected() ? lv_->indexOfTopLevelItem(item) : -1;
}

void EditorWindow::ShowSelectedRow() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const EditorRow& selected = document_.Rows()[size_t(row)];
    sourceBox_->setPlainText(ToWidgetText(selected.source));
    // Putting a row's text into the box must not count as an edit of that row.
    trackChanges_ = false;
    nativeBox_->setText(ToWidgetText(selected.native));
    trackChanges_ = true;
}

void EditorWindow::NativeBoxChanged(const QString& text) {
    const int row = SelectedRow();
    // While tracking is off, or no row is selected, typing in the box changes neither the list nor
    // the document.
    if (trackChanges_ && row >= 0) {
        WriteCell(row, CellEditor::kNativeColumn, text);
    }
}

void EditorWindow::LoadTimerTick() {
    // Only a flag of exactly "1" loads the translation. In every case the flag is reset to "0" and
    // the timer stopped, so each start of the timer loads at most once.
    if (loadFlag_->text() == QStringLiteral("1")) {
        document_.LoadTranslation(LanguageName().toStdString());
        for (int row = 0; row < lv_->topLevelItemCount(); ++row) {
            // Each row goes through WriteCell so that list text, icon and native box follow the
            // document. SetNative receives each text again after its widget round trip.
            WriteCell(row, CellEditor::kNativeColumn, ToWidgetText(document_.Rows()[size_t(row)].native));
        }
        // The held font takes the translation's own font lines, and the native box then shows that
        // face.
        heldFont_.name = document_.FaceName();
        heldFont_.charset = document_.Charset();
        ApplyNativeFont();
    }
    loadFlag_->setText(QStringLiteral("0"));
    loadTimer_->stop();
}

void EditorWindow::ChooseNativeFont() {
    int32_t colour = 0;
    // The colour the dialog hands back is not used.
    ShowFontDialog(heldFont_, colour, chooser_);
    // Confirmed or cancelled, the held font names the translation's font.
    document_.SetFont(heldFont_.name, heldFont_.charset);
    ApplyNativeFont();
}

void EditorWindow::ApplyNativeFont() {
    QFont font = nativeBox_->font();
    // Only the family changes; the size and other attributes of the box's font stay, and the
    // charset is not applied to the widget.
    font.setFamily(QString::fromStdString(heldFont_.name));
    nativeBox_->setFont(font);
}

void EditorWindow::OpenOutputFolder() { platform::services().shell->Open(document_.Folder()); }

void EditorWindow::SetBusy() { statusLabel_->setText(kPleaseWait); }

bool EditorWindow::Save() {
    progressBar_->show();
    // The maximum is the row count, matching the done values the document's Save reports.
    progressBar_->Bar().SetMax(int32_t(document_.Rows().size()));
    const std::string failure =
        document_.Save(LanguageName().toStdString(), [this](int done, int) { progressBar_->SetValue(done); });
    progressBar_->hide();
    // On failure the busy text is cleared and the document's message is shown, with the list and
    // document left as they were.
    if (!failure.empty()) {
        statusLabel_->clear();
        platform::services().messageBoxes->Show(failure, platform::MB_OK | platform::MB_ICONSTOP, kProgramTitle);
        return false;
    }
    statusLabel_->setText(QStringLiteral("OK!"));
    return true;
}

bool EditorWindow::SaveBeforeLeaving() {
    // Without rows nothing could be edited, so leaving loses nothing, and
    // there is nothing to save either.
    return document_.Rows().empty() || Save();
}

void EditorWindow::Exit() {
    if (!SaveBeforeLeaving()) {
        return; // the edits would be lost: stay open
    }
    // Set before close() so that closeEvent accepts the close without saving a second time.
    leaving_ = true;
    close();
    QCoreApplication::quit();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Any close that Exit did not start saves first. If the save fails, the event is ignored and
    // the window stays open.
    if (leaving_ || SaveBeforeLeaving()) {
        leaving_ = true;
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

void EditorWindow::resizeEvent(QResizeEvent*) {
    // Sizes are taken from the outer frame, title bar and borders included, and worked in twips.
    const int width = frameGeometry().width() * kTwipsPerPixel;
    const int height = frameGeometry().height() * kTwipsPerPixel;
    topPanel_->setGeometry(0, 0, this->width(), TwipsToPixels(1575));
    const int listWidth = width - 400;
    // Two equal text columns share what the first column leaves. E.g. a frame 15000 twips wide
    // gives listWidth 14600 and columnWidth (14600 - 1275) / 2 - 180 = 6482. A height of 10500
    // gives boxTop 8025 and listHeight 7535.
    const int columnWidth = (listWidth - kFirstColumnWidth) / 2 - 180;
    const int boxTop = height - kBoxHeight - 1500;
    const int listHeight = boxTop - kListTop - 10;
    if (listWidth <= 0 || columnWidth <= 0 || listHeight <= 0) {
        return; // a minimised or tiny window keeps its last layout
    }
    PlaceInTwips(lv_, kListLeft, kListTop, listWidth, listHeight);
    lv_->setColumnWidth(1, TwipsToPixels(columnWidth));
    lv_->setColumnWidth(2, TwipsToPixels(columnWidth));
    const int sourceWidth = kFirstColumnWidth + columnWidth;
    PlaceInTwips(sourceBox_, kListLeft, boxTop, sourceWidth, kBoxHeight);
    // The native box starts 20 twips right of the source box and takes the list width less the
    // first column and one text column.
    PlaceInTwips(nativeBox_, kListLeft + sourceWidth + 20, boxTop, listWidth - columnWidth - kFirstColumnWidth,
                 kBoxHeight);
    PlaceInTwips(bottomStrip_, kListLeft, boxTop + kBoxHeight, 9690, 915);
    // Raised so that the list is drawn above the boxes where their geometry overlaps.
    lv_->raise();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only events on the list's viewport are handled here. Every event is passed on afterwards,
    // except a left double-click.
    if (watched == lv_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The press point is kept in twips, because the double-click that follows opens the
            // box there rather than at its own position.
            clickXTwips_ = PixelsToTwips(position.x());
            clickYTwips_ = PixelsToTwips(position.y());
            // A press first commits any open box into its row, so clicking elsewhere in the list
            // keeps an edit made in place.
            cellEditor_->CommitOnMouseDown();
            break;
        }
        // By the release the selection has settled, so the boxes show the newly selected row.
        case QEvent::MouseButtonRelease: ShowSelectedRow(); break;
        case QEvent::MouseButtonDblClick:
            // A double-click with the left button held opens the box and is consumed, so the list
            // does not act on it as well.
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
                cellEditor_->BeginSubItemEdit(clickXTwips_, clickYTwips_);
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvane
