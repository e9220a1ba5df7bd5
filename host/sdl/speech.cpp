// SPDX-License-Identifier: MIT
#include "host/sdl/speech.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

extern char** environ;

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the service may take to answer a command, to begin a message
// handed to it, and to end one begun; past any of these it counts as hung.
constexpr auto replyTimeout = 3s;
constexpr auto beginTimeout = 8s;
constexpr auto speakingTimeout = 60s;
// After a cut, the end of the message cut is waited for this long at most.
constexpr auto cutTimeout = 1s;
// Starting a service that is not running: the starter's own wait, then the
// wait for its socket.
constexpr auto spawnTimeout = 5s;
constexpr auto connectTimeout = 3s;

long long realtimeNow_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The socket the service listens on, as its clients find it.
std::string defaultSocketPath(bool& mayStart, std::string& error) {
  mayStart = false;
  if (const char* address = std::getenv("SPEECHD_ADDRESS"); address != nullptr && *address != '\0') {
    const std::string given(address);
    const std::string unixPrefix = "unix_socket:";
    if (given.rfind(unixPrefix, 0) == 0 && given.size() > unixPrefix.size()) return given.substr(unixPrefix.size());
    error = "SPEECHD_ADDRESS=" + given + " is not a unix_socket: address";
    return {};
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime != '/') {
    error = "XDG_RUNTIME_DIR is not set, so the speech service's socket cannot be found";
    return {};
  }
  mayStart = true;
  return std::string(runtime) + "/speech-dispatcher/speechd.sock";
}

