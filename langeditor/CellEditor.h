// Editing a cell of the editor's list in place: a plain text box laid over
// the double-clicked cell. Enter or a mouse-down in the list commits the box
// into the row's native text, whichever cell was double-clicked; Esc puts the
// cell's text back.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTreeWidget;
class QWidget;

namespace tolvane {

class CellEditor : public QObject {
    Q_OBJECT

public:
    static constexpr int kNativeColumn = 2;
    static constexpr const char* kBoxName = "tBox1";

    // `writeCell(row, column, text)` stores a cell's text for the window.
    CellEditor(QWidget* form, QTreeWidget* list,
               std::function<void(int row, int column, const QString& text)> writeCell);

    // Opens a new box at (x, y), twips in the list's own coordinates; returns it.
    QLineEdit* BeginSubItemEdit(int xTwips, int yTwips);
    // Closes the box, committing it into the native column or putting the cell's text back.
    void EndSubItemEdit(bool commit);
    // A mouse-down in the list while the box shows: the box text goes into the
    // native column of the row it was opened on, and the box hides.
    void CommitOnMouseDown();

    QLineEdit* Box() const { return box_; }
    bool IsOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString CellText(int row, int column) const;

    QWidget* form_;
    QTreeWidget* list_;
    std::function<void(int, int, const QString&)> writeCell_;
    QPointer<QLineEdit> box_;
    int item_ = -1;
    int subItem_ = 0;
};

} // namespace tolvane
