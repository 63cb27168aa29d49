// The socket protocol between the application and the camera helper: the texts both
// sides must decode the same way, and the packets a hostile peer might send.
#include "app/output/VirtualCameraSink.h"
#include "camera-extension/protocol/CameraSocket.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <functional>
#include <optional>

namespace vantle::camera {
namespace {

TEST(CameraProtocolTest, ProcessIdTextsDecodeAsBothSidesAgree)
{
    struct Case {
        const char* text;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"", {}},
        {"12,abc,,+7,-3", {12, 7, -3}},
        {"4021", {4021}},
        {"1 ,2", {2}},                          // a space is not a digit
        {"2147483647,2147483648,-2147483648", {2147483647, -2147483648}},
        {"99999999999999999999,5", {5}},
        {"+,-,,", {}},
        {"7,7", {7, 7}},                        // order and repeats kept
    };
    for (const auto& c : cases) EXPECT_EQ(decodeProcessIds(c.text), c.ids) << c.text;
    EXPECT_EQ(encodeProcessIds({12, 7, -3}), "12,7,-3");
    EXPECT_EQ(encodeProcessIds({}), "");
    EXPECT_EQ(decodeProcessIds(encodeProcessIds({1, 22, 333})), (std::vector<std::int32_t>{1, 22, 333}));
}

TEST(CameraProtocolTest, PropertyNamesAndSelectors)
{
    EXPECT_EQ(propertyName(kPids), "4cc_pids_glob_0000");
    EXPECT_EQ(propertyName(kFpsi), "4cc_fpsi_glob_0000");
    EXPECT_EQ(fourCharCode("stco"), 0x7374636Fu);
    EXPECT_EQ(fourCharCode("glob"), 0x676C6F62u);
    EXPECT_EQ(fourCharCode("abc"), 0u);
    EXPECT_EQ(fourCharCode("abcde"), 0u);
}

TEST(CameraProtocolTest, MessagesSurviveTheTripAndBadPacketsAreNamed)
{
    const FrameAnnouncement frame{7, 3, kFormatBGRA, 1920, 1080, 7680, 42, 30, 0};
    const auto bytes = encode(Message::of(MessageType::Frame, frame));
    std::string error;
    auto decoded = decode(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->type, MessageType::Frame);
    auto back = decoded->as<FrameAnnouncement>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bufferId, 3u);
    EXPECT_EQ(back->ptsValue, 42);
    EXPECT_FALSE(decoded->as<BufferRelease>());   // a record of another size

    struct Bad {
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    auto withHeader = [](std::uint32_t magic, std::uint16_t version, std::uint32_t payloadSize, std::size_t actual) {
        const MessageHeader header{magic, version, 5, payloadSize};
        std::vector<std::uint8_t> b(sizeof header + actual);
        std::memcpy(b.data(), &header, sizeof header);
        return b;
    };
    const Bad bad[] = {
        {{1, 2, 3}, "message shorter than its header"},
        {withHeader(0xDEADBEEF, kProtocolVersion, 0, 0), "not a camera message (bad magic)"},
        {withHeader(kMagic, 99, 0, 0), "unsupported protocol version"},
        {withHeader(kMagic, kProtocolVersion, 100, 10), "payload size does not match the packet"},
        {withHeader(kMagic, kProtocolVersion, std::uint32_t(kMaxPayload + 1), 0), "payload too large"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(decode(b.bytes.data(), b.bytes.size(), &error));
        EXPECT_EQ(error, b.error);
    }
}

// Over a real socket pair: descriptors arrive with their message, stray ones are closed,
// and garbage is reported rather than taken for a message.
TEST(CameraProtocolTest, SocketCarriesOneDescriptorAndRejectsGarbage)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    CameraSocket a(pair[0]), b(pair[1]);

    EXPECT_EQ(b.receive().status, CameraSocket::Status::WouldBlock);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(a.send(Message::of(MessageType::AddBuffer, BufferDescription{1, 0, 2, 2, 8, 0, 16}), pipeFds[0]),
              CameraSocket::Status::Ok);
    ::close(pipeFds[0]);
    auto received = b.receive();
    ASSERT_EQ(received.status, CameraSocket::Status::Ok);
    EXPECT_EQ(received.message.type, MessageType::AddBuffer);
    ASSERT_GE(received.fd, 0);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(received.fd, &c, 1), 1);   // the very pipe came across
    ::close(received.fd);
    ::close(pipeFds[1]);

