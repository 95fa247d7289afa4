/*
 * Creates the generator on first use; callers share its one sequence.
 */
#include "platform/Random.h"

namespace plat {
Random& random() {
    static Random r;
    return r;
}
}  // namespace plat
