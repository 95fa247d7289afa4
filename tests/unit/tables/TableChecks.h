#pragma once
// Checks every cross-reference and stated invariant of the static tables as currently loaded;
// each problem found is one line naming its table.
#include <string>
#include <vector>

namespace tabletest {
std::vector<std::string> checkAllTables();
}
