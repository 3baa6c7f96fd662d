// The system's in-memory image: one picture of 32 bits a pixel, bottom-up,
// premultiplied alpha (bytes blue, green, red, alpha; rows of Width x 4
// bytes), held in a DIB section that the drawing calls use directly, with an
// optional memory device context of its own.
#pragma once

#include "image/ByteArray.h"
#include "image/GdiToken.h"
#include "image/ImageConstants.h"
#include "image/PixelViews.h"
#include "image/PngPropertyValue.h"

#include "platform/types.h"

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class cGDIPlus;
class PngPropertyStore;
struct PixelRows;

namespace platform {
struct HFONT__;
using HFONT = HFONT__*;
class DataObject;
class Picture;
class StdFont;
} // namespace platform

class cDib32 {
public:
    cDib32();
    ~cDib32();
    cDib32(const cDib32&) = delete;
    cDib32& operator=(const cDib32&) = delete;

    // --- properties ---------------------------------------------------------
    int32_t Alpha() const { return alpha_; }
    void Alpha(int32_t kind) { alpha_ = kind; }
    bool HighQualityInterpolation() const { return highQualityInterpolation_; }
    void HighQualityInterpolation(bool on) { highQualityInterpolation_ = on; }
    int32_t ImageType() const { return imageType_; }
    bool ManageOwnDC() const { return manageOwnDC_; }
    void ManageOwnDC(bool manage);
    bool isAlphaBlendFriendly() const { return (flags_ & Capabilities::AlphaBlendOn) != 0; }
    void isAlphaBlendFriendly(bool enabled);
    bool isGDIplusEnabled() const { return (flags_ & Capabilities::GdiPlusOn) != 0; }
    void isGDIplusEnabled(bool enabled);
    GdiToken gdiToken() const { return gdiToken_; }
    void gdiToken(GdiToken token);
    const std::any& Tag() const { return tag_; }
    void Tag(std::any value) { tag_ = std::move(value); }
    bool KeepGDIplusActive() const { return keepGdiPlusActive_; }
    void KeepGDIplusActive(bool keepActive);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t* BitsPointer() const { return bits_; }
    int32_t scanWidth() const; // Width x 4
    platform::HBITMAP Handle() const { return bitmap_; }
    static bool isZlibEnabled();

