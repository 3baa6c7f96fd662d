// The first window of the language-file editor: name a new language, or pick
// an existing language file of the program folder, then hand over to the editor.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QListWidget;

namespace tolvane {

class StartupDialog : public QWidget {
    Q_OBJECT

public:
    // `handOver(name, openExisting)` opens the editor on the language chosen.
    using HandOver = std::function<void(const QString& languageName, bool openExisting)>;

    StartupDialog(std::string folder, HandOver handOver, QWidget* parent = nullptr);

    void CreateNew();          // "Create New"
    void Open();               // "Open"
    void CreateLanguageFile(); // "Create Language File"
    void Load();               // "Load"

    QLineEdit* NameBox() const { return nameBox_; }
    QListWidget* FileList() const { return fileList_; }

private:
    void ShowPanel(QWidget* shown, QWidget* hidden);
    void Finish(const QString& languageName, bool openExisting);

    std::string folder_;
    HandOver handOver_;
    QWidget* namePanel_ = nullptr;
    QWidget* filePanel_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QListWidget* fileList_ = nullptr;
};

} // namespace tolvane
