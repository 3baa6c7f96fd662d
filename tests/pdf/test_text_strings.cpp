// Text strings a reader shows outside the page (document information and
// bookmark titles): PDFDocEncoding where it holds the text, else UTF-16BE.
#include "pdf/PDFClass.h"
#include "pdf/PDFTextEncoding.h"

#include "tests/support/PdfTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

TEST(TextStringLiteral, PdfDocEncodingWhereItHoldsTheTextElseUtf16) {
    const std::pair<std::string, std::string> cases[] = {
        {"Plain (text) \\ here", "Plain \\(text\\) \\\\ here"},
        {"caf\xC3\xA9 \xC2\xBD", "caf\xE9 \xBD"}, // Latin-1 letters keep their bytes
        {"a\xE2\x80\x93"
         "b \xE2\x82\xAC \xE2\x80\xA2",
         "a\x85"
         "b \xA0 \x80"},                                                  // en dash, euro, bullet
        {"\xC5\x81\xC3\xB3 \xEF\xAC\x81 \xCB\x98", "\x95\xF3 \x93 \x18"}, // Ł, ó, the fi ligature, breve
        {"line\rbreak", "line\\rbreak"},
        {"a\xFF"
         "b",
         "a?b"}, // malformed UTF-8
        // One character without a code makes the whole text UTF-16, ź here.
        {"\xC5\x81\xC5\xBA", std::string("\xFE\xFF\x01\x41\x01\x7A", 6)},
        {"\xD0\x96(", std::string("\xFE\xFF\x04\x16\x00\\(", 7)},
        {"\xF0\x9F\x98\x80", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)}, // outside the basic plane: a surrogate pair
        {"\xC2\xAD", std::string("\xFE\xFF\x00\xAD", 4)},                 // the soft hyphen has no code
        {"", ""},
    };
    for (const auto& [utf8, literal] : cases) {
        EXPECT_EQ(pdfwriter::TextStringLiteral(utf8), literal) << utf8;
    }
}

// The value pdfinfo prints for `name`, without the blanks that align it.
std::string InfoField(const std::string& pdfinfo, const std::string& name) {
    const size_t line = pdfinfo.find(name + ":");
    if (line == std::string::npos) return "(missing)";
    const size_t value = pdfinfo.find_first_not_of(' ', line + name.size() + 1);
    return pdfinfo.substr(value, pdfinfo.find('\n', value) - value);
}

// The information and bookmarks of a two-page document, as pdfinfo and qpdf read them back.
TEST(TextStringLiteral, ReadersGiveBackEveryScript) {
    struct Script {
        const char* name;
        std::string text;
        // How qpdf shows the title: UTF-16 as its text; PDFDocEncoding with
        // bytes above ASCII as the bytes in hex, here by the encoding's table.
        std::string qpdfTitle;
    };
    const std::string western = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC 5 \xE2\x80\x9Cquoted\xE2\x80\x9D (\xC3\x85)";
    const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD0\xB9 \xD0\xB0\xD0\xBB\xD1\x8C\xD0\xB1\xD0\xBE\xD0\xBC";
    const std::string greek = "\xCE\x86\xCE\xBB\xCE\xBC\xCF\x80\xCE\xBF\xCF\x85\xCE\xBC (\xCF\x83)";
    const std::string cjk = "\xE6\x88\x91\xE7\x9A\x84\xE7\x9B\xB8\xE5\x86\x8C \xE3\x83\x95\xE3\x82\xA9\xE3\x83\x88";
    const Script scripts[] = {
        {"Western", western, "b:436166e9208520a02035208d71756f7465648e2028c529"},
        {"Cyrillic", cyrillic, "u:" + cyrillic},
        {"Greek", greek, "u:" + greek},
        {"CJK", cjk, "u:" + cjk},
    };
    for (const auto& [script, text, qpdfTitle] : scripts) {
        fixtures::TempDir dir;
        RecordingServices services;
        PDFClass pdf(services.Make());
        const fs::path out = dir / "strings.pdf";
        PrepareWriter(pdf, out);
        pdf.PDFTitle(text);
        pdf.PDFSubject("S " + text);
        pdf.PDFAuthor(text + " A");
        pdf.PDFUseOutlines(true);
        pdf.PDFBeginDoc();
        pdf.PDFSetFont(0, 12, 0);
        pdf.PDFSetBookmark(text, 0, 0);
        pdf.PDFSetBookmark("B " + text, 1, 100);
        pdf.PDFEndPage();
        pdf.PDFEndDoc();

        fixtures::CommandResult check = fixtures::RunTool("qpdf --check '" + out.string() + "'");
        EXPECT_EQ(check.exitCode, 0) << script << check.out << check.err;
        fixtures::CommandResult info = fixtures::RunTool("pdfinfo -enc UTF-8 '" + out.string() + "'");
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_EQ(InfoField(info.out, "Title"), text) << script;
        EXPECT_EQ(InfoField(info.out, "Subject"), "S " + text) << script;
        EXPECT_EQ(InfoField(info.out, "Author"), text + " A") << script;

        fixtures::CommandResult json = fixtures::RunTool("qpdf --json '" + out.string() + "'");
        ASSERT_EQ(json.exitCode, 0) << json.err;
        const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
        const QJsonArray outlines = document["outlines"].toArray();
        ASSERT_EQ(outlines.size(), 1) << script;
        EXPECT_EQ(outlines[0]["title"].toString().toStdString(), text) << script;
        ASSERT_EQ(outlines[0]["kids"].toArray().size(), 1) << script;
        EXPECT_EQ(outlines[0]["kids"][0]["title"].toString().toStdString(), "B " + text) << script;
        const QJsonObject objects = document["qpdf"].toArray()[1].toObject();
        const QJsonObject infoDictionary = objects["obj:1 0 R"]["value"].toObject();
        EXPECT_EQ(infoDictionary["/Title"].toString().toStdString(), qpdfTitle) << script;
    }
}

} // namespace
