/*
 * Starts a program held in the device tree, either in place of this process or as a child whose
 * streams are piped. Both ways first go through openProgram, which checks the platform libraries
 * and yields a descriptor, and through arguments, which puts the device root ahead of the caller's
 * options. The child way then passes input and output through pipes in one poll loop, and reaps
 * the child only after its output pipes are closed. A separate status pipe tells a failed exec
 * from a program that ran and exited with 127.
 */
#include "DeviceProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

extern char** environ;

namespace {

// The result points into the strings of `args`, so `args` must outlive it and stay unchanged until
// the exec. The null at the end is what tells exec where the list stops.
std::vector<char*> argv(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (std::string& arg : args) {
    out.push_back(arg.data());
  }
  out.push_back(nullptr);
  return out;
}

// Setting -1 makes a second call harmless, and it is also how the loop in run sees that a pipe is
// finished.
void closeFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

} // namespace

// For "events:3: bad word\nmore" the first line is kept, the first ": " is found at index 8, and
// erasing 10 characters leaves "bad word". The colon after "events" does not match, because a
// digit follows it and not a space.
std::string DeviceProcess::reasonOf(const std::string& errors) {
  std::string line = errors.substr(0, errors.find('\n'));
  if (line.starts_with("events:")) {
    if (std::size_t colon = line.find(": "); colon != std::string::npos) {
      line.erase(0, colon + 2);
    }
  }
  return line;
}

DeviceProcess::DeviceProcess(const DeviceTree& device, const char* devicePath, const char* label)
    : _device(device), _devicePath(devicePath), _label(label) {}

// Returns an open descriptor that the caller must close, or -1 with the error set.
int DeviceProcess::openProgram(std::string* error) const {
  // The programs find the platform's libraries from their own place ($ORIGIN), which the
  // dynamic loader follows links from: a link there would load a library from outside the
  // device, so each must be a file of the device, reached without a link.
  for (const char* library : kPlatformLibraries) {
    // Opened only to see whether it can be reached; a library that is absent (ENOENT) does not
    // stop the run.
    int fd = _device.openFile(library);
    if (fd >= 0) {
      ::close(fd);
    } else if (errno != ENOENT) {
      *error = errno == ELOOP || errno == ENOTDIR || errno == EINVAL
                   ? fmt::format("{} is a symbolic link or not a file: the {} would load it from "
                                 "outside the device; run vantrel-sim install",
                                 _device.hostPathOf(library), _label)
                   : fmt::format("cannot run {}: {}: {}", _label, _device.hostPathOf(library),
                                 std::strerror(errno));
      return -1;
    }
  }
  int fd = _device.openFile(_devicePath);
  if (fd < 0) {
    *error = errno == ENOENT ? fmt::format("no {} installed in {}: run vantrel-sim install", _label,
                                           _device.hostPath().string())
                             : fmt::format("cannot run {}: {}", _device.hostPathOf(_devicePath),
                                           std::strerror(errno));
  }
  return fd;
}

