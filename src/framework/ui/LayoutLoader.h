#pragma once
// Builds widget trees from layout files (docs/layout-format.md) and plays their named
// timelines. A file that is missing or bad gives nullptr and one log line; never a crash.
#include <functional>
#include <map>
#include <string>

#include "framework/ui/LayoutDocument.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

// The timelines of one loaded layout, shared by the tree's root.
struct LayoutTimelines {
    std::string path;
    std::map<std::string, Timeline> timelines;
};

// Either form, told apart by content. Each call builds a new tree; the parse of a file is kept
// while its bytes stay the same (up to 8 MB of files, the least recently opened going first), so a
// replaced file is parsed anew and a bad one is refused, with its log line, every time.
eng::Ptr<Widget> loadLayout(const std::string& path);
eng::Ptr<Widget> loadLayoutJson(const std::string& path);
eng::Ptr<Widget> loadLayoutBinary(const std::string& path);
// A tree from a parsed document; `path` names it for playLayoutAction and log lines.
eng::Ptr<Widget> buildLayout(const LayoutDocument& doc, const std::string& path);

// Plays the named timeline of the layout `root` was loaded as; `done` runs once, when it has
// played to its end. Playing it again restarts it and the earlier run's `done` never runs; so
// does stopping it or removing the tree. False (logged) when there is no such timeline.
bool playTimeline(Widget* root, const std::string& name, std::function<void()> done = {});
void stopTimeline(Widget* root, const std::string& name);
// The same for the tree most recently loaded from `path`.
bool playLayoutAction(const std::string& path, const std::string& name, std::function<void()> done = {});

namespace detail {
void forgetLayoutRoot(Widget* root);
}

}  // namespace fw::ui
