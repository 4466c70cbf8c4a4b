#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The writes of the data files (the block store, backup archives and their restore) and
// the growing of the store file go through these calls. Tests use the fault switch to make them fail the way a full
// file system does: the n-th write from the switch on writes only part of its bytes, and
// every write after it fails with ENOSPC, until the fault is cleared.

// write(2) and pwrite(2), with the fault switch applied. With the environment variable
// FLIMO_WRITE_DELAY_MS set, each write first waits that many milliseconds, so that a test
// can kill the process between the writes of one change (scripts/kill-writes).
ssize_t WriteSome(int fd, const void* data, size_t length);
ssize_t PwriteSome(int fd, const void* data, size_t length, int64_t offset);
// fallocate(2) of mode 0 (the file grows to offset + length), counted as one write: under
// the fault the failing call allocates at most partialBytes bytes and fails with ENOSPC.
int AllocateSome(int fd, int64_t offset, int64_t length);

// From now on, write number n (counted from 1) writes at most partialBytes bytes (none
// when 0, which fails it with ENOSPC) and every later write fails with ENOSPC.
void FailWritesFrom(int64_t n, size_t partialBytes);
// Ends the fault; writes succeed again.
void ClearWriteFault();
// Writes counted since the last FailWritesFrom or ClearWriteFault.
int64_t WritesCounted();
