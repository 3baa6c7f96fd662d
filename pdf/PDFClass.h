// One PDF 1.3 document being written: it collects the document settings,
// page content (text, lines, shapes, cells, JPEG images, links) and
// bookmarks, and writes the whole file when the document ends.
//
// Positions and sizes given to the drawing operations are user units from
// the top-left corner of the page, y growing downwards; page sizes, font
// sizes and margins are points. A failing step throws PDFError and leaves
// what was already appended in place.
#pragma once

#include "pdf/PDFObjectTable.h"
#include "pdf/PDFOutlineTree.h"
#include "pdf/PDFOutputFile.h"
#include "pdf/PDFServices.h"

#include <cstdint>
#include <string>
#include <vector>

class PDFClass {
public:
    explicit PDFClass(PDFServices services = DefaultPDFServices());

    // Settings and queries.
    void PDFPathConfiguration(const std::string& sPathConfig);
    void PDFSetViewerPreferences(int32_t pViewerPref);
    void PDFSetZoomMode(int32_t pZoomMode);
    int32_t PDFGetZoomMode() const { return ZoomMode; }
    void PDFUseThumbs(bool boThumbs) { UseThumbs = boThumbs; }
    void PDFUseOutlines(bool boOutlines) { UseOutlines = boOutlines; }
    void PDFSetLayoutMode(int32_t pLayoutMode);
    int32_t PDFGetLayoutMode() const { return LayoutMode; }
    void PDFSetUnit(int32_t unitCode);
    std::string PDFGetUnit() const;
    void PDFOrientation(int32_t orientationCode);
    void PDFFormatPage(int32_t formatCode);
    // A pair: width and height in points; any other count gives A4.
    void PDFFormatPage(const std::vector<double>& widthAndHeight);
    int16_t PDFPageNumber() const { return CurrentPage; }
    int16_t PDFNbPage() const;
    void PDFProducer(const std::string& str_Producer) { Producer = str_Producer; }
    void PDFSubject(const std::string& str_Subject) { Subject = str_Subject; }
    void PDFKeywords(const std::string& str_Keywords) { Keywords = str_Keywords; }
    void PDFCreator(const std::string& str_Creator) { Creator = str_Creator; }
    void PDFAuthor(const std::string& str_Author) { Author = str_Author; }
    void PDFTitle(const std::string& str_Title) { Title = str_Title; }
    void PDFFileName(const std::string& str_FileName);
    std::string PDFGetFileName() const { return FileName; }
    void PDFConfirm(bool boConfirm) { ConfirmWhenDone = boConfirm; }
    void PDFView(bool boView) { ViewWhenDone = boView; }
    void PDFPageHeight(double in_PageHeight);
    double PDFGetPageHeight() const;
    void PDFPageWidth(double in_PageWidth);
    double PDFGetPageWidth() const;
    void PDFSetLeftMargin(double in_left) { LeftMargin = RoundedMargin(in_left); }
    double PDFGetLeftMargin() const { return LeftMargin; }
    void PDFSetRightMargin(double in_right) { RightMargin = RoundedMargin(in_right); }
    double PDFGetRightMargin() const { return RightMargin; }
    void PDFSetTopMargin(double in_top) { TopMargin = RoundedMargin(in_top); }
    double PDFGetTopMargin() const { return TopMargin; }
    void PDFSetBottomMargin(double in_bottom) { BottomMargin = RoundedMargin(in_bottom); }
    double PDFGetBottomMargin() const { return BottomMargin; }
    void PDFSetCellMargin(double in_cell) { CellMargin = RoundedMargin(in_cell); }
    double PDFGetCellMargin() const { return CellMargin; }
    // A right margin of -1 repeats the left one, a bottom margin of -1 the top one.
    void PDFSetMargins(int16_t in_left, int16_t in_top, int16_t in_right, int16_t in_bottom);
    int16_t PDFGetX() const;
    int16_t PDFGetY() const;

    // Lines and shapes.
    void PDFSetLineStyle(int32_t pLineStyle);
    void PDFSetLineWidth(double pLineWidth) { LineWidth = pLineWidth; }
    void PDFSetDrawMode(int32_t pDrawMode);
    void PDFDrawEllipse(double x, double y, double rx, double ry, const std::string& URLLink = "");
    void PDFDrawPolygon(const std::vector<double>& pParam);
    void PDFDrawLineHor(double x, double y, double w);
    void PDFDrawLineVer(double x, double y, double H);
    void PDFDrawLine(double X1, double Y1, double X2, double Y2);
    void PDFDrawRectangle(double x, double y, double w, double H, const std::string& URLLink = "");

    // Colours: a colour number (red in the low byte), a "#RRGGBB" text (any
    // other text is black) or an array of red, green and blue. The getters
    // report the operator that the last setter stored.
    void PDFSetTextColor(double gColor);
    void PDFSetTextColor(const std::string& gColor);
    void PDFSetTextColor(const std::vector<double>& gColor);
    std::string PDFGetTextColor() const { return TextColorOp; }
    void PDFSetLineColor(double gColor);
    void PDFSetLineColor(const std::string& gColor);
    void PDFSetLineColor(const std::vector<double>& gColor);
    std::string PDFGetLineColor() const { return LineColorOp; }
    void PDFSetDrawColor(double gColor);
    void PDFSetDrawColor(const std::string& gColor);
    void PDFSetDrawColor(const std::vector<double>& gColor);
    std::string PDFGetDrawColor() const { return DrawColorOp; }

