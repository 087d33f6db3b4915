#pragma once

namespace kr
{

// Hands the memory freed inside the heap back to the system. The C library keeps freed memory for
// later allocations, in holes between blocks still in use, where the process goes on holding it:
// after a large transient (a theater's tens of thousands of rows read and let go) that memory would
// count beside whatever comes next, such as the next theater's floor plan. Costs about a millisecond
// on a heap of tens of megabytes; nothing where the C library has no such call.
void giveBackFreedMemory();

} // namespace kr
