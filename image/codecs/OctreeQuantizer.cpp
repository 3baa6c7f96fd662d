/*
 * Builds a palette of average colours for a list of colour keys, using an octree held in one
 * vector of node records. Records are numbered from 1, so 0 can mean no child and the end of a
 * list. BuildPalette resets all state, feeds each run of equal keys to AddColor and calls Reduce
 * while there are more leaves than the limit. AddColor descends from the root, node 1, creating
 * children through NewNode and putting each new inner node on the list of its level. Reduce folds
 * a listed node's children into it, and FreeNode puts their records on a free list that NewNode
 * reuses.
 */
#include "image/codecs/OctreeQuantizer.h"

#include <cmath>

namespace {

constexpr int32_t kInitialRecords = 50;

// Halves the range [min, max] around its middle (rounded half to even) and
// answers 1 when the value lies above it.
int32_t Split(uint8_t value, uint8_t& min, uint8_t& max) {
    const int sum = int(min) + int(max);
    // With min 0 and max 255 the sum is 255, and 255 / 2 = 127 is odd, so mid becomes 128. A value
    // of 128 then answers 0 and narrows the range to [0, 128], while 129 answers 1 and narrows it
    // to [128, 255].
    const uint8_t mid = uint8_t(sum / 2 + (sum % 2 == 1 && (sum / 2) % 2 == 1 ? 1 : 0));
    if (value > mid) {
        min = mid;
        return 1;
    }
    max = mid;
    return 0;
}

} // namespace

std::optional<std::vector<int32_t>> OctreeQuantizer::BuildPalette(std::span<const int32_t> keys, int32_t limit,
                                                                  int32_t maximumDepth) {
    maximumDepth_ = maximumDepth < 1 ? 1 : maximumDepth;
    levelLists_.assign(size_t(maximumDepth_) + 1, 0);
    pool_.assign(size_t(kInitialRecords) + 1, Node());
    nodeCount_ = 1;
    freeHead_ = 0;
    leafCount_ = 0;

    for (size_t i = 0; i < keys.size();) {
        const int32_t key = keys[i];
        // A run of one colour lands in one leaf, with no merging in between:
        // it is added at once.
        size_t run = 1;
        while (i + run < keys.size() && keys[i + run] == key) ++run;
        i += run;
        // A run of negative keys is skipped as a whole.
        if (key < 0) continue;
        // The low byte is red, the next green and the next blue. Children created at maximumDepth_
        // are leaves, so a depth of d allows up to 8^d leaves.
        AddColor(1, 1, Box(), uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), int32_t(run));
        // Reducing after every colour keeps the tree within the limit all the
        // way, which is what makes the final palette fit.
        while (leafCount_ > limit)
            if (!Reduce()) break;
        // Reduce fails once no inner node is listed. With a depth of 1 the root's children are the
        // leaves and nothing is listed, so more distinct octants than `limit` give nothing.
        if (leafCount_ > limit) return std::nullopt;
    }

    std::vector<int32_t> palette;
    for (size_t n = 1; n < pool_.size(); ++n) {
        const Node& node = pool_[n];
        if (!node.leaf || node.pixelCount == 0) continue;
        // Each channel is the truncated mean, packed like the keys: a red sum of 301 over 2 pixels
        // gives 150.
        palette.push_back(int32_t(node.redSum / node.pixelCount + (node.greenSum / node.pixelCount) * 256 +
                                  (node.blueSum / node.pixelCount) * 65536));
    }
    pool_.clear();
    levelLists_.clear();
    return palette;
}

void OctreeQuantizer::AddColor(int32_t node, int32_t level, Box box, uint8_t red, uint8_t green, uint8_t blue,
                               int32_t pixels) {
    for (;;) {
        const int32_t c = Split(red, box.redMin, box.redMax) + 2 * Split(green, box.greenMin, box.greenMax) +
                          4 * Split(blue, box.blueMin, box.blueMax);
        int32_t child = pool_[size_t(node)].children[c];
        if (child == 0) {
            child = NewNode();
            pool_[size_t(node)].children[c] = child;
            Node& fresh = pool_[size_t(child)];
            fresh.redSum = fresh.greenSum = fresh.blueSum = fresh.pixelCount = 0;
            fresh.next = 0;
            fresh.leaf = level == maximumDepth_;
        }
        Node& n = pool_[size_t(child)];
        if (n.leaf) {
            if (n.pixelCount == 0) ++leafCount_;
            n.pixelCount += pixels;
            n.redSum += int64_t(red) * pixels;
            n.greenSum += int64_t(green) * pixels;
            n.blueSum += int64_t(blue) * pixels;
            return;
        }
        if (!n.listed) {
            n.next = levelLists_[size_t(level)];
            levelLists_[size_t(level)] = child;
            n.listed = true;
        }
        node = child;
        ++level;
    }
}

bool OctreeQuantizer::Reduce() {
    // Takes the most recently listed node at the deepest level that has one. Any inner child would
    // sit on a deeper list, so all its children are leaves, and freeing them keeps `next` free for
    // the free list.
    int32_t level = maximumDepth_;
    while (level >= 1 && levelLists_[size_t(level)] == 0) --level;
    if (level < 1) return false;
    const int32_t node = levelLists_[size_t(level)];
    levelLists_[size_t(level)] = pool_[size_t(node)].next;
    int64_t red = 0, green = 0, blue = 0, count = 0;
    for (int32_t& child : pool_[size_t(node)].children) {
        if (child == 0) continue;
        const Node& c = pool_[size_t(child)];
        red += c.redSum, green += c.greenSum, blue += c.blueSum, count += c.pixelCount;
        FreeNode(child);
        --leafCount_;
        child = 0;
    }
    Node& merged = pool_[size_t(node)];
    merged.redSum = red, merged.greenSum = green, merged.blueSum = blue, merged.pixelCount = count;
    merged.leaf = true;
    ++leafCount_;
    return true;
}

int32_t OctreeQuantizer::NewNode() {
    ++nodeCount_;
    if (freeHead_ == 0) {
        // With no free record, the live records are exactly 1 to nodeCount_, so the new count is
        // the new number. At nodeCount_ 51 in a pool of 51 records, the pool grows to round(56.1)
        // + 1 = 57.
        if (size_t(nodeCount_) >= pool_.size()) pool_.resize(size_t(std::nearbyint(nodeCount_ * 1.1)) + 1);
        return nodeCount_;
    }
    const int32_t node = freeHead_;
    freeHead_ = pool_[size_t(node)].next;
    for (int32_t& child : pool_[size_t(node)].children) child = 0;
    return node;
}

void OctreeQuantizer::FreeNode(int32_t node) {
    Node& n = pool_[size_t(node)];
    n.next = freeHead_;
    freeHead_ = node;
    n.leaf = n.listed = false;
    --nodeCount_;
}
