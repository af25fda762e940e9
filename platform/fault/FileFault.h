// Fault injection for the host's file layers, for tests: makes the n-th file operation of a
// process fail with a chosen errno, the way storage engines test their I/O paths. Every call
// in FileCalls.h counts as one operation.
//
// In a test process: FileFault::arm(n, ENOSPC), run the action, then fired() tells whether an
// operation failed. From outside: run any process (vantrel-sim, the app, SpringBoard) with
//   VANTREL_FILE_FAULT=N:ERRNO            N >= 1; ERRNO is ENOSPC, EIO, EACCES or a number;
//                                          KILL: the process is killed (SIGKILL) instead
//   VANTREL_FILE_FAULT_REPORT=FILE        optional: a line "N OPERATION ERRNO" is appended
//                                          to FILE when the fault fires
// and the N-th operation from the start of that process fails. Raising N until the report
// stays empty runs an action with every one of its operations failed in turn.
#pragma once

class FileFault {
public:
  // The n-th operation from now on (1: the next one) fails with errorNumber; 0 disarms.
  static void arm(long n, int errorNumber);
  static void disarm() { arm(0, 0); }
  // The n-th operation and every later one fail, so the files are left as a process killed
  // just before the n-th would leave them.
  static void armFromThenOn(long n, int errorNumber);
  // Operations counted since the last arm (none are counted while disarmed).
  static long count();
  // The name of the (first) operation that was made to fail since the last arm, or nullptr.
  static const char* fired();

  // For tests that run an action thousands of times: flushes to disk are still counted, and
  // may be made to fail, but do not wait for the disk.
  static void skipFlushes(bool skip);
  static bool flushesSkipped();

  // Counts one operation; true, with errno set, when it is the one to fail.
  static bool fails(const char* operation);
  // The errno that a name in VANTREL_FILE_FAULT stands for ("ENOSPC", "EIO", "EACCES" or
  // digits); 0 when it is none of these.
  static int errorNumberOf(const char* name);
};
