/*
 * Reads and writes the archive through one ArcFile. The header's fields are kept in members that
 * OpenAchive and CreateAchive fill and CloseAchive clears, and the public operations do nothing
 * until one of the first two has run. With no directory, an entry is found by walking entry fields
 * from the first one, each checked against the file's size; ListEntries keeps that walk in
 * listed_, and a change drops it. AddFile only appends, so the header's count and total reach the
 * disk through UpDateHeader, while DeleteFile rebuilds the whole file beside the old one and
 * reopens it.
 */
#include "project/dFileArc.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/safe_file_write.h"
#include "platform/little_endian.h"
#include "project/ArcError.h"
#include "project/EntryName.h"

#include <limits>

namespace {

constexpr int64_t kLimit = std::numeric_limits<int32_t>::max(); // positions and lengths stay below 2^31

// Low byte first: 0x1234 is appended as 0x34, 0x12, and negative values keep their
// two's-complement bits.
void Append16(std::vector<uint8_t>& out, int16_t value) {
    const auto bits = uint16_t(value);
    out.push_back(uint8_t(bits));
    out.push_back(uint8_t(bits >> 8));
}

void Append32(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(bits >> shift));
}

// The fields that stand before an entry's data.
std::vector<uint8_t> EntryFieldBytes(const std::string& ansiName, int32_t length) {
    std::vector<uint8_t> out;
    out.reserve(ansiName.size() + 6);
    // Two bytes of name length, the name, then four bytes of data length: the name "a.jpg" gives
    // 11 bytes.
    Append16(out, int16_t(ansiName.size()));
    out.insert(out.end(), ansiName.begin(), ansiName.end());
    Append32(out, length);
    return out;
}

// The stored form of a file name, or ArcError when the name cannot be stored.
std::string StoredName(const std::string& name) {
    if (!IsPlainEntryName(name)) throw ArcError("\"" + name + "\" is not a plain file name");
    std::string ansi = platform::Utf8ToAnsi(name);
    // The conversion must round-trip: a name that does not come back unchanged is refused, so a
    // listing shows exactly the name that was added.
    if (platform::AnsiToUtf8(ansi) != name)
        throw ArcError("\"" + name + "\" holds characters a project file cannot store");
    // The name length field is a signed 16-bit number, so 32767 bytes is the most it can hold.
    if (ansi.size() > size_t(std::numeric_limits<int16_t>::max()))
        throw ArcError("the name \"" + name + "\" is too long for a project file");
    return ansi;
}

// Overwrites the entry count and the total data length in a written header.
void WriteHeaderCounts(ArcFile& file, int32_t fileCount, int32_t fileLength) {
    std::vector<uint8_t> count;
    Append32(count, fileCount);
    std::vector<uint8_t> total;
    Append32(total, fileLength);
    // The count sits after the three signature bytes and the version byte; the total sits after
    // the two-byte first-entry position at 8.
    file.Seek(4);
    file.Write(count);
    file.Seek(10);
    file.Write(total);
    file.Flush();
}

} // namespace

std::vector<uint8_t> dFileArc::HeaderBytes() const {
    std::vector<uint8_t> out;
    const std::string signature = platform::Utf8ToAnsi(signature_);
    // The signature is cut or padded with blanks to exactly three bytes.
    for (size_t i = 0; i < 3; ++i) out.push_back(i < signature.size() ? uint8_t(signature[i]) : uint8_t(' '));
    out.push_back(version_);
    Append32(out, fileCount_);
    // The first-entry position is written as the constant 15, the byte after the 14-byte header
    // counted from 1.
    Append16(out, kFirstEntryPosition);
    Append32(out, fileLength_);
    return out;
}

void dFileArc::ClearHeader() {
    fileLength_ = 0;
    firstEntryPosition_ = 0;
    signature_ = "   ";
    fileCount_ = 0;
    version_ = 0;
}

void dFileArc::CreateAchive() {
    signature_ = "Arc";
    version_ = 1;
    fileCount_ = 0;
    firstEntryPosition_ = kFirstEntryPosition;
    fileLength_ = 0;
    listed_.clear();
    file_ = std::make_unique<ArcFile>(filename_, ArcFile::Mode::CreateAnew);
    const std::vector<uint8_t> header = HeaderBytes();
    file_->Write(header);
    file_->Flush();
    isOpen_ = true;
}

void dFileArc::OpenAchive() {
    listed_.clear();
    // The new file stays local until its header is read, so a failure here leaves file_ as it was.
    auto file = std::make_unique<ArcFile>(filename_, ArcFile::Mode::OpenExisting);
    // A file shorter than 14 bytes fails here with a clear message instead of an end-of-file error
    // from Read.
    if (file->Size() < kHeaderSize) throw ArcError(filename_ + " is not a project file: it is shorter than its header");
    uint8_t header[kHeaderSize];
    file->Seek(0);
    file->Read(header);
    signature_ = platform::AnsiToUtf8(std::string(header, header + 3));
    version_ = header[3];
    fileCount_ = int32_t(*platform::ReadLE32(header, 4));
    firstEntryPosition_ = int16_t(*platform::ReadLE16(header, 8));
    fileLength_ = int32_t(*platform::ReadLE32(header, 10));
    file_ = std::move(file);
    isOpen_ = true;
}