    // --- loading --------------------------------------------------------------
    bool LoadPicture_File(const std::string& Filename, int32_t iconCx = 32, int32_t iconCy = 32,
                          bool SaveFormat = false, int32_t iconBitDepth = 32);
    bool LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx = 32, int32_t iconCy = 32,
                            int32_t streamStart = 0, int32_t streamLength = 0, bool SaveFormat = false,
                            int32_t iconBitDepth = 32);
    bool LoadPicture_StdPicture(const platform::Picture* Picture);
    bool LoadPicture_ByHandle(platform::HGDIOBJ Handle);
    // The clipboard's picture; False (the image kept) when it holds none.
    bool LoadPicture_ClipBoard();
    // File `FileIndex` (from 1) of a drop's file list.
    bool LoadPicture_DropedFiles(platform::DataObject* DragDrop_DataObject, int32_t FileIndex = 1, int32_t iconCx = 32,
                                 int32_t iconCy = 32, bool SaveFormat = false, int32_t iconBitDepth = 32);
    // File `FileIndex` (from 1) of the files copied to the clipboard;
    // `FileIndex` 0 only reports their number in `FileCount`.
    bool LoadPicture_PastedFiles(int32_t FileIndex = 1, int32_t iconCx = 32, int32_t iconCy = 32,
                                 bool SaveFormat = false, int32_t iconBitDepth = 32, int32_t* FileCount = nullptr);
    // True when the drop carries a file list; wide names then replace the data object's own list.
    bool GetDroppedFileNames(platform::DataObject* OLEDragDrop_DataObject);
    // The files copied to the clipboard (UTF-8 names); their number.
    int32_t GetPastedFileNames(std::vector<std::string>& ListOfFiles);
    bool LoadPicture_FromOrignalFormat(int32_t iconCx = 32, int32_t iconCy = 32, int32_t iconBitDepth = 32);
    void ScaleImage(int32_t DestWidth, int32_t DestHeight, int32_t& newWidth, int32_t& newHeight,
                    int32_t ScaleMode = 1) const;

    // --- saving ---------------------------------------------------------------
    bool SaveToFile_Bitmap(const std::string& Filename, bool KeepPreMultipliedPixels = false,
                           platform::COLORREF TransparentFillColor = 0, bool PromptOverwrite = true);
    bool SaveToStream_Bitmap(ByteArray& outStream, bool KeepPreMultipliedPixels = false,
                             platform::COLORREF TransparentFillColor = 0);
    bool SaveToFile_PNG(const std::string& Filename, bool PromptOverwrite = true);
    bool SaveToStream_PNG(ByteArray& outStream);
    bool SaveToFile_JPG(const std::string& Filename, int32_t Quality = 70, platform::COLORREF TransparentFillColor = 0,
                        bool PromptOverwrite = true);
    bool SaveToStream_JPG(ByteArray& outStream, int32_t Quality = 70);
    bool SaveToFile_GIF(const std::string& Filename, bool UseAdaptivePalette = true, uint8_t OpaquenessTolerance = 128,
                        bool PromptOverwrite = true);
    bool SaveToStream_GIF(ByteArray& outStream, bool UseAdaptivePalette = true, uint8_t OpaquenessTolerance = 128,
                          bool PromptOverwrite = true);
    bool SaveToFile_TGA(const std::string& Filename, bool Compress = false, bool ReduceBitDepth = false,
                        bool AllowPreMultipliedPixels = false, bool PromptOverwrite = true);
    bool SaveToStream_TGA(ByteArray& outStream, bool Compress = false, bool ReduceBitDepth = false,
                          bool AllowPreMultipliedPixels = false, bool PromptOverwrite = true);
    // The PNG property store: a value sets the property, a left-out value
    // removes it, identifier -1 drops every property.
    bool PngPropertySet(int32_t PropertyID, std::optional<PngPropertyValue> PropertyValue = std::nullopt,
                        const std::string& Caption_Misc = "");
    PngPropertyValue PngPropertyGet(int32_t PropertyID, const std::string& Caption_Misc = "");

    // The entries of the icon or cursor file the image was loaded from: for
    // each its width, height, depth and colour-count code. Returns the count,
    // 0 (leaving `sizeArray` alone) when there is nothing to list.
    int32_t SourceIconSizes(std::vector<std::array<int32_t, 4>>& sizeArray) const;

    // --- drawing ----------------------------------------------------------------
    // Draws the source rectangle scaled to the destination rectangle, into a
    // device context or into `destHostDIB`; negative sizes mirror, `Angle`
    // (degrees, clockwise) turns, `Opacity` is in percent.
    bool Render(platform::HDC destinationDC, int32_t DestX = 0, int32_t DestY = 0, int32_t DestWidth = 0,
                int32_t DestHeight = 0, int32_t srcx = 0, int32_t srcy = 0, int32_t srcwidth = 0, int32_t srcheight = 0,
                int32_t Opacity = 100, bool Blend = true, bool SetHalfTone = true, cDib32* destHostDIB = nullptr,
                int32_t grayScale = -1, float LightAdjustment = 0, float Angle = 0, bool CenterOnDestXY = false);

    // The ways Render can draw an unturned picture, and its choice among them.
    enum class RenderPath { SystemBlend, GdiPlus, Own };
    RenderPath ChooseRenderPath(bool mirrored, bool stretched, int32_t grayScale, float LightAdjustment) const;

    // Draws lines of text (split at CR LF) with the font onto the picture
    // as Render would draw an image, or makes the text the picture when
    // there is none. `BackColor` -1: transparent background, the glyph
    // coverage becoming alpha. The caller keeps the font.
    bool DrawText_hFont(platform::HFONT theFontHandle, std::u16string_view theText, uint32_t Alignment = 0,
                        int32_t DestX = 0, int32_t DestY = 0, int32_t DestWidth = 0, int32_t DestHeight = 0,
                        platform::COLORREF ForeColor = 0, int32_t BackColor = -1, int32_t Opacity = 100,
                        int32_t grayScale = -1, float Angle = 0, bool CenterOnDestXY = false);
    // The same with a font made from a standard font object's properties
    // (its size in points at the screen's resolution, level, its weight
    // carrying boldness); no font object: False.
    bool DrawText_stdFont(const platform::StdFont* theFont, std::u16string_view theText, uint32_t Alignment = 0,
                          int32_t DestX = 0, int32_t DestY = 0, int32_t DestWidth = 0, int32_t DestHeight = 0,
                          platform::COLORREF ForeColor = 0, int32_t BackColor = -1, int32_t Opacity = 100,
                          int32_t grayScale = -1, float Angle = 0, bool CenterOnDestXY = false);

    // --- drawing routines of the image layer ---------------------------------------
    // Pixel arrays hold 4 bytes a pixel, row 0 at the bottom, as the image does.
    bool RenderRotated(platform::HDC destinationDC, float Angle, int32_t DestX, int32_t DestY, int32_t DestWidth,
                       int32_t DestHeight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
                       int32_t Opacity, cDib32* destHostDIB, int32_t grayScale, float LightAdjustment);
    bool MirrorBits(int32_t& srcx, int32_t& srcy, int32_t srcwidth, int32_t srcheight, int32_t& DestWidth,
                    int32_t& DestHeight, PixelRows& outBits, cDib32* targetDIB, float& LightAdjustment);
    bool ResampleBits(PixelRows& outBits, PixelRows& inBits, cDib32* targetDIB, int32_t srcx, int32_t srcy,
                      int32_t srcwidth, int32_t srcheight, int32_t DestX, int32_t DestY, int32_t& DestWidth,
                      int32_t& DestHeight, float& LightAdjustment);
    void AdjustLightness(cDib32* sourceDIB, float LightAdjustment, PixelRows& bits, int32_t& srcx, int32_t& srcy,
                         int32_t srcwidth, int32_t srcheight);
    bool BlendBitsToDC(platform::HDC destinationDC, PixelRows& srcBits, int32_t srcx, int32_t srcy, int32_t DestX,
                       int32_t DestY, int32_t DestWidth, int32_t DestHeight, int32_t constantAlpha, cDib32* destHostDIB,
                       int32_t grayScale, float LightAdjustment);

    // --- pixel access -----------------------------------------------------------
    // Coordinates count from the top-left pixel; colours are 0x00BBGGRR.
    // Rectangles with a width or height of 0 mean the whole image and are
    // cut to the image; a rectangle that starts outside the image is refused.
    int32_t GetPixel(int32_t X, int32_t y, int32_t* AlphaValue = nullptr, bool asPreMultiplied = false) const;
    uint8_t* SetPixel(int32_t X, int32_t y, platform::COLORREF Color, int32_t AlphaValue = 255,
                      bool isPreMultiplied = false);
    // Fills `outStream` with the rectangle's pixels in the layout the flags
    // ask for: as a grid of rows, or (without `as2dArray`) as one row.
    bool GetDIBbits(PixelRows& outStream, bool as2dArray = true, bool asBGRformat = true, bool as32bpp = true,
                    bool asWordAligned = true, bool asBottomUp = true, int32_t X = 0, int32_t y = 0, int32_t Width = 0,
                    int32_t Height = 0, bool asPreMultiplied = true) const;
    // Writes rows of `inStream` into the rectangle; the bytes must cover the
    // image's full height of rows, whatever the rectangle's height.
    bool SetDIBbits(std::span<const uint8_t> inStream, bool isBGRformat = true, bool is32bpp = true,
                    bool isWordAligned = true, bool isBottomUp = true, int32_t dstx = 0, int32_t dsty = 0,
                    int32_t dstwidth = 0, int32_t dstheight = 0);
    bool GetAlphaMask(PixelRows& outStream, bool as2dArray = true, bool asWordAligned = true, bool asBottomUp = true,
                      int32_t X = 0, int32_t y = 0, int32_t Width = 0, int32_t Height = 0) const;
    // The visible pixels as a region the caller owns (0 when none): the
    // bounding box (style 0), a span a row (1) or every run (2), moved by the offsets.
    platform::HRGN CreateRegion(int32_t Style = 0, int32_t xOffset = 0, int32_t yOffset = 0) const;

    // --- colour operations ------------------------------------------------------
    // Each changes the pixels in place and returns False without an image.
    bool CreateCheckerBoard(int32_t CheckerSize = 12, platform::COLORREF FirstColor = 0xFFFFFF,
                            platform::COLORREF SecondColor = 0xC0C0C0);
    bool MakeGrayScale(int32_t Formula);
    bool MakeImageInverse();
    // Turns every opaque pixel of the colour fully transparent, or with
    // `Revert` every fully transparent pixel into the opaque colour.
    bool MakeTransparent(platform::COLORREF TransparentColor, bool Revert = false);
    bool BlendToColor(platform::COLORREF BlendColor, int32_t BlendOpacity = 33);
    bool MirrorImage(bool MirrorAxisX, bool MirrorAxisY);
    // Lightens (positive) or darkens (negative) by a percentage from -100 to 100.
    bool MakeLighterDarker(float Percent);

    // --- copies, shadows and trimming ---------------------------------------------
    // The picture's silhouette in `Color`, blurred over `blurDepth` (0 to 10)
    // pixels and larger than the picture by that on every side; none without an image.
    std::unique_ptr<cDib32> CreateDropShadow(int32_t blurDepth = 4, platform::COLORREF Color = 0xC0C0C0) const;
    // Makes the shadow and draws it with its top-left corner at (X, y).
    bool RenderDropShadow_JIT(platform::HDC hDC, int32_t X, int32_t y, int32_t blurDepth = 4,
                              platform::COLORREF Color = 0xC0C0C0, int32_t Opacity = 50, float LightAdjustment = 0,
                              cDib32* destHostDIB = nullptr);
    // Copies the picture into `cDIBclass` (made when empty), scaled to the
    // new size (0: the image's own; negative sizes mirror).
    void CopyImageTo(std::unique_ptr<cDib32>& cDIBclass, int32_t newWidth = 0, int32_t newHeight = 0,
                     bool CopyOriginalFormat = false);
    // Scales or mirrors the picture in place; keeps type, alpha kind and source bytes.
    bool resize(int32_t newWidth, int32_t newHeight);
    // Fills the destination rectangle with copies of the picture at the tile
    // size (0: the picture's; negative mirrors), with gaps, every second band
    // shifted by half a tile, and every second tile mirrored as asked.
    bool TileImage(platform::HDC destinationDC, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                   int32_t TileWidth = 0, int32_t TileHeight = 0, int32_t ColumnGap = 0, int32_t RowGap = 0,
                   bool StaggerRows = false, bool FlipAlternateTilesX = false, bool FlipAlternateTilesY = false,
                   int32_t Opacity = 100, int32_t grayScale = -1, float LightAdjustment = 0);
    // The smallest box holding every visible pixel, on the sides that the
    // `Method` bits select (1 left, 2 top, 4 right, 8 bottom; 0 all); with
    // `UpdateDIB` the image is cropped to it. False when nothing is visible.
    bool TrimImage(bool UpdateDIB, int32_t Method, int32_t* X = nullptr, int32_t* y = nullptr, int32_t* Width = nullptr,
                   int32_t* Height = nullptr);

    // --- the image itself -------------------------------------------------------
    bool GetOrginalFormat(ByteArray& outStream) const;
    platform::HDC LoadDIBinDC(bool bLoad);
    bool InitializeDIB(int32_t Width, int32_t Height);
    void DestroyDIB();
    void EraseDIB();
    GdiToken CreateGDIplusToken();
    bool DestroyGDIplusToken(GdiToken Token);
    void SwapDIBs(cDib32* SwapFromDIB);

