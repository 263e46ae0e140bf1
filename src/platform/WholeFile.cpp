#include "platform/WholeFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The write call tests replace, null for write(2).
struct WriteSeam {
    WriteCall writeCall = nullptr;
};
WriteSeam writeSeam;

// What the signal handler needs: the temporary file in flight and the
// dispositions it puts back. Written only with the signals blocked.
const int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCleanupCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];
struct TempInFlight {
    char path[PATH_MAX + 64] = {};
    volatile sig_atomic_t pending = 0;
    struct sigaction previous[kCleanupCount] = {};
    bool installed[kCleanupCount] = {};
    struct sigaction previousPipe = {};
    struct sigaction previousFileSize = {};
};
TempInFlight tempInFlight;

extern "C" void removeTempAndResignal(int signalNumber) {
    if (tempInFlight.pending) unlink(tempInFlight.path);
    tempInFlight.pending = 0;
    for (int i = 0; i < kCleanupCount; ++i)
        if (kCleanupSignals[i] == signalNumber)
            sigaction(signalNumber, &tempInFlight.previous[i], nullptr);
    // Delivered once this handler returns, with the disposition put back.
    raise(signalNumber);
}

sigset_t cleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kCleanupSignals) sigaddset(&set, signalNumber);
    return set;
}

// Signals that would end the process mid-write with the temporary file left
// behind remove it first; a closed reader or a size limit is an error.
class WriteGuard {
public:
    WriteGuard() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &tempInFlight.previousPipe);
        sigaction(SIGXFSZ, &ignore, &tempInFlight.previousFileSize);
        struct sigaction cleanup = {};
        cleanup.sa_handler = removeTempAndResignal;
        cleanup.sa_mask = cleanupSignals();
        for (int i = 0; i < kCleanupCount; ++i) {
            sigaction(kCleanupSignals[i], nullptr, &tempInFlight.previous[i]);
            // An ignored signal stays ignored: it ends nothing.
            tempInFlight.installed[i] = tempInFlight.previous[i].sa_handler != SIG_IGN;
            if (tempInFlight.installed[i]) sigaction(kCleanupSignals[i], &cleanup, nullptr);
        }
    }
    ~WriteGuard() {
        sigset_t blocked = cleanupSignals(), old;
        sigprocmask(SIG_BLOCK, &blocked, &old);
        for (int i = 0; i < kCleanupCount; ++i)
            if (tempInFlight.installed[i])
                sigaction(kCleanupSignals[i], &tempInFlight.previous[i], nullptr);
        sigaction(SIGPIPE, &tempInFlight.previousPipe, nullptr);
        sigaction(SIGXFSZ, &tempInFlight.previousFileSize, nullptr);
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
};

