// Bookmarks: recorded while pages are drawn, linked into an outline tree by
// their levels and written when the document ends.
#include "PDFClass_State.h"

#include "pdf/PDFError.h"
#include "pdf/PDFOutlineTree.h"
#include "pdf/PDFTextEncoding.h"

void PDFClass::State::PDFSetBookmark(const std::string& str_Text, int16_t iLevel, double y) {
    // A y of -1 stands for the current vertical position; the bookmark is tied to the page current
    // at the time of the call.
    Bookmarks.Add(str_Text, iLevel, y == -1 ? CurrentY : y, CurrentPage);
}

void PDFClass::State::PutOutlines() {
    const int count = Bookmarks.Count();
    if (count == 0) return;
    const std::vector<int> levelLast = Bookmarks.Link();
    // Items are numbered base, base+1 and so on in list order, one per item, so tree links given
    // as indexes become base + index.
    const int base = Objects.Count() + 1;
    for (int i = 0; i < count; ++i) {
        const pdfwriter::PDFOutlineTree::Item& item = Bookmarks[i];
        if (item.Page < 1 || item.Page > static_cast<int>(PageObjects.size()))
            throw PDFError(PDFErrors::SubscriptOutOfRange, "Bookmark on a page that was not written");
        int n = NextObjectNumber();
        ObjectBuffer.clear();
        AppendLine(ObjectBuffer, ObjLine(n));
        AppendLine(ObjectBuffer, "<</Title (" + pdfwriter::TextStringLiteral(item.Text) + ")");
        AppendLine(ObjectBuffer, "/Parent " + Ref(base + item.Parent));
        if (item.HasPrev) AppendLine(ObjectBuffer, "/Prev " + Ref(base + item.Prev));
        if (item.HasNext) AppendLine(ObjectBuffer, "/Next " + Ref(base + item.Next));
        if (item.HasFirst) AppendLine(ObjectBuffer, "/First " + Ref(base + item.First));
        if (item.HasLast) AppendLine(ObjectBuffer, "/Last " + Ref(base + item.Last));
        // Flips the bookmark's y to PDF's bottom-up origin: on an A4 page in centimetres, y 2
        // gives 841.89 - 56.69 = 785.2.
        double top = PageHeights[item.Page - 1] - item.Y * UnitFactor;
        AppendLine(ObjectBuffer, "/Dest [" + Ref(PageObjects[item.Page - 1]) + " /XYZ 0 " + Num(top) + " null]");
        AppendLine(ObjectBuffer, "/Count 0>>");
        AppendLine(ObjectBuffer, "endobj");
        WriteObject();
    }
    int root = NextObjectNumber();
    OutlineRootObject = root;
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(root));
    AppendLine(ObjectBuffer, "<</Type /Outlines /First " + Ref(base));
    // levelLast[0] is taken as the index of the last top-level item.
    AppendLine(ObjectBuffer, "/Last " + Ref(base + levelLast[0]) + ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}
