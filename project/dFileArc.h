// A project file: whole files stored one after another behind a 14-byte
// header, with no compression, checksum or directory.
//
//   header  "Arc", version (u8), count (i32), first-entry position (i16, 1-based), data total (i32)
//   entry   name length (i16), name (Windows-1252, no folder), data length (i32), data
//
// Every number is little-endian. Reading trusts nothing the file says: each
// length is checked against what is left of the file, and a mismatch stops
// with an ArcError.
#pragma once

#include "project/ArcFile.h"
#include "project/cFileInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dFileArc {
public:
    static constexpr int64_t kHeaderSize = 14;
    static constexpr int16_t kFirstEntryPosition = 15;

    // An entry that ExtractAll left out, and why.
    struct SkippedEntry {
        int32_t index = 0;
        std::string name;
        std::string reason;
    };
    // Shows a failure of DeleteFile to the user: text and title.
    using FailureNotice = std::function<void(const std::string& text, const std::string& title)>;

    dFileArc() = default;
    dFileArc(const dFileArc&) = delete;
    dFileArc& operator=(const dFileArc&) = delete;

    std::string Signature() const { return signature_; }
    int32_t FileCount() const { return fileCount_; }
    uint8_t Version() const { return version_; }
    void Version(uint8_t newVersion) { version_ = newVersion; }
    const std::string& Filename() const { return filename_; }
    void Filename(std::string newFile) { filename_ = std::move(newFile); }
    bool IsOpen() const { return isOpen_; }
    void IsOpen(bool open) { isOpen_ = open; }
    int32_t FileLength() const { return fileLength_; }

    // Opens the file and reads its header; a file that may not be written is
    // opened for reading only, so it lists and extracts but takes no change.
    void OpenAchive();
    // Appends the file as one entry. A file that cannot be read or stored
    // leaves the archive as it was and raises ArcError.
    void AddFile(const std::string& srcFile);
    void CreateAchive();
    // Rebuilds the archive without entry `index`; failures go to the notice.
    void DeleteFile(int32_t index);
    void ExtractFile(int32_t index, const std::string& destination);
    // Writes every entry to `destination` followed by its name; entries whose
    // name is not a plain file name, or whose file cannot be written, are
    // skipped and returned.
    std::vector<SkippedEntry> ExtractAll(const std::string& destination);
    std::optional<cFileInfo> GetFileInfo(int32_t index);
    // The name and data length of every entry, read in one walk, or ArcError
    // when the file does not hold the entries its header counts. Until the
    // archive is closed or changed, GetFileInfo and ExtractFile then find an
    // entry without walking to it again.
    std::vector<cFileInfo> ListEntries();
    void CloseAchive();
    void UpDateHeader();

    void SetFailureNotice(FailureNotice notice) { failureNotice_ = std::move(notice); }

private:
    struct EntryFields {
        std::string name; // UTF-8
        int32_t length = 0;
        int64_t dataOffset = 0;
    };

    void ClearHeader();
    std::vector<uint8_t> HeaderBytes() const;
    // Positions at the first entry and checks that it lies inside the file.
    void SeekFirstEntry();
    // Reads the fields of the entry at the current position and leaves the
    // position behind its data.
    EntryFields ReadEntryFields();
    EntryFields WalkTo(int32_t index);
    static cFileInfo InfoOf(const EntryFields& entry);
    // Writes the entry's data as the whole of `destination`, beside it and renamed over it.
    void WriteData(const EntryFields& entry, const std::string& destination);
    void RebuildWithout(int32_t index);

    std::string filename_;
    std::string signature_ = std::string(3, '\0');
    uint8_t version_ = 0;
    int32_t fileCount_ = 0;
    int16_t firstEntryPosition_ = 0;
    int32_t fileLength_ = 0;
    bool isOpen_ = false;
    std::unique_ptr<ArcFile> file_;
    int64_t fileSize_ = 0;
    std::vector<EntryFields> listed_; // every entry, after ListEntries
    FailureNotice failureNotice_;
};
