// The main window: the start screen, the image-list screen and the settings
// screen with its seven option pages, the progress and border panels, the
// menus, the picture buttons and the option controls with their stored copy.
// One class in several files by area:
//   frmTEST_LayoutTable.cpp  the controls and menus as data
//   frmTEST_Layout.cpp       building them, the translation rule, the menus
//   frmTEST_Load.cpp         load and unload steps, pointer effects, own menu commands
//   frmTEST_Options.cpp      the option controls bound to the options model, and getstng
//   frmTEST_Commands.cpp     the command entry point of the buttons and menus
//   frmTEST_ImageList.cpp    the image list's views, adders, preview and busy state
//   frmTEST_ImageTools.cpp   flips, photo border, saving back, the stamp choice
//   frmTEST_Builds.cpp       the builds' settings snapshot and their progress panel
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QPoint>

#include "app/AdvancedRegistryCM.h"
#include "app/MainWindowServices.h"
#include "app/OptionStore.h"
#include "app/OptionsModel.h"
#include "app/WindowLayout.h"
#include "app/build/BuildProgress.h"
#include "app/build/BuildSettings.h"
#include "platform/registry/settings_store.h"
#include "platform/services/common_dialog.h"

class QAction;
class QMenu;
class QUrl;
class PdfBuilds;

namespace quillex {

class conve;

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
    const QString& loadProblem() const { return loadProblem_; }

    void getstng();
    void setrest();
    // The one entry point of every picture button's and menu's command.
    void a_Click(int index) override;

    WindowControls& controls() { return controls_; }
    QAction* menuItem(const QString& name) const;

    // Adds every image file of the folder to the list.
    void loadfolder(const QString& path);

    // What the other windows and the builds use.
    void Visible(bool visible) override { setVisible(visible); }
    void Refresh() override { repaint(); }
    void OpenImageList() override;
    void SaveImageList() override;
    ImageList& List1() override;
    bool convert(const std::string& ipath, const std::string& apath) override;
    std::string LangTextEntry(int index) const override;
    WriterOptions writerOptions() const override;
    void capt(const std::string& fln, const std::string& fltt) override;
    // True while an adder or a build runs: commands, menus, drops and closing wait.
    bool busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void wireOptions();
    void wirePictureButtons();
    void translate();
    void fillViewerLists();
    void setMenuCaptions();
    void centreOnScreen();
    void emptyWorkFolder();
    void listLanguages();

    // Pointer and press effects.
    void backgroundMouseMove();
    void setLabelBold(const QString& name, bool bold);

    // Own commands.
    void menuClick(const MenuRow& menu);
    void openHelp();
    void openWebsite();
    void saveLanguage();
    void message(const QString& text, int style);
    void startLanguageEditor();
    void showScreen(const QString& name, bool inView);
    void showPage(const QString& frame);
    void editSelectedCopy();
    void cropSelectedCopy();
    void build();
    class BuildPanel;
    void showProgressPanel();
    PdfBuilds& builds();
    build::BuildSettings buildSettings() const;

    // The image list (frmTEST_ImageList.cpp).
    class AddPanel;
    void wireImageList();
    void createImageList(const std::string& workFolder);
    void showList();
    void reportSkipped(const AddResult& result);
    bool beginBusy();
    void endBusy();
    void addfiles();
    void dropFiles(const QList<QUrl>& urls);
    void showSelectedCopy();
    void showWork();
    void removeSelected();
    bool listViewEvent(QObject* watched, QEvent* event);

    // The image tools (frmTEST_ImageTools.cpp).
    void wireImageTools();
    void flip(bool horizontal);
    void imageBorder();
    void borderWidthChanged();
    void saveBack();
    void stampBoxChanged();
    void loadStamp();
    void stampPosition(int index);

    // The option controls (frmTEST_Options.cpp).
    OptionStore& store();
    void numberEdited(Option option, int value, QWidget* source);
    void textEdited(Option option, QWidget* source);
    void optionChanged(Option option, QWidget* source);
    void showOption(Option option, QWidget* except);
    void qualityMoved();
    bool customSizeKeyFilter(QObject* watched, QEvent* event);
    void setText(const QString& box, const QString& text);
    QString text(const QString& box) const;

    platform::SettingsStore& store_;
    const std::string programFolder_;
    std::unique_ptr<AdvancedRegistryCM> registry_;
    std::unique_ptr<OptionStore> optionStore_;
    OptionsModel model_;
    WindowControls controls_;
    QWidget* surface_ = nullptr;
    std::vector<std::pair<const MenuRow*, QAction*>> menuItems_;
    QString loadProblem_;
    platform::CommonDialog com_;
    std::unique_ptr<ImageList> list_;
    std::unique_ptr<conve> converter_;
    AddPanel* addPanel_ = nullptr; // the adders' progress panel while one runs
    QImage work_;                  // the selected picture being flipped and framed
    bool busy_ = false;
    std::unique_ptr<build::BuildProgress> buildPanel_;
    std::unique_ptr<PdfBuilds> builds_;
    bool closeAfterBuild_ = false;
};

} // namespace quillex
