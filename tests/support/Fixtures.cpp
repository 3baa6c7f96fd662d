/*
 * Helpers built on POSIX and the shell: TempDir gives a test a private folder, and RunTool and its
 * wrappers run commands through the shell. Quote keeps each argument one shell word, and
 * DecodeWithImageMagick uses both with identify and convert.
 */
#include "tests/support/Fixtures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fixtures {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillex-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string, and
    // it is then kept as the path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Gives the owner full rights first, so folders a test made read-only can still be emptied;
    // errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

CommandResult RunTool(const std::string& command) {
    CommandResult result;
    const TempDir scratch;
    const std::string errFile = scratch.file("stderr");
    // Standard error goes to a file in a scratch folder, so it stays apart from the standard
    // output read through the pipe.
    FILE* pipe = popen((command + " 2>" + Quote(errFile)).c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal reports -1, as does a failed popen.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err), {});
    return result;
}

bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> Capture(const std::string& command) {
    const std::string out = RunTool(command).out;
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // Each quote becomes '\'' to close the word, add an escaped quote and reopen, so it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    // An unreadable file gives an empty vector here, unlike ReadText.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

Decoded DecodeWithImageMagick(const std::string& path) {
    Decoded decoded;
    // The [0] suffix makes ImageMagick read only the first frame.
    const std::vector<uint8_t> size = Capture("identify -format '%w %h' " + Quote(path + "[0]"));
    std::istringstream(std::string(size.begin(), size.end())) >> decoded.width >> decoded.height;
    decoded.rgba = Capture("convert " + Quote(path + "[0]") + " -depth 8 rgba:-");
    return decoded;
}

} // namespace fixtures
