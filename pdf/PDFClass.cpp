// The public face of the document: each operation reads or sets one value of
// the document's state, or hands the work to the area that does it.
#include "pdf/PDFClass.h"

#include "PDFClass_State.h"

// The State built here owns the services and every setting and table. state_ is never reset
// afterwards, and the class can be neither copied nor moved, so each method below dereferences it
// without a check.
PDFClass::PDFClass(PDFServices services) : state_(std::make_unique<State>(std::move(services))) {}

// Defaulted here rather than in the header because destroying the unique_ptr needs State to be
// complete, and the header only declares it.
PDFClass::~PDFClass() = default;

// Settings and queries.
void PDFClass::PDFPathConfiguration(const std::string& sPathConfig) { state_->PDFPathConfiguration(sPathConfig); }
void PDFClass::PDFSetViewerPreferences(int32_t pViewerPref) { state_->PDFSetViewerPreferences(pViewerPref); }
void PDFClass::PDFSetZoomMode(int32_t pZoomMode) { state_->PDFSetZoomMode(pZoomMode); }
// Returns the stored field directly, so it reports whatever PDFSetZoomMode chose to keep, which is
// not necessarily the code last passed.
int32_t PDFClass::PDFGetZoomMode() const { return state_->ZoomMode; }
// Stored as given; nothing here checks whether thumbnails or outlines exist.
void PDFClass::PDFUseThumbs(bool boThumbs) { state_->UseThumbs = boThumbs; }
void PDFClass::PDFUseOutlines(bool boOutlines) { state_->UseOutlines = boOutlines; }
void PDFClass::PDFSetLayoutMode(int32_t pLayoutMode) { state_->PDFSetLayoutMode(pLayoutMode); }
// As with the zoom mode, the getter reads the field that PDFSetLayoutMode wrote.
int32_t PDFClass::PDFGetLayoutMode() const { return state_->LayoutMode; }
void PDFClass::PDFSetUnit(int32_t unitCode) { state_->PDFSetUnit(unitCode); }
// The unit comes back as text built by State, not as the numeric code passed to PDFSetUnit.
std::string PDFClass::PDFGetUnit() const { return state_->PDFGetUnit(); }
void PDFClass::PDFOrientation(int32_t orientationCode) { state_->PDFOrientation(orientationCode); }
void PDFClass::PDFFormatPage(int32_t formatCode) { state_->PDFFormatPage(formatCode); }
void PDFClass::PDFFormatPage(const std::vector<double>& widthAndHeight) { state_->PDFFormatPage(widthAndHeight); }
// The current page number is read straight from CurrentPage, while the page count is worked out by
// State.
int16_t PDFClass::PDFPageNumber() const { return state_->CurrentPage; }
int16_t PDFClass::PDFNbPage() const { return state_->PDFNbPage(); }
// The document information strings are stored verbatim; nothing here escapes or trims them.
void PDFClass::PDFProducer(const std::string& str_Producer) { state_->Producer = str_Producer; }
void PDFClass::PDFSubject(const std::string& str_Subject) { state_->Subject = str_Subject; }
void PDFClass::PDFKeywords(const std::string& str_Keywords) { state_->Keywords = str_Keywords; }
void PDFClass::PDFCreator(const std::string& str_Creator) { state_->Creator = str_Creator; }
void PDFClass::PDFAuthor(const std::string& str_Author) { state_->Author = str_Author; }
void PDFClass::PDFTitle(const std::string& str_Title) { state_->Title = str_Title; }
void PDFClass::PDFFileName(const std::string& str_FileName) { state_->PDFFileName(str_FileName); }
// The setter goes through State, so this returns the name that State kept, which may differ from
// the argument.
std::string PDFClass::PDFGetFileName() const { return state_->FileName; }
void PDFClass::PDFConfirm(bool boConfirm) { state_->ConfirmWhenDone = boConfirm; }
void PDFClass::PDFView(bool boView) { state_->ViewWhenDone = boView; }
void PDFClass::PDFPageHeight(double in_PageHeight) { state_->PDFPageHeight(in_PageHeight); }
double PDFClass::PDFGetPageHeight() const { return state_->PDFGetPageHeight(); }
void PDFClass::PDFPageWidth(double in_PageWidth) { state_->PDFPageWidth(in_PageWidth); }
double PDFClass::PDFGetPageWidth() const { return state_->PDFGetPageWidth(); }
// Each margin setter stores the result of RoundedMargin, so a getter called after a setter returns
// the rounded value rather than the argument.
void PDFClass::PDFSetLeftMargin(double in_left) { state_->LeftMargin = state_->RoundedMargin(in_left); }
double PDFClass::PDFGetLeftMargin() const { return state_->LeftMargin; }
void PDFClass::PDFSetRightMargin(double in_right) { state_->RightMargin = state_->RoundedMargin(in_right); }
double PDFClass::PDFGetRightMargin() const { return state_->RightMargin; }
void PDFClass::PDFSetTopMargin(double in_top) { state_->TopMargin = state_->RoundedMargin(in_top); }
double PDFClass::PDFGetTopMargin() const { return state_->TopMargin; }
void PDFClass::PDFSetBottomMargin(double in_bottom) { state_->BottomMargin = state_->RoundedMargin(in_bottom); }
double PDFClass::PDFGetBottomMargin() const { return state_->BottomMargin; }
// The cell margin feeds the cell layout: it is subtracted twice from the width available to a line
// and sets the left-aligned text offset.
void PDFClass::PDFSetCellMargin(double in_cell) { state_->CellMargin = state_->RoundedMargin(in_cell); }
double PDFClass::PDFGetCellMargin() const { return state_->CellMargin; }
// The parameters are int16_t, so a fractional margin passed here is truncated by the conversion at
// the call, unlike the single-margin setters, which take double.
void PDFClass::PDFSetMargins(int16_t in_left, int16_t in_top, int16_t in_right, int16_t in_bottom) {
    state_->PDFSetMargins(in_left, in_top, in_right, in_bottom);
}
int16_t PDFClass::PDFGetX() const { return state_->PDFGetX(); }
int16_t PDFClass::PDFGetY() const { return state_->PDFGetY(); }

