// Lines, frames, pixels, edges, focus rectangles, colour-key blits, AND / OR
// blits, pens and the system colours, pixel by pixel.
#include "tests/support/GdiTestSupport.h"

#include "platform/gdi/gdi_draw.h"
#include "platform/gdi/system_colors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;
using namespace gditest;

namespace {

// White is the same value in COLORREF and in 0xAARRGGBB order, so Map can compare GetPixel results
// against 0xFFFFFFu.
constexpr uint32_t kWhite = 0x00FFFFFF; // as 0xAARRGGBB in memory

// A 32-bit top-down canvas filled white, read back as one letter a pixel.
class Canvas : public DibInDC {
public:
    // A negative height makes memory rows follow screen rows from the top.
    Canvas(int32_t width, int32_t height) : DibInDC(MakeInfo(width, -height, 32)) { Fill32(kWhite); }

    // '.' white, '#' black, letters for the colours named in `legend`, '?' anything else.
    std::vector<std::string> Map(const std::map<COLORREF, char>& legend = {}) const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < height(); ++y) {
            std::string row;
            for (int32_t x = 0; x < width(); ++x) {
                // GetPixel returns a COLORREF (red in the low byte), so legend keys must use RGB()
                // values.
                const COLORREF colour = GetPixel(dc(), x, y);
                // A legend entry wins over the built-in '.' and '#', so a legend may remap white
                // or black.
                if (auto it = legend.find(colour); it != legend.end()) {
                    row += it->second;
                } else {
                    row += colour == 0xFFFFFF ? '.' : colour == 0 ? '#' : '?';
                }
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// MoveToEx sets the start point and LineTo draws from it with the selected pen.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    std::vector<std::string> expected;
};

TEST(LineTo, DrawsEveryPixelButTheEndPoint) {
    const std::vector<LineCase> cases = {
        {"horizontal", 1, 1, 5, 1, {"......", ".####.", "......", "......", "......"}},
        {"right to left", 5, 1, 1, 1, {"......", "..####", "......", "......", "......"}},
        {"vertical", 2, 0, 2, 4, {"..#...", "..#...", "..#...", "..#...", "......"}},
        {"diagonal", 0, 0, 4, 4, {"#.....", ".#....", "..#...", "...#..", "......"}},
        {"one column over, switching half way", 0, 0, 1, 4, {"#.....", "#.....", ".#....", ".#....", "......"}},
        {"clipped at the edges", -2, 2, 9, 2, {"......", "......", "######", "......", "......"}},
        {"zero length", 3, 3, 3, 3, {"......", "......", "......", "......", "......"}},
    };
    for (const LineCase& c : cases) {
        // A fresh canvas per case keeps one line from leaking into the next map.
        Canvas canvas(6, 5);
        Line(canvas.dc(), c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(canvas.Map(), c.expected) << c.name;
    }
}

TEST(LineTo, UsesTheSelectedPenAndMovesTheCurrentPosition) {
    Canvas canvas(4, 2);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // SelectObject returns the previously selected object, the stock pen, which must be restored
    // before the red pen can be deleted.
    HGDIOBJ stock = SelectObject(canvas.dc(), red);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetObjectType(red), OBJ_PEN);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), red);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 2, 0);
    // This second segment starts at (2, 0) and draws that pixel, which the first segment left out
    // as its end point.
    LineTo(canvas.dc(), 2, 2); // continues from (2, 0)
    POINT previous;
    // MoveToEx reports the position before the move, the last LineTo end point.
    MoveToEx(canvas.dc(), 0, 0, &previous);
    EXPECT_EQ(previous.x, 2);
    EXPECT_EQ(previous.y, 2);
    // (2, 2) is the end point of the second segment and stays white.
    EXPECT_EQ(canvas.Map({{RGB(255, 0, 0), 'r'}}), (std::vector<std::string>{"rrr.", "..r."}));
    // Deleting a pen still selected into a context fails.
    EXPECT_FALSE(DeleteObject(red)) << "a selected pen stays";
    // Restoring the stock pen hands back the red pen, which can then be deleted.
    EXPECT_EQ(SelectObject(canvas.dc(), stock), red);
    EXPECT_TRUE(DeleteObject(red));
}