    // Text.
    void PDFSetFont(int32_t fontCode, int16_t in_FontSize, int32_t styleCode);
    void PDFSetAlignement(int32_t gAlignement);
    std::string PDFGetAlignement() const;
    double PDFTextHeight() const { return FontSize * UnitFactor; }
    void PDFSetRotation(double pAngle) { Rotation = -pAngle; }
    void PDFTextOut(const std::string& str_Text, double x = 0, double y = 0);
    double PDFGetStringWidth(const std::string& str_Txt, const std::string& str_FName, int16_t in_FSize);
    void PDFLink(double x, double y, const std::string& str_Text, const std::string& str_Link);

    // Text cells. A cell carries no link; the link argument is accepted and ignored.
    void PDFSetBorder(int32_t gBorder);
    void PDFSetFill(bool bFill) { Fill = bFill; }
    void PDFCell(const std::string& text, double x, double y, double w, double h, const std::string& link = "");

    // JPEG images. w and h of 0 take the picture's own size; on return they
    // hold the size used.
    double PDFImageWidth(const std::string& pFileName);
    double PDFImageHeight(const std::string& pFileName);
    void PDFImage(const std::string& pFileName, double x, double y, double& w, double& h, const std::string& URLLink);

    // Page sequence.
    void PDFBeginDoc();
    void PDFEndDoc();
    void PDFEndPage();
    void PDFNewPage();

    void PDFLoadAfm(const std::string& sPathAFM);
    void PDFInit();
    void PDFSetBookmark(const std::string& str_Text, int16_t iLevel, double y);

private:
    // The product name that ends the titles of the writer's message boxes.
    static constexpr const char* kProductName = "Velmarind Quillex 1.0";

    void ClearDocumentTables();
    struct LinkEntry {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        std::string URL;
    };
    struct ImageRecord {
        int32_t Width = 0, Height = 0;
        std::string ColorSpace;
        int32_t BitsPerComponent = 8;
        std::vector<char> Data;
    };
    struct Rgb {
        int16_t Red = 0, Green = 0, Blue = 0;
    };

    // Settings helpers.
    int16_t RoundedMargin(double value) const;
    void ExtendSizeSlots();
    double CurrentPageHeight() const;

    // File layout.
    static void AppendLine(std::string& buffer, const std::string& line);
    static std::string ObjLine(int object);  // "n 0 obj"
    static std::string Ref(int object);      // "n 0 R"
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
    void ShowImageMessage(const std::string& text, const std::string& prefix);
    void AddUrlLink(const std::string& URLLink, const std::string& kind, double x, double y);
    void AddPageLink(double x, double y, int16_t w, int16_t h, const std::string& url);

    PDFServices Services;

    std::string AfmFolder;
    pdfwriter::PDFOutlineTree Bookmarks;
    int OutlineRootObject = 0;  // 0 while no outline was written
    std::vector<int> PageObjects;
    pdfwriter::PDFOutputFile OutStream;
    std::string OutputPath;
    std::vector<std::string> FontNames;
    double UnitFactor = 72 / 2.54;
    int SizeSlot = 1;
    double WordSpacing = 0;
    double CurrentX = 1, CurrentY = 1;
    double LastImageWidth = 0, LastImageHeight = 0;
    double LinkX = 0, LinkY = 0;
    std::string LinkText;  // in the output code page
    std::string LinkKind;
    int32_t LinkWidth = 0;
    std::string TextColorOp = "0 g";
    std::string LineColorOp = "0 G";
    std::string DrawColorOp = "0 g";
    std::string Alignment;
    std::string Border;
    bool Fill = false;
    std::string DashOperator;
    double LineWidth = 0.567;
    std::string DrawModeOperator;
    int32_t ZoomMode = 0;
    int32_t LayoutMode = 0;
    int32_t ViewerPreferences = 0;
    bool ViewerPreferencesSet = false;
    double Rotation = 0;
    std::string BaseFont;
    int16_t FontSize = 0;
    bool Underline = false, Italic = false, Bold = false;
    bool ConfirmWhenDone = false;
    bool ViewWhenDone = false;
    bool UseThumbs = false;
    bool UseOutlines = false;
    bool ImageLinkPending = false;
    int16_t LeftMargin = 1, TopMargin = 1, RightMargin = 1, BottomMargin = 1;
    int16_t CellMargin = 3;
    std::string FileName;
    std::string Title, Author, Creator, Keywords, Subject, Producer;
    int16_t CurrentPage = 0;
    int16_t PageLinkCount = 0;
    bool Begun = false;
    int PagesObject = 0;
    int ResourcesObject = 0;
    int CatalogObject = 0;
    std::vector<int> FontObjects;
    int PagesWritten = 0;
    std::vector<ImageRecord> Images;
    std::vector<double> PageWidths, PageHeights;
    std::vector<char> PageOrientations;
    pdfwriter::PDFObjectTable Objects;
    std::vector<int> PageContentObjects;
    std::vector<std::vector<LinkEntry>> Links;  // per page, grown as links arrive
    std::vector<double> PageWidthTable, PageHeightTable;
    std::vector<bool> PageHasLinks;
    std::vector<int> PageLinkCounts;
    std::string ObjectBuffer;
    std::string PageContent;
};
