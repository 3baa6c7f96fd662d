/*
 * Wraps a stdio stream with 64-bit positions. Every failed open, seek, read, write, flush or cut
 * throws an ArcError that names the file and, when errno holds one, the system's reason. CopyBytes
 * moves data between two such files in bounded pieces.
 */
#include "project/ArcFile.h"

#include "project/ArcError.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

ArcFile::ArcFile(const std::string& path, Mode mode) : path_(path) {
    // w+b creates the file or empties an existing one, while r+b and rb need the file to exist
    // already.
    const char* access = mode == Mode::CreateAnew ? "w+b" : mode == Mode::ReadOnly ? "rb" : "r+b";
    file_ = std::fopen(path.c_str(), access);
    // A file the user may only read can still be read from; a write to it
    // then fails like any other.
    if (!file_ && mode == Mode::OpenExisting && (errno == EACCES || errno == EPERM || errno == EROFS))
        file_ = std::fopen(path.c_str(), "rb");
    if (!file_) Fail("cannot open");
}

ArcFile::~ArcFile() {
    if (file_) std::fclose(file_);
}

void ArcFile::Fail(const std::string& what) const {
    // errno is taken before the string building below can change it; callers clear it first so a
    // stale value is not reported as the cause.
    const int error = errno;
    const std::string reason = error != 0 ? std::strerror(error) : "";
    throw ArcError(what + " " + path_ + (reason.empty() ? "" : ": " + reason), reason);
}

int64_t ArcFile::Size() {
    // The position is put back afterwards, so Size can be called between reads without losing
    // one's place.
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
            // A short file is not a system error, so errno is cleared and the message carries no
            // reason.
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
    // Buffered writes reach the file before it is cut, and the seek after the cut leaves the
    // stream at the new end.
    Flush();
    errno = 0;
    if (::ftruncate(::fileno(file_), off_t(size)) != 0) Fail("cannot shorten");
    Seek(size);
}

void CopyBytes(ArcFile& from, ArcFile& to, int64_t length) {
    constexpr int64_t kPiece = 1 << 20;
    std::vector<uint8_t> piece(size_t(std::min(length, kPiece)));
    while (length > 0) {
        // For 2.5 MiB the loop moves 1 MiB, 1 MiB, then 0.5 MiB; a length of 0 allocates nothing
        // and moves nothing.
        const auto size = size_t(std::min(length, kPiece));
        from.Read(std::span(piece.data(), size));
        to.Write(std::span<const uint8_t>(piece.data(), size));
        length -= int64_t(size);
    }
}
