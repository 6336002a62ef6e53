#pragma once
// An FTP server on 127.0.0.1 over a folder, for one test: ftpserver.py
// (python3-pyftpdlib) on a free port, stopped when the object goes. The
// options are the script's (see ftpserver.py); without any it is a
// read-only anonymous server. Beside it, the last-write times that the
// tests give served and local files.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class LocalFtpServer
{
public:
  explicit LocalFtpServer(const std::string& root, const std::vector<std::string>& options = {})
  {
    int out[2];
    if (::pipe(out) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = std::string(TULMOR_SOURCE_DIR) + "/framework/services/tests/ftpserver.py";
    // Debian's interpreter, the one python3-pyftpdlib is installed for.
    const char* python = "/usr/bin/python3";
    std::vector<std::string> arguments{python, script, root};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&m_Pid, python, &actions, nullptr, argv.data(), environ) != 0)
      m_Pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[32] = "";
    if (lines && std::fgets(line, sizeof line, lines))
      m_Port = std::atoi(line);
    if (lines)
      std::fclose(lines);
  }
  ~LocalFtpServer() { Stop(); }
  LocalFtpServer(const LocalFtpServer&) = delete;
  LocalFtpServer& operator=(const LocalFtpServer&) = delete;

  // Ends the server at once, as a server that goes away would.
  void Stop()
  {
    if (m_Pid > 0)
    {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, nullptr, 0);
      m_Pid = 0;
    }
  }

  int Port() const { return m_Port; }
  std::string Url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(m_Port) + "/" + path; }

private:
  pid_t m_Pid = 0;
  int m_Port = 0;
};

// Sets the last-write time of a file or link (not of the link's target), in
// seconds since 1970 UTC; false when it cannot.
inline bool SetFileTime(const std::string& path, std::int64_t seconds)
{
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The last-write time of a file or link in whole seconds; -1 when missing.
inline std::int64_t FileTime(const std::string& path)
{
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mtim.tv_sec : -1;
}