int connectTo(const std::string& path, int& failure) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) {
    failure = ENAMETOOLONG;
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    failure = errno;
    return -1;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    failure = errno;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Starts `program` with `arguments`, its output thrown away; -1 when it
// cannot be started.
pid_t startQuietly(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// The text as the protocol carries it: no line ends inside, and a line
// that starts with a dot gets another.
std::string protocolText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  if (!text.empty() && text.front() == '.') out += '.';
  for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

}  // namespace

// One connection to the service, on the speech's thread: the commands sent
// and the replies they wait for, the events of the message being said.
class Speech::Session {
 public:
  Session(Speech& speech, int fd) : speech_(speech), fd_(fd) {}
  ~Session() {
    if (fd_ >= 0) {
      // Goodbye, without waiting for the answer.
      static constexpr char quit[] = "QUIT\r\n";
      (void)::send(fd_, quit, sizeof quit - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd_);
    }
  }

  // Sets the session up; false (and `error`) when the service does not do it.
  bool setUp(int rate, std::string& error) {
    command("SET SELF CLIENT_NAME user:periwoxs:narration", Reply::plain);
    command("SET SELF NOTIFICATION ALL on", Reply::plain);
    command("SET SELF PRIORITY message", Reply::plain);
    command("SET SELF RATE " + std::to_string(rate), Reply::plain);
    while (!replies_.empty() && !speech_.stopping()) {
      if (!step(error)) return false;
    }
    return true;
  }

  // One round: hands the next message over or cuts the current one as the
  // queue says, then waits a while for the service. False (and `error`)
  // when the service went away or missed a deadline.
  bool step(std::string& error) {
    {
      std::lock_guard hold(speech_.mutex_);
      // A cut waits until the message is at the service.
      if (speech_.cutWanted_ && messageId_ && !cutSent_) {
        command("CANCEL SELF", Reply::plain);
        cutSent_ = true;
        cutAt_ = Clock::now();
      }
      if (!handing_) speech_.cutWanted_ = false;
      if (!handing_ && !messageId_ && replies_.empty()) {
        if (std::optional<SpeechQueue::Item> item = speech_.queue_.next()) {
          handing_ = true;
          text_ = protocolText(item->text);
          command("SPEAK", Reply::receivingData);
          if (speech_.options_.timingLog) {
            std::fprintf(stderr, "speech\thanded\t%lld\t%s\n", realtimeNow_ns(), item->text.c_str());
          }
        }
      }
    }
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> deadline;
    if (!replies_.empty()) deadline = replies_.front().sent + replyTimeout;
    if (messageId_) {
      const Clock::time_point limit = cutSent_ ? cutAt_ + cutTimeout
                                      : began_ ? queuedAt_ + speakingTimeout
                                               : queuedAt_ + beginTimeout;
      if (!deadline || limit < *deadline) deadline = limit;
    }
    if (deadline && now >= *deadline) {
      if (messageId_ && replies_.empty() && cutSent_) {
        // The cut message never told its end: it is over all the same.
        finishMessage("cut");
        return true;
      }
      error = "the speech service stopped answering";
      return false;
    }
    auto wait = std::chrono::milliseconds(200);
    if (deadline) wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
    pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (outbox_.empty() ? 0 : POLLOUT)), 0},
                     {speech_.wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
      error = std::string("the speech service's socket failed: ") + std::strerror(errno);
      return false;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      char drained[64];
      while (::read(speech_.wakeRead_, drained, sizeof drained) > 0) {
      }
    }
    if (!flush(error)) return false;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !receive(error)) return false;
    return true;
  }

 private:
  enum class Reply { plain, receivingData, queued };
  struct Expected {
    Reply reply;
    Clock::time_point sent;
  };

  void command(const std::string& line, Reply reply) {
    outbox_ += line;
    outbox_ += "\r\n";
    replies_.push_back({reply, Clock::now()});
  }

  bool flush(std::string& error) {
    while (!outbox_.empty()) {
      const ssize_t sent = ::send(fd_, outbox_.data(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
        error = std::string("the speech service went away: ") + std::strerror(errno);
        return false;
      }
      outbox_.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
  }

  bool receive(std::string& error) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got == 0) {
        error = "the speech service closed the connection";
        return false;
      }
      if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        if (errno == EINTR) continue;
        error = std::string("the speech service went away: ") + std::strerror(errno);
        return false;
      }
      inbox_.append(buffer, static_cast<std::size_t>(got));
      // A service that floods without line ends is not one.
      if (inbox_.size() > (1u << 16)) {
        error = "the speech service sent nonsense";
        return false;
      }
    }
    for (std::size_t end; (end = inbox_.find('\n')) != std::string::npos;) {
      std::string line = inbox_.substr(0, end);
      inbox_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!takeLine(line, error)) return false;
    }
    return true;
  }

  // One line of the service's: part of a reply or of an event.
  bool takeLine(const std::string& line, std::string& error) {
    if (line.size() < 4) return true;
    const bool last = line[3] == ' ';
    const std::string code = line.substr(0, 3);
    const std::string rest = line.substr(4);
    if (code[0] == '7') {
      // Events: "7xx-message id", "7xx-client id", "7xx NAME".
      if (!last) {
        if (eventLines_++ == 0) eventMessage_ = rest;
        return true;
      }
      eventLines_ = 0;
      if (!messageId_ || eventMessage_ != *messageId_) return true;
      if (code == "701") {
        began_ = true;
        std::lock_guard hold(speech_.mutex_);
        speech_.queue_.began();
        if (speech_.options_.timingLog) std::fprintf(stderr, "speech\tbegan\t%lld\n", realtimeNow_ns());
      } else if (code == "702" || code == "703") {
        finishMessage(code == "702" ? "whole" : "cut");
      }
      return true;
    }
    if (!last) {
      if (!replies_.empty() && replies_.front().reply == Reply::queued) replyData_ = rest;
      return true;
    }
    if (replies_.empty()) return true;
    const Expected expected = replies_.front();
    replies_.pop_front();
    const bool ok = code[0] == '2';
    switch (expected.reply) {
      case Reply::plain: break;  // a setting refused: it speaks on without it
      case Reply::receivingData:
        if (!ok) {
          dropHanded();
          break;
        }
        outbox_ += text_;
        outbox_ += "\r\n.\r\n";
        replies_.push_back({Reply::queued, Clock::now()});
        break;
      case Reply::queued:
        handing_ = false;
        if (!ok) {
          dropHanded();
          break;
        }
        messageId_ = replyData_;
        queuedAt_ = Clock::now();
        began_ = false;
        cutSent_ = false;
        break;
    }
    (void)error;
    return true;
  }

  // The message handed over was refused: the next one's turn.
  void dropHanded() {
    handing_ = false;
    std::lock_guard hold(speech_.mutex_);
    speech_.queue_.ended();
  }

  void finishMessage(const char* how) {
    messageId_.reset();
    began_ = false;
    cutSent_ = false;
    std::lock_guard hold(speech_.mutex_);
    speech_.queue_.ended();
    if (speech_.options_.timingLog) std::fprintf(stderr, "speech\tended\t%lld\t%s\n", realtimeNow_ns(), how);
  }

  Speech& speech_;
  int fd_;
  std::string outbox_;
  std::string inbox_;
  std::deque<Expected> replies_;
  std::string replyData_;
  std::string text_;                      // the message being handed over
  bool handing_ = false;                  // SPEAK sent, its message not queued yet
  std::optional<std::string> messageId_;  // the message at the service
  Clock::time_point queuedAt_;
  bool began_ = false;
  bool cutSent_ = false;
  Clock::time_point cutAt_;
  int eventLines_ = 0;
  std::string eventMessage_;
};

