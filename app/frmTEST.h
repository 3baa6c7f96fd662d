// The main window: the start screen, the image-list screen and the settings
// screen with its seven option pages, the progress and border panels, the
// menus, the picture buttons and the option controls with their stored copy.
// One class in several files by area:
//   frmTEST_LayoutTable.cpp  the controls and menus as data
//   frmTEST_Layout.cpp       building them, the translation rule, the menus
//   frmTEST_Load.cpp         load and unload steps, pointer effects, own menu commands
//   frmTEST_Options.cpp      the option handlers and getstng
//   frmTEST_Commands.cpp     the command entry point of the buttons and menus
//   frmTEST_ImageList.cpp    the image list's views, adders, preview and busy state
//   frmTEST_ImageTools.cpp   flips, photo border, saving back, the stamp choice
//   frmTEST_Builds.cpp       the window as the PDF builds read it
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QPoint>

#include "app/AdvancedRegistryCM.h"
#include "app/MainWindowServices.h"
#include "app/OptionStore.h"
#include "app/UnsavedEdits.h"
#include "app/WindowLayout.h"
#include "app/build/BuildWindow.h"
#include "platform/registry/settings_store.h"
#include "platform/services/common_dialog.h"

class QAction;
class QMenu;
class QUrl;
class PdfBuilds;

namespace quillex {

class conve;

struct MenuRow {
    const char* name;
    const char* parent; // "" for the menu bar
    const char* caption;
    int entry;   // UI text entry of the caption, -1 for none
    int command; // command index, -1 for none (own handler), -2 for a menu of the bar
};

class frmTEST : public QMainWindow, public MainWindowServices, public BuildWindow {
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

    // What the PDF builds read and drive (frmTEST_Builds.cpp).
    bool XPOption7(int index) override;
    std::string Outputfn() override;
    void SetOutputfn(const std::string& path) override;
    std::string titl() override;
    std::string XPText5() override;
    std::string XPText4() override;
    std::string XPText7() override;
    std::string XPText6() override;
    std::string ori() override;
    int XPCheck5() override;
    int16_t Combo1ListIndex() override;
    std::string wd() override;
    std::string hd() override;
    std::string imgn() override;
    std::string postxt() override;
    std::string XPText11() override;
    int Check1() override;
    std::string l() override;
    std::string wpath() override;
    float waterWidth() override;
    float waterHeight() override;
    std::string XPText12() override;
    int XPCheck1() override;
    std::string book() override;
    std::string XPText1() override;
    int XPCheck2() override;
    std::string pge() override;
    std::string XPText2() override;
    int16_t List1ListCount() override;
    std::string List1List(int n) override;
    std::string List1ToolTipText() override;
    bool Image1Load(const std::string& path) override;
    void Image1SetSize(float widthTwips, float heightTwips) override;
    float Image1Width() override { return image1Width_; }
    float Image1Height() override { return image1Height_; }
    void Picture3ShowCentred() override;
    void Picture3Hide() override;
    void ProgBarXP2SetMax(int max) override;
    void ProgBarXP2SetValue(int value) override;
    void flsSetCaption(const std::string& text) override;
    void Label7SetCaption(const std::string& text) override;
    void avAlphaView1LoadFile(const std::string& path) override;
    void avAlphaView1Clear() override;
    std::string lblSTATUSCaption() override;
    void lblSTATUSSetCaption(const std::string& text) override;
    void SetMousePointer(int pointer) override;
    void prvwClear() override;
    void DoEvents() override;
    void BuildRunning(bool running) override;
    void psize(BuildWriter& pdf) override;
    void hde(BuildWriter& pdf) override;
    void lyt(BuildWriter& pdf) override;
    void zom(BuildWriter& pdf) override;
    void StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) override;
    std::string LangText(int entry) override;
    std::string GetSpecialFolderPath(int32_t folder) override;
    std::string FontsFolder() override;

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
    void notAvailableYet();
    void editSelectedCopy();
    void build();
    PdfBuilds& builds();
    int checked(const QString& box) const;

    // The image list (frmTEST_ImageList.cpp).
    class AddPanel;
    void wireImageList();
    void createImageList();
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
    bool settleEdits(); // asks about unsaved flips or a border; false when the user stays
    void stampBoxChanged();
    void loadStamp();
    void stampPosition(int index);

    // Option handlers.
    OptionStore& options();
    void writeOption(std::string_view name, const QString& text);
    void qualityMoved();
    bool customSizeKeyFilter(QObject* watched, QEvent* event);
    void setText(const QString& box, const QString& text);
    QString text(const QString& box) const;

    platform::SettingsStore& store_;
    const std::string programFolder_;
    std::unique_ptr<AdvancedRegistryCM> registry_;
    std::unique_ptr<OptionStore> options_;
    WindowControls controls_;
    QWidget* surface_ = nullptr;
    std::vector<std::pair<const MenuRow*, QAction*>> menuItems_;
    QString loadProblem_;
    platform::CommonDialog com_;
    std::unique_ptr<ImageList> list_;
    std::unique_ptr<conve> converter_;
    AddPanel* addPanel_ = nullptr; // the adders' progress panel while one runs
    QImage work_;                  // the selected picture being flipped and framed
    QImage unframed_;              // work_ before its border: a new width frames the flips kept
    UnsavedEdits unsaved_;
    bool busy_ = false;
    std::unique_ptr<PdfBuilds> builds_;
    float image1Width_ = 0, image1Height_ = 0; // the page's picture, twips
    bool waitCursor_ = false;
    bool closeAfterBuild_ = false;
};

} // namespace quillex
