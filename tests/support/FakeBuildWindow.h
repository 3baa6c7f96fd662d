// A main window for the builds in tests: option controls as plain fields
// with their design values, a list of work copies, an off-screen picture
// whose sizes come from a table, and the window's procedures that hand the
// options to the writer (the program's own, fed from the fields). It records
// what the builds showed.
#pragma once

#include "app/OptionToWriter.h"
#include "app/build/BuildWindow.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

struct StampedText {
    int n = 0;
    std::string text;
};

class FakeBuildWindow : public BuildWindow {
public:
    FakeBuildWindow();

    // Option controls.
    bool pageGroups = false; // the output type
    std::string outputfn, title = "MY PDF", author, subject, producer, keywords, orientation = "0";
    int showBookmarkPane = 1;
    int16_t pageSizeIndex = 5; // A4
    std::string customWidth, customHeight;
    std::string imagesAPage = "0", placement = "0", imageLink;
    int stampOn = 0;
    std::string stampPosition = "n", stampPath, stampLink;
    float stampWidthTwips = 0, stampHeightTwips = 0;
    int addBookmark = 1;
    std::string bookmarkStyle = "0", bookmarkText = "My Photo";
    int addPageNumber = 1;
    std::string pageTextStyle = "0", pageText = "My Photo", pageTextCorner = "3";
    int hideMenuBar = 0, hideToolBars = 0, layoutIndex = -1, zoomIndex = -1;

    // The list and its work folder; picture sizes in pixels by file name
    // (a name missing here cannot be loaded into Image1).
    std::vector<std::string> entries;
    std::string workFolder;
    std::map<std::string, std::pair<int, int>> pictures;
    std::string documents;
    std::string fontsFolder;

    // What the builds did to the window.
    std::vector<std::string> statusCaptions;
    std::vector<int> pointers;
    std::vector<int> progressValues;
    std::vector<std::string> label7Captions, flsCaptions;
    std::vector<bool> buildRunning;
    std::vector<StampedText> stampedTexts;
    bool panelVisible = false;
    int doEvents = 0;
    std::function<void()> onDoEvents;

    bool XPOption7(int index) override { return index == (pageGroups ? 1 : 0); }
    std::string Outputfn() override { return outputfn; }
    void SetOutputfn(const std::string& path) override { outputfn = path; }
    std::string titl() override { return title; }
    std::string XPText5() override { return author; }
    std::string XPText4() override { return subject; }
    std::string XPText7() override { return producer; }
    std::string XPText6() override { return keywords; }
    std::string ori() override { return orientation; }
    int XPCheck5() override { return showBookmarkPane; }
    int16_t Combo1ListIndex() override { return pageSizeIndex; }
    std::string wd() override { return customWidth; }
    std::string hd() override { return customHeight; }
    std::string imgn() override { return imagesAPage; }
    std::string postxt() override { return placement; }
    std::string XPText11() override { return imageLink; }
    int Check1() override { return stampOn; }
    std::string l() override { return stampPosition; }
    std::string wpath() override { return stampPath; }
    float waterWidth() override { return stampWidthTwips; }
    float waterHeight() override { return stampHeightTwips; }
    std::string XPText12() override { return stampLink; }
    int XPCheck1() override { return addBookmark; }
    std::string book() override { return bookmarkStyle; }
    std::string XPText1() override { return bookmarkText; }
    int XPCheck2() override { return addPageNumber; }
    std::string pge() override { return pageTextStyle; }
    std::string XPText2() override { return pageText; }

    int16_t List1ListCount() override { return static_cast<int16_t>(entries.size()); }
    std::string List1List(int n) override;
    std::string List1ToolTipText() override { return workFolder; }

    bool Image1Load(const std::string& path) override;
    void Image1SetSize(float widthTwips, float heightTwips) override;
    float Image1Width() override { return image1Width_; }
    float Image1Height() override { return image1Height_; }

    void Picture3ShowCentred() override { panelVisible = true; }
    void Picture3Hide() override { panelVisible = false; }
    void ProgBarXP2SetMax(int) override {}
    void ProgBarXP2SetValue(int value) override { progressValues.push_back(value); }
    void flsSetCaption(const std::string& text) override { flsCaptions.push_back(text); }
    void Label7SetCaption(const std::string& text) override { label7Captions.push_back(text); }
    void avAlphaView1LoadFile(const std::string&) override {}
    void avAlphaView1Clear() override {}
    std::string lblSTATUSCaption() override { return status_; }
    void lblSTATUSSetCaption(const std::string& text) override;
    void SetMousePointer(int pointer) override { pointers.push_back(pointer); }
    void prvwClear() override {}
    void DoEvents() override;
    void BuildRunning(bool running) override { buildRunning.push_back(running); }

    void psize(BuildWriter& pdf) override;
    void hde(BuildWriter& pdf) override;
    void lyt(BuildWriter& pdf) override;
    void zom(BuildWriter& pdf) override;
    void StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) override;

    std::string LangText(int entry) override { return "[" + std::to_string(entry) + "]"; }
    std::string GetSpecialFolderPath(int32_t folder) override { return folder == 5 ? documents : ""; }
    std::string FontsFolder() override { return fontsFolder; }

    // The option procedures read these fields as the window's controls.
    quillex::WriterOptions writerOptions() const;

    // Sets Image1's size as a picture of that many pixels.
    void SetImage1Pixels(int width, int height);

private:
    float image1Width_ = 0, image1Height_ = 0;
    std::string status_ = "Ready";
};

} // namespace fixtures
