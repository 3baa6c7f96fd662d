// The main window's controls as the designer placed them. Places are twips
// within the container; colours are &H00BBGGRR; rows are in z-order, the
// first row of a container lowest.
#include "app/frmTEST_p.h"

namespace quillex {

namespace {

using enum ControlKind;

// Colours follow the &H00BBGGRR order given above: the lowest byte is red and the third byte is
// blue, so kBlue sets only the third byte.
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kBlue = 0x00FF0000;
// Magenta is the text colour of the status line and of the lblSIMPLE, lblADVANCE and lblCLOSE
// labels.
constexpr uint32_t kMagenta = 0x00FF00FF;
// Grey is the middle ring around the preview and the outer ring around the progress panel's
// picture.
constexpr uint32_t kGrey = 0x00808080;
// Read as BB 71, GG DC, RR FB: strong red and green with little blue. It is the back colour of
// Label17, the list's background.
constexpr uint32_t kYellow = 0x0071DCFB;
// The back colour of the two plain buttons on the Language page.
constexpr uint32_t kButtonGrey = 0x00E3E3E3;
// Rows pass kNone for a fore or back colour they leave unset.
constexpr uint32_t kNone = kNoColor;

// Picture buttons: name "a", the index, the container, the place, Tag, caption or tool tip, picture.
ControlRow pictureButton(int index, const char* container, int left, int top, int width, int height, const char* tag,
                         const char* caption, const char* toolTip, const char* picture, uint32_t flags = 0) {
    // Every helper here fills the fields in this order: name, index, kind, container, left, top,
    // width, height, Tag, caption, tool tip, font face, points, fore colour, back colour, flags
    // and picture. Picture buttons are all named "a" and told apart only by index. They use Tahoma
    // 8.25 in white and are bold whatever flags the caller passes, so pictureButton(18, ...,
    // kDisabled) yields a[18] with kDisabled | kBold.
    return {"a",     index,   PictureButton, container, left,   top,   width,         height, tag,
            caption, toolTip, "Tahoma",      8.25,      kWhite, kNone, flags | kBold, picture};
}

// Labels get index -1, no tool tip and no back colour. By default they are transparent with black
// text, and the empty face with 0 points gives them no font of their own.
ControlRow label(const char* name, const char* container, int left, int top, int width, int height, const char* tag,
                 const char* caption, uint32_t flags = kTransparent, uint32_t fore = kBlack, const char* face = "",
                 double points = 0) {
    return {name,    -1, Label, container, left, top,   width, height, tag,
            caption, "", face,  points,    fore, kNone, flags, ""};
}

// Plain controls carry no font, colour, tool tip or picture. The caller's index lets arrays such
// as XPOption2 0 to 3 and lone controls with -1 share this helper.
ControlRow control(const char* name, int index, ControlKind kind, const char* container, int left, int top, int width,
                   int height, const char* tag, const char* caption, uint32_t flags = 0) {
    return {name, index, kind, container, left, top, width, height, tag, caption, "", "", 0, kNone, kNone, flags, ""};
}

// An Image row whose last field names the picture it shows; avAlphaView1 passes an empty name and
// starts blank.
ControlRow picture(const char* name, const char* container, int left, int top, int width, int height,
                   const char* embedded, uint32_t flags = 0) {
    return {name, -1, Image, container, left, top, width, height, "", "", "", "", 0, kNone, kNone, flags, embedded};
}

// A PictureBox with its own back colour, used as a container that later rows name, as Picture4,
// Picture1 and Picture9 are.
ControlRow box(const char* name, const char* container, int left, int top, int width, int height, uint32_t back,
               uint32_t flags = 0) {
    return {name, -1, PictureBox, container, left, top, width, height, "", "", "", "", 0, kNone, back, flags, ""};
}

// A control that shows and edits one of the options.
ControlRow bind(ControlRow row, Option option) {
    // The option is stored as an int on a copy of the row. Several rows may bind one option: Text5
    // on the start screen and XPText3 on the PDF information page both edit Option::Title, and
    // Slider2 with the read-only Text4 beside it both hold Option::Quality, each starting at "70".
    row.option = static_cast<int>(option);
    return row;
}

// The first-run screen lies in Picture4, which is placed at top 10000 twips, as Picture9 is. The
// welcome text, the New PDF button a[11] and the footer sit on Picture4 itself.
std::vector<ControlRow> startScreen() {
    // Picture7 starts hidden and holds the main settings. XPOption70 and XPOption71 choose the
    // output type here but bind no option, unlike XPOption7 on the General page; kDesignChosen
    // ticks XPOption70. The more-settings button a[29] and Label48 share Tag "96", and a[12] Next
    // sits at the panel's foot.
    return {
        box("Picture4", "", 0, 10000, 17655, 15065, kWhite),
        picture("Image9", "Picture4", 0, 0, 6000, 1155, "start_banner.png"),
        label("Label53", "Picture4", 360, 1440, 2295, 360, "104", "Welcome", kTransparent | kBold, kBlack, "Verdana",
              9.75),
        label("Label52", "Picture4", 360, 1800, 11655, 3480, "103",
              "Quillex turns your pictures into PDF documents. Press New PDF, give the document a title, "
              "choose the quality of the images and whether every image goes into one PDF file or into a file "
              "of its own. Then add images to the list from files, a whole folder or a screen capture; crop, "
              "flip, frame or colour them if you like, choose the page options and build the PDF.",
              kTransparent | kWordWrap, kBlack, "Verdana", 9.75),
        {"a", 11, PictureButton, "Picture4", 4560, 5280, 3825, 1275, "102", "New PDF", "", "Verdana", 14.25, kWhite,
         kNone, kBold, "ok2.png"},
        picture("Picture5", "Picture4", 0, 9240, 12735, 735, "footer.png"),

        {"Picture7", -1, PictureBox, "Picture4", 0, 1440, 12825, 7725, "", "", "", "", 0, kNone, kWhite, kHidden, ""},
        label("Label47", "Picture7", 360, 120, 3600, 375, "95", "Main Setting", kTransparent | kBold, kBlack, "Verdana",
              9.75),
        pictureButton(29, "Picture7", 9480, 50, 540, 420, "96", "", "More Setting...", "more.png"),
        label("Label48", "Picture7", 10080, 120, 2400, 255, "96", "More Setting..."),
        label("Label13", "Picture7", 360, 840, 2400, 255, "98", "PDF Title"),
        bind(control("Text5", -1, TextBox, "Picture7", 2880, 780, 6000, 345, "", "My PDF"), Option::Title),
        label("Label14", "Picture7", 360, 1560, 2400, 255, "99", "PDF Quality"),
        bind(control("Slider2", -1, Slider, "Picture7", 2880, 1500, 4500, 420, "", "70"), Option::Quality),
        bind(control("Text4", -1, TextBox, "Picture7", 7560, 1500, 855, 345, "", "70", kReadOnly), Option::Quality),
        label("Label11", "Picture7", 2880, 1980, 1800, 255, "100", "Best Size"),
        label("Label12", "Picture7", 5580, 1980, 1800, 255, "101", "Best Quality", kTransparent | kAlignRight),
        label("Label28", "Picture7", 360, 2640, 2400, 255, "39", "Output type:"),
        control("XPOption70", -1, OptionButton, "Picture7", 2880, 2580, 8400, 315, "",
                "Single PDF File (all images to one PDF File)"),
        control("XPOption71", -1, OptionButton, "Picture7", 2880, 2940, 8400, 315, "",
                "Individual PDF File (every image to Individual PDF File)"),
        label("Label43", "Picture7", 360, 3720, 2400, 255, "42", "Hyperlink:  "),
        bind(control("Text6", -1, TextBox, "Picture7", 2880, 3660, 6000, 345, "", ""), Option::HyperLink),
        label("Label44", "Picture7", 2880, 4080, 9000, 255, "43",
              "When user click on an image in PDF file, it's will open this link."),
        label("Label45", "Picture7", 2880, 4440, 6000, 255, "73", "Example: http://www.example.com",
              kTransparent | kItalic),
        label("Label46", "Picture7", 2880, 4740, 6000, 255, "74", "Example: mailto:someone@example.com",
              kTransparent | kItalic),
        pictureButton(12, "Picture7", 9720, 6720, 2820, 660, "97", "Next", "", "ok.png"),
    };
}

// The list screen's rows lie straight on the surface, whose container is empty, apart from the
// progress panel Picture3 and the border panel Picture2. Both panels start hidden and hold their
// own rows. These rows come first in controlTable, so they lie lowest in z-order.
std::vector<ControlRow> imageListScreen() {
    // Each toolbar button shares its Tag with the caption label under it, as a[1] and Label61
    // share "2". The preview is framed by nested rows, each 20 twips inside the last and 40
    // narrower: Label2 (black, 3690 wide), Label5 (grey, 3650) and Label3 (white, 3610), then prvw
    // at 3570. Two buttons serve each flip: a[4] and a[5] flip horizontally, a[6] and a[7]
    // vertically. In the progress panel, Label8 and Label9 ring avAlphaView1 in the same way, 15
    // twips each.
    std::vector<ControlRow> rows = {
        // Toolbar: banner, buttons with their caption labels, separators.
        {"b", -1, Image, "", 0, 150000, 12735, 1050, "", "", "", "", 0, kNone, kNone, 0, ""},
        pictureButton(0, "", -120, 120, 1155, 795, "7", "", "Add Images Files", "synfig_icon.png"),
        pictureButton(1, "", 2280, -45, 975, 900, "2", "", "Add Folder", "mypictures.png"),
        pictureButton(20, "", 4440, 105, 915, 855, "8", "", "Screen Capture", "Camera.png"),
        pictureButton(2, "", 6840, 195, 705, 675, "4", "", "Setting", "advancedsettings.png"),
        pictureButton(3, "", 8640, 120, 795, 780, "9", "", "Start Build PDF", "quickbulid.png"),
        pictureButton(35, "", 10680, 120, 735, 735, "6", "", "About", "about.png"),
        label("Label60", "", -120, 870, 1275, 210, "1", "Add Images", kTransparent | kAlignCenter, kBlue),
        label("Label61", "", 2040, 870, 1455, 210, "2", "Add Folder", kTransparent | kAlignCenter, kBlue),
        label("Label42", "", 4200, 870, 1395, 210, "03", "Capture", kTransparent | kAlignCenter, kBlue),
        label("Label1", "", 6480, 870, 1425, 210, "4", "Setting", kTransparent | kAlignCenter, kBlue),
        label("Label62", "", 8340, 870, 1395, 210, "5", "Build PDF", kTransparent | kAlignCenter, kBlue),
        label("Label63", "", 10440, 870, 1215, 210, "6", "About", kTransparent | kAlignCenter, kBlue),
        control("Line1", -1, Line, "", 1800, 120, 15, 900, "", ""),
        control("Line2", -1, Line, "", 3840, 120, 15, 900, "", ""),
        control("Line3", -1, Line, "", 6120, 120, 15, 900, "", ""),
        control("Line4", -1, Line, "", 8160, 120, 15, 900, "", ""),
        control("Line5", -1, Line, "", 10080, 120, 15, 900, "", ""),

        // List header.
        picture("HeaderBar", "", 0, 1080, 15255, 495, "list_header_bar.png"),
        label("Label49", "", 240, 1200, 960, 255, "10", "Number", kTransparent | kBold),
        label("Label50", "", 1320, 1200, 2400, 255, "11", "Image Name", kTransparent | kBold),
        label("Label51", "", 3840, 1200, 1560, 255, "12", "Sort", kTransparent | kItalic | kAlignRight),
        pictureButton(31, "", 5520, 1080, 540, 465, "13", "", "Sort by image name (Ascending)", "sdown.png"),
        pictureButton(30, "", 6000, 1080, 540, 465, "14", "", "Sort by image name (Descending)", "sup.png"),
        pictureButton(36, "", 6960, 1130, 465, 350, "106", "", "Save Image(s) List", "filesave.png"),
        pictureButton(37, "", 7680, 1130, 465, 350, "105", "", "Load Image(s) List", "reload.png"),
        label("lblADVANCE", "", 10200, 1200, 0, 0, "", "Create Advance PDF", kTransparent | kAutoSize, kMagenta,
              "Verdana", 9.75),

        // The list, its background and the builds' status line.
        {"Label17", -1, Label, "", 0, 1575, 6840, 7860, "", "", "", "", 0, kBlack, kYellow, 0, ""},
        label("lblSTATUS", "", 1170, 3375, 4740, 225, "", "", kTransparent | kAlignCenter, kMagenta),
        control("lv", -1, ListView, "", 120, 1680, 6600, 7665, "", ""),

        // Preview and the image tools.
        label("Label4", "", 7165, 2160, 2400, 255, "24", "Preview", kTransparent | kBold, kWhite),
        {"Label2", -1, Label, "", 7105, 2400, 3690, 2955, "", "", "", "", 0, kBlack, kBlack, 0, ""},
        {"Label5", -1, Label, "", 7125, 2420, 3650, 2915, "", "", "", "", 0, kBlack, kGrey, 0, ""},
        {"Label3", -1, Label, "", 7145, 2440, 3610, 2875, "", "", "", "", 0, kBlack, kWhite, 0, ""},
        picture("prvw", "", 7165, 2460, 3570, 2835, "preview_background.png"),
        pictureButton(10, "", 7320, 5420, 465, 465, "31", "", "Image Border", "bord.png"),
        pictureButton(21, "", 8040, 5420, 465, 465, "30", "", "Crop", "crop.png"),
        pictureButton(22, "", 8760, 5420, 465, 465, "29", "", "Color Effects", "coloreffects.png"),
        pictureButton(7, "", 11355, 2715, 720, 675, "26", "", "Flip Image Vertical", "4.png"),
        pictureButton(4, "", 10935, 3195, 720, 675, "27", "", "Flip Image Horizontal", "1.png"),
        pictureButton(5, "", 11760, 3195, 720, 675, "27", "", "Flip Image Horizontal", "2.png"),
        pictureButton(6, "", 11400, 3705, 720, 675, "26", "", "Flip Image Vertical", "3.png"),
        pictureButton(8, "", 11760, 5370, 540, 465, "28", "", "Save", "save.png"),

        // Bottom bar.
        picture("BottomBar", "", -1440, 9480, 15255, 495, "bottom_bar.png"),
        pictureButton(23, "", 240, 9500, 540, 465, "19", "", "Move Up", "001_24.png"),
        label("Label19", "", 840, 9600, 360, 255, "15", "UP", kTransparent, kWhite),
        pictureButton(24, "", 1200, 9495, 540, 465, "20", "", "Move Down", "001_22.png"),
        label("Label20", "", 1800, 9600, 1560, 255, "16", "Down", kTransparent, kWhite),
        pictureButton(25, "", 3480, 9495, 540, 465, "21", "", "Remove Item", "001_05.png"),
        label("Label21", "", 4080, 9600, 1500, 255, "17", "Remove", kTransparent, kWhite),
        pictureButton(38, "", 5640, 9480, 540, 465, "22", "", "Clear Image(s) List", "clear.png"),
        label("Label64", "", 6240, 9600, 2280, 255, "18", "Clear List", kTransparent, kWhite),
        label("Label18", "", 8640, 9600, 3975, 255, "", "", kTransparent | kAlignRight, kWhite),

        // Out of the user's reach.
        label("lblSIMPLE", "", 22200, 1200, 0, 0, "", "Create Simple PDF", kTransparent | kAutoSize, kMagenta),
        {"lblCLOSE", -1, Label, "", 22440, 120, 0, 0, "", "X", "Close", "", 0, kMagenta, kNone,
         kTransparent | kAutoSize, ""},

        // Progress panel.
        {"Picture3", -1, PictureBox, "", -570, 3480, 7500, 2085, "", "", "", "", 0, kNone, kWhite, kHidden | kBorder,
         ""},
        {"Label8", -1, Label, "Picture3", 690, 240, 1020, 1020, "", "", "", "", 0, kBlack, kGrey, 0, ""},
        {"Label9", -1, Label, "Picture3", 705, 255, 990, 990, "", "", "", "", 0, kBlack, kWhite, 0, ""},
        picture("avAlphaView1", "Picture3", 735, 285, 930, 930, ""),
        label("Label6", "Picture3", 1920, 240, 5280, 255, "23", "Please Wait ............", kTransparent | kBold),
        label("Label7", "Picture3", 1920, 600, 5280, 255, "", ""),
        label("fls", "Picture3", 1920, 900, 5280, 255, "", ""),
        control("ProgBarXP2", -1, ProgressBar, "Picture3", 1920, 1320, 5280, 300, "", ""),

        // Border panel.
        {"Picture2", -1, PictureBox, "", 6960, 6210, 5685, 495, "", "", "", "", 0, kNone, kWhite, kHidden | kBorder,
         ""},
        control("Slider1", -1, Slider, "Picture2", 120, 60, 3000, 375, "", "50"),
        control("Text3", -1, TextBox, "Picture2", 3240, 60, 1335, 375, "", "50", kReadOnly),
        pictureButton(9, "Picture2", 4620, 15, 1020, 435, "25", "OK", "", "ok.png"),
    };
    // The Image Border tool shows the border panel Picture2. Its Slider1 and read-only Text3 both
    // start at 50, the width that tool draws first. Moving the slider writes its value into Text3,
    // and Text3's change redraws the frame at the new width.
    return rows;
}

// In the settings screen, Picture9 holds the page buttons down its left side and one frame per
// page. All seven frames share the place 3720, 120 and the width 8055. Only XPFrame13, General,
// starts visible; the others carry kHidden.
std::vector<ControlRow> settingsScreen() {
    // The nine Option1 buttons form a 3 by 3 grid whose indexes do not run in reading order: 0, 7,
    // 3 on top, 5, 2, 6 in the middle and 1, 8, 4 below. A chosen stamp ticks index 0, the
    // top-left button. Load, a[18], starts disabled: ticking Check1 enables it and unticking
    // disables it. Combo3 and Combo2 are editable combos, which fillViewerLists needs to show a
    // text with no item chosen. The Creator row XPText8 and its label start hidden.
    return {
        box("Picture9", "", 0, 10000, 15855, 9975, kWhite),
        pictureButton(28, "Picture9", 480, 1200, 2100, 720, "32", "General", "", "ok.png"),
        pictureButton(15, "Picture9", 480, 1920, 2100, 720, "33", "Page Size", "", "ok.png"),
        pictureButton(16, "Picture9", 480, 2640, 2100, 720, "34", "Bookmark", "", "ok.png"),
        pictureButton(26, "Picture9", 480, 3360, 2100, 720, "35", "Properties", "", "ok.png"),
        pictureButton(17, "Picture9", 480, 4080, 2100, 720, "36", "Watermark", "", "ok.png"),
        pictureButton(27, "Picture9", 480, 4800, 2100, 720, "37", "Viewer options", "", "ok.png"),
        pictureButton(39, "Picture9", 480, 5520, 2100, 720, "170", "Language", "", "ok.png"),
        picture("Picture8", "Picture9", 0, 8700, 15855, 1275, "footer.png"),
        pictureButton(19, "Picture9", 9480, 7920, 2820, 660, "25", "OK", "", "ok.png"),

        // General.
        control("XPFrame13", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "38", "General"),
        label("Label37", "XPFrame13", 240, 480, 3600, 255, "39", "Output type:"),
        bind(control("XPOption7", 0, OptionButton, "XPFrame13", 480, 840, 7400, 315, "40",
                     "Single PDF File (all images to one PDF File)"),
             Option::OutputType),
        bind(control("XPOption7", 1, OptionButton, "XPFrame13", 480, 1200, 7400, 315, "41",
                     "Individual PDF File (every image to Individual PDF File)"),
             Option::OutputType),
        label("Label38", "XPFrame13", 240, 1920, 3600, 255, "42", "Hyperlink:"),
        bind(control("XPText11", -1, TextBox, "XPFrame13", 480, 2280, 7200, 345, "", ""), Option::HyperLink),
        label("Label39", "XPFrame13", 480, 2700, 7400, 480, "43",
              "When user click on an image in PDF file, it's will open this link.", kTransparent | kWordWrap),

        // Page Size.
        control("XPFrame1", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "", "Page Size", kHidden),
        control("XPFrame9", -1, Frame, "XPFrame1", 240, 360, 7575, 2520, "33", "Page Size"),
        bind(control("Combo1", -1, DropDownList, "XPFrame9", 240, 480, 3360, 345, "", ""), Option::PageSize),
        pictureButton(13, "XPFrame9", 3720, 450, 1020, 435, "25", "OK", "", "ok.png"),
        label("Label30", "XPFrame9", 240, 1200, 2160, 255, "60", "Custom Width:"),
        bind(control("XPText9", -1, TextBox, "XPFrame9", 2400, 1140, 1200, 345, "", ""), Option::CustomWidth),
        label("Label32", "XPFrame9", 3720, 1200, 1200, 255, "62", "inch"),
        label("Label31", "XPFrame9", 240, 1800, 2160, 255, "61", "Custom Height:"),
        bind(control("XPText10", -1, TextBox, "XPFrame9", 2400, 1740, 1200, 345, "", ""), Option::CustomHeight),
        label("Label33", "XPFrame9", 3720, 1800, 1200, 255, "62", "inch"),
        control("XPFrame10", -1, Frame, "XPFrame1", 240, 3000, 3600, 1200, "63", "Orientation"),
        bind(control("XPOption6", 0, OptionButton, "XPFrame10", 240, 360, 3120, 315, "64", "Portrait"),
             Option::Orientation),
        bind(control("XPOption6", 1, OptionButton, "XPFrame10", 240, 720, 3120, 315, "65", "Landscape"),
             Option::Orientation),
        control("XPFrame4", -1, Frame, "XPFrame1", 4080, 3000, 3735, 1200, "66", "Images per page"),
        bind(control("XPOption2", 0, OptionButton, "XPFrame4", 240, 480, 720, 315, "", "1"), Option::ImagesPerPage),
        bind(control("XPOption2", 1, OptionButton, "XPFrame4", 1080, 480, 720, 315, "", "2"), Option::ImagesPerPage),
        bind(control("XPOption2", 2, OptionButton, "XPFrame4", 1920, 480, 720, 315, "", "4"), Option::ImagesPerPage),
        bind(control("XPOption2", 3, OptionButton, "XPFrame4", 2760, 480, 720, 315, "", "8"), Option::ImagesPerPage),
        control("XPFrame3", -1, Frame, "XPFrame1", 240, 4320, 3600, 1200, "67", "Image position"),
        bind(control("XPOption1", 0, OptionButton, "XPFrame3", 240, 360, 3120, 315, "69", "Fit"),
             Option::ImagePosition),
        bind(control("XPOption1", 1, OptionButton, "XPFrame3", 240, 720, 3120, 315, "68", "Stretch"),
             Option::ImagePosition),

        // Bookmark.
        control("XPFrame5", -1, Frame, "Picture9", 3720, 120, 8055, 7575, "34", "Bookmark", kHidden),
        bind(control("XPCheck1", -1, CheckBox, "XPFrame5", 240, 360, 3600, 315, "87", "Add Bookmark"),
             Option::Bookmark),
        control("XPFrame6", -1, Frame, "XPFrame5", 240, 720, 7575, 2160, "82", "Bookmark type"),
        bind(control("XPOption3", 0, OptionButton, "XPFrame6", 240, 360, 4440, 315, "83", "Page number"),
             Option::BookmarkStyle),
        bind(control("XPOption3", 1, OptionButton, "XPFrame6", 240, 720, 4440, 315, "84", "Short file name"),
             Option::BookmarkStyle),
        bind(control("XPOption3", 2, OptionButton, "XPFrame6", 240, 1080, 4440, 315, "85", "Full file name"),
             Option::BookmarkStyle),
        bind(control("XPOption3", 3, OptionButton, "XPFrame6", 240, 1440, 4440, 315, "86",
                     "Custom text and page number"),
             Option::BookmarkStyle),
        bind(control("XPText1", -1, TextBox, "XPFrame6", 4800, 1425, 2520, 345, "", "My Photo"), Option::BookmarkText),
        bind(control("XPCheck2", -1, CheckBox, "XPFrame5", 240, 3000, 3600, 315, "88", "Add Page Number"),
             Option::PageNumber),
        control("XPFrame7", -1, Frame, "XPFrame5", 240, 3360, 7575, 3240, "89", "Page number type"),
        bind(control("XPOption4", 0, OptionButton, "XPFrame7", 240, 360, 4440, 315, "83", "Page number"),
             Option::PageNumberStyle),
        bind(control("XPOption4", 1, OptionButton, "XPFrame7", 240, 720, 4440, 315, "84", "Short file name"),
             Option::PageNumberStyle),
        bind(control("XPOption4", 2, OptionButton, "XPFrame7", 240, 1080, 4440, 315, "85", "Full file name"),
             Option::PageNumberStyle),
        bind(control("XPOption4", 3, OptionButton, "XPFrame7", 240, 1440, 4440, 315, "86",
                     "Custom text and page number"),
             Option::PageNumberStyle),
        bind(control("XPText2", -1, TextBox, "XPFrame7", 4800, 1425, 2520, 345, "", "My Photo"),
             Option::PageNumberText),
        label("Label22", "XPFrame7", 240, 1980, 3600, 255, "90", "Position:"),
        bind(control("XPOption5", 0, OptionButton, "XPFrame7", 480, 2340, 3240, 315, "91", "Top left"),
             Option::PageNumberPosition),
        bind(control("XPOption5", 1, OptionButton, "XPFrame7", 3960, 2340, 3240, 315, "92", "Top right"),
             Option::PageNumberPosition),
        bind(control("XPOption5", 2, OptionButton, "XPFrame7", 480, 2700, 3240, 315, "93", "Bottom left"),
             Option::PageNumberPosition),
        bind(control("XPOption5", 3, OptionButton, "XPFrame7", 3960, 2700, 3240, 315, "94", "Bottom right"),
             Option::PageNumberPosition),

        // PDF information.
        control("XPFrame8", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "75", "PDF information", kHidden),
        label("Label29", "XPFrame8", 240, 480, 1680, 255, "76", "Title:"),
        bind(control("XPText3", -1, TextBox, "XPFrame8", 2040, 420, 5760, 345, "", "My PDF"), Option::Title),
        label("Label23", "XPFrame8", 240, 960, 1680, 255, "77", "Subject:"),
        bind(control("XPText4", -1, TextBox, "XPFrame8", 2040, 900, 5760, 345, "", ""), Option::Subject),
        label("Label24", "XPFrame8", 240, 1440, 1680, 255, "78", "Author:"),
        bind(control("XPText5", -1, TextBox, "XPFrame8", 2040, 1380, 5760, 345, "", ""), Option::Author),
        label("Label25", "XPFrame8", 240, 1920, 1680, 255, "79", "Keywords:"),
        bind(control("XPText6", -1, MultiLineText, "XPFrame8", 2040, 1860, 5760, 1200, "", ""), Option::Keywords),
        label("Label27", "XPFrame8", 240, 3240, 1680, 255, "80", "Producer:"),
        bind(control("XPText7", -1, TextBox, "XPFrame8", 2040, 3180, 5760, 345, "", ""), Option::Producer),
        label("Label26", "XPFrame8", 240, 3720, 1680, 255, "81", "Creator:", kTransparent | kHidden),
        bind(control("XPText8", -1, TextBox, "XPFrame8", 2040, 3660, 5760, 345, "", "Velmarind Quillex 1.0", kHidden),
             Option::Creator),

        // Watermark: the stamp panel, then the stamp's link.
        control("XPFrame2", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "70", "Watermark", kHidden),
        box("Picture1", "XPFrame2", 120, 360, 7815, 3300, kWhite),
        control("Check1", -1, CheckBox, "Picture1", 240, 120, 2760, 315, "70", "Watermark"),
        control("Option1", 0, OptionButton, "Picture1", 480, 600, 315, 315, "", ""),
        control("Option1", 7, OptionButton, "Picture1", 1200, 600, 315, 315, "", ""),
        control("Option1", 3, OptionButton, "Picture1", 1920, 600, 315, 315, "", ""),
        control("Option1", 5, OptionButton, "Picture1", 480, 1080, 315, 315, "", ""),
        control("Option1", 2, OptionButton, "Picture1", 1200, 1080, 315, 315, "", ""),
        control("Option1", 6, OptionButton, "Picture1", 1920, 1080, 315, 315, "", ""),
        control("Option1", 1, OptionButton, "Picture1", 480, 1560, 315, 315, "", ""),
        control("Option1", 8, OptionButton, "Picture1", 1200, 1560, 315, 315, "", ""),
        control("Option1", 4, OptionButton, "Picture1", 1920, 1560, 315, 315, "", ""),
        label("Label15", "Picture1", 3120, 120, 2400, 255, "24", "Preview"),
        {"avAlphaView2", -1, Image, "Picture1", 3120, 420, 2400, 1800, "", "", "", "", 0, kNone, kNone, kBorder, ""},
        // Load stands above the panel's OK in the panel's corner, clear of it.
        pictureButton(18, "Picture1", 5760, 2220, 1020, 435, "72", "Load", "", "ok.png", kDisabled),
        pictureButton(14, "Picture1", 5760, 2720, 1020, 435, "", "OK", "", "ok.png"),
        label("wpath", "Picture1", 240, 2880, 5400, 255, "", ""),
        label("Label54", "XPFrame2", 240, 3840, 3600, 255, "42", "Hyperlink:"),
        bind(control("XPText12", -1, TextBox, "XPFrame2", 480, 4200, 7200, 345, "", ""), Option::WatermarkLink),
        label("Label55", "XPFrame2", 480, 4620, 7400, 480, "43",
              "When user click on the watermark in PDF file, it's will open this link.", kTransparent | kWordWrap),
        label("Label56", "XPFrame2", 480, 5160, 7200, 255, "73", "Example: http://www.example.com",
              kTransparent | kItalic),
        label("Label57", "XPFrame2", 480, 5460, 7200, 255, "74", "Example: mailto:someone@example.com",
              kTransparent | kItalic),

        // Viewer options.
        control("XPFrame11", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "44", "Set initial viewer options", kHidden),
        label("Label35", "XPFrame11", 240, 480, 7500, 255, "45",
              "How the PDF reader shows the document when it opens it:", kTransparent | kWordWrap),
        label("Label34", "XPFrame11", 240, 960, 2400, 255, "46", "Page layout:"),
        bind(control("Combo3", -1, DropDownCombo, "XPFrame11", 2760, 900, 4920, 345, "", ""), Option::LayoutMode),
        label("Label36", "XPFrame11", 240, 1440, 2400, 255, "47", "Magnification:"),
        bind(control("Combo2", -1, DropDownCombo, "XPFrame11", 2760, 1380, 4920, 345, "", ""), Option::ZoomType),
        control("XPFrame12", -1, Frame, "XPFrame11", 240, 2040, 7575, 1560, "48", "User interface"),
        bind(control("XPCheck3", -1, CheckBox, "XPFrame12", 240, 360, 4800, 315, "49", "Hide Menu Bar"),
             Option::HideMenu),
        bind(control("XPCheck4", -1, CheckBox, "XPFrame12", 240, 720, 4800, 315, "50", "Hide Tool Bars"),
             Option::HideToolBar),
        bind(control("XPCheck5", -1, CheckBox, "XPFrame12", 240, 1080, 4800, 315, "51", "Show Bookmark Pane"),
             Option::ShowBookmarkPane),

        // Language.
        control("XPFrame14", -1, Frame, "Picture9", 3720, 120, 8055, 7695, "170", "Language", kHidden),
        label("Label65", "XPFrame14", 240, 480, 3600, 300, "170", "Language", kTransparent | kBold, kBlack, "Tahoma",
              9.75),
        label("Label41", "XPFrame14", 240, 960, 2400, 255, "172", "Current Language:"),
        label("Label40", "XPFrame14", 2640, 960, 3600, 255, "", "", kTransparent | kBold),
        {"Combo4", -1, DropDownList, "XPFrame14", 240, 1440, 3600, 375, "", "", "", "Arial", 9.75, kNone, kNone, 0, ""},
        {"korbutton1", -1, Button, "XPFrame14", 4080, 1425, 1335, 405, "28", "Save", "", "Tahoma", 8.25, kBlack,
         kButtonGrey, 0, ""},
        label("Label66", "XPFrame14", 240, 2160, 7500, 720, "",
              "If you not found here file with your native language you can become first who will translate "
              "the Quillex interface to your language.",
              kTransparent | kWordWrap),
        {"korbutton2", -1, Button, "XPFrame14", 240, 3000, 5400, 480, "", "Start create your native language now!", "",
         "Tahoma", 8.25, kBlack, kButtonGrey, kBold, ""},
    };
}

} // namespace

// A single static WindowLook, built on the first call, so the returned reference stays valid for
// the program's life.
const WindowLook& frmTEST::windowLook() {
    static const WindowLook look{"Verdana", 8.25, 0x00BEBEBE, 12735, 9975};
    return look;
}

// The three screens are joined in the order list, start, settings. Since the first row of a
// container lies lowest, start and settings rows lie above the list screen's where they overlap.
// The static is built once, on the first call.
const std::vector<ControlRow>& frmTEST::controlTable() {
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> all;
        // auto copies each screen's vector before its rows are appended.
        for (auto part : {imageListScreen(), startScreen(), settingsScreen()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return rows;
}

// Columns are name, parent, caption, text entry and command. Command -2 marks a top menu, and
// parents come before their items, as buildMenus needs. The other commands match the index of the
// picture button with the same job, and the entries match that button's Tag: Move Up has command
// 23 and entry 19, as a[23] has Tag "19". Separators carry -1 in both columns.
const std::vector<MenuRow>& frmTEST::menus() {
    static const std::vector<MenuRow> rows = {
        {"cxcx", "", "File", 120, -2},
        {"adimgs", "cxcx", "Add Image(s)", 121, 0},
        {"adfoldr", "cxcx", "Add Folder", 122, 1},
        {"captscren", "cxcx", "Capture Screen", 123, 20},
        {"Sp1", "cxcx", "-", -1, -1},
        {"ladimges", "cxcx", "Load Image(s) List", 105, 37},
        {"savimages", "cxcx", "Save Image(s) List", 106, 36},
        {"SP2", "cxcx", "-", -1, -1},
        {"dldpdf", "cxcx", "Build PDF", 5, 3},
        {"seyng", "cxcx", "Setting", 4, 2},
        {"sp3", "cxcx", "-", -1, -1},
        {"extend", "cxcx", "Exit", 124, -1},
        {"immge", "", "Image", 125, -2},
        {"movup", "immge", "Move Up", 19, 23},
        {"mdown", "immge", "Move Down", 20, 24},
        {"sp5", "immge", "-", -1, -1},
        {"sorta", "immge", "Sort by Image name (Ascending)", 13, 31},
        {"sortz", "immge", "Sort by Image name (Descending)", 14, 30},
        {"sp7", "immge", "-", -1, -1},
        {"rimage", "immge", "Remove Image", 21, 25},
        {"clr", "immge", "Clear", 22, 38},
        {"abot", "", "About", 6, -2},
        {"hlp", "abot", "Help", 126, -1},
        {"sp8", "abot", "-", -1, -1},
        {"websit", "abot", "Product Website", 127, -1},
        {"sp9", "abot", "-", -1, -1},
        {"bouta", "abot", "About", 6, 35},
    };
    return rows;
}

} // namespace quillex
