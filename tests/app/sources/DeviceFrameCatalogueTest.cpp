/*
 * Checks how the device frame catalogue decodes a listing, fetches it over HTTP and keeps chosen
 * images on disk, with a loopback server in place of the real host. The fixture points the
 * catalogue's host setting at that server and XDG_CACHE_HOME at a temporary folder, so both have
 * to be in place before a catalogue loads anything. Server and catalogue share the test's thread:
 * requests are answered only while the event loop spins, which is why each test waits with a spin
 * helper. The server's request list then shows what was really fetched and what came from the
 * cache.
 */
#include "app/sources/DeviceFrameCatalogue.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace vantle;

namespace {

// A loopback HTTP server answering GETs from a table of paths; it remembers each request.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer()
    {
        // No port is given, so the system picks a free one; origin() reads it back, which keeps
        // parallel test runs from colliding.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // The socket is also the context object, so the connection to the lambda goes when
                // the socket does.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    std::map<QByteArray, QByteArray> bodies;
    QList<QByteArray> requests;

private:
    void answer(QTcpSocket* socket)
    {
        buffer += socket->readAll();
        // A request can arrive in pieces. A GET has no body, so the blank line marks its end;
        // until then the bytes stay in the buffer.
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray request = buffer;
        buffer.clear();
        requests << request;
        // "GET /files/iphone.png HTTP/1.1" split at spaces has the path at index 1; value() gives
        // an empty path instead of failing when there is none, and that ends in a 404.
        const QByteArray path = request.split(' ').value(1);
        const auto found = bodies.find(path);
        const QByteArray body = found == bodies.end() ? QByteArray("missing") : found->second;
        const QByteArray status = found == bodies.end() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QByteArray buffer;
};

// The 4 by 3 size is what the download test later recognises the image by.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char* const listingPath = "/repos/fastlane/frameit-frames/contents/latest";

class DeviceFrameCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        Defaults::standard().setValue(DeviceFrameCatalogue::hostKey, http.origin().toStdString());
        // Of these three entries only the first is expected to survive: "AppleTV.png" shows that
        // starting with the letters "Apple" is not enough.
        http.bodies[listingPath] =
            "[{\"name\":\"Apple iPhone 15 Pro Black.png\",\"sha\":\"abc123\",\"download_url\":\"" + http.origin().toUtf8() +
            "/files/iphone.png\",\"size\":120,\"type\":\"file\"},"
            "{\"name\":\"Other Phone.png\",\"sha\":\"def456\",\"download_url\":\"x\",\"size\":1},"
            "{\"name\":\"AppleTV.png\",\"sha\":\"0a0b\",\"download_url\":\"x\",\"size\":1}]";
        http.bodies["/files/iphone.png"] = pngBytes();
    }
    void TearDown() override
    {
        Defaults::standard().remove(DeviceFrameCatalogue::hostKey);
        Defaults::standard().remove(QStringLiteral("frame-for-Phone"));
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is unset again instead of being restored as an empty string.
        if (savedCache.isNull()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", savedCache);
    }
    void fetch(DeviceFrameCatalogue& catalogue)
    {
        catalogue.loadRemoteFramesIfNeeded();
        ASSERT_TRUE(vantle::test::spinUntil([&] { return !catalogue.remoteFrames.get().empty(); }));
    }

    QTemporaryDir cache;
    QByteArray savedCache;
    LocalHttpServer http;
};

// One incomplete or wrongly typed entry discards the whole listing, even beside a good one, while
// an empty array is a valid listing with no frames.
TEST(DeviceFrameListingTest, EveryEntryMustBeComplete)
{
    struct Case {
        const char* body;
        int frames;   // -1: nothing decoded
    } cases[] = {
        {R"([{"name":"Apple A.png","sha":"1","download_url":"https://h/a","size":3}])", 1},
        {R"([{"name":"Apple A.png","sha":"1","download_url":"https://h/a","size":3},{"name":"B","sha":"2","size":1}])", -1},
        {R"([{"name":"Apple A.png","sha":"1","download_url":null,"size":3}])", -1},
        {R"([{"name":"Apple A.png","sha":"1","download_url":"u","size":"3"}])", -1},
        {R"({"message":"API rate limit exceeded"})", -1},
        {"not json", -1},
        {"[]", 0},
    };
    for (const Case& c : cases) {
        const auto frames = DeviceFrameCatalogue::decodeListing(c.body);
        if (c.frames < 0) EXPECT_FALSE(frames) << c.body;
        else ASSERT_TRUE(frames && int(frames->size()) == c.frames) << c.body;
    }
    const DeviceFrame frame{"Apple A.png", "1", "https://h/a", 3};
    // Compared as text, so the order of the keys counts too.
    EXPECT_EQ(frame.toJson().dump(), R"({"name":"Apple A.png","sha":"1","download_url":"https://h/a","size":3})");
    EXPECT_EQ(DeviceFrame::fromJson(frame.toJson()), frame);
}

TEST_F(DeviceFrameCatalogueTest, FetchesTheAppleEntriesOnceWithAUserAgent)
{
    DeviceFrameCatalogue catalogue;
    fetch(catalogue);
    ASSERT_EQ(catalogue.remoteFrames.get().size(), 1u);
    EXPECT_EQ(catalogue.remoteFrames.get()[0].name, QStringLiteral("Apple iPhone 15 Pro Black.png"));
    ASSERT_EQ(http.requests.size(), 1);
    // Header names may come in any case, so the whole request is lowered before the search.
    EXPECT_TRUE(http.requests[0].toLower().contains("user-agent: vantlekestrune"));

    catalogue.loadRemoteFramesIfNeeded();   // already filled: no second request
    vantle::test::spinEvents();
    EXPECT_EQ(http.requests.size(), 1);
}

TEST_F(DeviceFrameCatalogueTest, ChosenImageIsDownloadedOnceThenCached)
{
    Defaults::standard().setValue(QStringLiteral("frame-for-Phone"), "abc123");
    {
        DeviceFrameCatalogue catalogue;
        EXPECT_FALSE(catalogue.image(QStringLiteral("Phone")));   // the listing is not there yet
        fetch(catalogue);
        EXPECT_EQ(catalogue.frame(QStringLiteral("Phone"))->sha, QStringLiteral("abc123"));
        std::optional<QImage> delivered;
        bool called = false;
        // The call itself returns nothing while the download runs; the image comes through the
        // callback. The separate flag tells a callback without an image from no callback at all.
        EXPECT_FALSE(catalogue.image(QStringLiteral("Phone"), [&](const std::optional<QImage>& image) {
            called = true;
            delivered = image;
        }));
        ASSERT_TRUE(vantle::test::spinUntil([&] { return called; }));
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->size(), QSize(4, 3));
        ASSERT_TRUE(catalogue.image(QStringLiteral("Phone")));   // at once now
        EXPECT_TRUE(QFile::exists(*DeviceFrameCatalogue::cachePath(QStringLiteral("abc123"))));
    }
    // The first catalogue is gone by now, so the second has to find the image in the cache folder.
    // Counting from here, its listing adds one request and a repeated download would add another.
    const int requests = int(http.requests.size());
    DeviceFrameCatalogue fresh;
    fetch(fresh);
    vantle::test::LogCapture log;
    bool called = false;
    // The flag is set only by a real image, so an empty answer would let the wait below fail.
    fresh.image(QStringLiteral("Phone"), [&](const std::optional<QImage>& image) { called = image.has_value(); });
    ASSERT_TRUE(vantle::test::spinUntil([&] { return called; }));
    EXPECT_EQ(int(http.requests.size()), requests + 1);   // the listing only: no second download
    EXPECT_TRUE(log.contains(QStringLiteral("Device frame cached at ")));
}

TEST_F(DeviceFrameCatalogueTest, EntryIdsThatAreNoPlainHashNeverNameAFile)
{
    for (const char* sha : {"../../outside", "a/b", "", "name.png"}) EXPECT_FALSE(DeviceFrameCatalogue::cachePath(sha)) << sha;
    DeviceFrameCatalogue catalogue;
    // The address is one the server does answer, so zero requests means the entry was turned down
    // for its id before any download began.
    catalogue.setRemoteFrames({DeviceFrame{"Apple Evil.png", "../../outside", http.origin() + "/files/iphone.png", 1}});
    bool called = false;
    catalogue.loadImage(catalogue.remoteFrames.get()[0], [&](const std::optional<QImage>&) { called = true; });
    vantle::test::spinEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(http.requests.size(), 0);
}

} // namespace
