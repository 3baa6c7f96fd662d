// The main window: the start screen, the image-list screen and the settings
// screen with its seven option pages, the progress and border panels, the
// menus, the picture buttons and the option controls bound to the options
// model. This is its public face; its state and helpers are in frmTEST_p.h.
#pragma once

#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/MainWindowServices.h"
#include "app/OptionStore.h"
#include "app/WindowLayout.h"
#include "platform/registry/settings_store.h"

class QAction;

namespace quillex {

// The commands of the picture buttons and menus: a picture button's index
// in the layout table is its command.
enum Command : int {
    kAddImages = 0,
    kAddFolder = 1,
    kOpenSettings = 2,
    kBuildCommand = 3,
    kFlipHorizontal = 4,
    kFlipHorizontalAlso = 5,
    kFlipVertical = 6,
    kFlipVerticalAlso = 7,
    kSaveBack = 8,
    kCloseBorderPanel = 9,
    kImageBorder = 10,
    kNewPdf = 11,
    kNextFromNewPdf = 12,
    kPageSizeOk = 13,
    kCloseStampPanel = 14,
    kShowPageSizePage = 15,
    kShowBookmarkPage = 16,
    kShowWatermarkPage = 17,
    kLoadStamp = 18,
    kSettingsOk = 19,
    kCaptureScreen = 20,
    kCrop = 21,
    kColourEffects = 22,
    kMoveUp = 23,
    kMoveDown = 24,
    kRemoveImage = 25,
    kShowPropertiesPage = 26,
    kShowViewerPage = 27,
    kShowGeneralPage = 28,
    kMoreSettings = 29,
    kSortDescending = 30,
    kSortAscending = 31,
    kAbout = 35,
    kSaveList = 36,
    kOpenList = 37,
    kClearList = 38,
    kShowLanguagePage = 39,
};

struct MenuRow {
    const char* name;
    const char* parent; // "" for the menu bar
    const char* caption;
    int entry;   // UI text entry of the caption, -1 for none
    int command; // command index, -1 for none (own handler), -2 for a menu of the bar
};

class frmTEST : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    // `store` keeps the options and the language choice; `programFolder` holds Resource, Lang and the guide.
    frmTEST(platform::SettingsStore& store, std::string programFolder, QWidget* parent = nullptr);
    ~frmTEST() override;

    static const WindowLook& windowLook();
    static const std::vector<ControlRow>& controlTable();
    static const std::vector<MenuRow>& menus();

    // The load step: folders, pictures, language list, translation, lists and menus.
    // False when a picture or the settings key could not be had; the window then stays hidden.
    bool load();
    const QString& loadProblem() const;

    void getstng();
    void setrest();
    // The one entry point of every picture button's and menu's command.
    void a_Click(int index) override;

    WindowControls& controls();
    QAction* menuItem(const QString& name) const;

    // Adds every image file of the folder to the list.
    void loadfolder(const QString& path);

    // What the other windows use.
    void Visible(bool visible) override { setVisible(visible); }
    void Refresh() override { repaint(); }
    void OpenImageList() override;
    void SaveImageList() override;
    ImageList& List1() override;
    bool convert(const std::string& ipath, const std::string& apath) override;
    std::string LangTextEntry(int index) const override;
    void capt(const std::string& fln, const std::string& fltt) override;
    // True while an adder or a build runs: commands, menus, drops and closing wait.
    bool busy() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Private; // frmTEST_p.h
    std::unique_ptr<Private> d_;
};

} // namespace quillex
