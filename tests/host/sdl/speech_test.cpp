// SPDX-License-Identifier: MIT
// The speech: what is said next and what a new message cuts (the queue),
// and the talk with the speech service over its socket, against a small
// service of the test's own that answers, or never answers.
#include "host/sdl/speech.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/speech_queue.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;
using Kind = SpeechQueue::Kind;

// Tests the speech at two levels. The queue tests drive SpeechQueue by hand: add reports whether
// the message being said must be cut, next hands out a message, and began and ended mark its
// course. The Speech tests run the real client over a Unix socket against FakeService, whose own
// thread reads commands and sends back replies and events. A service has to exist before the
// Speech that connects to it, and what both threads touch is kept under a mutex or atomic.
SpeechQueue::Item item(std::string text, Kind kind, bool remembered = true) {
  return {std::move(text), kind, remembered, SpeechQueue::Clock::time_point{}};
}

// Says everything the queue gives, in order, each begun and ended whole.
std::vector<std::string> sayAll(SpeechQueue& queue) {
  std::vector<std::string> said;
  while (auto next = queue.next()) {
    queue.began();
    said.push_back(next->text);
    queue.ended();
  }
  return said;
}

// The hint about the die is dropped because an event was added after it, so only three of the four
// messages are said.
TEST(SpeechQueueTest, EventsInOrderAndHintsGoStaleAtTheNextMessage) {
  SpeechQueue queue;
  EXPECT_FALSE(queue.add(item("Player 1's turn, on 4.", Kind::event)));
  EXPECT_FALSE(queue.add(item("The die is rolling.", Kind::hint)));
  EXPECT_FALSE(queue.add(item("Player 1 rolled 2: 4 to 6.", Kind::event)));
  EXPECT_FALSE(queue.add(item("The computer's turn.", Kind::event)));
  EXPECT_TRUE(queue.eventsPending());
  EXPECT_EQ(sayAll(queue),
            (std::vector<std::string>{"Player 1's turn, on 4.", "Player 1 rolled 2: 4 to 6.", "The computer's turn."}));
  EXPECT_FALSE(queue.eventsPending());

  // A hint being said is cut by the next message, whatever it is.
  queue.add(item("The die is rolling.", Kind::hint));
  ASSERT_TRUE(queue.next());
  queue.began();
  // The hint has been handed out and is being said, yet it does not count as a pending event.
  EXPECT_FALSE(queue.eventsPending());
  EXPECT_TRUE(queue.add(item("Player 1 rolled 6: 6 to 12.", Kind::event)));
  // The cut was already asked for by the message before, so add does not ask again while the same
  // hint is still ending.
  EXPECT_FALSE(queue.add(item("The computer's turn.", Kind::event))) << "cut once";
  // Ends the cut hint. Unlike a cut event, it is not said again, since newer messages wait.
  queue.ended();
  EXPECT_EQ(sayAll(queue), (std::vector<std::string>{"Player 1 rolled 6: 6 to 12.", "The computer's turn."}));
}

TEST(SpeechQueueTest, AnAnswerCutsAndWhatItCutIsSaidAgainWhole) {
  SpeechQueue queue;
  queue.add(item("Player 1 rolled 1: start to 1, ladder up to 38.", Kind::event));
  queue.add(item("The computer's turn.", Kind::event));
  ASSERT_TRUE(queue.next());
  queue.began();
  // The answer cuts the event being said. That event goes back ahead of the waiting one, so the
  // order becomes answer, cut event, \"The computer's turn.\"
  EXPECT_TRUE(queue.add(item("Player 1 is on square 38.", Kind::answer, true)));
  // A second question before the first is answered replaces it.
  EXPECT_FALSE(queue.add(item("Player 1's turn.", Kind::answer, false)));
  queue.ended();
  EXPECT_EQ(sayAll(queue),
            (std::vector<std::string>{"Player 1's turn.", "Player 1 rolled 1: start to 1, ladder up to 38.",
                                      "The computer's turn."}));
  // What was heard last: the event said again, not the "say it again" answer.
  EXPECT_EQ(queue.lastHeard(), "The computer's turn.");

  // A cut hint comes back only while nothing newer waits.
  queue.add(item("The die is rolling.", Kind::hint));
  ASSERT_TRUE(queue.next());
  // A message counts as being said from next() on: began() was not called here, and the answer
  // still cuts.
  EXPECT_TRUE(queue.add(item("Where: square 38.", Kind::answer)));
  queue.ended();
  EXPECT_EQ(sayAll(queue), (std::vector<std::string>{"Where: square 38.", "The die is rolling."}));
  queue.add(item("The die is rolling.", Kind::hint));
  queue.next();
  // This event is newer than the hint being said, so after the answer the hint stays away and the
  // event follows.
  queue.add(item("Player 1 rolled 3: 38 to 41.", Kind::event));
  queue.add(item("Where: square 38.", Kind::answer));
  queue.ended();
  EXPECT_EQ(sayAll(queue), (std::vector<std::string>{"Where: square 38.", "Player 1 rolled 3: 38 to 41."}));
}