private:
    // What the image and codec libraries' own readers and writers may change (internal/cDib32_Friends.h).
    friend struct cDib32Friends;

    bool UseWideCalls() const { return (flags_ & Capabilities::WideCalls) != 0; }
    // The image's own calls hand its pixels to the GDI+ bridge, which works
    // on pixels and knows nothing of the image object, as a view.
    operator ByteView() const { return bitmap_ ? ByteView(bits_, scanWidth(), height_) : ByteView(); }
    // The kept GDI+ bridge when there is one, else a fresh one for one operation.
    std::shared_ptr<cGDIPlus> GdiPlusBridge();
    // The overwrite question and attribute reset that guard every file save.
    bool ConfirmOverwrite(const std::string& Filename, bool PromptOverwrite);
    // How a reader finishes a load once the pixels are written: classifies
    // the alpha channel (with `repairAlpha`, making the pixels valid
    // premultiplied data) and records the alpha kind and `imageType`, or the
    // type the classification found when none is given. Without
    // `mayHaveAlpha` every pixel is taken to be opaque.
    void FinishLoad(std::optional<int32_t> imageType, bool repairAlpha, bool mayHaveAlpha = true);
    // Whatever GDI+ decodes, as a PNG-type picture; an undecodable picture leaves the image as it was.
    bool LoadWithGdiPlus(cGDIPlus& bridge, const std::string& Filename, const ByteArray& inStream,
                         GdiToken GlobalToken);
    // The PNG writers in their order; the file, or `outStream` when `Filename` is empty.
    bool WritePng(const std::string& Filename, ByteArray& outStream);
    // The load dispatch: tries every reader in turn; True when an image exists afterwards.
    bool LoadFromFileOrStream(platform::HANDLE file, const std::string& Filename, const ByteArray& inStream,
                              int32_t iconCx, int32_t iconCy, int32_t streamStart, int32_t streamLength,
                              bool SaveFormat, int32_t iconBitDepth);
    // Render's own path: mirror, resample when stretched, then blend.
    bool RenderOwnPath(platform::HDC destinationDC, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                       int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight, int32_t opacity,
                       cDib32* destHostDIB, int32_t grayScale, float LightAdjustment, bool mirrored, bool stretched);
    bool RenderTextToDIB(platform::HFONT font, std::u16string_view text, uint32_t Alignment, int32_t DestX,
                         int32_t DestY, int32_t DestWidth, int32_t DestHeight, platform::COLORREF ForeColor,
                         int32_t BackColor, int32_t Opacity, int32_t grayScale, float Angle, bool CenterOnDestXY);
    // The whole picture drawn by GDI+ at the new size into the target.
    void DrawWithGdiPlusInto(cDib32& target, int32_t newWidth, int32_t newHeight);
    // The whole picture mirrored and/or resampled into the target by the own routines.
    bool MirrorOrResampleInto(cDib32& target, int32_t newWidth, int32_t newHeight);
    void ReleaseKeptGdiPlus() { keptGdiPlus_.reset(); }
    void DeleteOwnDC();
    void MarkBlank();
    platform::HDC CreateScreenCompatibleDC();

    std::any tag_;
    std::unique_ptr<PngPropertyStore> pngProperties_;
    bool highQualityInterpolation_ = false;
    platform::HBITMAP bitmap_ = nullptr;
    uint8_t* bits_ = nullptr;
    int32_t height_ = 0;
    int32_t width_ = 0;
    platform::HDC ownDC_ = nullptr;
    platform::HGDIOBJ previousObject_ = nullptr;
    uint32_t flags_ = 0;
    int32_t imageType_ = ImageTypes::None;
    bool manageOwnDC_ = false;
    int32_t alpha_ = 0;
    GdiToken gdiToken_ = 0;
    ByteArray sourceBytes_;
    std::shared_ptr<cGDIPlus> keptGdiPlus_;
    bool keepGdiPlusActive_ = false;
};
