#pragma once
// Row-by-row work on big lists spread over the processor's cores: the
// ledger's computation and its saves touch every row, and rows do not
// depend on each other.
#include <QtGlobal>
#include <functional>

namespace Parallel {

// Calls work(from, to) for pieces that together cover [0, count) once,
// each piece at least `grain` items long (but the last), on the program's
// worker threads and the calling one; returns when every piece is done.
// Pieces run in no set order: work must only touch what its own rows own.
// An exception thrown by a piece, on any thread, reaches the caller once
// every piece is done (the first one thrown, when several pieces throw).
// With one core, or fewer than two pieces' worth of items, everything runs
// on the calling thread, in order. Worker threads the system will not start
// are no failure: the work runs on those there are, the calling thread
// included, and a later call tries again to start the missing ones.
void forRanges(qsizetype count, qsizetype grain, const std::function<void(qsizetype from, qsizetype to)>& work);

// The most pieces forRanges runs at once.
int threads();

} // namespace Parallel
