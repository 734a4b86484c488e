/*
 * Tests how a second start of the app finds the running one and passes on its arguments and
 * working folder. The holder of the lock file serves a Unix socket in the same directory, and its
 * callback runs on another thread, so the tests collect hand-overs in a locked inbox and wait for
 * them. Both files sit in a temporary directory per test, which keeps the tests from meeting each
 * other or a real instance. The last test joins the lock, the plugin and a running app loop.
 */
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fakes/fake_runtime.hpp"
#include "framework/app_builder.hpp"
#include "framework/single_instance.hpp"
#include "framework/single_instance_plugin.hpp"

namespace lurq::framework
{
namespace
{

using namespace std::chrono_literals;

// Owns a fresh directory and deletes it with everything in it when the test ends, also after a
// failed assertion. The path is short because a Unix socket address has room for only about a
// hundred bytes.
class TempDir
{
  public:
    TempDir()
    {
        char pattern[] = "/tmp/lurq-si-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

/// Collects hand-overs from the accept thread.
struct Inbox
{
    void put(HandOver hand_over)
    {
        std::lock_guard lock(mutex);
        received.push_back(std::move(hand_over));
        changed.notify_all();
    }
    bool wait_for(size_t count)
    {
        std::unique_lock lock(mutex);
        // Returns false after ten seconds, so a lost hand-over fails the test instead of hanging
        // it. The predicate is checked before waiting, so an item that arrived earlier is still
        // seen.
        return changed.wait_for(lock, 10s, [&] { return received.size() >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<HandOver> received;
};

TEST(SingleInstanceTest, HandOverCarriesArgumentsAndFolderUnchanged)
{
    TempDir dir;
    auto lock = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(lock.ok());
    ASSERT_NE(lock.value(), nullptr);
    Inbox inbox;
    lock.value()->serve([&](HandOver hand_over) { inbox.put(std::move(hand_over)); });

    // The arguments cover an empty list, an empty string, spaces, non-ASCII letters, quotes and
    // backslashes, all of which the encoding has to carry through without loss.
    const std::vector<HandOver> sent = {
        {{}, "/"},
        {{"--extra", "two words", "", "ünïcødé", "quote\"back\\slash"}, "/home/someone/some folder"},
    };
    for (const auto& hand_over : sent)
    {
        ASSERT_TRUE(send_hand_over(dir.path(), hand_over, 2s).ok());
    }
    ASSERT_TRUE(inbox.wait_for(sent.size()));
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(inbox.received[i].args, sent[i].args);
        EXPECT_EQ(inbox.received[i].cwd, sent[i].cwd);
    }
}

// A lock held elsewhere is not an error: try_acquire succeeds with a null pointer. Callers must
// check both the result and the pointer before they use the lock.
TEST(SingleInstanceTest, HeldLockIsNotTakenAndIsFreeOnceReleased)
{
    TempDir dir;
    auto first = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(first.ok() && first.value());
    auto second = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), nullptr);

    // Destroying the lock object is what releases it; there is no separate release call here.
    first.value().reset();
    auto third = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(third.ok());
    EXPECT_NE(third.value(), nullptr);
}

TEST(SingleInstanceTest, FilesLeftByACrashedInstanceDoNotBlockTheNextStart)
{
    TempDir dir;
    // A crash leaves the lock file with a dead pid and a socket file nobody listens on.
    {
        FILE* file = std::fopen((dir.path() / "lurq.lock").c_str(), "w");
        std::fputs("999999\n", file);
        std::fclose(file);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (dir.path() / "lurq.sock").c_str());
        // Binding creates the socket file, and without listen no client can connect to it. Closing
        // the descriptor doesn't delete the file, so it stays behind as after a crash.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    // Checks that the leftovers really behave like a dead instance before the new one takes over.
    EXPECT_FALSE(send_hand_over(dir.path(), {{}, "/"}, 1s).ok());

    auto lock = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(lock.ok());
    ASSERT_NE(lock.value(), nullptr);
    Inbox inbox;
    lock.value()->serve([&](HandOver hand_over) { inbox.put(std::move(hand_over)); });
    ASSERT_TRUE(send_hand_over(dir.path(), {{"x"}, "/"}, 2s).ok());
    EXPECT_TRUE(inbox.wait_for(1));
}

TEST(SingleInstanceTest, MalformedHandOversAreRejected)
{
    // The list covers text that isn't JSON, a wrong top-level type, arguments of the wrong type
    // and each required field missing in turn.
    for (const char* text : {"", "[]", "not json", R"({"args": "x", "cwd": "/"})", R"({"args": [1], "cwd": "/"})",
                             R"({"args": []})", R"({"cwd": "/"})"})
    {
        EXPECT_FALSE(decode_hand_over(text).ok()) << text;
    }
}

// The lock path is a link to a file in another directory. Opening it for writing through the link
// could destroy that file's content.
TEST(SingleInstanceTest, ALockFileThatIsALinkIsNeitherFollowedNorTruncated)
{
    TempDir dir;
    TempDir elsewhere;
    const auto target = elsewhere.path() / "precious";
    {
        FILE* file = std::fopen(target.c_str(), "w");
        std::fputs("keep me\n", file);
        std::fclose(file);
    }
    std::filesystem::create_symlink(target, dir.path() / "lurq.lock");

    auto lock = InstanceLock::try_acquire(dir.path());
    EXPECT_FALSE(lock.ok());
    auto start = claim_instance(dir.path(), {{}, "/"});
    ASSERT_TRUE(start.ok());
    // A lock that can't be used is reported as a start kind and not as an error, unlike the direct
    // try_acquire call above.
    EXPECT_EQ(start->kind, InstanceStartKind::Unavailable);
    // The text "keep me" plus its newline is 8 bytes, so a truncated or rewritten target would
    // show here.
    EXPECT_EQ(std::filesystem::file_size(target), 8u);
}

TEST(SingleInstanceTest, AClientThatTricklesItsMessageIsCutOffAtTheWholeMessageLimit)
{
    TempDir dir;
    auto lock = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(lock.ok() && lock.value());
    Inbox inbox;
    // The 300 ms limit applies to the whole message. At one byte every 50 ms or so, the client
    // below should be cut off after roughly six bytes.
    lock.value()->serve([&](HandOver hand_over) { inbox.put(std::move(hand_over)); }, 300ms);

    // One byte at a time, each well inside any per-read limit, never finishing the message.
    const int trickler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (dir.path() / "lurq.sock").c_str());
    ASSERT_EQ(::connect(trickler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    bool cut_off = false;
    // At most 400 rounds of 50 ms bound the test to about 20 seconds if the instance never gives
    // up.
    for (int sent = 0; sent < 400 && !cut_off; ++sent)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would kill the test process.
        if (::send(trickler, "{", 1, MSG_NOSIGNAL) != 1)
        {
            cut_off = true;
            break;
        }
        pollfd answer{trickler, POLLIN, 0};
        // An answer and a hang-up both make poll return a positive count, so either one counts as
        // being cut off. A timeout returns 0 and the trickle goes on.
        cut_off = ::poll(&answer, 1, 50) > 0;
    }
    ::close(trickler);
    EXPECT_TRUE(cut_off) << "the instance kept listening to a client that never finished";

    // Getting the next message through shows that the slow client didn't block or end the serving
    // thread. Its half-sent message must not reach the inbox either, so the first entry is this
    // one.
    ASSERT_TRUE(send_hand_over(dir.path(), {{"after"}, "/"}, 2s).ok());
    ASSERT_TRUE(inbox.wait_for(1));
    EXPECT_EQ(inbox.received[0].args, std::vector<std::string>{"after"});
}

TEST(SingleInstanceTest, AHandOverWhoseCallbackThrowsLeavesTheInstanceServing)
{
    TempDir dir;
    auto lock = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(lock.ok() && lock.value());
    Inbox inbox;
    lock.value()->serve(
        [&](HandOver hand_over)
        {
            if (hand_over.args == std::vector<std::string>{"throw"})
            {
                throw std::runtime_error("callback failed");
            }
            inbox.put(std::move(hand_over));
        });
    // The sender gets a success even though the callback throws: the acknowledgement covers the
    // delivery, not what the callback does with it.
    ASSERT_TRUE(send_hand_over(dir.path(), {{"throw"}, "/"}, 2s).ok());
    ASSERT_TRUE(send_hand_over(dir.path(), {{"next"}, "/"}, 2s).ok());
    ASSERT_TRUE(inbox.wait_for(1));
    EXPECT_EQ(inbox.received[0].args, std::vector<std::string>{"next"});
}

AppContext main_window_context()
{
    AppContext context;
    WindowConfig main;
    main.label = "main";
    main.page = "index.html";
    context.windows.push_back(main);
    return context;
}

TEST(SingleInstanceTest, ASecondStartHandsOverBeforeDoingAnythingElse)
{
    TempDir dir;
    auto first_start = claim_instance(dir.path(), {{}, "/"});
    ASSERT_TRUE(first_start.ok());
    ASSERT_EQ(first_start->kind, InstanceStartKind::Running);
    fakes::FakeRuntime first_runtime;
    std::vector<std::string> first_saw;
    AppBuilder first;
    // The plugin takes over the lock from the first claim, which keeps the instance running for as
    // long as the plugin holds it.
    first.plugin(make_single_instance_plugin({std::move(first_start->lock),
                                              [&](App&, std::vector<std::string> args, std::string cwd)
                                              {
                                                  first_saw = args;
                                                  first_saw.push_back(cwd);
                                              }}));

    // The second claim runs inside the first app's loop, because the first instance has to be
    // serving to acknowledge it.
    first_runtime.during_loop = [&]
    {
        auto second_start = claim_instance(dir.path(), {{"--flag"}, "/somewhere"});
        ASSERT_TRUE(second_start.ok());
        EXPECT_EQ(second_start->kind, InstanceStartKind::HandedOver);
        // A start that has handed over gets no lock and so can't go on as a second instance.
        EXPECT_EQ(second_start->lock, nullptr);
        // The running instance posts the callback to its main thread right after acknowledging.
        for (int i = 0; i < 500 && first_saw.empty(); ++i)
        {
            std::this_thread::sleep_for(10ms);
            // The callback is queued for the main thread, which is busy in this function, so the
            // loop has to drain the queue itself. It gives up after 500 rounds of 10 ms, about 5
            // seconds.
            first_runtime.drain();
        }
    };
    auto first_exit = first.run(main_window_context(), first_runtime);

    ASSERT_TRUE(first_exit.ok());
    EXPECT_EQ(first_saw, (std::vector<std::string>{"--flag", "/somewhere"}));
}

} // namespace
} // namespace lurq::framework