// A speech service of the test's own on a socket in a scratch folder:
// answers every command, begins each message at once and ends it after
// `speaking` (or, `hung`, reads and never answers). It keeps the texts and
// the commands it got.
class FakeService {
 public:
  FakeService(bool hung, std::chrono::milliseconds speaking) : hung_(hung), speaking_(speaking) {
    // The process id and the counter keep the names apart, both between test runs at the same time
    // and between two services in one test.
    path_ = (std::filesystem::temp_directory_path() /
             ("periwoxs-speech-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".sock"))
                .string();
    // bind fails when the path already exists, so a socket file left behind is removed first.
    std::filesystem::remove(path_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    // The thread starts last, when the socket already listens, so a client can connect as soon as
    // the constructor returns.
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeService() {
    // Set before the sockets are shut down, so that a read woken by the shutdown finds it and
    // serve() returns.
    done_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    // The thread is joined before the sockets are closed; otherwise it could still be using a
    // descriptor that is gone.
    thread_.join();
    ::close(listener_);
    if (client_ >= 0) ::close(client_);
    std::filesystem::remove(path_);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> texts() {
    std::lock_guard hold(mutex_);
    return texts_;
  }
  int cancels() {
    std::lock_guard hold(mutex_);
    return cancels_;
  }

 private:
  // MSG_NOSIGNAL turns a send to a client that has left into an error, which is ignored here,
  // where SIGPIPE would end the whole test program.
  void send(const std::string& text) { (void)!::send(client_, text.data(), text.size(), MSG_NOSIGNAL); }
  void serve() {
    client_ = ::accept(listener_, nullptr, nullptr);
    if (client_ < 0) return;
    std::string in;
    bool data = false;
    std::string text;
    int id = 0;
    char buffer[1024];
    for (;;) {
      // A read waits 20,000 microseconds, or 20 ms, at most. Without the limit a silent client
      // would block the loop, and the end of a message would not be sent when its time is up.
      timeval wait{0, 20'000};
      ::setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      const ssize_t got = ::read(client_, buffer, sizeof buffer);
      if (done_) return;
      if (got == 0) return;
      // A timed-out read gives a negative count and falls through to the check below, while 0
      // means the client has closed.
      if (got > 0) in.append(buffer, static_cast<std::size_t>(got));
      if (speakingUntil_ && std::chrono::steady_clock::now() >= *speakingUntil_) {
        speakingUntil_.reset();
        send("702-" + std::to_string(id) + "\r\n702-1\r\n702 END\r\n");
      }
      // A hung service still takes the bytes off the socket, so the client's writes succeed and
      // only the replies are missing.
      if (hung_) continue;
      // A read can bring half a line or several, so only whole lines are taken: \"SPEAK\\r\\nPla\"
      // handles SPEAK and leaves \"Pla\" for the next read.
      for (std::size_t end; (end = in.find("\r\n")) != std::string::npos;) {
        const std::string line = in.substr(0, end);
        in.erase(0, end + 2);
        if (data) {
          if (line == ".") {
            data = false;
            {
              std::lock_guard hold(mutex_);
              texts_.push_back(text);
            }
            // The id goes up once for each message, and the reply and the later 701, 702 or 703
            // events carry the same one. The reply goes out before the begin event.
            send("225-" + std::to_string(++id) + "\r\n225 OK MESSAGE QUEUED\r\n");
            send("701-" + std::to_string(id) + "\r\n701-1\r\n701 BEGIN\r\n");
            speakingUntil_ = std::chrono::steady_clock::now() + speaking_;
          } else {
            text += line;
          }
        } else if (line == "SPEAK") {
          data = true;
          text.clear();
          send("230 OK RECEIVING DATA\r\n");
        } else if (line == "CANCEL SELF") {
          {
            std::lock_guard hold(mutex_);
            ++cancels_;
          }
          send("210 OK CANCELED\r\n");
          // The 703 event is sent only when a message was being said, and the reset keeps its 702
          // from following.
          if (speakingUntil_) {
            speakingUntil_.reset();
            send("703-" + std::to_string(id) + "\r\n703-1\r\n703 CANCELED\r\n");
          }
        } else {
          send("200 OK\r\n");
        }
      }
    }
  }

  static inline std::atomic<int> counter_{0};
  bool hung_;
  std::chrono::milliseconds speaking_;
  std::string path_;
  int listener_ = -1;
  int client_ = -1;
  std::atomic<bool> done_{false};
  // Set while a message is being said. Only serve() uses it, on the service's thread, so it needs
  // no lock.
  std::optional<std::chrono::steady_clock::time_point> speakingUntil_;
  // Guards texts_ and cancels_, which serve() writes while the test reads them.
  std::mutex mutex_;
  std::vector<std::string> texts_;
  int cancels_ = 0;
  std::thread thread_;
};

Speech::Options at(const std::string& path) {
  Speech::Options options;
  options.socketPath = path;
  options.failureVoice.clear();
  return options;
}

// Polls every 5 ms on the calling thread. The condition is tried before the clock, so one that
// already holds returns true even with no time left.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds most) {
  const auto until = std::chrono::steady_clock::now() + most;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(SpeechTest, MessagesGoOneAtATimeAndAnAnswerCutsAndResumes) {
  FakeService service(false, 150ms);
  std::atomic<int> failures{0};
  {
    Speech speech(
        [&](std::string_view line) {
          ++failures;
          ADD_FAILURE() << line;
        },
        at(service.path()));
    speech.say("Player 1 rolled 2: 4 to 6.", Kind::event);
    speech.say("The computer's turn.", Kind::event);
    // Once the text has arrived, the service says it for 150 ms, so the answer below comes in the
    // middle of it and must cut it.
    ASSERT_TRUE(waitUntil([&] { return service.texts().size() == 1; }, 2000ms));
    EXPECT_TRUE(speech.busy());
    speech.say("Player 1 is on square 6.", Kind::answer);
    // Three messages remain: the answer, the first event again and the second event. At 150 ms
    // each they take about 450 ms, well within the limit.
    ASSERT_TRUE(waitUntil([&] { return !speech.busy(); }, 3000ms));
    EXPECT_EQ(service.cancels(), 1);
    EXPECT_EQ(service.texts(), (std::vector<std::string>{"Player 1 rolled 2: 4 to 6.", "Player 1 is on square 6.",
                                                         "Player 1 rolled 2: 4 to 6.", "The computer's turn."}));
    EXPECT_EQ(speech.lastHeard(), "The computer's turn.");
  }
  // Checked after Speech is destroyed, so a failure reported while it stops counts too.
  EXPECT_EQ(failures.load(), 0);
}

TEST(SpeechTest, AServiceThatNeverAnswersIsGivenUpAndNeverHoldsTheEnd) {
  FakeService service(true, 0ms);
  std::mutex mutex;
  std::vector<std::string> failures;
  // Held by pointer so that reset() below can destroy it at a chosen moment and be timed.
  auto speech = std::make_unique<Speech>(
      [&](std::string_view line) {
        std::lock_guard hold(mutex);
        failures.emplace_back(line);
      },
      at(service.path()));
  speech->say("Player 1's turn, on 4.", Kind::event);
  EXPECT_TRUE(speech->busy());
  ASSERT_TRUE(waitUntil([&] { return speech->unavailable(); }, 6000ms));
  EXPECT_FALSE(speech->busy()) << "nothing to wait for once given up";
  speech->say("Taken, and dropped.", Kind::event);
  {
    std::lock_guard hold(mutex);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              "Speech is not available: the speech service stopped answering. The game goes on without speech.");
  }
  // Stopping while a fresh connection waits for a hung service is quick too.
  FakeService another(true, 0ms);
  auto waiting = std::make_unique<Speech>([](std::string_view) {}, at(another.path()));
  // Gives the new connection time to be made, so the reset happens while it waits for a reply.
  std::this_thread::sleep_for(100ms);
  const auto before = std::chrono::steady_clock::now();
  waiting.reset();
  speech.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
}

TEST(SpeechTest, WithoutAServiceItSaysSoOnceAndTakesEveryMessage) {
  std::mutex mutex;
  std::vector<std::string> failures;
  {
    Speech speech(
        [&](std::string_view line) {
          std::lock_guard hold(mutex);
          failures.emplace_back(line);
        },
        at("/nonexistent-folder/speechd.sock"));
    // Without a service nothing is said, and yet say() must take a long run of messages, events
    // and hints in turn.
    for (int i = 0; i < 100; ++i) speech.say("Player 1 rolled 4.", i % 2 == 0 ? Kind::event : Kind::hint);
    speech.say("Player 1 is on square 4.", Kind::answer);
    ASSERT_TRUE(waitUntil([&] { return speech.unavailable(); }, 2000ms));
  }
  // Speech is gone by now and can't call back any more, so the list is read without the lock.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0],
            "Speech is not available: the speech service is not running. The game goes on without speech.");
}

}  // namespace
}  // namespace host::sdl
