// Helpers the tests share: a temporary folder, running the real tools that
// make fixtures and act as oracles, and reading and writing files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A fresh folder removed again with everything in it, read-only files too.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of the entries directly inside.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exitCode = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs a shell command and keeps what it printed on either stream.
CommandResult RunTool(const std::string& command);
// Runs a shell command; true when it exited with 0.
bool RunCommand(const std::string& command);
// Runs a shell command and returns what it printed on standard output.
std::vector<uint8_t> Capture(const std::string& command);
// `text` as one shell word.
std::string Quote(const std::string& text);

std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The file's bytes as a string; throws when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& bytes);

// ImageMagick's decoding of a picture file: width x height RGBA bytes, top row first.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
Decoded DecodeWithImageMagick(const std::string& path);

} // namespace fixtures
