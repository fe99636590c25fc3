// Whether a render node of a graphics card is there, from a sysfs-like
// tree: renderD* entries whose device/driver link names the kernel driver.
// Card-only nodes (card0: display without rendering) and the kernel's
// software drivers do not count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/gpu_driver.h"

namespace {

namespace fs = std::filesystem;

struct Node {
    const char* name;   // the entry under the class directory
    const char* driver; // where its device/driver link points; nullptr: no link
};

struct Case {
    const char* what;
    std::vector<Node> nodes;
    bool card;
};

class DrmTree {
public:
    explicit DrmTree(const std::vector<Node>& nodes)
    {
        char pattern[] = "/tmp/quillane-drm.XXXXXX";
        root = mkdtemp(pattern);
        for (const Node& node : nodes) {
            const fs::path device = root / node.name / "device";
            fs::create_directories(device);
            if (node.driver)
                fs::create_symlink(node.driver, device / "driver");
        }
    }
    ~DrmTree() { fs::remove_all(root); }
    std::string path() const { return root.string(); }

private:
    fs::path root;
};

TEST(GpuRenderNode, CountsOnlyRenderNodesOfCardDrivers)
{
    const Case cases[] = {
        {"no node at all", {}, false},
        {"a display-only card (no render node)", {{"card0", "../../../bus/platform/drivers/simple-framebuffer"}}, false},
        {"a card node of a GPU without its render node", {{"card0", "../../../bus/pci/drivers/i915"}}, false},
        {"the kernel's software render node", {{"renderD128", "../../../bus/platform/drivers/vgem"}}, false},
        {"the virtual KMS render node", {{"renderD128", "../../../bus/platform/drivers/vkms"}}, false},
        {"a render node without a driver link", {{"renderD128", nullptr}}, false},
        {"an Intel render node", {{"card0", "../../../bus/pci/drivers/i915"}, {"renderD128", "../../../bus/pci/drivers/i915"}}, true},
        {"a second render node of a card beside vgem",
         {{"renderD128", "../../../bus/platform/drivers/vgem"}, {"renderD129", "../../../bus/pci/drivers/amdgpu"}},
         true},
        {"a driver link that is a bare name", {{"renderD128", "nouveau"}}, true},
    };
    for (const Case& c : cases) {
        const DrmTree tree(c.nodes);
        EXPECT_EQ(gpuRenderNodePresent(tree.path().c_str()), c.card) << c.what;
    }
    EXPECT_FALSE(gpuRenderNodePresent("/nonexistent/quillane/drm")) << "a missing class directory";
}

} // namespace
