#pragma once
// Installing verified downloads into upd/ so that a process killed at any point leaves upd/ under
// one whole file list, the old or the new. The ".upd" files are the staged content. Once every one
// of them verifies, a journal "flist.txt.pending" (the new list, the names to move into place and
// the names to remove) is written in one atomic step: that is the commit. After it the install
// only renames staged files onto their targets, removes dropped files and writes the list, each a
// step that can be done again, so whoever finds the journal (the run itself, or the next start)
// carries it to the end. Before the commit nothing that readers see has changed.
#include <string>
#include <vector>

namespace upd {

class UpdFolder;

struct InstallPlan {
    std::string listText;              // the new list, verbatim
    std::vector<std::string> install;  // names whose "<name>.upd" goes into place
    std::vector<std::string> remove;   // names the new list no longer has
};

// The journal's name in upd/ (no list entry can take it).
inline constexpr const char* kPendingListName = "flist.txt.pending";

// Verifies the staged files, commits and carries out the plan. False, with the reason, when a
// staged file is missing or no longer matches (nothing has changed) or a step after the commit
// fails, which only a disk error or outside hands can cause (the install is then abandoned:
// neither list stays in force, so the next run compares against the shipped list).
bool installUpdate(const UpdFolder& folder, const InstallPlan& plan, std::string& why);

// At start, before anything reads the list: finishes an install that was committed but not
// completed, then removes the temporaries that killed writes left behind.
void settleUpdFolder(const UpdFolder& folder);

}  // namespace upd
