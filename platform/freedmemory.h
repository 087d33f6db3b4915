#pragma once

namespace kr
{

// Hands the memory freed inside the heap back to the system. The C library keeps freed memory for
// later allocations, in holes between blocks still in use, where the process goes on holding it:
// after a large transient (a theater's tens of thousands of rows read and let go) that memory would
// count beside whatever comes next, such as the next theater's floor plan. Costs about a millisecond
// on a heap of tens of megabytes; nothing where the C library has no such call.
void giveBackFreedMemory();

// Every thread of the process allocates from the one heap of the main thread. The C library gives a
// thread that allocates while another does a heap of its own, and what is freed at the top of such a
// heap stays with the process even through giveBackFreedMemory (which gives back the main heap's
// top alone): each short-lived thread of the console (a floor plan's decoding, SQLite's reading of
// a large theater beside its caller) left two megabytes behind that way. The console's threads
// allocate little beside the main thread, so they share its heap at no cost in speed. Called first
// thing in main(), before any thread starts: a thread started before keeps the heap it took.
void useOneHeap();

} // namespace kr