    const char garbage[] = "GET / HTTP/1.1\r\n\r\n";
    ASSERT_EQ(::send(a.fd(), garbage, sizeof garbage, 0), ssize_t(sizeof garbage));
    received = b.receive();
    EXPECT_EQ(received.status, CameraSocket::Status::Malformed);
    EXPECT_EQ(received.error, "not a camera message (bad magic)");
    EXPECT_EQ(received.fd, -1);

    std::vector<char> huge(kMaxPayload + 4096, 'x');
    ASSERT_EQ(::send(a.fd(), huge.data(), huge.size(), 0), ssize_t(huge.size()));
    EXPECT_EQ(b.receive().status, CameraSocket::Status::Malformed);

    a.close();
    EXPECT_EQ(b.receive().status, CameraSocket::Status::Closed);
}

TEST(CameraProtocolTest, ListeningSocketIsPrivateAndNotStolen)
{
    const std::string path = "/tmp/vantle-camera-protocol-test-" + std::to_string(::getpid()) + ".sock";
    std::string error;
    CameraSocket server = CameraSocket::listen(path, &error);
    ASSERT_TRUE(server.isOpen()) << error;
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second helper does not take over a live socket.
    EXPECT_FALSE(CameraSocket::listen(path, &error).isOpen());
    EXPECT_NE(error.find("another camera helper"), std::string::npos);

    CameraSocket client = CameraSocket::connect(path, &error);
    ASSERT_TRUE(client.isOpen()) << error;
    CameraSocket accepted = server.accept();
    ASSERT_TRUE(accepted.isOpen());
    EXPECT_EQ(accepted.peer().uid, ::getuid());
    EXPECT_EQ(accepted.peer().pid, ::getpid());
    server.close();
    // A stale file left behind is replaced.
    CameraSocket again = CameraSocket::listen(path, &error);
    EXPECT_TRUE(again.isOpen()) << error;
    ::unlink(path.c_str());
}

// Each end trusts only a peer of its own user. A test cannot run a peer as another user,
// so the decision is shown on credentials as the socket reports them, and a real
// connection's own credentials are shown to pass.
TEST(CameraProtocolTest, OnlyAPeerOfThisUserIsTrusted)
{
    struct Case {
        CameraSocket::Peer peer;
        uid_t user;
        const char* refusal;   // empty: trusted
    } cases[] = {
        {{4021, 1000}, 1000, ""},
        {{4021, 0}, 0, ""},
        {{4021, 1001}, 1000, "it runs as user 1001, not as this user (1000)"},
        {{4021, 0}, 1000, "it runs as user 0, not as this user (1000)"},
        {{4021, 1000}, 0, "it runs as user 1000, not as this user (0)"},
        {{}, 1000, "its user cannot be told"},   // the credentials could not be read
    };
    for (const auto& c : cases) EXPECT_EQ(c.peer.refusalFor(c.user), c.refusal) << c.peer.uid << " for " << c.user;

    char folder[] = "/tmp/vantle-peer-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string path = std::string(folder) + "/camera.sock";
    std::string error;
    CameraSocket server = CameraSocket::listen(path, &error);
    ASSERT_TRUE(server.isOpen()) << error;
    CameraSocket client = CameraSocket::connect(path, &error);
    ASSERT_TRUE(client.isOpen()) << error;
    EXPECT_EQ(client.peer().refusalFor(::getuid()), "");
    EXPECT_EQ(CameraSocket().peer().refusalFor(::getuid()), "its user cannot be told");
    server.close();
    ::unlink(path.c_str());
    ::rmdir(folder);
}

// Sets an environment variable (nullptr: unsets it) for one scope.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Variable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A temporary folder standing in for the shared one, with no runtime directory, so that
// the camera socket goes into the user's private folder inside it.
class PrivateSocketFolder {
public:
    PrivateSocketFolder() : runtime_("XDG_RUNTIME_DIR", nullptr), temporary_("TMPDIR", makeBase())
    {
        own = base_ + "/vantle-kestrune-" + std::to_string(::getuid());
        socket = own + "/" + kSocketName;
    }
    ~PrivateSocketFolder()
    {
        ::unlink(socket.c_str());
        ::rmdir(own.c_str());
        EXPECT_EQ(::rmdir(base_.c_str()), 0) << "everything made was cleaned up";
    }

