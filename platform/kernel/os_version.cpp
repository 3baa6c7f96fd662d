// The operating-system version query. This system reports an NT-family
// version 10.0 without service packs; tests may substitute another record.
#include "platform/kernel/kernel.h"

#include <cstring>
#include <optional>

namespace platform {

namespace {

constexpr uint32_t kBasicRecordSize = 148;
constexpr uint32_t kExtendedRecordSize = 156;
static_assert(sizeof(OSVERSIONINFOEXA) == kExtendedRecordSize);

std::optional<OSVERSIONINFOEXA>& ReportedVersionOverride() {
    static std::optional<OSVERSIONINFOEXA> reported;
    return reported;
}

OSVERSIONINFOEXA OwnVersion() {
    OSVERSIONINFOEXA version;
    version.dwMajorVersion = 10;
    version.dwMinorVersion = 0;
    version.dwBuildNumber = 19045;
    version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    version.wProductType = 1; // a workstation
    return version;
}

} // namespace

bool GetVersionExA(OSVERSIONINFOEXA* info) {
    if (info == nullptr) {
        return false;
    }
    const uint32_t size = info->dwOSVersionInfoSize;
    if (size != kBasicRecordSize && size != kExtendedRecordSize) {
        return false;
    }
    OSVERSIONINFOEXA version = ReportedVersionOverride().value_or(OwnVersion());
    version.dwOSVersionInfoSize = size;
    // A caller of the basic record owns only its first 148 bytes.
    std::memcpy(info, &version, size);
    return true;
}

void SetReportedVersionForTesting(const OSVERSIONINFOEXA* version) {
    if (version == nullptr) {
        ReportedVersionOverride().reset();
    } else {
        ReportedVersionOverride() = *version;
    }
}

} // namespace platform
