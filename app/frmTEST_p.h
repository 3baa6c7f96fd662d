// Inside the main window: its state and its helpers, one class in several
// files by area:
//   frmTEST_LayoutTable.cpp  the controls and menus as data
//   frmTEST_Layout.cpp       building them, the translation rule, the menus
//   frmTEST_Load.cpp         load and unload steps, pointer effects, own menu commands
//   frmTEST_Options.cpp      the option controls bound to the options model, and getstng
//   frmTEST_Commands.cpp     the command entry point of the buttons and menus
//   frmTEST_ImageList.cpp    the image list's views, adders, preview and busy state
//   frmTEST_ImageTools.cpp   flips, photo border, saving back, the stamp choice
//   frmTEST_Builds.cpp       the builds' settings snapshot and their progress panel
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QImage>
#include <QObject>

#include "app/AdvancedRegistryCM.h"
#include "app/OptionStore.h"
#include "app/OptionsModel.h"
#include "app/UnsavedEdits.h"
#include "app/build/BuildProgress.h"
#include "app/build/BuildSettings.h"
#include "app/frmTEST.h"
#include "platform/services/common_dialog.h"

class QMenu;
class QUrl;
class PdfBuilds;

namespace quillex {

class conve;

class frmTEST::Private : public QObject {
public:
    Private(frmTEST& window, platform::SettingsStore& store, std::string programFolder);
    ~Private() override;

    bool load();
    void getstng();
    void setrest();
    void a_Click(int index);
    QAction* menuItem(const QString& name) const;
    void loadfolder(const QString& path);
    void OpenImageList();
    void SaveImageList();
    bool convert(const std::string& ipath, const std::string& apath);
    void closeEvent(QCloseEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    std::vector<std::string> chooseFiles(const std::string& filter, bool several);
    void runAdd(const std::function<AddResult(AddProgress&)>& add);
    void addfiles();
    void dropFiles(const QList<QUrl>& urls);
    void showSelectedCopy();
    // The preview of `work_`, or that the selected copy cannot be shown.
    void showWork();
    // False, after saying so, when the selected copy could not be read.
    bool workReadable();
    void removeSelected();
    // The add panel's picture of the newest entry's copy, and that picture
    // again for the build's panel while the copy is as it was written.
    void rememberPanelPicture(const QImage& picture);
    QImage panelPicture(const std::string& copy) const;
    bool listViewEvent(QObject* watched, QEvent* event);

    // The image tools (frmTEST_ImageTools.cpp).
    void wireImageTools();
    void flip(bool horizontal);
    void imageBorder();
    void borderWidthChanged();
    void saveBack();
    bool settleEdits(); // asks about unsaved flips or a border; false when the user stays
    void stampBoxChanged();
    void loadStamp();
    // Keeps the stamp at `path` when the PDF can hold it; otherwise says why and keeps nothing.
    bool takeStamp(const QString& path);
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

    QString loadProblem_;
    platform::SettingsStore& store_;
    const std::string programFolder_;
    std::unique_ptr<AdvancedRegistryCM> registry_;
    std::unique_ptr<OptionStore> optionStore_;
    OptionsModel model_;
    WindowControls controls_;
    QWidget* surface_ = nullptr;
    std::vector<std::pair<const MenuRow*, QAction*>> menuItems_;
    std::unique_ptr<ImageList> list_;
    platform::CommonDialog com_; // the project commands' dialog: it keeps its folder and name between uses
    std::unique_ptr<conve> converter_;
    AddPanel* addPanel_ = nullptr; // the adders' progress panel while one runs
    struct PanelPicture {
        QImage picture;
        std::filesystem::file_time_type written; // the copy's time and size when the picture was made
        std::uintmax_t bytes = 0;
    };
    static constexpr size_t kSparePanelPictures = 64;
    std::map<std::string, PanelPicture> panelPictures_; // by work copy path
    QImage work_;                                       // the selected picture being flipped and framed
    QImage unframed_;                                   // work_ before its border: a new width frames the flips kept
    UnsavedEdits unsaved_;
    bool busy_ = false;
    std::unique_ptr<build::BuildProgress> buildPanel_;
    std::unique_ptr<PdfBuilds> builds_;
    bool closeWhenIdle_ = false;

    frmTEST& q;
};

} // namespace quillex
