#include <condition_variable>
#include <filesystem>
#include <mutex>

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

TEST(SingleInstanceTest, HeldLockIsNotTakenAndIsFreeOnceReleased)
{
    TempDir dir;
    auto first = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(first.ok() && first.value());
    auto second = InstanceLock::try_acquire(dir.path());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), nullptr);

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
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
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
    for (const char* text : {"", "[]", "not json", R"({"args": "x", "cwd": "/"})", R"({"args": [1], "cwd": "/"})",
                             R"({"args": []})", R"({"cwd": "/"})"})
    {
        EXPECT_FALSE(decode_hand_over(text).ok()) << text;
    }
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

TEST(SingleInstanceTest, ASecondStartHandsOverAndEndsBeforeAnyWindow)
{
    TempDir dir;
    fakes::FakeRuntime first_runtime;
    std::vector<std::string> first_saw;
    AppBuilder first;
    first.plugin(make_single_instance_plugin({dir.path(),
                                              {{}, "/"},
                                              [&](App&, std::vector<std::string> args, std::string cwd)
                                              {
                                                  first_saw = args;
                                                  first_saw.push_back(cwd);
                                              }}));

    fakes::FakeRuntime second_runtime;
    first_runtime.during_loop = [&]
    {
        AppBuilder second;
        second.plugin(make_single_instance_plugin({dir.path(), {{"--flag"}, "/somewhere"}, nullptr}));
        auto second_exit = second.run(main_window_context(), second_runtime);
        ASSERT_TRUE(second_exit.ok());
        EXPECT_EQ(second_exit.value(), 0);
        // The running instance posts the callback to its main thread right after acknowledging.
        for (int i = 0; i < 500 && first_saw.empty(); ++i)
        {
            std::this_thread::sleep_for(10ms);
            first_runtime.drain();
        }
    };
    auto first_exit = first.run(main_window_context(), first_runtime);

    ASSERT_TRUE(first_exit.ok());
    EXPECT_TRUE(second_runtime.journal->snapshot().empty());
    EXPECT_EQ(first_saw, (std::vector<std::string>{"--flag", "/somewhere"}));
}

} // namespace
} // namespace lurq::framework
