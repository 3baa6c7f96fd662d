// Linked into every fuzz target and replay driver: the pictures a reader may
// make are held to 64 KiB (128 x 128 pixels), so an input that claims a large
// picture costs little and the fuzzer keeps its pace; below 128 KiB every
// picture also stays in the sanitizer's pooled memory instead of costing a
// mapping and its page faults per input. The program's own limit is
// untouched by this; the readers' refusals above the limit are what is tried.
#include "platform/image_limits.h"

namespace {

constexpr int64_t kFuzzImageBytes = 1 << 16;

const bool lowered = (platform::SetMaxImageBytesForTesting(kFuzzImageBytes), true);

} // namespace
