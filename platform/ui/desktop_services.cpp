#include "platform/ui/desktop_services.h"

#include "platform/services/open_with_desktop.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

class DesktopMessageBoxes : public MessageBoxService {
public:
    int Show(const std::string& prompt, int style, const std::string& title) override {
        QMessageBox box;
        box.setWindowTitle(Text(title.empty() ? kProgramTitle : title));
        box.setText(Text(prompt));
        switch (style & 0xF0) {
        case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct Button {
            QMessageBox::StandardButton button;
            int answer;
        };
        std::vector<Button> buttons;
        switch (style & 0x0F) {
        case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const Button& b : buttons) {
            all |= b.button;
        }
        box.setStandardButtons(all);
        box.setDefaultButton(buttons.front().button);
        const auto pressed = QMessageBox::StandardButton(box.exec());
        for (const Button& b : buttons) {
            if (b.button == pressed) {
                return b.answer;
            }
        }
        return DecliningAnswer(style); // closed by the title bar or Escape
    }
};

// How long the desktop's opener may take to say that no program takes a
// target: it looks the handler up and ends at once when there is none.
constexpr qint64 kOpenerAnswerMs = 3000;

// Opens targets through xdg-open, which picks the desktop's handler. It
// reports a target no program takes only by its exit status, after the
// open has returned: the answer is awaited without holding up the window,
// as outside a desktop session xdg-open runs the program it found until
// that closes.
class DesktopShell : public ShellService {
public:
    bool Open(const std::string& target) override {
        const QString opener = QStandardPaths::findExecutable("xdg-open");
        if (opener.isEmpty()) return false;
        const QUrl url(Text(target));
        const QString scheme = url.scheme().toLower();
        const bool link = scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
        auto* process = new QProcess;
        process->setProgram(opener);
        process->setArguments({link ? url.toString(QUrl::FullyEncoded) : Text(target)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        QObject::connect(process, &QProcess::finished, process,
                         [process, target, clock](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             const bool failed = status != QProcess::NormalExit || code != 0;
                             if (failed && clock.elapsed() < kOpenerAnswerMs) ReportNoProgramFound(target);
                         });
        process->start();
        if (process->waitForStarted()) return true;
        delete process;
        return false;
    }
    bool StartProgram(const std::string& program, const std::string& folder) override {
        return QProcess::startDetached(Text(program), {}, Text(folder));
    }
};

// Qt's own default suffix goes only to names without any dot, so "album.v2"
// would be saved as typed and then hidden by the filter. This dialog gives
// the typed name its suffix before Qt looks for a file to replace, so the
// question names the file that is really written.
class SuffixingFileDialog : public QFileDialog {
public:
    SuffixingFileDialog(const QString& title, const QString& folder, std::string suffix)
        : QFileDialog(nullptr, title, folder), suffix_(std::move(suffix)) {}

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && files.size() == 1 && !QFileInfo(files.front()).isDir()) {
            const QString named = Text(WithDefaultSuffix(files.front().toStdString(), suffix_));
            if (named != files.front()) {
                // Drops a file picked in the list, which would win over the typed name;
                // the name box, which selectFile leaves alone while it has the focus, follows.
                selectFile(named);
                if (auto* typed = findChild<QLineEdit*>("fileNameEdit")) typed->setText(QFileInfo(named).fileName());
            }
        }
        QFileDialog::accept();
    }

private:
    std::string suffix_;
};

class DesktopFileDialogs : public FileDialogService {
public:
    std::vector<std::string> Choose(const FileDialogRequest& request) override {
        SuffixingFileDialog dialog(Text(request.title), Text(request.initialFolder), request.defaultSuffix);
        dialog.setOption(QFileDialog::DontUseNativeDialog); // the same dialog on every desktop
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save          ? QFileDialog::AnyFile
                           : request.multiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::AnyFile);
        const QStringList filters = NameFiltersFromFilter(request.filter);
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        }
        if (!request.fileName.empty()) {
            dialog.selectFile(Text(request.fileName));
        }
        std::vector<std::string> chosen;
        if (dialog.exec() == QDialog::Accepted) {
            for (const QString& file : dialog.selectedFiles()) {
                chosen.push_back(file.toStdString());
            }
        }
        return chosen;
    }
    std::string BrowseForFolder(const std::string& title) override {
        return QFileDialog::getExistingDirectory(nullptr, Text(title), QString(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog)
            .toStdString();
    }
};

} // namespace

QStringList NameFiltersFromFilter(const std::string& filter) {
    const QStringList parts = Text(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
        // A description that already shows its patterns keeps them once.
        filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    return filters;
}

void InstallDesktopServices() {
    static DesktopMessageBoxes messageBoxes;
    static DesktopShell shell;
    static DesktopFileDialogs fileDialogs;
    Services desktop = services();
    desktop.messageBoxes = &messageBoxes;
    desktop.shell = &shell;
    desktop.fileDialogs = &fileDialogs;
    InstallServices(desktop);
}

} // namespace platform
