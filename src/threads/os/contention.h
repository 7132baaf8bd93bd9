// What a waiting thread needs to know about the processors it shares: how
// many the process may run on, and whether the calling thread has lately
// lost its processor to another thread that wanted it.
//
// Spinning while waiting pays only on processors nobody else wants: a thread
// that spins for work or for another thread's result keeps that processor
// from every other thread, among them the one that holds the work (descheduled
// on a machine with more threads than processors, or one shared with other
// programs). Such a thread is preempted from time to time, and the system
// counts that for it: once it has been more than once in its last few checks,
// the thread's waits sleep at once and leave the processor to others, until a
// run of checks finds no preemption.
#pragma once

#include <cstdint>

namespace kelzi::os {

// Processors the calling thread may run on (its affinity; every processor
// where that cannot be read); at least 1.
uint32_t availableProcessors();

// Looks whether the calling thread was preempted since its last look (true
// when it was), and updates its verdict. Costs one system call: call it once
// per run of jobs.
bool lookForContention();

// The calling thread's verdict: false while its processor is contended.
bool spinningPays();

// Processor time the calling thread has used, in nanoseconds: beside the
// wall clock over a stretch of work, what is missing is the time the thread
// was kept from a processor while it held work.
int64_t threadProcessorNanoseconds();

// Tests: force the verdict of every thread (1 pays, 0 contended), or -1 to
// go back to what the looks find.
void setSpinningPaysForTests(int verdict);

}  // namespace kelzi::os