void dFileArc::CloseAchive() {
    if (!isOpen_) return;
    file_.reset();
    listed_.clear();
    ClearHeader();
    isOpen_ = false;
}

void dFileArc::UpDateHeader() {
    if (!file_) throw ArcError("no project file is open");
    WriteHeaderCounts(*file_, fileCount_, fileLength_);
}

void dFileArc::AddFile(const std::string& srcFile) {
    if (!isOpen_ || !file_) return;
    const std::string name = FileNameOf(srcFile);
    const std::string ansiName = StoredName(name);
    ArcFile source(srcFile, ArcFile::Mode::ReadOnly);
    const int64_t length = source.Size();
    // These checks run before anything is written. A source over 2^31 − 1 bytes, a full count or a
    // total past the limit stops here, and the sum is done in 64 bits so it cannot overflow.
    if (length > kLimit) throw ArcError(srcFile + " is too large for a project file");
    if (fileCount_ == std::numeric_limits<int32_t>::max() || fileLength_ + length > kLimit)
        throw ArcError("a project file cannot hold more than 2 GB of pictures");

    file_->SeekToEnd();
    const int64_t start = file_->Position();
    const std::vector<uint8_t> fields = EntryFieldBytes(ansiName, int32_t(length));
    if (start + int64_t(fields.size()) + length > kLimit) throw ArcError("a project file cannot grow beyond 2 GB");
    // The data streams in pieces; a source that cannot be read to its end,
    // like a write that fails, is cut off again with its fields.
    try {
        file_->Write(fields);
        CopyBytes(source, *file_, length);
        file_->Flush();
    } catch (const ArcError&) {
        try {
            // A failed cut is ignored so that the first error is the one rethrown.
            file_->Truncate(start); // the count covers whole entries only
        } catch (const ArcError&) {}
        throw;
    }
    // Count and total change only after every byte is on disk, and only in memory.
    ++fileCount_;
    fileLength_ += int32_t(length);
    // The cached listing no longer covers every entry, so it is dropped.
    listed_.clear();
}

void dFileArc::SeekFirstEntry() {
    fileSize_ = file_->Size();
    // The stored position counts from 1: the usual 15 becomes offset 14, right behind the header,
    // while 0 gives -1 and is refused. fileSize_ refreshed above bounds every later
    // ReadEntryFields.
    const int64_t offset = int64_t(firstEntryPosition_) - 1;
    if (offset < 0 || offset > fileSize_) throw ArcError(filename_ + " is damaged: its first entry lies outside it");
    file_->Seek(offset);
}

dFileArc::EntryFields dFileArc::ReadEntryFields() {
    const auto needs = [&](int64_t bytes) {
        // Each read first checks what remains: in a 100-byte file at position 90, a name length of
        // 20 needs 24 bytes, only 10 remain, and the entry is reported damaged.
        if (fileSize_ - file_->Position() < bytes)
            throw ArcError(filename_ + " is damaged: an entry runs past its end");
    };
    uint8_t field[4];
    needs(2);
    file_->Read(std::span(field, 2));
    const auto nameLength = int16_t(*platform::ReadLE16(field, 0));
    // A stored length above 32767 reads back negative, since the field is signed.
    if (nameLength < 0) throw ArcError(filename_ + " is damaged: an entry has a negative name length");
    needs(int64_t(nameLength) + 4);
    std::string ansiName(size_t(nameLength), '\0');
    file_->Read(std::span(reinterpret_cast<uint8_t*>(ansiName.data()), ansiName.size()));
    file_->Read(std::span(field, 4));
    const auto length = int32_t(*platform::ReadLE32(field, 0));
    if (length < 0) throw ArcError(filename_ + " is damaged: an entry has a negative length");
    needs(length);
    EntryFields entry{platform::AnsiToUtf8(ansiName), length, file_->Position()};
    file_->Seek(entry.dataOffset + length);
    return entry;
}

dFileArc::EntryFields dFileArc::WalkTo(int32_t index) {
    if (index < 0 || index >= fileCount_) throw ArcError("entry " + std::to_string(index) + " is not in " + filename_);
    // After ListEntries the entry comes from listed_; otherwise the walk reads index + 1 entries
    // from the first one, so entry 9 costs ten reads.
    if (size_t(index) < listed_.size()) return listed_[size_t(index)];
    SeekFirstEntry();
    EntryFields entry;
    for (int32_t i = 0; i <= index; ++i) entry = ReadEntryFields();
    return entry;
}

