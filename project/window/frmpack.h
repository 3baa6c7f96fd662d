// The project window: a frameless box with a wait text and a progress bar
// that runs one save or load job and closes itself. The main window puts the
// project file's path into `lod`, switches on Timer2 (save) or Timer3 (load)
// and shows it modally; the job starts when the timer first fires.
#pragma once

#include "project/window/ProjectJobs.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;

namespace quillex {

class frmpack : public QDialog {
    Q_OBJECT
public:
    explicit frmpack(MainWindowServices& main, QWidget* parent = nullptr);
    ~frmpack() override;

    // The project file's path.
    QString lod() const;
    void setLod(const QString& path);
    QTimer& Timer2() { return timer2_; }
    QTimer& Timer3() { return timer3_; }

    void savepdf();
    void lodpdf();
    // How the last job ended.
    const ProjectJobOutcome& outcome() const { return outcome_; }

    QProgressBar& ProgressBar1() { return *progressBar1_; }
    // The hidden detail list of the packed files and their log.
    QTreeWidget& LstV() { return *lstV_; }
    QPlainTextEdit& Text1() { return *text1_; }

protected:
    // The window closes only when its job is done.
    void reject() override {}
    void paintEvent(QPaintEvent* event) override;

private:
    class Progress;
    // Stops `timer` and runs `job` once, then closes the window.
    void runOnce(QTimer& timer, void (frmpack::*job)());

    ProjectJobs jobs_;
    ProjectJobOutcome outcome_;
    QTimer timer2_;
    QTimer timer3_;
    QLabel* lod_ = nullptr;
    QLabel* label3_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QTreeWidget* lstV_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
};

} // namespace quillex