    // Listens where the application looks and waits until `sink` has connected.
    bool connect(VirtualCameraSink& sink, CameraSocket& server, CameraSocket& accepted)
    {
        std::string error;
        if (defaultSocketPath(&error) != socket) return false;
        server = CameraSocket::listen(socket, &error);
        if (!server.isOpen()) return false;
        sink.start();
        return test::spinUntil([&] {
            if (!accepted.isOpen()) accepted = server.accept();
            return accepted.isOpen() && sink.isConnected();
        });
    }

    std::string own;
    std::string socket;

private:
    const char* makeBase()
    {
        char base[] = "/tmp/vantle-sink-folder-test-XXXXXX";
        base_ = ::mkdtemp(base) ? base : "";
        return base_.c_str();
    }

    std::string base_;
    Variable runtime_;
    Variable temporary_;
};

// Without a runtime directory the socket goes into a folder of the user's own, never
// into the shared temporary folder where anyone may have placed a socket of that name.
TEST(CameraProtocolTest, SocketFolderIsPrivateToTheUser)
{
    char base[] = "/tmp/vantle-socket-folder-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(base));
    const std::string root = base;
    const std::string own = root + "/vantle-kestrune-" + std::to_string(::getuid());
    {
        const Variable runtime("XDG_RUNTIME_DIR", "/run/user/4242");
        EXPECT_EQ(defaultSocketPath(), std::string("/run/user/4242/") + kSocketName);
    }
    for (const char* runtimeDir : {static_cast<const char*>(nullptr), ""}) {
        const Variable runtime("XDG_RUNTIME_DIR", runtimeDir);
        const Variable temporary("TMPDIR", base);
        std::string error;
        EXPECT_EQ(defaultSocketPath(&error), own + "/" + kSocketName) << error;
        struct stat info{};
        ASSERT_EQ(::lstat(own.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
        // Served and connected to there.
        CameraSocket server = CameraSocket::listen(own + "/" + kSocketName, &error);
        EXPECT_TRUE(server.isOpen()) << error;
        server.close();
        ::unlink((own + "/" + kSocketName).c_str());
    }
    {
        // A folder of that name that others may enter is not used, and the reason is given.
        ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
        const Variable runtime("XDG_RUNTIME_DIR", nullptr);
        const Variable temporary("TMPDIR", base);
        std::string error;
        EXPECT_EQ(defaultSocketPath(&error), "");
        EXPECT_EQ(error, "the camera socket's folder " + own + " is open to other users");
        ::rmdir(own.c_str());
    }

    const std::string target = root + "/elsewhere";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;   // what stands at the path first
        const char* error;                              // nullptr: the folder is used
    } cases[] = {
        {"missing", [](const std::string&) {}, nullptr},
        {"private folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, nullptr},
        {"open to the group", [](const std::string& p) { ::mkdir(p.c_str(), 0700), ::chmod(p.c_str(), 0770); },
         "is open to other users"},
        {"open to everyone", [](const std::string& p) { ::mkdir(p.c_str(), 0700), ::chmod(p.c_str(), 01777); },
         "is open to other users"},
        {"link to a private folder", [&](const std::string& p) { [[maybe_unused]] int r = ::symlink(target.c_str(), p.c_str()); },
         "is not a folder"},
        {"dangling link", [&](const std::string& p) { [[maybe_unused]] int r = ::symlink((root + "/none").c_str(), p.c_str()); },
         "is not a folder"},
        {"file", [](const std::string& p) { ::close(::open(p.c_str(), O_CREAT | O_WRONLY, 0600)); }, "is not a folder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = root + "/case-" + std::to_string(n++);
        c.make(path);
        std::string error;
        EXPECT_EQ(ensurePrivateFolder(path, &error), c.error == nullptr) << c.name << ": " << error;
        if (c.error) {
            EXPECT_EQ(error, "the camera socket's folder " + path + " " + c.error) << c.name;
        }
        if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
    ::rmdir(target.c_str());
    EXPECT_EQ(::rmdir(root.c_str()), 0) << "everything made was cleaned up";
}

// The application finds the helper in the same private folder, and never looks in one
// that others may enter.
TEST(CameraProtocolTest, TheApplicationLooksForTheHelperOnlyInAPrivateFolder)
{
    PrivateSocketFolder folder;
    {
        VirtualCameraSink sink;
        CameraSocket server, accepted;
        ASSERT_TRUE(folder.connect(sink, server, accepted));
    }
    ::unlink(folder.socket.c_str());
    ASSERT_EQ(::chmod(folder.own.c_str(), 0777), 0);
    test::LogCapture log;
    {
        VirtualCameraSink sink;
        sink.start();
        EXPECT_TRUE(log.contains(QString::fromStdString("Virtual camera: not looking for the camera helper: the camera socket's folder " +
                                                        folder.own + " is open to other users")))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("no camera helper at")));
        EXPECT_FALSE(sink.isConnected());
    }
}

// Members of the wrong kind in the helper's texts cost only those fields: the sink's
// reader thread once threw on them and took the application down.
TEST(CameraProtocolTest, MistypedMembersFromTheHelperAreReadAsAbsent)
{
    EXPECT_EQ(memberOr(Json::parse(R"({"name":5})"), "name", std::string("none")), "none");
    EXPECT_EQ(memberOr(Json::parse(R"({"id":"4"})"), "id", 7u), 7u);
    EXPECT_EQ(memberOr(Json::parse(R"({"id":-1})"), "id", 7u), 7u);
    EXPECT_EQ(memberOr(Json::parse(R"({"id":1e30})"), "id", 7u), 7u);
    EXPECT_EQ(memberOr(Json::parse(R"({"pid":4294967296})"), "pid", 0), 0);
    EXPECT_EQ(memberOr(Json::parse(R"({"serial":18446744073709551615})"), "serial", std::uint64_t(0)),
              std::uint64_t(18446744073709551615u));
    EXPECT_EQ(memberOr(Json::parse(R"({"id":41})"), "id", 0u), 41u);
    EXPECT_EQ(memberOr(Json::parse(R"([1])"), "id", 3u), 3u);

    PrivateSocketFolder folder;
    {
        VirtualCameraSink sink;
        CameraSocket server, accepted;
        ASSERT_TRUE(folder.connect(sink, server, accepted));
        // Kept in the fuzz corpus as device-mistyped, beside the input the fuzz target found.
        ASSERT_EQ(accepted.send(Message::text(MessageType::Device,
                                              R"({"name":5,"model":"Vantle","node":{"name":[],"id":"41","serial":-3},)"
                                              R"("streams":[{"id":3,"name":{}},{"id":true}]})")),
                  CameraSocket::Status::Ok);
        ASSERT_EQ(accepted.send(Message::text(MessageType::Properties, R"({"readers":[{"pid":"x","name":2}],"stco":1})")),
                  CameraSocket::Status::Ok);
        ASSERT_TRUE(test::spinUntil([&] { return sink.device() && sink.properties().contains("stco"); }));
        const auto device = sink.device();
        EXPECT_EQ(device->name, QString());
        EXPECT_EQ(device->model, QStringLiteral("Vantle"));
        EXPECT_EQ(device->nodeId, 0u);
        EXPECT_EQ(device->nodeSerial, 0u);
        ASSERT_EQ(device->streams.size(), 2u);
        EXPECT_EQ(device->streams[0].id, 3u);
        EXPECT_EQ(device->streams[1].id, 0u);
        EXPECT_TRUE(sink.isConnected());
    }
}

// The helper, asked to serve in a folder others may enter, says so and does not start.
TEST(CameraProtocolTest, TheHelperRefusesToServeFromAFolderOpenToOthers)
{
    char base[] = "/tmp/vantle-helper-folder-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(base));
    const std::string own = std::string(base) + "/vantle-kestrune-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0757), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromLatin1(base));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QStringLiteral(VANTLE_CAMERA_HELPER), {});
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(helper.readAll()).trimmed().toStdString(),
              "Vantle Virtual Camera cannot serve: the camera socket's folder " + own + " is open to other users");
    EXPECT_EQ(::rmdir(own.c_str()), 0) << "nothing was put in it";
    ::rmdir(base);
}

} // namespace
} // namespace vantle::camera
