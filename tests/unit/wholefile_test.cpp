// Files written whole or not at all: what stood at the path survives every
// failure, signals during the write leave no temporary file, and special
// files are written directly or refused, never replaced and never waited on.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/WholeFile.h"

namespace {

// Exercises whole-file writing on real files, in a folder that SetUp makes afresh for each fixture
// test. Tests build names with path(), prepare and read files with put() and contents(), and
// compare names() with the exact list expected, so a leftover temporary file fails them.
// setWriteCall swaps in a function that does the writing, which lets a test break or interrupt a
// write part-way. That choice outlives a test body, so TearDown clears it before it empties the
// folder.
class WholeFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tarnwick-wholefile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        setWriteCall(nullptr);
        for (const std::string& name : names()) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    std::string path(const char* name) const { return folder + "/" + name; }
    // Every entry of the folder, sorted: a temporary file left shows here.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") found.push_back(name);
            }
            closedir(dir);
        }
        // readdir promises no order; sorting lets tests compare with a literal list.
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::string contents(const std::string& file) {
        // A file that cannot be opened reads as an empty string, so contents() alone does not tell
        // a missing file from an empty one.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void put(const std::string& file, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the test goes on.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string folder;
};

// Some bytes, then the disk is full.
long halfThenFull(int fd, const void* bytes, std::size_t size) {
    // When the writer goes on with the rest, 100000 bytes shrink to 50000, then 25000, until four
    // or fewer remain and the call fails. The failure thus comes after real bytes are on disk.
    if (size > 4) return static_cast<long>(write(fd, bytes, size / 2));
    errno = ENOSPC;
    return -1;
}

// Some bytes, then the process is asked to end.
int signalDuringWrite = SIGTERM;
long halfThenSignal(int fd, const void* bytes, std::size_t size) {
    // Rounding up keeps the write moving: a last single byte gives (1 + 1) / 2 = 1, where size / 2
    // would write nothing.
    long done = static_cast<long>(write(fd, bytes, (size + 1) / 2));
    // Raised after the write, so the temporary file already holds bytes when the signal arrives.
    // Where the signal is ignored, raise returns and the short count goes back to the writer.
    raise(signalDuringWrite);
    return done;
}

TEST_F(WholeFile, WritesNewAndReplacesOldFilesWhole) {
    std::string file = path("a.png");
    EXPECT_EQ(writeWholeFile(file.c_str(), "first", 5), "");
    EXPECT_EQ(contents(file), "first");
    // A mode set explicitly, so that the check below tells kept permissions from those a new file
    // would get.
    chmod(file.c_str(), 0640);
    EXPECT_EQ(writeWholeFile(file.c_str(), "second!", 7), "");
    EXPECT_EQ(contents(file), "second!");
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "the replaced file's permissions";
    EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
}

// A link is followed: the file it names is replaced, the link stays.
TEST_F(WholeFile, ALinkKeepsPointingAtTheNewFile) {
    put(path("real.png"), "old");
    // The relative target counts from the link's folder, not from the working directory, so the
    // writer has to resolve it that way.
    ASSERT_EQ(symlink("real.png", path("link.png").c_str()), 0);
    EXPECT_EQ(writeWholeFile(path("link.png").c_str(), "new", 3), "");
    struct stat status;
    // lstat looks at the link itself; stat would follow it and report a regular file.
    ASSERT_EQ(lstat(path("link.png").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(contents(path("real.png")), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"link.png", "real.png"}));
}

TEST_F(WholeFile, AWriteThatFailsPartWayLeavesTheOldFile) {
    std::string file = path("a.png");
    put(file, "the user's picture");
    setWriteCall(halfThenFull);
    std::string big(100000, 'x');
    // The text is the system's wording for the ENOSPC left in errno, so the cleanup after the
    // failure must not change the reason reported.
    EXPECT_EQ(writeWholeFile(file.c_str(), big.data(), big.size()), "No space left on device");
    EXPECT_EQ(contents(file), "the user's picture");
    EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
    // Nothing stood there: nothing stays.
    EXPECT_NE(writeWholeFile(path("b.png").c_str(), big.data(), big.size()), "");
    EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
}

// In a child process, which the signal ends as it would end the program.
TEST_F(WholeFile, ASignalDuringTheWriteRemovesTheTemporaryFile) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        std::string file = path("a.png");
        put(file, "the user's picture");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child inherits ignored signals, for example SIGHUP under nohup. The default action
            // is put back so that the signal can end it.
            signal(signalNumber, SIG_DFL);
            signalDuringWrite = signalNumber;
            // Set after the fork, so the parent keeps its own write call.
            setWriteCall(halfThenSignal);
            std::string big(100000, 'x');
            writeWholeFile(file.c_str(), big.data(), big.size());
            // Reached if the signal failed to end the child. _exit skips the test framework's and
            // stdio's exit work, which belongs to the parent, and the WIFSIGNALED check then
            // fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // True when the signal itself ended the child. Cleaning up and then calling exit would not
        // pass.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(contents(file), "the user's picture");
        EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
    }
}