TEST(FrameRect, DrawsOnePixelInsideTheRectangleAndClips) {
    struct Case {
        const char* name;
        RECT rect;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"inside", {1, 1, 5, 4}, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"right and bottom outside", {2, 2, 8, 8}, {"......", "......", "..####", "..#...", "..#..."}},
        {"one pixel", {0, 0, 1, 1}, {"#.....", "......", "......", "......", "......"}},
        {"empty", {3, 3, 3, 5}, {"......", "......", "......", "......", "......"}},
    };
    HBRUSH black = CreateSolidBrush(0);
    for (const Case& c : cases) {
        Canvas canvas(6, 5);
        EXPECT_EQ(FrameRect(canvas.dc(), &c.rect, black), 1) << c.name;
        EXPECT_EQ(canvas.Map(), c.expected) << c.name;
    }
    DeleteObject(black);
}

TEST(SetPixel, SetsInsideAndRefusesOutside) {
    Canvas canvas(3, 2);
    // SetPixel returns the colour it set.
    EXPECT_EQ(SetPixel(canvas.dc(), 2, 1, 0x123456), 0x123456u);
    // COLORREF 0x123456 is red 0x56, green 0x34, blue 0x12, stored as 0x00563412.
    EXPECT_EQ(canvas.Pixel32(2, 1), 0x00563412u);
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), 0x123456u);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        // Both calls return CLR_INVALID outside the 3 x 2 canvas on either side.
        EXPECT_EQ(SetPixel(canvas.dc(), x, y, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(canvas.dc(), x, y), CLR_INVALID);
    }
}

TEST(DrawEdge, DrawsBothBordersInTheSystemColours) {
    const std::map<COLORREF, char> legend = {{GetSysColor(COLOR_3DLIGHT), 'l'},
                                             {GetSysColor(COLOR_3DDKSHADOW), 'd'},
                                             {GetSysColor(COLOR_BTNSHADOW), 's'},
                                             {GetSysColor(COLOR_BTNHIGHLIGHT), '.'}};
    struct Case {
        const char* name;
        uint32_t edge;
        std::vector<std::string> expected;
    };
    // Highlight is white, so it shows as '.' like the untouched canvas.
    const std::vector<Case> cases = {
        {"raised", EDGE_RAISED, {"lllld", "l..sd", "l..sd", "lsssd", "ddddd"}},
        {"sunken", EDGE_SUNKEN, {"ssss.", "sddl.", "sd.l.", "slll.", "....."}},
        {"thin raised", BDR_RAISEDINNER, {"....s", "....s", "....s", "....s", "sssss"}},
    };
    for (const Case& c : cases) {
        Canvas canvas(5, 5);
        RECT rect{0, 0, 5, 5};
        ASSERT_TRUE(DrawEdge(canvas.dc(), &rect, c.edge, BF_RECT)) << c.name;
        EXPECT_EQ(canvas.Map(legend), c.expected) << c.name;
    }
}

