// The working window of the language-file editor: the reference texts of
// english.lng beside the translator's native texts, edited in the native box
// or in place in the list, with the font choice for the translation, saving
// to <language>.lng in the program folder and opening that folder.
#pragma once

#include "langeditor/EditorDocument.h"
#include "langeditor/FontDialog.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;

namespace tolvane {

class CellEditor;
class ProgressBarWidget;

class EditorWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kProgramTitle = "tolvane";

    // Builds the rows from the reference file in `folder`; the translation,
    // when the load flag asks for it, is read 50 ms later.
    explicit EditorWindow(const std::string& folder, FontChooser chooser = {}, QWidget* parent = nullptr);

    // The language name (the file name without ".lng").
    QString LanguageName() const;
    void SetLanguageName(const QString& name);
    // "1": read the language's existing file once the reference rows stand.
    void SetLoadFlag(const QString& flag);

    const EditorDocument& Document() const { return document_; }
    QTreeWidget* List() const { return lv_; }
    CellEditor& CellEditing() const { return *cellEditor_; }
    QString StatusText() const;
    bool LoadTimerActive() const;

    // Writes the language file; on failure tells the user and returns false.
    bool Save();
    // Saves and, once saved (or when there are no rows to save), ends the program.
    void Exit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void AddListRow(const EditorRow& row);
    void WriteCell(int row, int column, const QString& text);
    void ShowSelectedRow();
    void NativeBoxChanged(const QString& text);
    void LoadTimerTick();
    void ChooseNativeFont();
    void ApplyNativeFont();
    void OpenOutputFolder();
    void SetBusy();
    // Saves unless the document has no rows; false when a save failed.
    bool SaveBeforeLeaving();
    int SelectedRow() const;

    EditorDocument document_;
    FontChooser chooser_;
    FontObject heldFont_;
    bool trackChanges_ = false;
    bool leaving_ = false;
    int clickXTwips_ = 0;
    int clickYTwips_ = 0;

    QWidget* topPanel_ = nullptr;
    QLabel* languageLabel_ = nullptr; // Label1
    QLabel* loadFlag_ = nullptr;      // Label4, hidden
    QLabel* statusLabel_ = nullptr;   // Label3
    QTreeWidget* lv_ = nullptr;
    QPlainTextEdit* sourceBox_ = nullptr; // tx
    QLineEdit* nativeBox_ = nullptr;      // Text1
    QWidget* bottomStrip_ = nullptr;      // Picture2
    ProgressBarWidget* progressBar_ = nullptr;
    QTimer* loadTimer_ = nullptr;
    CellEditor* cellEditor_ = nullptr;
};

} // namespace tolvane
