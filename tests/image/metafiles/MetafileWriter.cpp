/*
 * Writes the metafile test fixtures with libuemf. Each writer opens a track and a handle table,
 * appends a header, then the drawing records, then an end record, all in file order, and finally
 * finishes the file and frees both. Objects made through the handle table hand back their number
 * in an out variable, and the select record that follows must use that number. Two public entry
 * points share one text writer and differ only in font height, string, glyph-index flag and
 * optional world transform. main calls every writer in turn, all into one folder.
 */
#include "tests/image/metafiles/MetafileWriter.h"

#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>

#include <cstdlib>
#include <vector>

namespace metafiles {

bool WriteHalfFilledWmf(const std::string& path, bool placeable) {
    WMFTRACK* track = nullptr;
    WMFHANDLES* handles = nullptr;
    // If either setup call returns nonzero, the write ends with false before any record exists.
    if (wmf_start(path.c_str(), 4096, 4096, &track) || wmf_htable_create(16, 16, &handles)) return false;
    // 1440 units an inch: 1440 x 720 units.
    U_PAIRF* size = placeable ? U_PAIRF_set(1.0f, 0.5f) : nullptr;
    // The header comes first. A null size writes the plain header; otherwise the header carries
    // the 1 x 0.5 inch size.
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(size, 1440)), track, 1);
    std::free(size);
    wmf_append(reinterpret_cast<U_METARECORD*>(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC)), track, 1);
    wmf_append(reinterpret_cast<U_METARECORD*>(U_WMRSETWINDOWORG_set(point16_set(0, 0))), track, 1);
    // The window extent is the logical picture size: 1440 x 720 when placeable and 96 x 48 when
    // plain, so both keep a 2:1 shape.
    wmf_append(reinterpret_cast<U_METARECORD*>(
                   U_WMRSETWINDOWEXT_set(point16_set(placeable ? 1440 : 96, placeable ? 720 : 48))),
               track, 1);
    // wcreatebrushindirect_set stores the new object's number here, and the select record below
    // makes the solid red brush current for the rectangle.
    uint32_t brush = 0;
    wmf_append(reinterpret_cast<U_METARECORD*>(
                   wcreatebrushindirect_set(&brush, handles, U_WLOGBRUSH_set(U_BS_SOLID, colorref3_set(255, 0, 0), 0))),
               track, 1);
    wmf_append(reinterpret_cast<U_METARECORD*>(wselectobject_set(brush, handles)), track, 1);
    // The rectangle spans half the window width and its full height: 720 of 1440 by 720, or 48 of
    // 96 by 48, so it fills exactly the left half.
    const int16_t right = placeable ? 720 : 48, bottom = placeable ? 720 : 48;
    wmf_append(reinterpret_cast<U_METARECORD*>(
                   U_WMRRECTANGLE_set(U_RECT16_set(point16_set(0, 0), point16_set(right, bottom)))),
               track, 1);
    wmf_append(reinterpret_cast<U_METARECORD*>(U_WMREOF_set()), track, 1);
    // wmf_finish reports success as zero; the track and table are freed whatever the result.
    const bool written = wmf_finish(track) == 0;
    wmf_free(&track);
    wmf_htable_free(&handles);
    return written;
}

bool WriteHalfFilledEmf(const std::string& path) {
    EMFTRACK* track = nullptr;
    EMFHANDLES* handles = nullptr;
    if (emf_start(path.c_str(), 4096, 4096, &track) || htable_create(16, 16, &handles)) return false;
    // A reference device of 96 pixels an inch: 3780 x 3780 pixels on 1000 x 1000 mm.
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(95, 47));
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(2540, 1270));
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr,
                                                                  sizel_set(3780, 3780), sizel_set(1000, 1000), 0)),
               track, 1);
    uint32_t brush = 0;
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(
                   createbrushindirect_set(&brush, handles, logbrush_set(U_BS_SOLID, colorref3_set(0, 0, 255), 0))),
               track, 1);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(selectobject_set(brush, handles)), track, 1);
    // The rectangle reaches x = 48 of the 96-pixel width, so only the left half is blue.
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(48, 48)))),
               track, 1);
    // The end record comes last and is built from the track.
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMREOF_set(0, nullptr, track)), track, 1);
    const bool written = emf_finish(track, handles) == 0;
    emf_free(&track);
    htable_free(&handles);
    return written;
}

