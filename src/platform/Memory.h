#pragma once
// The process's heap.

namespace plat {

// Hands the heap's free pages back to the system. The allocator keeps what it once held, so
// without this the process stays at the size of its busiest screen after the pictures and
// records of that screen are freed.
void releaseFreeMemory();

}  // namespace plat