// Lines and shapes.
void PDFClass::PDFSetLineStyle(int32_t pLineStyle) { state_->PDFSetLineStyle(pLineStyle); }
// Kept in user units: the cell frame writes it as LineWidth times UnitFactor with the w operator.
void PDFClass::PDFSetLineWidth(double pLineWidth) { state_->LineWidth = pLineWidth; }
void PDFClass::PDFSetDrawMode(int32_t pDrawMode) { state_->PDFSetDrawMode(pDrawMode); }
void PDFClass::PDFDrawEllipse(double x, double y, double rx, double ry, const std::string& URLLink) {
    state_->PDFDrawEllipse(x, y, rx, ry, URLLink);
}
void PDFClass::PDFDrawPolygon(const std::vector<double>& pParam) { state_->PDFDrawPolygon(pParam); }
void PDFClass::PDFDrawLineHor(double x, double y, double w) { state_->PDFDrawLineHor(x, y, w); }
void PDFClass::PDFDrawLineVer(double x, double y, double H) { state_->PDFDrawLineVer(x, y, H); }
void PDFClass::PDFDrawLine(double X1, double Y1, double X2, double Y2) { state_->PDFDrawLine(X1, Y1, X2, Y2); }
void PDFClass::PDFDrawRectangle(double x, double y, double w, double H, const std::string& URLLink) {
    state_->PDFDrawRectangle(x, y, w, H, URLLink);
}