std::vector<std::string> DeviceProcess::arguments(const std::vector<std::string>& options) const {
  std::vector<std::string> args{_device.hostPathOf(_devicePath), "--device-root",
                                _device.hostPath().string()};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

bool DeviceProcess::exec(const std::vector<std::string>& options, std::string* error) const {
  int fd = openProgram(error);
  if (fd < 0) {
    return false;
  }
  std::vector<std::string> args = arguments(options);
  // A successful exec discards this process's stdio buffers, so pending output has to be written
  // out first.
  std::fflush(nullptr);
  ::fexecve(fd, argv(args).data(), environ);
  *error = fmt::format("cannot run {}: {}", _device.hostPathOf(_devicePath), std::strerror(errno));
  ::close(fd);
  return false;
}

int DeviceProcess::run(const std::vector<std::string>& options, std::string_view input,
                       std::string* output, std::string* error, std::string* errors) const {
  int program = openProgram(error);
  if (program < 0) {
    return -1;
  }
  std::vector<std::string> args = arguments(options);
  // Built before the vfork, since allocating in the child would change the memory it shares with
  // us.
  std::vector<char*> childArgv = argv(args);
  // `err` stays -1 when the caller wants no error text: the child then keeps our standard error,
  // and the poll loop has nothing to wait for there.
  int in[2], out[2], status[2], err[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      ::pipe2(status, O_CLOEXEC) != 0 || (errors != nullptr && ::pipe2(err, O_CLOEXEC) != 0)) {
    *error = fmt::format("cannot run {}: {}", _label, std::strerror(errno));
    ::close(program);
    return -1;
  }
  std::fflush(nullptr);
  // vfork: the child shares our memory until it execs, so none of our mappings (the many
  // libraries of this process) is copied for a process that is replaced at once.
  pid_t pid = ::vfork();
  if (pid == 0) {
    // The child: only system calls from here on, and nothing of ours changed.
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    if (err[1] >= 0) {
      ::dup2(err[1], STDERR_FILENO);
    }
    ::fexecve(program, childArgv.data(), environ);
    int err = errno;
    [[maybe_unused]] ssize_t ignored = ::write(status[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(program);
  ::close(in[0]);
  ::close(out[1]);
  ::close(status[1]);
  // A write end left open here would keep the reads below from ever seeing end of file.
  closeFd(err[1]);
  if (pid < 0) {
    closeFd(err[0]);
    *error = fmt::format("cannot run {}: {}", _label, std::strerror(errno));
    ::close(in[1]);
    ::close(out[0]);
    ::close(status[0]);
    return -1;
  }
  int execError = 0;
  // A successful exec closes the write end through O_CLOEXEC, so this read gets 0 bytes; a full
  // int means that exec failed, and holds its errno.
  bool execFailed = ::read(status[0], &execError, sizeof execError) == sizeof execError;
  ::close(status[0]);

  // Feed the input while collecting the output, so neither side waits on a full pipe.
  std::signal(SIGPIPE, SIG_IGN);
  int& writeFd = in[1];
  int& readFd = out[0];
  ::fcntl(writeFd, F_SETFL, O_NONBLOCK);
  // With nothing to send, closing at once gives the program end of file on its standard input.
  if (execFailed || input.empty()) {
    closeFd(writeFd);
  }
  std::size_t written = 0;
  int& errorFd = err[0];
  while (readFd >= 0 || errorFd >= 0) {
    // poll skips a closed -1
    pollfd fds[3] = {{readFd, POLLIN, 0}, {writeFd, POLLOUT, 0}, {errorFd, POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    // Any event counts, not just POLLOUT: when the reader is gone, the write fails and the pipe
    // gets closed below.
    if (fds[1].revents != 0) {
      ssize_t n = ::write(writeFd, input.data() + written, input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        closeFd(writeFd); // all written, or the program stopped reading
      }
    }
    for (auto [index, fd, text] :
         {std::tuple{0, &readFd, output}, std::tuple{2, &errorFd, errors}}) {
      // A hang-up without data also lands here; the read then returns 0 and closes the pipe.
      if (fds[index].revents == 0) {
        continue;
      }
      char buffer[65536];
      ssize_t n = ::read(*fd, buffer, sizeof buffer);
      if (n > 0) {
        text->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeFd(*fd);
      }
    }
  }
  closeFd(writeFd);
  closeFd(readFd);
  closeFd(errorFd);

  int waitStatus = 0;
  // Reached after a failed exec too, so that child is reaped as well.
  while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (execFailed) {
    *error =
        fmt::format("cannot run {}: {}", _device.hostPathOf(_devicePath), std::strerror(execError));
    return -1;
  }
  if (WIFSIGNALED(waitStatus)) {
    *error =
        fmt::format("{} in {} was killed by signal {} ({})", _label, _device.hostPath().string(),
                    WTERMSIG(waitStatus), strsignal(WTERMSIG(waitStatus)));
    return -1;
  }
  // An exit status lies between 0 and 255, so it cannot be mistaken for the -1 of a failure.
  return WEXITSTATUS(waitStatus);
}
