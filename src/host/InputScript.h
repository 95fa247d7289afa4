#pragma once
// Scripted input for the desktop programs and the tests (never part of a game package): a text
// file of steps run on the game clock, one line each:
//
//   [@SECONDS | +SECONDS] ACTION ARGUMENTS      # a line starting with '#' is a comment
//
//   tap NAME[/NAME…]      a tap on the centre of the top-most widget of that name on screen
//                         (shown, not scaled to nothing nor faded out), inside the one before
//                         it; NAME#TAG also asks for that tag
//   tap X Y               a tap at design coordinates (640 wide, y up from the bottom)
//   key back|menu|backspace [COUNT]
//   text TEXT             the rest of the line, typed into the focused text field
//   wait NAME[/NAME…] [SECONDS]   until the widget is on screen and no scene change runs (10 s)
//   shot FILE.png         a PNG of the window into the shots folder
//   window WxH            resizes the window to W x H pixels (64 to 4096 each way)
//   memory LABEL          logs the process's resident and peak memory under that label
//   include FILE          the steps of another script (relative to this one)
//
// "@S" runs a step no earlier than S seconds after the script started, "+S" no earlier than S
// seconds after the step before it ended; without either it runs on the next frame.
#include <optional>
#include <string>
#include <vector>

namespace host {

struct WidgetPathPart {
    std::string name;
    std::optional<int> tag;
    bool operator==(const WidgetPathPart&) const = default;
};

struct ScriptStep {
    enum class Action { TapWidget, TapPoint, Key, Text, Wait, Shot, Memory, Window };
    enum class Key { Back, Menu, Backspace };

    Action action = Action::Wait;
    double delay = 0;       // seconds; see `absolute`
    bool absolute = false;  // delay counts from the script's start, not from the step before
    std::vector<WidgetPathPart> path;  // TapWidget, Wait
    std::string target;                // the path as written, for messages
    float x = 0, y = 0;                // TapPoint; Window: the pixel size
    Key key = Key::Back;
    int count = 1;                     // Key
    std::string text;                  // Text: what is typed; Shot: the file name; Memory: the label
    double timeout = 10;               // Wait
    std::string where;                 // "FILE:LINE"
};

// Reads a script file and the files it includes. On a bad line: nullopt, and "FILE:LINE: why"
// in *error.
std::optional<std::vector<ScriptStep>> readInputScript(const std::string& path, std::string* error);
// The same for a text in memory; `fileName` names it in messages and anchors its includes.
std::optional<std::vector<ScriptStep>> parseInputScript(const std::string& text, const std::string& fileName,
                                                        std::string* error);

}  // namespace host
