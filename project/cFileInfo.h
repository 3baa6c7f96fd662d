// The name and data length of one archive entry. The length is kept as a
// number but read and written as decimal text.
#pragma once

#include <cstdint>
#include <string>

class cFileInfo {
public:
    const std::string& Filename() const { return filename_; }
    void Filename(std::string name) { filename_ = std::move(name); }

    std::string FileLength() const;
    // Throws ArcError when the text is not a whole number of the 32-bit range.
    void FileLength(const std::string& text);

    int32_t Length() const { return length_; }
    void Length(int32_t length) { length_ = length; }

private:
    std::string filename_;
    int32_t length_ = 0;
};
