// Signals that a write raises, made failures of that write, so the command
// reports them and exits with 1 after leaving every path as it found it:
//  - SIGPIPE, writing into a pipe whose reader is gone (EPIPE);
//  - SIGXFSZ, writing past the file-size limit (ulimit -f; EFBIG), as on a
//    full disk.
// Without this the process would die at once, silently, with its
// temporaries left behind. Call once at the start of main. One realisation
// per platform that builds the command line (platform/linux/cli/write_signals.cpp).
#pragma once

void ReportWriteSignalsAsWriteErrors();
