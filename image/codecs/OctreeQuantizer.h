// The octree colour quantiser of the GIF writer: colours are sorted into a
// tree of up to `maximum depth` splits of the RGB cube; whenever the tree
// holds more leaves than the palette has room for, the deepest most recently
// listed inner node takes in its children. Each leaf's average colour
// becomes a palette entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class OctreeQuantizer {
public:
    // Palette entries (red + green x 256 + blue x 65536) in node-number order
    // for the colour keys (-1 keys are left out), at most `limit` of them;
    // nothing when the colours cannot be brought within the limit.
    std::optional<std::vector<int32_t>> BuildPalette(std::span<const int32_t> keys, int32_t limit,
                                                     int32_t maximumDepth);

private:
    struct Node {
        bool leaf = false;
        bool listed = false;
        // 64-bit, so that a leaf can hold every pixel of a large image.
        int64_t redSum = 0, greenSum = 0, blueSum = 0;
        int64_t pixelCount = 0;
        int32_t children[8] = {};
        int32_t next = 0;
    };
    struct Box {
        uint8_t redMin = 0, redMax = 255, greenMin = 0, greenMax = 255, blueMin = 0, blueMax = 255;
    };

    // Adds `pixels` pixels of one colour below `node`.
    void AddColor(int32_t node, int32_t level, Box box, uint8_t red, uint8_t green, uint8_t blue, int32_t pixels);
    bool Reduce();
    int32_t NewNode();
    void FreeNode(int32_t node);

    std::vector<Node> pool_; // record 0 unused: node numbers start at 1
    int32_t nodeCount_ = 1;
    int32_t freeHead_ = 0;
    int32_t leafCount_ = 0;
    int32_t maximumDepth_ = 1;
    std::vector<int32_t> levelLists_; // heads of levels 1 to maximum depth
};
