// One file opened for reading and writing at byte positions, with errors
// raised as ArcError naming the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class ArcFile {
public:
    enum class Mode { OpenExisting, CreateAnew };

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

// The whole contents of a file, or ArcError.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
