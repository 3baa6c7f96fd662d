// What the two builds use of the main window: its option controls, read at
// the moment a build uses them, the list of work copies, the off-screen
// picture that gives each page its picture size, the progress panel, the
// status line and pointer, and the procedures that hand the options to the
// writer. The main window implements it; tests use a fake, so the builds
// run headless. Controls keep their window names.
#pragma once

#include <cstdint>
#include <string>

class BuildWriter;

class BuildWindow {
public:
    virtual ~BuildWindow() = default;

    // Texts and values of the option controls.
    virtual bool XPOption7(int index) = 0; // output type: 0 single document, 1 page groups
    virtual std::string Outputfn() = 0;    // full path of the single document
    virtual void SetOutputfn(const std::string& path) = 0;
    virtual std::string titl() = 0;        // title
    virtual std::string XPText5() = 0;     // author
    virtual std::string XPText4() = 0;     // subject
    virtual std::string XPText7() = 0;     // producer
    virtual std::string XPText6() = 0;     // keywords
    virtual std::string ori() = 0;         // "0" portrait, "1" landscape
    virtual int XPCheck5() = 0;            // "Show Bookmark Pane"
    virtual int16_t Combo1ListIndex() = 0; // page size: 0 "Image size", 18 custom
    virtual std::string wd() = 0;          // custom page width
    virtual std::string hd() = 0;          // custom page height
    virtual std::string imgn() = 0;        // "0".."3": 1, 2, 4, 8 images a page
    virtual std::string postxt() = 0;      // "0" Fit, "1" Stretch
    virtual std::string XPText11() = 0;    // link on every image
    virtual int Check1() = 0;              // 1: place the stamp image
    virtual std::string l() = 0;           // stamp position "0".."8"
    virtual std::string wpath() = 0;       // stamp JPEG path
    virtual float waterWidth() = 0;        // stamp picture size in twips
    virtual float waterHeight() = 0;
    virtual std::string XPText12() = 0; // stamp link
    virtual int XPCheck1() = 0;         // "Add Bookmark"
    virtual std::string book() = 0;     // bookmark style "0".."3"
    virtual std::string XPText1() = 0;  // custom bookmark text
    virtual int XPCheck2() = 0;         // "Add Page Number"
    virtual std::string pge() = 0;      // page-text style "0".."3"
    virtual std::string XPText2() = 0;  // custom page text

    // The list of work copies: file names in list order, the work folder.
    virtual int16_t List1ListCount() = 0;
    // The entry's file name; the empty text past either end.
    virtual std::string List1List(int n) = 0;
    virtual std::string List1ToolTipText() = 0;

    // The off-screen picture: a load sets its size (twips, 15 a pixel); a
    // failed load keeps the previous picture and returns false.
    virtual bool Image1Load(const std::string& path) = 0;
    // Gives the picture a size known otherwise (from the file's header).
    virtual void Image1SetSize(float widthTwips, float heightTwips) = 0;
    virtual float Image1Width() = 0;
    virtual float Image1Height() = 0;

    // The progress panel, status line, pointer and preview.
    virtual void Picture3ShowCentred() = 0;
    virtual void Picture3Hide() = 0;
    virtual void ProgBarXP2SetMax(int max) = 0;
    virtual void ProgBarXP2SetValue(int value) = 0;
    virtual void flsSetCaption(const std::string& text) = 0;
    virtual void Label7SetCaption(const std::string& text) = 0;
    virtual void avAlphaView1LoadFile(const std::string& path) = 0;
    virtual void avAlphaView1Clear() = 0;
    virtual std::string lblSTATUSCaption() = 0;
    virtual void lblSTATUSSetCaption(const std::string& text) = 0;
    virtual void SetMousePointer(int pointer) = 0; // 11 hourglass, 0 default
    virtual void prvwClear() = 0;
    // Runs the window's pending events once.
    virtual void DoEvents() = 0;
    // Told when a build starts and ends: while one runs the window refuses
    // the build and list-changing commands and defers closing.
    virtual void BuildRunning(bool running) = 0;

    // The window's procedures that hand options to the writer.
    virtual void psize(BuildWriter& pdf) = 0;
    virtual void hde(BuildWriter& pdf) = 0;
    virtual void lyt(BuildWriter& pdf) = 0;
    virtual void zom(BuildWriter& pdf) = 0;
    virtual void StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) = 0;

    // The UI text table entry, and a shell folder (5: documents).
    virtual std::string LangText(int entry) = 0;
    virtual std::string GetSpecialFolderPath(int32_t folder) = 0;
    // The folder of the program's font metrics.
    virtual std::string FontsFolder() = 0;
};
