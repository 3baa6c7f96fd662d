#include "project/ArcFile.h"

#include "project/ArcError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

ArcFile::ArcFile(const std::string& path, Mode mode) : path_(path) {
    file_ = std::fopen(path.c_str(), mode == Mode::CreateAnew ? "w+b" : "r+b");
    if (!file_) Fail("cannot open");
}

ArcFile::~ArcFile() {
    if (file_) std::fclose(file_);
}

void ArcFile::Fail(const std::string& what) const {
    const int error = errno;
    std::string text = what + " " + path_;
    if (error != 0) text += ": " + std::string(std::strerror(error));
    throw ArcError(text);
}

int64_t ArcFile::Size() {
    const int64_t here = Position();
    SeekToEnd();
    const int64_t size = Position();
    Seek(here);
    return size;
}

void ArcFile::Seek(int64_t position) {
    errno = 0;
    if (position < 0 || ::fseeko(file_, off_t(position), SEEK_SET) != 0) Fail("cannot position in");
}

int64_t ArcFile::Position() {
    const off_t position = ::ftello(file_);
    if (position < 0) Fail("cannot position in");
    return position;
}

void ArcFile::SeekToEnd() {
    errno = 0;
    if (::fseeko(file_, 0, SEEK_END) != 0) Fail("cannot position in");
}

void ArcFile::Read(std::span<uint8_t> bytes) {
    if (bytes.empty()) return;
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        if (std::feof(file_)) {
            errno = 0;
            Fail("unexpected end of");
        }
        Fail("cannot read");
    }
}

void ArcFile::Write(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail("cannot write");
}

void ArcFile::Flush() {
    errno = 0;
    if (std::fflush(file_) != 0) Fail("cannot write");
}

void ArcFile::Truncate(int64_t size) {
    Flush();
    errno = 0;
    if (::ftruncate(::fileno(file_), off_t(size)) != 0) Fail("cannot shorten");
    Seek(size);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw ArcError("cannot open " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    // Room for the whole file at once: a photo is held once, not grown into twice its size.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0 && info.st_size <= std::numeric_limits<int32_t>::max())
        bytes.reserve(size_t(info.st_size));
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > size_t(std::numeric_limits<int32_t>::max())) {
            std::fclose(file);
            throw ArcError(path + " is too large for a project file");
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw ArcError("cannot read " + path);
    return bytes;
}