// The cleanup signals held back while the temporary file's state changes.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t blocked = cleanupSignals();
        sigprocmask(SIG_BLOCK, &blocked, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

std::string systemReason(int error) { return std::strerror(error); }

long callWrite(int fd, const void* bytes, std::size_t size) {
    if (writeSeam.writeCall) return writeSeam.writeCall(fd, bytes, size);
    return static_cast<long>(write(fd, bytes, size));
}

// 0 when every byte went out, else the error.
int writeAll(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        long done = callWrite(fd, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return EIO;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

// /dev/stdout and its kin: the file behind an open descriptor, which a
// rename would take from under that descriptor.
bool namesOpenDescriptor(const char* path) {
    const char* const prefixes[] = {"/dev/stdout", "/dev/stderr", "/dev/fd/", "/proc/self/fd/"};
    for (const char* prefix : prefixes)
        if (std::strncmp(path, prefix, std::strlen(prefix)) == 0) return true;
    if (std::strncmp(path, "/proc/", 6) != 0) return false;
    const char* at = path + 6;
    while (*at >= '0' && *at <= '9') ++at;
    return at > path + 6 && std::strncmp(at, "/fd/", 4) == 0;
}

// The folder and the name of path, as the temporary file needs them.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Opens a new temporary file beside target (O_CREAT | O_EXCL, so nothing
// that exists is ever opened) and records it for the signal handler;
// -1 with errno when none can be made.
int openTemp(const std::string& target) {
    std::string folder, name;
    splitPath(target, folder, name);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char temp[sizeof tempInFlight.path];
        int length = std::snprintf(temp, sizeof temp, "%s/.%s.%ld-%u.part", folder.c_str(),
                                   name.c_str(), static_cast<long>(getpid()), serial++);
        if (length < 0 || length >= static_cast<int>(sizeof temp)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        SignalsHeld held;
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::memcpy(tempInFlight.path, temp, sizeof temp);
            tempInFlight.pending = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void dropTemp() {
    SignalsHeld held;
    if (tempInFlight.pending) unlink(tempInFlight.path);
    tempInFlight.pending = 0;
}

// Where a regular file is really replaced: a link is followed to its file.
std::string replacedPath(const char* path) {
    struct stat link;
    if (lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* real = realpath(path, nullptr);
    std::string resolved = real ? real : path;
    std::free(real);
    return resolved;
}

std::string replaceRegular(const char* path, const void* bytes, std::size_t size,
                           const struct stat* existing) {
    std::string target = replacedPath(path);
    int fd = openTemp(target);
    if (fd < 0) return systemReason(errno);
    // The picture keeps the permissions of the one it replaces.
    if (existing) fchmod(fd, existing->st_mode & 07777);
    int error = writeAll(fd, bytes, size);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        SignalsHeld held;
        if (rename(tempInFlight.path, target.c_str()) == 0) tempInFlight.pending = 0;
        else error = errno;
    }
    if (error != 0) {
        dropTemp();
        return systemReason(error);
    }
    std::string folder, name;
    splitPath(target, folder, name);
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return std::string();
}

std::string writeDirectly(const char* path, const void* bytes, std::size_t size,
                          const struct stat& existing) {
    // Appending, so that -csv /dev/stdout follows what the program printed.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (S_ISREG(existing.st_mode) ? O_APPEND : 0);
    int fd = open(path, flags);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(existing.st_mode)) return "a FIFO with no reader";
        return systemReason(errno);
    }
    // A reader is there: let the writes wait for it to read.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = writeAll(fd, bytes, size);
    if (close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : systemReason(error);
}

// A kind the program never writes to, or null.
const char* refusedKind(unsigned mode) {
    if (S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode)) return nullptr;
    return specialFileKind(mode);
}

}  // namespace

const char* specialFileKind(unsigned mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string writeProblem(const char* path) {
    if (!path || !*path) return "no file name";
    struct stat existing;
    if (stat(path, &existing) == 0) {
        if (const char* kind = refusedKind(existing.st_mode)) return kind;
        if (S_ISFIFO(existing.st_mode)) return std::string();
        if (S_ISCHR(existing.st_mode) || namesOpenDescriptor(path))
            return access(path, W_OK) == 0 ? std::string() : systemReason(errno);
    } else {
        struct stat link;
        if (errno == ENOENT && lstat(path, &link) == 0) return "a link to nothing";
        if (errno != ENOENT) return systemReason(errno);
    }
    // The folder must take the temporary file the picture is written to.
    WriteGuard guard;
    int fd = openTemp(replacedPath(path));
    if (fd < 0) return systemReason(errno);
    close(fd);
    dropTemp();
    return std::string();
}

std::string writeWholeFile(const char* path, const void* bytes, std::size_t size) {
    if (!path || !*path) return "no file name";
    WriteGuard guard;
    struct stat existing;
    if (stat(path, &existing) != 0) {
        struct stat link;
        if (errno == ENOENT && lstat(path, &link) == 0) return "a link to nothing";
        if (errno != ENOENT) return systemReason(errno);
        return replaceRegular(path, bytes, size, nullptr);
    }
    if (const char* kind = refusedKind(existing.st_mode)) return kind;
    if (!S_ISREG(existing.st_mode) || namesOpenDescriptor(path))
        return writeDirectly(path, bytes, size, existing);
    return replaceRegular(path, bytes, size, &existing);
}

bool sameFile(const char* first, const char* second) {
    if (std::strcmp(first, second) == 0) return true;
    struct stat a, b;
    if (stat(first, &a) == 0 && stat(second, &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Not both there yet: the same name in the same folder.
    std::string folders[2], names[2];
    splitPath(replacedPath(first), folders[0], names[0]);
    splitPath(replacedPath(second), folders[1], names[1]);
    if (names[0] != names[1]) return false;
    if (stat(folders[0].c_str(), &a) != 0 || stat(folders[1].c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool occupyClosedStream(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
    return true;
}

void setWriteCall(WriteCall call) { writeSeam.writeCall = call; }
