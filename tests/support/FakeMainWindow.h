// A main window for the tests of the windows that use it: a real image list
// over a work folder the test gives, a converter that copies the file (or
// the real one when asked), and a record of what was asked of it.
#pragma once

#include "app/MainWindowServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillex {
class conve;
}

namespace fixtures {

class FakeMainWindow : public quillex::MainWindowServices {
public:
    // `realConverter`: convert through the real JPEG converter at `quality`,
    // else copy the file as it is.
    explicit FakeMainWindow(const std::string& workFolder, bool realConverter = false, int quality = 70);
    ~FakeMainWindow() override;

    void Visible(bool visible) override { visible_ = visible; }
    void Refresh() override { ++refreshes; }
    void a_Click(int index) override { clicks.push_back(index); }
    void OpenImageList() override { ++openListRequests; }
    void SaveImageList() override { ++saveListRequests; }
    quillex::ImageList& List1() override { return list_; }
    bool convert(const std::string& ipath, const std::string& apath) override;
    std::string LangTextEntry(int index) const override;

    bool visible() const { return visible_; }
    std::vector<int> clicks;
    int refreshes = 0;
    int openListRequests = 0;
    int saveListRequests = 0;
    std::vector<std::pair<std::string, std::string>> conversions;
    std::map<int, std::string> texts; // LangText entries; others are ""

private:
    bool visible_ = true;
    bool realConverter_;
    int quality_;
    std::unique_ptr<quillex::conve> converter_;
    quillex::ImageList list_;
};

} // namespace fixtures
