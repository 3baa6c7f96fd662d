// The document behind PDFClass: its settings, the page being drawn, the
// tables the file is written from, and the work the writer's areas
// (PDFClass_Settings, _Layout, _Outlines, _Text, _Shapes, _Cells, _Images)
// share. Only the writer's own sources see it.
//
// The operations of PDFClass that do more than read or set one value live
// here under their public names, so that one operation can build on another
// without going through the public face.
#pragma once

#include "pdf/PDFClass.h"
#include "pdf/PDFObjectTable.h"
#include "pdf/PDFOutlineTree.h"
#include "pdf/PDFOutputFile.h"
#include "pdf/PDFServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PDFClass::State {
public:
    explicit State(PDFServices services);

    // Settings (PDFClass_Settings.cpp).
    void PDFInit();
    void PDFPathConfiguration(const std::string& sPathConfig);
    void PDFLoadAfm(const std::string& sPathAFM);
    void PDFSetViewerPreferences(int32_t pViewerPref);
    void PDFSetZoomMode(int32_t pZoomMode);
    void PDFSetLayoutMode(int32_t pLayoutMode);
    void PDFSetUnit(int32_t unitCode);
    std::string PDFGetUnit() const;
    void PDFOrientation(int32_t orientationCode);
    void PDFFormatPage(int32_t formatCode);
    void PDFFormatPage(const std::vector<double>& widthAndHeight);
    int16_t PDFNbPage() const;
    void PDFFileName(const std::string& str_FileName);
    void PDFPageHeight(double in_PageHeight);
    double PDFGetPageHeight() const;
    void PDFPageWidth(double in_PageWidth);
    double PDFGetPageWidth() const;
    void PDFSetMargins(int16_t in_left, int16_t in_top, int16_t in_right, int16_t in_bottom);
    int16_t PDFGetX() const;
    int16_t PDFGetY() const;
    int16_t RoundedMargin(double value) const;

    // Page sequence and file layout (PDFClass_Layout.cpp).
    void PDFBeginDoc();
    void PDFEndDoc();
    void PDFEndPage();
    void PDFNewPage();

    // Bookmarks (PDFClass_Outlines.cpp).
    void PDFSetBookmark(const std::string& str_Text, int16_t iLevel, double y);

    // Text and colours (PDFClass_Text.cpp).
    void PDFSetFont(int32_t fontCode, int16_t in_FontSize, int32_t styleCode);
    void PDFSetAlignement(int32_t gAlignement);
    std::string PDFGetAlignement() const;
    void PDFTextOut(const std::string& str_Text, double x, double y);
    double PDFGetStringWidth(const std::string& str_Txt, const std::string& str_FName, int16_t in_FSize);
    void PDFSetTextColor(double gColor);
    void PDFSetTextColor(const std::string& gColor);
    void PDFSetTextColor(const std::vector<double>& gColor);
    void PDFSetLineColor(double gColor);
    void PDFSetLineColor(const std::string& gColor);
    void PDFSetLineColor(const std::vector<double>& gColor);
    void PDFSetDrawColor(double gColor);
    void PDFSetDrawColor(const std::string& gColor);
    void PDFSetDrawColor(const std::vector<double>& gColor);

    // Lines and shapes (PDFClass_Shapes.cpp).
    void PDFSetLineStyle(int32_t pLineStyle);
    void PDFSetDrawMode(int32_t pDrawMode);
    void PDFDrawEllipse(double x, double y, double rx, double ry, const std::string& URLLink);
    void PDFDrawPolygon(const std::vector<double>& pParam);
    void PDFDrawLineHor(double x, double y, double w);
    void PDFDrawLineVer(double x, double y, double H);
    void PDFDrawLine(double X1, double Y1, double X2, double Y2);
    void PDFDrawRectangle(double x, double y, double w, double H, const std::string& URLLink);

    // Text cells (PDFClass_Cells.cpp).
    void PDFSetBorder(int32_t gBorder);
    void PDFCell(const std::string& text, double x, double y, double w, double h, const std::string& link);

    // JPEG images and links (PDFClass_Images.cpp).
    double PDFImageWidth(const std::string& pFileName);
    double PDFImageHeight(const std::string& pFileName);
    void PDFImage(const std::string& pFileName, double x, double y, double& w, double& h, const std::string& URLLink);
    void PDFLink(double x, double y, const std::string& str_Text, const std::string& str_Link);

    // The product name that ends the titles of the writer's message boxes.
    static constexpr const char* kProductName = "Velmarind Quillex 1.0";

    struct LinkEntry {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        std::string URL;
    };
    struct ImageRecord {
        int32_t Width = 0, Height = 0;
        std::string ColorSpace;
        int32_t BitsPerComponent = 8;
        bool InvertedCmyk = false;
        std::vector<char> Data;
    };
    struct Rgb {
        int16_t Red = 0, Green = 0, Blue = 0;
    };

    // Settings helpers.
    void ClearDocumentTables();
    void ExtendSizeSlots();
    double CurrentPageHeight() const;

    // File layout.
    static void AppendLine(std::string& buffer, const std::string& line);
    static std::string ObjLine(int object); // "n 0 obj"
    static std::string Ref(int object);     // "n 0 R"
    // A text of the document as a literal string body, in Windows-1252.
    static std::string Literal(const std::string& utf8);
    void Content(const std::string& line) { AppendLine(PageContent, line); }
    int NextObjectNumber() { return Objects.NextObjectNumber(); }
    void WriteObject();
    void PutHeader();
    void PutInfo();
    void BeginContentStream();
    void EndContentStream();
    void PutFonts();
    void PutPages();
    void PutResources();
    void PutImageObject(int i);
    void PutPage(int j);
    std::string AnnotationLine(int page) const;
    void PutOutlines();
    void PutCatalog();
    void PutXrefTrailer();
    std::string Num(double v, int decimals = 2) const;
    std::string PointX(double x) const;
    std::string PointY(double y) const;

    // Text and colour.
    int FontReference() const;
    void PrepareFontSize();
    double AnsiStringWidth(const std::string& ansi, const std::string& fontName, int16_t size);
    std::string UnderlineOperator(bool cell, const std::string& ansi, double X, double Y);
    std::string RotationMatrix(double x, double y) const;
    static Rgb SplitRGB(double colour);
    static Rgb HexToRGB(const std::string& text);
    static Rgb ArrayToRGB(const std::vector<double>& values);
    static Rgb TextToRGB(const std::string& text);
    static std::string ColorOperator(const Rgb& colour, const std::string& kind);

    // Shapes.
    std::string DashPattern(int32_t style) const;
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    std::string CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) const;
    void DrawModeColourLines();
    void StraightLine(const char* kind, double x1, double y1, double x2, double y2);
    void DrawColourFromLineColour();

    // Cells.
    void CellText(const std::string& ansi, double x, double y, double w, double h);

    // Images and links.
    bool HasExtension(const std::string& pFileName);
    bool ParseJpeg(const std::string& pFileName, ImageRecord& record);
    // The number of the image object holding `record`'s content, added when it is new.
    int ImageNumber(ImageRecord record);
    void ShowImageMessage(const std::string& text, const std::string& prefix);
    void AddUrlLink(const std::string& URLLink, const std::string& kind, double x, double y);
    void AddPageLink(double x, double y, int16_t w, int16_t h, const std::string& url);

    PDFServices Services;

    // Document settings.
    std::string AfmFolder;
    std::vector<std::string> FontNames;
    std::string FileName;
    std::string OutputPath;
    std::string Title, Author, Creator, Keywords, Subject, Producer;
    int32_t ZoomMode = 0;
    int32_t LayoutMode = 0;
    int32_t ViewerPreferences = 0;
    bool ViewerPreferencesSet = false;
    bool ConfirmWhenDone = false;
    bool ViewWhenDone = false;
    bool UseThumbs = false;
    bool UseOutlines = false;
    double UnitFactor = 72 / 2.54;
    int16_t LeftMargin = 1, TopMargin = 1, RightMargin = 1, BottomMargin = 1;
    int16_t CellMargin = 3;

    // Page sizes: one slot per page, the last one for the page being drawn.
    int SizeSlot = 1;
    std::vector<double> PageWidths, PageHeights;
    std::vector<char> PageOrientations;

    // Drawing state: position, font, colours, lines and cells.
    double CurrentX = 1, CurrentY = 1;
    std::string BaseFont;
    int16_t FontSize = 0;
    bool Underline = false, Italic = false, Bold = false;
    double Rotation = 0;
    double WordSpacing = 0;
    std::string TextColorOp = "0 g";
    std::string LineColorOp = "0 G";
    std::string DrawColorOp = "0 g";
    std::string DashOperator;
    double LineWidth = 0.567;
    std::string DrawModeOperator;
    std::string Alignment;
    std::string Border;
    bool Fill = false;

    // The link being drawn over a shape, cell or image.
    double LastImageWidth = 0, LastImageHeight = 0;
    double LinkX = 0, LinkY = 0;
    std::string LinkText; // in the output code page
    std::string LinkKind;
    int32_t LinkWidth = 0;
    bool ImageLinkPending = false;

    // The document being written.
    bool Begun = false;
    int16_t CurrentPage = 0;
    int16_t PageLinkCount = 0;
    std::string PageContent;
    std::string ObjectBuffer;
    pdfwriter::PDFOutputFile OutStream;
    pdfwriter::PDFObjectTable Objects;
    std::vector<ImageRecord> Images;
    // The number of each image by its file content, so that a repeated image is stored once.
    // The keys view the records' data, which stays in place when the table grows.
    std::unordered_map<std::string_view, int> ImageNumbers;
    std::vector<std::vector<LinkEntry>> Links; // per page, grown as links arrive
    std::vector<int> PageLinkCounts;           // per page; a page with none has no annotations
    pdfwriter::PDFOutlineTree Bookmarks;

    // Object numbers and page tables of the objects written when the document ends.
    std::vector<int> FontObjects;
    int PagesObject = 0;
    int ResourcesObject = 0;
    int CatalogObject = 0;
    int OutlineRootObject = 0; // 0 while no outline was written
    std::vector<int> PageObjects;
    std::vector<int> PageContentObjects;
    std::vector<double> PageWidthTable, PageHeightTable;
    int PagesWritten = 0;
};
