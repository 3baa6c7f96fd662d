/*
 * Formats file sizes with the user's thousands separator and fills one list-view row with a file's
 * name, type name and size.
 */
#include "project/LVTools.h"

#include "project/dReg.h"
#include "project/dTools.h"

#include <QLocale>
#include <cstdlib>

std::string FormatFileSize(int32_t size, const std::string& thousandsSeparator) {
    // Taking the magnitude in 64 bits lets even the smallest int32 print its digits.
    const std::string digits = std::to_string(std::llabs(int64_t(size)));
    std::string out = size < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end: 1234567 gives 1,234,567, and 0 gives 0.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += thousandsSeparator;
        out += digits[i];
    }
    return out;
}

std::string UserThousandsSeparator() { return QLocale::system().groupSeparator().toStdString(); }

void AddFileItem(FileListView& listView, const std::string& name, int32_t size) {
    listView.AddRow(name, 1, 1);
    // After the append, the row count is the new row's 1-based index.
    const int32_t row = listView.RowCount();
    listView.SetSubItem(row, 1, GetFileTypeName(PathPart(name, 4)));
    listView.SetSubItem(row, 2, FormatFileSize(size, UserThousandsSeparator()));
}

void AutosizeColumn(FileListView& listView, int32_t column) { listView.AutosizeColumnToHeader(column); }
