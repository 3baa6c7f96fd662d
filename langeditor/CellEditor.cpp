#include "langeditor/CellEditor.h"

#include "langeditor/Twips.h"
#include "langeditor/WindowLayout.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace tolvane {

namespace {

// The width of a box that no cell places: over the first column or empty list space.
constexpr int kUnplacedBoxWidthTwips = 1455;

} // namespace

CellEditor::CellEditor(QWidget* form, QTreeWidget* list,
                       std::function<void(int row, int column, const QString& text)> writeCell)
    : QObject(form), form_(form), list_(list), writeCell_(std::move(writeCell)) {}

bool CellEditor::IsOpen() const { return box_ != nullptr && box_->isVisible(); }

QString CellEditor::CellText(int row, int column) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item == nullptr ? QString() : item->text(column);
}

QLineEdit* CellEditor::BeginSubItemEdit(int xTwips, int yTwips) {
    if (list_->topLevelItemCount() == 0) {
        return box_;
    }
    const int rowHeight = list_->visualItemRect(list_->topLevelItem(0)).height();

    delete box_; // each opening replaces the previous box
    box_ = new QLineEdit(form_);
    box_->setObjectName(QString::fromLatin1(kBoxName));
    box_->setFrame(false);
    box_->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    box_->setFont(PointFont(QStringLiteral("MS Sans Serif"), 10));
    box_->setGeometry(0, 0, TwipsToPixels(kUnplacedBoxWidthTwips), 2 * rowHeight);
    box_->installEventFilter(this);

    const QPoint point(TwipsToPixels(xTwips), TwipsToPixels(yTwips));
    const QModelIndex hit = list_->indexAt(point);
    item_ = hit.isValid() ? hit.row() : -1;
    subItem_ = hit.isValid() ? hit.column() : 0;
    if (item_ >= 0 && subItem_ != 0) {
        box_->setParent(list_->viewport());
        box_->setGeometry(list_->visualRect(hit));
    }
    box_->show();
    box_->raise();

    const QString text = item_ < 0 ? QString() : CellText(item_, subItem_);
    box_->setText(text);
    box_->setProperty("Tag", text);
    box_->selectAll();
    box_->setFocus();
    return box_;
}

void CellEditor::EndSubItemEdit(bool commit) {
    if (box_ == nullptr) {
        return;
    }
    if (item_ >= 0) {
        if (commit) {
            writeCell_(item_, kNativeColumn, box_->text());
        } else if (subItem_ != 0) {
            writeCell_(item_, subItem_, box_->property("Tag").toString());
        }
    }
    box_->hide();
    box_->clear();
}

void CellEditor::CommitOnMouseDown() {
    if (!IsOpen()) {
        return;
    }
    if (item_ >= 0) {
        writeCell_(item_, kNativeColumn, box_->text());
    }
    box_->hide();
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event) {
    // A box being deleted, on its own or with the list, still sends its last
    // events through this filter from inside its destructor, when it is no
    // longer a QLineEdit. Comparing it with box_ would cast it to one, so only
    // a key press, which such a box never receives, is compared.
    if (event->type() == QEvent::KeyPress && watched == box_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndSubItemEdit(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            EndSubItemEdit(false);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvane
