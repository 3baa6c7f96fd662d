// Rows of the project window's detail list of packed files. The list view is
// reached through a small interface so these rules work without a screen.
#pragma once

#include <cstdint>
#include <string>

class FileListView {
public:
    virtual ~FileListView() = default;
    // Appends a row with the text and the 1-based images of both icon lists.
    virtual void AddRow(const std::string& text, int32_t largeIcon, int32_t smallIcon) = 0;
    virtual int32_t RowCount() const = 0;
    // Sub-item 1 and up of a 1-based row.
    virtual void SetSubItem(int32_t row, int32_t subItem, const std::string& text) = 0;
    // Sizes a 0-based column to its contents and its header text.
    virtual void AutosizeColumnToHeader(int32_t column) = 0;
};

// The size with digits grouped in threes by the given separator and at least
// one digit, as "#,###,###,##0" formats it.
std::string FormatFileSize(int32_t size, const std::string& thousandsSeparator);
// The user's thousands separator.
std::string UserThousandsSeparator();

// A row named `name` with its file type and its size.
void AddFileItem(FileListView& listView, const std::string& name, int32_t size);
void AutosizeColumn(FileListView& listView, int32_t column);