Speech::Speech(std::function<void(std::string_view)> failed, Options options)
    : failed_(std::move(failed)), options_(std::move(options)) {
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }
  thread_ = std::thread([this] { serve(); });
}

Speech::~Speech() {
  {
    std::lock_guard hold(mutex_);
    stopping_ = true;
  }
  wake();
  stopped_.notify_all();
  // Every wait of the thread is bounded and looks at stopping_ at least
  // every 200 ms, so this join is too.
  thread_.join();
  if (voice_ > 0) ::waitpid(voice_, nullptr, WNOHANG);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void Speech::say(std::string_view text, Kind kind, bool remembered) {
  {
    std::lock_guard hold(mutex_);
    if (unavailable_.load()) return;
    if (options_.timingLog) {
      std::fprintf(stderr, "speech\tmade\t%lld\t%d\t%.*s\n", realtimeNow_ns(), static_cast<int>(kind),
                   static_cast<int>(text.size()), text.data());
    }
    if (queue_.add({std::string(text), kind, remembered, Clock::now()})) cutWanted_ = true;
  }
  wake();
}

bool Speech::busy() const {
  std::lock_guard hold(mutex_);
  return !unavailable_.load() && queue_.eventsPending();
}

std::string Speech::lastHeard() const {
  std::lock_guard hold(mutex_);
  return queue_.lastHeard();
}

void Speech::wake() {
  if (wakeWrite_ < 0) return;
  const char one = 1;
  (void)!::write(wakeWrite_, &one, 1);
}

bool Speech::stopping() const {
  std::lock_guard hold(mutex_);
  return stopping_;
}

void Speech::fail(const std::string& why) {
  {
    std::lock_guard hold(mutex_);
    unavailable_.store(true);
    queue_.clear();
  }
  const std::string line = "Speech is not available: " + why + ". The game goes on without speech.";
  if (failed_) failed_(line);
  // Said aloud too, where a voice of its own is there: the player who
  // listens would not hear it otherwise.
  if (!options_.failureVoice.empty()) voice_ = startQuietly({options_.failureVoice, "--", line});
}

void Speech::serve() {
  std::string error;
  bool mayStart = false;
  const std::string path = options_.socketPath.empty() ? defaultSocketPath(mayStart, error) : options_.socketPath;
  if (path.empty()) return fail(error);
  int failure = 0;
  int fd = connectTo(path, failure);
  if (fd < 0 && mayStart && (failure == ENOENT || failure == ECONNREFUSED)) {
    // Not running yet: started as its own clients start it.
    const pid_t starter = startQuietly({"speech-dispatcher", "--spawn"});
    if (starter < 0) return fail("speech-dispatcher is not installed (apt-get install speech-dispatcher)");
    const Clock::time_point until = Clock::now() + spawnTimeout;
    bool ended = false;
    while (!ended && Clock::now() < until && !stopping()) {
      int status = 0;
      ended = ::waitpid(starter, &status, WNOHANG) == starter;
      if (!ended) std::this_thread::sleep_for(20ms);
    }
    if (!ended) {
      ::kill(starter, SIGTERM);
      ::waitpid(starter, nullptr, 0);
    }
    const Clock::time_point connectUntil = Clock::now() + connectTimeout;
    while ((fd = connectTo(path, failure)) < 0 && Clock::now() < connectUntil && !stopping()) {
      std::this_thread::sleep_for(50ms);
    }
  }
  if (stopping()) {
    if (fd >= 0) ::close(fd);
    return;
  }
  if (fd < 0) {
    if (failure == ENOENT || failure == ECONNREFUSED) return fail("the speech service is not running");
    return fail("cannot reach the speech service at " + path + ": " + std::strerror(failure));
  }
  Session session(*this, fd);
  if (!session.setUp(std::clamp(options_.rate, -100, 100), error)) {
    if (!stopping()) fail(error);
    return;
  }
  while (!stopping()) {
    if (!session.step(error)) return fail(error);
  }
}

}  // namespace host::sdl
