// Bookmarks: recorded while pages are drawn, linked into an outline tree by
// their levels and written when the document ends.
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"

void PDFClass::PDFSetBookmark(const std::string& str_Text, int16_t iLevel, double y)
{
    if (Bookmarks.size() >= 32767)
        throw PDFError(PDFErrors::Overflow, "Too many bookmarks");
    BookmarkRecord record;
    record.Text = str_Text;
    record.Level = iLevel;
    record.Y = y == -1 ? CurrentY : y;
    record.Page = CurrentPage;
    Bookmarks.push_back(record);
}

// Fills the parent, sibling and child links; `levelLast` ends holding, for
// each level, the last item seen at it.
void PDFClass::LinkOutlineItems(std::vector<int>& levelLast)
{
    const int count = static_cast<int>(Bookmarks.size());
    int previousLevel = 0;
    for (int i = 0; i < count; ++i) {
        BookmarkRecord& item = Bookmarks[i];
        const int level = item.Level;
        // Each item may go at most one level deeper than the one before it.
        if (level < 0 || level > static_cast<int>(levelLast.size()))
            throw PDFError(PDFErrors::SubscriptOutOfRange, "Bookmark level out of order");
        if (level == 0) {
            item.Parent = count;
        } else {
            int parent = levelLast[level - 1];
            item.Parent = parent;
            Bookmarks[parent].Last = i;
            Bookmarks[parent].HasLast = true;
            if (level > previousLevel) {
                Bookmarks[parent].First = i;
                Bookmarks[parent].HasFirst = true;
            }
        }
        if (level <= previousLevel && i >= 1) {
            int sibling = levelLast[level];
            Bookmarks[sibling].Next = i;
            Bookmarks[sibling].HasNext = true;
            item.Prev = sibling;
            item.HasPrev = true;
        }
        levelLast.resize(level + 1);
        levelLast[level] = i;
        previousLevel = level;
    }
}

void PDFClass::PutOutlines()
{
    const int count = static_cast<int>(Bookmarks.size());
    if (count == 0)
        return;
    std::vector<int> levelLast;
    LinkOutlineItems(levelLast);
    const int base = Objects.Count() + 1;
    for (int i = 0; i < count; ++i) {
        const BookmarkRecord& item = Bookmarks[i];
        if (item.Page < 1 || item.Page > static_cast<int>(PageObjects.size()))
            throw PDFError(PDFErrors::SubscriptOutOfRange, "Bookmark on a page that was not written");
        int n = NextObjectNumber();
        ObjectBuffer.clear();
        AppendLine(ObjectBuffer, ObjLine(n));
        AppendLine(ObjectBuffer, "<</Title (" + Literal(item.Text) + ")");
        AppendLine(ObjectBuffer, "/Parent " + Ref(base + item.Parent));
        if (item.HasPrev)
            AppendLine(ObjectBuffer, "/Prev " + Ref(base + item.Prev));
        if (item.HasNext)
            AppendLine(ObjectBuffer, "/Next " + Ref(base + item.Next));
        if (item.HasFirst)
            AppendLine(ObjectBuffer, "/First " + Ref(base + item.First));
        if (item.HasLast)
            AppendLine(ObjectBuffer, "/Last " + Ref(base + item.Last));
        double top = PageHeights[item.Page - 1] - item.Y * UnitFactor;
        AppendLine(ObjectBuffer, "/Dest [" + Ref(PageObjects[item.Page - 1]) + " /XYZ 0 " + Num(top) +
                                     " null]");
        AppendLine(ObjectBuffer, "/Count 0>>");
        AppendLine(ObjectBuffer, "endobj");
        WriteObject();
    }
    int root = NextObjectNumber();
    OutlineRootObject = root;
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(root));
    AppendLine(ObjectBuffer, "<</Type /Outlines /First " + Ref(base));
    AppendLine(ObjectBuffer, "/Last " + Ref(base + levelLast[0]) + ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}
