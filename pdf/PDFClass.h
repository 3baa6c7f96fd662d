// One PDF 1.3 document being written: it collects the document settings,
// page content (text, lines, shapes, cells, JPEG images, links) and
// bookmarks, and writes the whole file when the document ends.
//
// Positions and sizes given to the drawing operations are user units from
// the top-left corner of the page, y growing downwards; page sizes, font
// sizes and margins are points. A failing step throws PDFError and leaves
// what was already appended in place.
#pragma once

#include "pdf/PDFServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PDFClass {
public:
    explicit PDFClass(PDFServices services = DefaultPDFServices());
    PDFClass(const PDFClass&) = delete;
    PDFClass& operator=(const PDFClass&) = delete;
    ~PDFClass();

    // Settings and queries.
    void PDFPathConfiguration(const std::string& sPathConfig);
    void PDFSetViewerPreferences(int32_t pViewerPref);
    void PDFSetZoomMode(int32_t pZoomMode);
    int32_t PDFGetZoomMode() const;
    void PDFUseThumbs(bool boThumbs);
    void PDFUseOutlines(bool boOutlines);
    void PDFSetLayoutMode(int32_t pLayoutMode);
    int32_t PDFGetLayoutMode() const;
    void PDFSetUnit(int32_t unitCode);
    std::string PDFGetUnit() const;
    void PDFOrientation(int32_t orientationCode);
    void PDFFormatPage(int32_t formatCode);
    // A pair: width and height in points; any other count gives A4.
    void PDFFormatPage(const std::vector<double>& widthAndHeight);
    int16_t PDFPageNumber() const;
    int16_t PDFNbPage() const;
    void PDFProducer(const std::string& str_Producer);
    void PDFSubject(const std::string& str_Subject);
    void PDFKeywords(const std::string& str_Keywords);
    void PDFCreator(const std::string& str_Creator);
    void PDFAuthor(const std::string& str_Author);
    void PDFTitle(const std::string& str_Title);
    void PDFFileName(const std::string& str_FileName);
    std::string PDFGetFileName() const;
    void PDFConfirm(bool boConfirm);
    void PDFView(bool boView);
    void PDFPageHeight(double in_PageHeight);
    double PDFGetPageHeight() const;
    void PDFPageWidth(double in_PageWidth);
    double PDFGetPageWidth() const;
    void PDFSetLeftMargin(double in_left);
    double PDFGetLeftMargin() const;
    void PDFSetRightMargin(double in_right);
    double PDFGetRightMargin() const;
    void PDFSetTopMargin(double in_top);
    double PDFGetTopMargin() const;
    void PDFSetBottomMargin(double in_bottom);
    double PDFGetBottomMargin() const;
    void PDFSetCellMargin(double in_cell);
    double PDFGetCellMargin() const;
    // A right margin of -1 repeats the left one, a bottom margin of -1 the top one.
    void PDFSetMargins(int16_t in_left, int16_t in_top, int16_t in_right, int16_t in_bottom);
    int16_t PDFGetX() const;
    int16_t PDFGetY() const;

    // Lines and shapes.
    void PDFSetLineStyle(int32_t pLineStyle);
    void PDFSetLineWidth(double pLineWidth);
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
    std::string PDFGetTextColor() const;
    void PDFSetLineColor(double gColor);
    void PDFSetLineColor(const std::string& gColor);
    void PDFSetLineColor(const std::vector<double>& gColor);
    std::string PDFGetLineColor() const;
    void PDFSetDrawColor(double gColor);
    void PDFSetDrawColor(const std::string& gColor);
    void PDFSetDrawColor(const std::vector<double>& gColor);
    std::string PDFGetDrawColor() const;

    // Text.
    void PDFSetFont(int32_t fontCode, int16_t in_FontSize, int32_t styleCode);
    void PDFSetAlignement(int32_t gAlignement);
    std::string PDFGetAlignement() const;
    double PDFTextHeight() const;
    void PDFSetRotation(double pAngle);
    void PDFTextOut(const std::string& str_Text, double x = 0, double y = 0);
    double PDFGetStringWidth(const std::string& str_Txt, const std::string& str_FName, int16_t in_FSize);
    void PDFLink(double x, double y, const std::string& str_Text, const std::string& str_Link);

    // Text cells. A cell carries no link; the link argument is accepted and ignored.
    void PDFSetBorder(int32_t gBorder);
    void PDFSetFill(bool bFill);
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
    // The document's settings, page content and tables, and the work the
    // writer's areas share, known only inside the writer.
    class State;
    std::unique_ptr<State> state_;
};
