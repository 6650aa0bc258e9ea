// The whole-or-nothing file writes every program's output goes through.
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>

// Every fsync of this test program passes through here on its way to the
// system, so a test can see which files and folders were synced.
namespace {
std::vector<std::pair<dev_t, ino_t>> syncedObjects;
}  // namespace

extern "C" int fsync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        syncedObjects.emplace_back(st.st_dev, st.st_ino);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace files {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/atomic_file_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static std::string contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // Names in the folder, so a left-behind temporary shows up.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(AtomicFileTest, CommitReplacesTheOldFileWithAllThatWasWritten)
{
    put(path("R.ZRV"), "old report\n");
    AtomicFile file(path("R.ZRV"));
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_TRUE(file.write("night 1\n"));
    EXPECT_TRUE(file.write("night 2\n"));
    EXPECT_EQ(contents(path("R.ZRV")), "old report\n");  // nothing shows before the commit
    EXPECT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(contents(path("R.ZRV")), "night 1\nnight 2\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"R.ZRV"});
}

TEST_F(AtomicFileTest, AnAbandonedWriteLeavesTheOldFileAndNoTemporary)
{
    put(path("R.ZRV"), "old report\n");
    {
        AtomicFile file(path("R.ZRV"));
        ASSERT_TRUE(file.write("half a nig"));
    }
    EXPECT_EQ(contents(path("R.ZRV")), "old report\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"R.ZRV"});
}

TEST_F(AtomicFileTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    put(path("victim"), "precious\n");
    fs::create_symlink(path("victim"), path("R.ZRV"));
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path("R.ZRV"), "report\n", error)) << error;
    EXPECT_EQ(contents(path("victim")), "precious\n");
    EXPECT_FALSE(fs::is_symlink(path("R.ZRV")));
    EXPECT_EQ(contents(path("R.ZRV")), "report\n");
}

TEST_F(AtomicFileTest, TheNewFileGetsTheUsualModeUnderTheUmask)
{
    const mode_t old = ::umask(027);
    std::string error;
    const bool written = writeFileAtomically(path("KELVARIS.PCK"), "x\n", error);
    ::umask(old);
    ASSERT_TRUE(written) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path("KELVARIS.PCK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenGivesAnErrorNamingTheFile)
{
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path("missing/R.ZRV"), "x", error));
    EXPECT_NE(error.find("missing/R.ZRV: "), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, AFailedRenameKeepsTheOldEntryAndRemovesTheTemporary)
{
    fs::create_directory(path("R.ZRV"));  // a folder cannot be replaced by a file
    put(path("R.ZRV/inside"), "kept\n");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path("R.ZRV"), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents(path("R.ZRV/inside")), "kept\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"R.ZRV"});
}

TEST_F(AtomicFileTest, TheFolderIsSyncedAfterTheRename)
{
    // Without it a crash can lose the rename, and the old file comes back.
    struct stat folder {};
    ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
    const std::pair<dev_t, ino_t> folderId{folder.st_dev, folder.st_ino};
    for (const char* name : {"R.ZRV", "KELVARIS.PCK"}) {
        syncedObjects.clear();
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path(name), "x\n", error)) << error;
        struct stat written {};
        ASSERT_EQ(::stat(path(name).c_str(), &written), 0);
        ASSERT_EQ(syncedObjects.size(), 2u) << name;
        EXPECT_EQ(syncedObjects[0], (std::pair<dev_t, ino_t>{written.st_dev, written.st_ino})) << "the file first";
        EXPECT_EQ(syncedObjects[1], folderId) << "then its folder";
    }
    // a name without a folder is synced in the current one
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    syncedObjects.clear();
    std::string error;
    const bool written = writeFileAtomically("bare.txt", "x\n", error);
    fs::current_path(before);
    ASSERT_TRUE(written) << error;
    ASSERT_EQ(syncedObjects.size(), 2u);
    EXPECT_EQ(syncedObjects[1], folderId);
}

// What a child process left: how it ended and the folder's names.
struct ChildEnd {
    bool signalled = false;
    int signal = 0;
    int status = -1;
};

ChildEnd runChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ChildEnd end;
    end.signalled = WIFSIGNALED(wstatus);
    end.signal = end.signalled ? WTERMSIG(wstatus) : 0;
    end.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return end;
}

TEST_F(AtomicFileTest, AnEndingSignalTakesTheNewFilesNotYetCommitted)
{
    // The signal still ends the program as it would have; the old file and
    // a file already committed stay.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        put(path("R.ZRV"), "old report\n");
        const ChildEnd end = runChild([&] {
            ::signal(SIGQUIT, SIG_DFL);  // no core file wanted, but the default action's status
            removeNewFilesOnEndingSignals();
            AtomicFile done(path("done.txt"));
            done.write("kept\n");
            done.commit();
            AtomicFile first(path("R.ZRV"));
            AtomicFile second(path("other.txt"));
            first.write("half a night");
            second.write("x");
            ::raise(sig);
        });
        EXPECT_TRUE(end.signalled);
        EXPECT_EQ(end.signal, sig);
        EXPECT_EQ(entries(), (std::vector<std::string>{"R.ZRV", "done.txt"}));
        EXPECT_EQ(contents(path("R.ZRV")), "old report\n");
        fs::remove(path("done.txt"));
    }
    // a signal ignored at the start (nohup) stays ignored, and the files stay
    // to be committed
    const ChildEnd end = runChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        removeNewFilesOnEndingSignals();
        AtomicFile file(path("R.ZRV"));
        file.write("new report\n");
        ::raise(SIGHUP);
        ::_exit(file.commit() ? 3 : 4);
    });
    EXPECT_FALSE(end.signalled);
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(contents(path("R.ZRV")), "new report\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"R.ZRV"});
}

TEST_F(AtomicFileTest, ALargeEarlierFileIsFreedByAHelperAfterTheRename)
{
    // The run is a child that takes in its orphans (a subreaper), so the
    // helper that frees the earlier file ends as its child and its status
    // can be read: 0 when it closed the one descriptor it was given.
    const auto replace = [&](off_t earlierBytes) {
        return runChild([&] {
            if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
                ::_exit(10);
            const int old = ::open(path("R.ZRV").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (old < 0 || ::posix_fallocate(old, 0, earlierBytes) != 0)
                ::_exit(11);  // blocks that are really there, without writing them
            ::close(old);
            AtomicFile file(path("R.ZRV"));
            if (!file.write("new report\n") || !file.commit())
                ::_exit(12);
            int status = 0;
            const pid_t helper = ::waitpid(-1, &status, 0);
            if (helper < 0)
                ::_exit(errno == ECHILD ? 20 : 13);  // 20: no helper was started
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 14);
        });
    };
    const ChildEnd large = replace(80 << 20);
    if (large.status == 10 || large.status == 11)
        GTEST_SKIP() << "no subreaper or no fallocate here";
    EXPECT_EQ(large.status, 0) << "the helper ends having closed the earlier file";
    EXPECT_EQ(contents(path("R.ZRV")), "new report\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"R.ZRV"});
    // a small earlier file is freed by the rename itself: no process for it
    EXPECT_EQ(replace(4096).status, 20);
    EXPECT_EQ(contents(path("R.ZRV")), "new report\n");
}

}  // namespace
}  // namespace files