void dFileArc::WriteData(const EntryFields& entry, const std::string& destination) {
    ReplacementFile replacement(destination);
    if (!replacement.ok()) throw ArcError("cannot write " + destination);
    {
        // The block closes the temporary file, flushed, before Commit renames it over the
        // destination.
        ArcFile out(replacement.temporaryPath(), ArcFile::Mode::CreateAnew);
        file_->Seek(entry.dataOffset);
        CopyBytes(*file_, out, entry.length);
        out.Flush();
    }
    if (!replacement.Commit()) throw ArcError("cannot write " + destination);
}

std::optional<cFileInfo> dFileArc::GetFileInfo(int32_t index) {
    if (!isOpen_ || !file_) return std::nullopt;
    return InfoOf(WalkTo(index));
}

cFileInfo dFileArc::InfoOf(const EntryFields& entry) {
    cFileInfo info;
    info.Length(entry.length);
    info.Filename(entry.name);
    return info;
}

std::vector<cFileInfo> dFileArc::ListEntries() {
    std::vector<cFileInfo> infos;
    if (!isOpen_ || !file_) return infos;
    listed_.clear();
    // A negative count would otherwise read no entries and report the file as empty.
    if (fileCount_ < 0) throw ArcError(filename_ + " is damaged: it counts fewer than no entries");
    std::vector<EntryFields> entries;
    SeekFirstEntry();
    // Each entry takes at least its six bytes of fields, so a count the file
    // cannot hold fails at its end instead of reserving room for it.
    for (int32_t i = 0; i < fileCount_; ++i) entries.push_back(ReadEntryFields());
    for (const EntryFields& entry : entries) infos.push_back(InfoOf(entry));
    // listed_ is filled only after the whole walk has succeeded; a damaged file leaves it empty,
    // as cleared above.
    listed_ = std::move(entries);
    return infos;
}

void dFileArc::ExtractFile(int32_t index, const std::string& destination) {
    if (!isOpen_ || !file_) return;
    const EntryFields entry = WalkTo(index);
    // An empty entry writes no file, and a file already at destination stays untouched.
    if (entry.length == 0) return;
    WriteData(entry, destination);
}

std::vector<dFileArc::SkippedEntry> dFileArc::ExtractAll(const std::string& destination) {
    std::vector<SkippedEntry> skipped;
    if (!isOpen_ || !file_) return skipped;
    SeekFirstEntry();
    for (int32_t i = 0; i < fileCount_; ++i) {
        const EntryFields entry = ReadEntryFields();
        if (!IsPlainEntryName(entry.name)) {
            skipped.push_back({i, entry.name, "not a plain file name"});
            continue;
        }
        if (entry.length == 0) continue;
        // WriteData moves the position into the entry's data and may stop anywhere on failure, so
        // the next entry's position is saved and restored.
        const int64_t next = file_->Position();
        // destination is joined without a separator, so it must end with one for the files to land
        // inside it.
        const std::string path = destination + entry.name;
        try {
            WriteData(entry, path);
        } catch (const ArcError& failure) {
            skipped.push_back({i, entry.name, failure.what()});
        }
        file_->Seek(next);
    }
    return skipped;
}

void dFileArc::DeleteFile(int32_t index) {
    if (!isOpen_ || !file_) return;
    try {
        RebuildWithout(index);
    } catch (const std::exception& failure) {
        // Without a notice set, the failure is not shown anywhere.
        if (failureNotice_) failureNotice_(std::string("Error:DeleteFile()\r\n") + failure.what(), "Error");
    }
}

void dFileArc::RebuildWithout(int32_t index) {
    if (index < 0 || index >= fileCount_) throw ArcError("entry " + std::to_string(index) + " is not in " + filename_);
    // The copy goes to a fresh hidden file beside the archive, so no file of
    // the user's is overwritten on the way, and replaces the archive in one rename.
    ReplacementFile replacement(filename_);
    if (!replacement.ok()) throw ArcError("cannot write a file beside " + filename_);
    {
        ArcFile copy(replacement.temporaryPath(), ArcFile::Mode::CreateAnew);
        // The header goes out with the old counts first and is corrected at the end, once the
        // removed length is known.
        copy.Write(HeaderBytes());
        SeekFirstEntry();
        int32_t removedLength = 0;
        for (int32_t i = 0; i < fileCount_; ++i) {
            const EntryFields entry = ReadEntryFields();
            if (i == index) {
                removedLength = entry.length;
                continue;
            }
            const int64_t next = file_->Position();
            copy.Write(EntryFieldBytes(platform::Utf8ToAnsi(entry.name), entry.length));
            file_->Seek(entry.dataOffset);
            CopyBytes(*file_, copy, entry.length);
            file_->Seek(next);
        }
        // For three entries totalling 300 bytes, removing one of 100 writes a count of 2 and a
        // total of 200.
        WriteHeaderCounts(copy, fileCount_ - 1, fileLength_ - removedLength);
    }
    if (!replacement.Commit()) throw ArcError("cannot replace " + filename_);
    // Reopening points file_ at the new file and rereads the header it was just given.
    OpenAchive();
}