// An ignored signal stays ignored, and the write completes.
TEST_F(WholeFile, AnIgnoredSignalEndsNothing) {
    signal(SIGTERM, SIG_IGN);
    signalDuringWrite = SIGTERM;
    setWriteCall(halfThenSignal);
    std::string file = path("a.png");
    std::string big(1000, 'y');
    EXPECT_EQ(writeWholeFile(file.c_str(), big.data(), big.size()), "");
    // Signal actions belong to the whole process, so later tests would inherit the ignored one.
    // The check above is an EXPECT, so its failure still reaches this line.
    signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(contents(file), big);
}

TEST_F(WholeFile, SpecialFilesAreWrittenDirectlyOrRefused) {
    // Opening a FIFO for writing normally waits for a reader, so a writer that waits would hang
    // here instead of failing.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    struct Case {
        std::string target;
        const char* result;
    };
    const Case cases[] = {
        {path("fifo"), "a FIFO with no reader"},
        {path("folder"), "a folder"},
        {"/dev/null", ""},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        struct stat before, after;
        ASSERT_EQ(stat(c.target.c_str(), &before), 0);
        EXPECT_EQ(writeWholeFile(c.target.c_str(), "bytes", 5), c.result);
        ASSERT_EQ(stat(c.target.c_str(), &after), 0) << "the path is gone";
        // A file renamed over the path would have another inode number, so equal numbers show that
        // the target was not replaced.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(WholeFile, AFifoWithAReaderGetsTheBytes) {
    std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer, and the writer is this same thread
    // further down.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(writeWholeFile(fifo.c_str(), "frame,ms\n", 9), "");
    char got[16] = {};
    // The nine bytes wait in the pipe until read. The buffer starts as zeros, so the text stays
    // terminated for the string comparison.
    EXPECT_EQ(read(reader, got, sizeof got), 9);
    EXPECT_STREQ(got, "frame,ms\n");
    close(reader);
}

// -csv /dev/stdout with standard output sent to a file: the lines printed
// before stay, the file is the same file.
TEST_F(WholeFile, AnOpenDescriptorIsAppendedTo) {
    std::string file = path("out.txt");
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "bench\n", 6), 6);
    struct stat before, after;
    ASSERT_EQ(fstat(fd, &before), 0);
    // On Linux, opening this name gives a new file position at zero, so a plain write through it
    // would cover "bench" instead of following it.
    std::string name = "/dev/fd/" + std::to_string(fd);
    EXPECT_EQ(writeWholeFile(name.c_str(), "frame,ms\n", 9), "");
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(contents(file), "bench\nframe,ms\n");
    close(fd);
}

// The check at start-up looks, and leaves no file and no FIFO end behind.
TEST_F(WholeFile, WriteProblemsNameTheReason) {
    std::string file = path("a.png");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    struct Case {
        std::string target;
        const char* problem;
    };
    // The FIFO has no reader and still counts as no problem here, while writeWholeFile refuses it
    // in that state: a reader may yet come before the write.
    const Case cases[] = {
        {file, ""},           {folder, "a folder"},
        {"", "no file name"}, {path("none/a.png"), "No such file or directory"},
        {path("fifo"), ""},   {path("dangling"), "a link to nothing"},
        {"/dev/null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(writeProblem(c.target.c_str()), c.problem);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "fifo"}));
    // With a file in place, the check must not truncate it either.
    put(file, "kept");
    EXPECT_EQ(writeProblem(file.c_str()), "");
    EXPECT_EQ(contents(file), "kept");
}

TEST_F(WholeFile, SameFileWhateverTheSpelling) {
    ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
    put(path("there.out"), "x");
    ASSERT_EQ(symlink("there.out", path("link.out").c_str()), 0);
    // Neither a.out exists, so the answer cannot come from comparing inodes; the folder part has
    // to be resolved. sub must exist for sub/.. to lead anywhere.
    EXPECT_TRUE(sameFile(path("a.out").c_str(), path("sub/../a.out").c_str()));
    EXPECT_TRUE(sameFile(path("there.out").c_str(), path("link.out").c_str()));
    EXPECT_TRUE(sameFile("/dev/stdout", "/dev/stdout"));
    EXPECT_FALSE(sameFile(path("a.out").c_str(), path("sub/a.out").c_str()));
    EXPECT_FALSE(sameFile(path("a.png").c_str(), path("a.csv").c_str()));
    unlink(path("link.out").c_str());
    unlink(path("there.out").c_str());
    // unlink does not remove folders, so sub goes here, before TearDown calls rmdir on the parent.
    rmdir(path("sub").c_str());
}

// The permission bits vary from case to case and do not affect the answer. A regular file gives
// null, so a caller has to test the result before printing it.
TEST(SpecialFileKinds, NameWhatStatSays) {
    EXPECT_EQ(specialFileKind(S_IFREG | 0644), nullptr);
    EXPECT_STREQ(specialFileKind(S_IFIFO | 0644), "a FIFO");
    EXPECT_STREQ(specialFileKind(S_IFDIR | 0755), "a folder");
    EXPECT_STREQ(specialFileKind(S_IFCHR | 0666), "a device");
    EXPECT_STREQ(specialFileKind(S_IFSOCK | 0777), "a socket");
}

}  // namespace
