// A running application whose card search index holds the cards of one saved document,
// for the desktop search interfaces, which a test asks over the session bus through a
// connection of its own, as the desktop's search would.
#pragma once

#include "app/model/Slide.h"
#include "app/shell/CardSearchIndex.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/SpotlightIndex.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/app/shell/views/AppFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace vantle::test {

class SavedCardsFixture : public AppFixture {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(SessionBusClient::readiness());
        LaunchOptions options;
        options.servicesEnabled = false;
        LaunchOptions::setCurrent(options);
        AppFixture::SetUp();
        service = QDBusConnection::sessionBus().baseService();
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        if (app) AppFixture::TearDown();
    }

    // Calls `method` of the object at `path` in this process, over the bus.
    QDBusMessage ask(const QString& path, const QString& interface, const char* method, const QVariantList& arguments)
    {
        return client.call(service, path, interface, QString::fromLatin1(method), arguments);
    }

    // A saved document, "Birds.vantle": "Good evening, kestrel watchers", "Tonight's agenda"
    // (a slide titled "Agenda" with a 400 x 200 picture of colour (10, 120, 200)) and
    // "Thank you, kestrel fans"; the window it was saved from is closed again.
    void saveDocument()
    {
        doc = document({QStringLiteral("Good evening, kestrel watchers"), QStringLiteral("Tonight's agenda"),
                        QStringLiteral("Thank you, kestrel fans")});
        auto slide = std::make_shared<Slide>();
        slide->title = QStringLiteral("Agenda");
        slide->backgroundImageFilename = QStringLiteral("sky.png");
        doc->script()->cards()[1]->slide = slide;
        QImage sky(400, 200, QImage::Format_RGB32);
        sky.fill(QColor(10, 120, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        sky.save(&buffer, "PNG");
        doc->container()->setChild(QStringLiteral("sky.png"), FileWrapper::regularFile(png));

        DocumentWindow* window = openActive(doc);
        QString error;
        ASSERT_TRUE(window->saveTo(documentPath(), &error)) << error.toStdString();
        ASSERT_TRUE(spinUntil([&] { return CardSearchIndex::shared().item(id(2)).has_value(); }));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
    }
    QString documentPath() const { return QDir(folder.path()).filePath(QStringLiteral("Birds.vantle")); }
    QString id(int index) const { return SpotlightIndex::cardIdentifier(doc->script()->cards()[size_t(index)]->id()); }

    SessionBusClient client;
    QString service;
    QTemporaryDir folder;
    std::shared_ptr<TarquelleDoc> doc;
};

// The same, with a search provider of the card index published on the test's session bus
// and asked at its own object path and interface.
template <typename Provider>
class PublishedProviderFixture : public SavedCardsFixture {
protected:
    void SetUp() override
    {
        SavedCardsFixture::SetUp();
        provider = std::make_unique<Provider>(CardSearchIndex::shared());
        ASSERT_TRUE(provider->publish(QDBusConnection::sessionBus()));
    }

    void TearDown() override
    {
        provider.reset();
        SavedCardsFixture::TearDown();
    }

    QDBusMessage ask(const char* method, const QVariantList& arguments = {})
    {
        return SavedCardsFixture::ask(Provider::objectPath, Provider::interfaceName, method, arguments);
    }

    std::unique_ptr<Provider> provider;
};

} // namespace vantle::test