namespace {

// An enhanced metafile of 96 x 48 pixels with one line of text in a named
// font, written under `transform`; as glyph indices when asked.
bool WriteTextEmf(const std::string& path, int32_t height, const char* line, bool glyphIndices,
                  const U_XFORM* transform) {
    EMFTRACK* track = nullptr;
    EMFHANDLES* handles = nullptr;
    if (emf_start(path.c_str(), 4096, 4096, &track) || htable_create(16, 16, &handles)) return false;
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(95, 47));
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(
                   U_EMRHEADER_set(bounds, rectl_set(pointl_set(0, 0), pointl_set(2540, 1270)), nullptr, 0, nullptr,
                                   sizel_set(3780, 3780), sizel_set(1000, 1000), 0)),
               track, 1);
    // The world transform is appended right after the header, ahead of the font and text records,
    // so the text is drawn under it; a null transform leaves the default mapping.
    if (transform) {
        emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRSETWORLDTRANSFORM_set(*transform)), track, 1);
    }
    // The face name is converted to UTF-16LE for the font record and freed once logfont_set has
    // been called.
    uint16_t* face = U_Utf8ToUtf16le("Sans", 0, nullptr);
    const U_LOGFONT font = logfont_set(height, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                                       U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
    std::free(face);
    uint32_t fontHandle = 0;
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(
                   extcreatefontindirectw_set(&fontHandle, handles, reinterpret_cast<const char*>(&font), nullptr)),
               track, 1);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(selectobject_set(fontHandle, handles)), track, 1);
    size_t length = 0;
    uint16_t* text = U_Utf8ToUtf16le(line, 0, &length);
    // There is one advance per converted character, each 7/12 of the font height: a height of 24
    // gives 14 and a height of 240 gives 140 logical units.
    std::vector<uint32_t> advances(length, uint32_t(std::abs(height) * 7 / 12));
    // The text starts at (4, 30). With glyphIndices set, the code units are written as glyph
    // indices rather than characters.
    char* record = emrtext_set(pointl_set(4, 30), uint32_t(length), 2, text, glyphIndices ? U_ETO_GLYPH_INDEX : 0,
                               U_RCL_DEF, advances.data());
    std::free(text);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(
                   U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(record))),
               track, 1);
    std::free(record);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMREOF_set(0, nullptr, track)), track, 1);
    const bool written = emf_finish(track, handles) == 0;
    emf_free(&track);
    htable_free(&handles);
    return written;
}

} // namespace

// Uses a 24-unit font given as a negative height, draws its characters as glyph indices and
// applies no transform.
bool WriteTextEmf(const std::string& path) { return WriteTextEmf(path, -24, "Text", true, nullptr); }

bool WriteFlatShearedTextEmf(const std::string& path) {
    // Maps y to 0.0005 y + 20, and to x adds 4 y and then -980, so the line is squeezed flat and
    // strongly tilted.
    const U_XFORM flatAndSheared = xform_set(1.0f, 0.0f, 4.0f, 0.0005f, -980.0f, 20.0f);
    // Uses ten times the height and plain characters rather than glyph indices; the string is
    // given as UTF-8 bytes.
    return WriteTextEmf(path, -240, "\xC3\x8DWg", false, &flatAndSheared);
}

} // namespace metafiles

// Writes the fixtures kept beside this file: half.wmf, half-plain.wmf, half.emf, text.emf,
// text-flat-sheared.emf.
int main(int argc, char** argv) {
    // The first argument names the output folder; with none, the files go to the current
    // directory.
    const std::string folder = argc > 1 ? argv[1] : ".";
    // The && chain stops at the first writer that fails, leaving later fixtures unwritten, and the
    // program then exits with 1.
    const bool written = metafiles::WriteHalfFilledWmf(folder + "/half.wmf", true) &&
                         metafiles::WriteHalfFilledWmf(folder + "/half-plain.wmf", false) &&
                         metafiles::WriteHalfFilledEmf(folder + "/half.emf") &&
                         metafiles::WriteTextEmf(folder + "/text.emf") &&
                         metafiles::WriteFlatShearedTextEmf(folder + "/text-flat-sheared.emf");
    return written ? 0 : 1;
}
