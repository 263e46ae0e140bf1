// Files written whole or not at all, and paths that are no regular file.
// A regular file is written to a temporary name beside it, flushed to disk
// and renamed over it only when complete; whatever stood there is untouched
// until then, and nothing but the temporary file is ever removed. A device,
// a FIFO or an open descriptor (/dev/stdout) is written directly; a folder,
// a socket or a block device is refused.
#pragma once

#include <cstddef>
#include <string>

// "a FIFO", "a folder", "a device", "a block device", "a socket" for what
// stat's mode names when it is not a regular file; null for a regular file.
const char* specialFileKind(unsigned mode);

// Why nothing can be written at path, or empty when something can; leaves
// nothing behind. A FIFO is not opened here (a reader would see the end of
// its data): whether it has a reader is known when it is written.
std::string writeProblem(const char* path);

// Writes size bytes to path as described above; empty when all of them
// were written, else why not ("a FIFO with no reader", the system's reason).
// SIGTERM, SIGINT or SIGHUP during the write remove the temporary file and
// then take their usual course; a full disk or a file-size limit is a
// failure, never a signal that ends the process.
std::string writeWholeFile(const char* path, const void* bytes, std::size_t size);

// Whether two paths name one file, existing or not: the same text, the
// same file behind them, or the same name in the same folder.
bool sameFile(const char* first, const char* second);

// Opens /dev/null on a standard descriptor (0 to 2) the process was started
// without, so that no file the program opens later takes its number and
// receives its lines; true when it was closed.
bool occupyClosedStream(int fd);

// Seam for tests: the write call used for files, null restores write(2).
using WriteCall = long (*)(int fd, const void* bytes, std::size_t size);
void setWriteCall(WriteCall call);
