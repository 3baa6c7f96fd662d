// Feeds arbitrary bytes to the project-file reader: opens them as an archive,
// lists every entry and unpacks them into a scratch folder, all at once and
// one by one through the listing. The corpus is archives the writer made and
// damaged variants of them.
#include "fuzz/scratch_folder.h"
#include "project/ArcError.h"
#include "project/EntryName.h"
#include "project/dFileArc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = FuzzScratchFolder();
    const std::string archive = (folder / "input.QLXP").string();
    if (std::FILE* file = std::fopen(archive.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const auto out = folder / "out";
    std::filesystem::create_directories(out);
    dFileArc arc;
    arc.Filename(archive);
    try {
        arc.OpenAchive();
        // Each look-up walks the entries from the first, so a few of them show the walk.
        const int32_t count = arc.FileCount() < 8 ? arc.FileCount() : 8;
        for (int32_t i = 0; i < count; ++i) arc.GetFileInfo(i);
        arc.ExtractAll(out.string() + "/");
        // The listing in one walk, and entries found through it, as a load does.
        const std::vector<cFileInfo> entries = arc.ListEntries();
        for (size_t i = 0; i < entries.size() && i < 8; ++i)
            if (IsPlainEntryName(entries[i].Filename()))
                arc.ExtractFile(int32_t(i), out.string() + "/" + entries[i].Filename());
    } catch (const ArcError&) {}
    arc.CloseAchive();
    // Nothing may land beside the scratch folder's own two entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path() != out && entry.path() != archive) std::abort();
    ClearFuzzScratchFolder();
    return 0;
}