TEST(DrawFocusRect, InvertsAlternatePixelsAndUndoesItselfWhenRepeated) {
    Canvas canvas(6, 5);
    const RECT rect{0, 0, 6, 5};
    // Border pixels are inverted at every second step from the top-left corner, giving the
    // alternating pattern in the map.
    ASSERT_TRUE(DrawFocusRect(canvas.dc(), &rect));
    EXPECT_EQ(canvas.Map(), (std::vector<std::string>{"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
    const RECT inner{1, 1, 5, 4};
    DrawFocusRect(canvas.dc(), &inner);
    // The inner rectangle's pattern starts at its own corner (1, 1), so row 1 turns into ".#.#.#".
    EXPECT_EQ(canvas.Map()[1], ".#.#.#");
    // Inversion undoes itself: applying the inner and outer rectangles a second time restores an
    // all-white canvas.
    DrawFocusRect(canvas.dc(), &inner);
    DrawFocusRect(canvas.dc(), &rect);
    EXPECT_EQ(canvas.Map(), (std::vector<std::string>(5, "......")));
}

TEST(TransparentBlt, LeavesTheKeyColourOutAndStretches) {
    Canvas source(2, 2);
    // Canvas pixels are 0xAARRGGBB, so 0x000000FF is blue.
    source.SetPixel32(0, 0, 0x000000FF); // blue
    source.SetPixel32(1, 0, 0x00FF00FF); // magenta, the key
    source.SetPixel32(0, 1, 0x00000000); // black
    source.SetPixel32(1, 1, 0x00FF0000); // red
    const std::map<COLORREF, char> legend = {{RGB(0, 0, 255), 'b'}, {RGB(255, 0, 0), 'r'}};

    Canvas same(3, 2);
    // Drawn from x 1, the key pixel leaves target (2, 0) white while the other three source pixels
    // copy over.
    ASSERT_TRUE(TransparentBlt(same.dc(), 1, 0, 2, 2, source.dc(), 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(same.Map(legend), (std::vector<std::string>{".b.", ".#r"}));

    Canvas doubled(5, 4);
    // Doubling makes each source pixel a 2 x 2 block; the key block stays white and column 4 lies
    // outside the destination.
    ASSERT_TRUE(TransparentBlt(doubled.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(doubled.Map(legend), (std::vector<std::string>{"bb...", "bb...", "##rr.", "##rr."}));

    Canvas clipped(2, 2);
    // Only target (1, 1) lies on the 2 x 2 canvas, and it takes source (0, 0).
    ASSERT_TRUE(TransparentBlt(clipped.dc(), 1, 1, 2, 2, source.dc(), 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(clipped.Map(legend), (std::vector<std::string>{"..", ".b"}));

    // A 2-wide source rectangle from x 1 overruns the 2-pixel source, and the call fails.
    EXPECT_FALSE(TransparentBlt(same.dc(), 0, 0, 2, 2, source.dc(), 1, 0, 2, 2, 0)) << "source out of range";
    EXPECT_FALSE(TransparentBlt(same.dc(), 0, 0, 0, 2, source.dc(), 0, 0, 2, 2, 0)) << "empty target";
}

TEST(BitBlt, AndAndOrCombineSourceAndTarget) {
    struct Case {
        uint32_t rop;
        uint32_t expected;
    };
    // Each expected value is the bitwise AND or OR of the source and target pixels.
    for (const Case& c : {Case{SRCAND, 0x00300C00u & 0x00F0F0F0u}, Case{SRCPAINT, 0x00300C00u | 0x00F0F0F0u}}) {
        Canvas source(1, 1);
        Canvas target(1, 1);
        source.SetPixel32(0, 0, 0x00300C00);
        target.SetPixel32(0, 0, 0x00F0F0F0);
        ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
        EXPECT_EQ(target.Pixel32(0, 0), c.expected) << std::hex << c.rop;
    }
    Canvas a(1, 1);
    Canvas b(1, 1);
    // An unsupported raster operation fails.
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 1, 1, b.dc(), 0, 0, 0x00660046)) << "unsupported raster operation";
}

TEST(OleTranslateColor, ResolvesSystemColoursAndRefusesOtherKinds) {
    struct Case {
        uint32_t ole;
        bool ok;
        COLORREF expected;
    };
    const std::vector<Case> cases = {
        {0x00123456, true, 0x123456}, {0x8000000F, true, GetSysColor(COLOR_BTNFACE)},
        {0x80000012, true, 0x000000}, {0x8000000C, true, GetSysColor(COLOR_APPWORKSPACE)},
        {0x8000001F, false, 0},       {0x01000003, false, 0},
        {0xFFFFFFFF, false, 0},
    };
    for (const Case& c : cases) {
        COLORREF out = 0xABCDEF;
        EXPECT_EQ(OleTranslateColor(c.ole, nullptr, &out), c.ok) << std::hex << c.ole;
        // On failure the output keeps whatever it held before the call.
        EXPECT_EQ(out, c.ok ? c.expected : 0xABCDEF) << std::hex << c.ole;
    }
}

} // namespace
