// One file opened for reading and writing at byte positions, with errors
// raised as ArcError naming the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class ArcFile {
public:
    // OpenExisting reads and writes, or only reads a file that may not be written.
    enum class Mode { OpenExisting, CreateAnew, ReadOnly };

    ArcFile(const std::string& path, Mode mode);
    ~ArcFile();
    ArcFile(const ArcFile&) = delete;
    ArcFile& operator=(const ArcFile&) = delete;

    int64_t Size();
    void Seek(int64_t position);
    int64_t Position();
    void SeekToEnd();
    // Reads exactly bytes.size() bytes or throws.
    void Read(std::span<uint8_t> bytes);
    void Write(std::span<const uint8_t> bytes);
    // Cuts the file back to `size` bytes and leaves the position there.
    void Truncate(int64_t size);
    void Flush();

private:
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    std::FILE* file_ = nullptr;
};

// Copies `length` bytes from the position of `from` to the position of `to`,
// a piece at a time, so a large file is never held whole; ArcError when
// `from` ends sooner or a write fails.
void CopyBytes(ArcFile& from, ArcFile& to, int64_t length);
