// TitledProcess: a shelfwise-titled started for one test on a free loopback port, with a fresh
// database in a temporary folder; stopped with SIGTERM (and its clean exit checked) at the end.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace titledtest {

inline std::string freshFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the folder;
    // if that fails, the caller gets an empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / "titled-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Runs shelfwise-titled with `args` to its end; its exit status and standard output.
struct ToolRun {
    int status = -1;
    std::string out;
};
// Reads all of the child's output before waitpid, so a child that writes more than the pipe holds
// is never left blocked. The status is the exit code, 127 when exec failed, and -1 after a signal
// or when the pipe could not be made.
inline ToolRun runTool(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(SHELFWISE_TITLED)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SHELFWISE_TITLED, argv.data());
        _exit(127);
    }
    // The parent's copy of the write end must be closed here, or read would never see end of file
    // once the child exits.
    close(fds[1]);
    ToolRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class TitledProcess {
public:
    // m_folder is declared before m_db, so it is set first and the database path can be built from
    // it.
    TitledProcess() : m_folder(freshFolder()), m_db(m_folder + "/titles.db") { start(); }
    ~TitledProcess()
    {
        // m_pid stays -1 if start never forked or fork failed; otherwise the service gets SIGTERM
        // and must exit with code 0.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the service did not stop cleanly";
        }
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TitledProcess(const TitledProcess&) = delete;
    TitledProcess& operator=(const TitledProcess&) = delete;

    int port() const { return m_port; }
    const std::string& db() const { return m_db; }
    const std::string& folder() const { return m_folder; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", m_port);
        c.set_read_timeout(10, 0);
        return c;
    }

private:
    // Listening on port 0 lets the system pick a free loopback port, and the child's first output
    // line says which one. A failed ASSERT here only returns from start, with m_port left at 0 and
    // the test already marked failed.
    void start()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(SHELFWISE_TITLED, SHELFWISE_TITLED, "--db", m_db.c_str(), "--listen", "127.0.0.1:0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // "listening on http://127.0.0.1:PORT/"
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        // Each wait allows 20 seconds; the loop ends at the first newline, at a timeout, or at end
        // of file.
        while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buffer[256];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        const std::size_t colon = line.rfind(':');
        ASSERT_NE(colon, std::string::npos) << "no listening line: " << line;
        m_port = std::atoi(line.c_str() + colon + 1);
        ASSERT_GT(m_port, 0);
        ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    }

    std::string m_folder;
    std::string m_db;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace titledtest