// Colours.
void PDFClass::PDFSetTextColor(double gColor) { state_->PDFSetTextColor(gColor); }
void PDFClass::PDFSetTextColor(const std::string& gColor) { state_->PDFSetTextColor(gColor); }
void PDFClass::PDFSetTextColor(const std::vector<double>& gColor) { state_->PDFSetTextColor(gColor); }
// Returns TextColorOp, the operator text that cell lines write after q, not the colour value that
// was passed.
std::string PDFClass::PDFGetTextColor() const { return state_->TextColorOp; }
void PDFClass::PDFSetLineColor(double gColor) { state_->PDFSetLineColor(gColor); }
void PDFClass::PDFSetLineColor(const std::string& gColor) { state_->PDFSetLineColor(gColor); }
void PDFClass::PDFSetLineColor(const std::vector<double>& gColor) { state_->PDFSetLineColor(gColor); }
std::string PDFClass::PDFGetLineColor() const { return state_->LineColorOp; }
void PDFClass::PDFSetDrawColor(double gColor) { state_->PDFSetDrawColor(gColor); }
void PDFClass::PDFSetDrawColor(const std::string& gColor) { state_->PDFSetDrawColor(gColor); }
void PDFClass::PDFSetDrawColor(const std::vector<double>& gColor) { state_->PDFSetDrawColor(gColor); }
std::string PDFClass::PDFGetDrawColor() const { return state_->DrawColorOp; }

// Text.
void PDFClass::PDFSetFont(int32_t fontCode, int16_t in_FontSize, int32_t styleCode) {
    state_->PDFSetFont(fontCode, in_FontSize, styleCode);
}
void PDFClass::PDFSetAlignement(int32_t gAlignement) { state_->PDFSetAlignement(gAlignement); }
std::string PDFClass::PDFGetAlignement() const { return state_->PDFGetAlignement(); }
// The height is FontSize times UnitFactor: a 12-point font with a factor of 2 gives 24.
double PDFClass::PDFTextHeight() const { return state_->FontSize * state_->UnitFactor; }
// The angle is stored negated, so PDFSetRotation(30) keeps -30.
void PDFClass::PDFSetRotation(double pAngle) { state_->Rotation = -pAngle; }
void PDFClass::PDFTextOut(const std::string& str_Text, double x, double y) { state_->PDFTextOut(str_Text, x, y); }
double PDFClass::PDFGetStringWidth(const std::string& str_Txt, const std::string& str_FName, int16_t in_FSize) {
    return state_->PDFGetStringWidth(str_Txt, str_FName, in_FSize);
}
// The text is drawn and measured unless a cell, ellipse, rectangle or image link is pending, and
// the target falls back to the text when str_Link is empty.
void PDFClass::PDFLink(double x, double y, const std::string& str_Text, const std::string& str_Link) {
    state_->PDFLink(x, y, str_Text, str_Link);
}

// Text cells.
void PDFClass::PDFSetBorder(int32_t gBorder) { state_->PDFSetBorder(gBorder); }
// With Fill set, a cell line's rectangle is filled: operator f alone, or B (fill and stroke) when
// the border is 1.
void PDFClass::PDFSetFill(bool bFill) { state_->Fill = bFill; }
void PDFClass::PDFCell(const std::string& text, double x, double y, double w, double h, const std::string& link) {
    state_->PDFCell(text, x, y, w, h, link);
}

// JPEG images.
double PDFClass::PDFImageWidth(const std::string& pFileName) { return state_->PDFImageWidth(pFileName); }
double PDFClass::PDFImageHeight(const std::string& pFileName) { return state_->PDFImageHeight(pFileName); }
// A file without an extension, or one the JPEG probe refuses, makes State return early and leaves
// w and h as the caller passed them.
void PDFClass::PDFImage(const std::string& pFileName, double x, double y, double& w, double& h,
                        const std::string& URLLink) {
    state_->PDFImage(pFileName, x, y, w, h, URLLink);
}

// Page sequence.
void PDFClass::PDFBeginDoc() { state_->PDFBeginDoc(); }
void PDFClass::PDFEndDoc() { state_->PDFEndDoc(); }
void PDFClass::PDFEndPage() { state_->PDFEndPage(); }
void PDFClass::PDFNewPage() { state_->PDFNewPage(); }

void PDFClass::PDFLoadAfm(const std::string& sPathAFM) { state_->PDFLoadAfm(sPathAFM); }
void PDFClass::PDFInit() { state_->PDFInit(); }
void PDFClass::PDFSetBookmark(const std::string& str_Text, int16_t iLevel, double y) {
    state_->PDFSetBookmark(str_Text, iLevel, y);
}
