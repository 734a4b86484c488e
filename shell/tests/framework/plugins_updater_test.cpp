/*
 * Tests the updater from its parts up to a whole install: signature checking, version order, the
 * check and install flow, and the replacement of the program file. The flow tests give a real
 * Updater a map of canned responses instead of a network and a program file in a temporary
 * directory, then compare that file's bytes after each attempt. They call check before
 * download_and_install, and a check that offers nothing must leave the install with no_update. The
 * install tests call install_beside directly, with failures that are scripted or come from a
 * read-only mount.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/plugins/updater.hpp"
#include "framework/plugins/updater_signature.hpp"
#include "framework/plugins/updater_version.hpp"
#include "plugins_updater_signing.hpp"

namespace lurq::framework::plugins
{
namespace
{

namespace fs = std::filesystem;
using testing::TestSigner;

// Answers from bodies and logs each URL before looking it up, so requested also shows attempts
// that failed. A URL missing from the map acts as an unreachable server.
class FakeHttp : public HttpClient
{
  public:
    util::result<std::string> get(const std::string& url, std::size_t max_bytes, std::stop_token) override
    {
        requested.push_back(url);
        auto found = bodies.find(url);
        if (found == bodies.end())
        {
            return util::make_error("network_error", "Couldn't connect to server");
        }
        // A body of exactly max_bytes still passes; one byte more is refused as a whole, not cut
        // short.
        if (found->second.size() > max_bytes)
        {
            return util::make_error("too_large");
        }
        return found->second;
    }
    std::map<std::string, std::string> bodies;
    std::vector<std::string> requested;
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path make_temp_dir()
{
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "lurq-updater-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
}

// The only platform entry is linux-x86_64, which matches the target that the updater
// configurations below ask for.
std::string feed(const std::string& version, const std::string& signature, const std::string& url)
{
    return nlohmann::json{{"version", version},
                          {"notes", "Fixes"},
                          {"pub_date", "2026-12-01T00:00:00Z"},
                          {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
        .dump();
}

// Each row changes one input from a valid set, so the expected code points at the check that must
// catch it. A signer with the same id but another key gives signature_mismatch, while a different
// id gives key_mismatch.
TEST(UpdateSignature, VerifiesOnlyTheExactBytesUnderTheConfiguredKey)
{
    TestSigner signer;
    TestSigner other;
    TestSigner other_id("\x09\x09\x09\x09\x09\x09\x09\x09");
    const std::string data = "new program bytes";
    const std::string good = signer.signature_file(data);
    std::string forged_comment = good;
    // Both strings are 11 characters long, so only the digit changes and the layout of the file
    // stays valid. The signature over the data still matches, which leaves the one over the
    // trusted comment to expose the edit.
    forged_comment.replace(forged_comment.find("timestamp:0"), 11, "timestamp:9");
    const struct
    {
        const char* name;
        std::string data;
        std::string signature;
        std::string key;
        const char* code; // null: verifies
    } cases[] = {
        {"prehashed", data, good, signer.public_key_setting(), nullptr},
        {"legacy", data, signer.signature_file(data, false), signer.public_key_setting(), nullptr},
        {"base64 of the file", data, util::base64_encode(good), signer.public_key_setting(), nullptr},
        {"truncated bytes", data.substr(0, data.size() - 1), good, signer.public_key_setting(), "signature_mismatch"},
        {"extra byte", data + "!", good, signer.public_key_setting(), "signature_mismatch"},
        {"another key, same id", data, other.signature_file(data), signer.public_key_setting(), "signature_mismatch"},
        {"another key id", data, other_id.signature_file(data), signer.public_key_setting(), "key_mismatch"},
        {"forged trusted comment", data, forged_comment, signer.public_key_setting(), "signature_mismatch"},
        {"empty key", data, good, "", "invalid_key"},
        {"key not base64", data, good, "!!!", "invalid_key"},
        {"empty signature", data, "", signer.public_key_setting(), "invalid_signature"},
        {"garbage signature", data, "untrusted comment: x\nAAAA\n", signer.public_key_setting(), "invalid_signature"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto verified = verify_update_signature(c.data, c.signature, c.key);
        if (c.code == nullptr)
        {
            // The message is evaluated only when the expectation fails, so error() isn't called on
            // a successful result.
            EXPECT_TRUE(verified) << verified.error().code;
        }
        else
        {
            ASSERT_FALSE(verified);
            EXPECT_EQ(verified.error().code, c.code);
        }
    }
}

// Prerelease numbers compare as numbers: beta.2 sorts before beta.10, although as text the 2 would
// come after the 1. A prerelease sorts before its release, a shorter prerelease before its longer
// extension, and build data after the plus sign doesn't count.
TEST(UpdateVersion, OrdersBySemanticVersionPrecedence)
{
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.11.1", "1.11.1", 0},
        {"1.11.2", "1.11.1", 1},
        {"1.12.0", "1.11.9", 1},
        {"1.9.0", "1.11.0", -1},
        {"v2.0.0", "1.99.99", 1},
        {"1.11.1-beta.1", "1.11.1", -1},
        {"1.11.1-beta.2", "1.11.1-beta.10", -1},
        {"1.11.1-alpha", "1.11.1-alpha.1", -1},
        {"1.11.1+build.9", "1.11.1", 0},
    };
    for (const auto& c : cases)
    {
        auto a = parse_version(c.a);
        auto b = parse_version(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        // The comparison must return exactly -1, 0 or 1, not just a value with the right sign.
        EXPECT_EQ(compare_versions(*a, *b), c.order) << c.a << " vs " << c.b;
    }
    // The parser wants exactly three numeric parts, without leading zeros and without empty
    // prerelease parts, as in a..b. The leading v in the table above is accepted.
    for (const char* bad : {"", "1.11", "1.11.1.1", "01.1.1", "1.x.1", "1.1.1-", "1.1.1-a..b", "latest"})
    {
        EXPECT_FALSE(parse_version(bad)) << bad;
    }
}

// Gives each test its own directory with one file, the installed program, so that a later count of
// the entries reveals leftovers. Updaters made here share m_http, and a test can therefore change
// the responses and read the request log.
class UpdaterFlow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = make_temp_dir();
        m_program = m_dir / "lurq";
        std::ofstream(m_program) << "old program";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The running version is fixed at 1.11.1: a feed with 1.12.0 is newer, 1.11.1 is equal and
    // 1.10.9 is older. Only the key varies between callers.
    Updater make_updater(const std::string& key)
    {
        return Updater(UpdaterConfig{"https://updates.test/latest.json", key, "1.11.1", "linux-x86_64", m_program},
                       m_http);
    }

    fs::path m_dir;
    fs::path m_program;
    std::shared_ptr<FakeHttp> m_http = std::make_shared<FakeHttp>();
    TestSigner m_signer;
};

// Every row tries to install even when the check offered nothing, since the refusal must also hold
// for a caller that ignores the result of the check. The rows with an equal or older version carry
// a valid signature, so only the version can be the reason.
TEST_F(UpdaterFlow, InstallsOnlyANewerReleaseWhoseSignatureMatches)
{
    const std::string package = "new program";
    // Has the same default key id as m_signer, so the "wrong key" row passes the id comparison and
    // fails on the signature itself.
    TestSigner stranger;
    const struct
    {
        const char* name;
        std::string version;
        std::string package_served; // what the download delivers
        std::string signature;
        std::string key;
        bool feed_reachable;
        bool offered;
        const char* error; // null: installs
    } cases[] = {
        {"good signature", "1.12.0", package, m_signer.signature_file(package), m_signer.public_key_setting(), true,
         true, nullptr},
        {"bad signature", "1.12.0", package, m_signer.signature_file("other bytes"), m_signer.public_key_setting(),
         true, true, "signature_mismatch"},
        {"wrong key", "1.12.0", package, stranger.signature_file(package), m_signer.public_key_setting(), true, true,
         "signature_mismatch"},
        {"truncated file", "1.12.0", package.substr(0, 5), m_signer.signature_file(package),
         m_signer.public_key_setting(), true, true, "signature_mismatch"},
        {"empty key", "1.12.0", package, m_signer.signature_file(package), "", true, true, "invalid_key"},
        {"equal version", "1.11.1", package, m_signer.signature_file(package), m_signer.public_key_setting(), true,
         false, "no_update"},
        {"older version", "1.10.9", package, m_signer.signature_file(package), m_signer.public_key_setting(), true,
         false, "no_update"},
        {"unreachable feed", "1.12.0", package, m_signer.signature_file(package), m_signer.public_key_setting(), false,
         false, "no_update"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An earlier row may have installed the new program, so the old bytes are put back before
        // each attempt; otherwise the "nothing may be installed" comparison would see the previous
        // row's result.
        std::ofstream(m_program, std::ios::trunc) << "old program";
        m_http->bodies.clear();
        if (c.feed_reachable)
        {
            m_http->bodies["https://updates.test/latest.json"] = feed(c.version, c.signature, "https://updates.test/p");
        }
        // The package is served even when the feed isn't, so a refused install can't be put down
        // to a missing download.
        m_http->bodies["https://updates.test/p"] = c.package_served;

        // A new updater per row keeps an offer found in one row from reaching the next.
        Updater updater = make_updater(c.key);
        auto checked = updater.check();
        EXPECT_EQ(checked.ok(), c.feed_reachable);
        // Three outcomes are told apart: a failed check, a successful check without an update, and
        // an offered update. Only the last one makes this expression true.
        EXPECT_EQ(checked.ok() && checked->has_value(), c.offered);
        if (checked.ok() && checked->has_value())
        {
            EXPECT_EQ((*checked)->version, c.version);
            EXPECT_EQ((*checked)->notes, "Fixes");
        }
        auto installed = updater.download_and_install();
        if (c.error == nullptr)
        {
            ASSERT_TRUE(installed) << installed.error().message;
            EXPECT_EQ(read_file(m_program), package);
            // The stream that wrote the old program creates files without an execute bit, so the
            // install itself has to set it or the new program couldn't be started.
            EXPECT_EQ(fs::status(m_program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
        }
        else
        {
            ASSERT_FALSE(installed);
            EXPECT_EQ(installed.error().code, c.error);
            EXPECT_EQ(read_file(m_program), "old program") << "nothing may be installed";
        }
        // The one entry allowed is the program itself. A temporary file left after a success or a
        // refusal would raise the count to 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "no leftovers";
    }
}

TEST_F(UpdaterFlow, RefusesFeedsAndPackagesWithoutTls)
{
    const std::string package = "new program";
    Updater plain(UpdaterConfig{"http://updates.test/latest.json", m_signer.public_key_setting(), "1.11.1",
                                "linux-x86_64", m_program},
                  m_http);
    // No body is registered yet, so an updater that did send the request would get network_error.
    // The invalid_endpoint code shows that the address was refused first.
    auto checked = plain.check();
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().code, "invalid_endpoint");

    // The feed itself comes over https and only the package address inside it is plain http. The
    // check passes, and the refusal is expected at the install step.
    m_http->bodies["https://updates.test/latest.json"] =
        feed("1.12.0", m_signer.signature_file(package), "http://updates.test/p");
    Updater updater = make_updater(m_signer.public_key_setting());
    ASSERT_TRUE(updater.check());
    auto installed = updater.download_and_install();
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().code, "invalid_feed");
    // The error code alone wouldn't prove that nothing was sent, so the request log is searched
    // for the plain address too.
    EXPECT_TRUE(std::find(m_http->requested.begin(), m_http->requested.end(), "http://updates.test/p") ==
                m_http->requested.end());
}

// Scripts the file operations of an install without touching the disk. Errors are errno values,
// with 0 for success, and removed counts the clean-up calls.
class FailingFiles : public InstallFiles
{
  public:
    FailingFiles(int write_error, int rename_error) : m_write_error(write_error), m_rename_error(rename_error) {}
    int write_temporary(std::string&, std::string_view) override { return m_write_error; }
    int rename_over(const std::string&, const std::string&) override { return m_rename_error; }
    void remove(const std::string&) override { ++removed; }
    int removed = 0;

  private:
    int m_write_error;
    int m_rename_error;
};

// The expected texts combine the system's message with the Linux error number, and a failed rename
// also gets a prefix that names the step. The code is install_failed in each case, so only the
// message tells the causes apart.
TEST(UpdateInstall, CarriesTheSystemMessageAndOsErrorNumber)
{
    const struct
    {
        int write_error;
        int rename_error;
        const char* expected;
    } cases[] = {
        {EROFS, 0, "Read-only file system (os error 30)"},
        {EACCES, 0, "Permission denied (os error 13)"},
        {0, EXDEV, "failed to move the new app into place: Invalid cross-device link (os error 18)"},
        {0, EACCES, "failed to move the new app into place: Permission denied (os error 13)"},
    };
    for (const auto& c : cases)
    {
        FailingFiles files(c.write_error, c.rename_error);
        auto installed = install_beside("/opt/lurq/lurq", "bytes", files);
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error().code, "install_failed");
        EXPECT_NE(installed.error().message.find(c.expected), std::string::npos) << installed.error().message;
        // Clean-up is due only once a temporary file exists. With {0, EXDEV} the write succeeds
        // and the rename fails, so one removal is expected; with {EROFS, 0} the write fails and
        // none is.
        EXPECT_EQ(files.removed, c.rename_error != 0 ? 1 : 0);
    }
}

TEST(UpdateInstall, IntoAReadOnlyMountReportsTheReadOnlyClass)
{
    fs::path dir = make_temp_dir();
    std::ofstream(dir / "lurq") << "old program";
    // Mounting an empty read-only tmpfs over the directory hides the program just written and
    // makes the kernel refuse new files there. This needs privileges, so the test is skipped when
    // the mount is denied.
    if (mount("lurq-test", dir.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
    {
        fs::remove_all(dir);
        GTEST_SKIP() << "no privilege to mount a read-only file system here (errno " << errno << ")";
    }
    auto installed = install_beside(dir / "lurq", "bytes");
    // The mount has to go before the directory does, because a mount point can't be removed. Both
    // happen before the assertion, which would otherwise return early and leave them behind.
    umount(dir.c_str());
    fs::remove_all(dir);
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().message.find("(os error 30)"), std::string::npos) << installed.error().message;
}

} // namespace
} // namespace lurq::framework::plugins
