// Linked into every fuzz target and replay driver: the pictures a reader may
// make are held to 256 KiB, so an input that claims a large picture
// costs little and the fuzzer keeps its pace. The program's own limit is
// untouched by this; the readers' refusals above the limit are what is tried.
#include "platform/image_limits.h"

namespace {

constexpr int64_t kFuzzImageBytes = 1 << 18;

const bool lowered = (platform::SetMaxImageBytesForTesting(kFuzzImageBytes), true);

} // namespace
