// Layout loading and widget lookup of the application object.
#include "app/MyApp.h"

#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"
#include "platform/Log.h"

eng::Ptr<fw::ui::Widget> MyApp::loadCCSJsonFile(const std::string& path) { return fw::ui::loadLayoutJson(path); }
eng::Ptr<fw::ui::Widget> MyApp::loadCSBFile(const std::string& path) { return fw::ui::loadLayoutBinary(path); }
// A null root gives nullptr without a search, so the result of a failed layout load can be passed
// straight in.
fw::ui::Widget* MyApp::seekWidget(eng::Node* root, std::string_view name) { return root ? fw::ui::seekWidget(root, name) : nullptr; }

fw::ui::Widget* MyApp::findWidget(eng::Node* root, std::string_view name, std::string_view layout) {
    auto* w = seekWidget(root, name);
    // A null root ends here too and is logged as a missing widget; callers must still test the
    // result.
    if (!w) PLOG_ERROR("layout") << layout << ": no widget named " << name;
    return w;
}
