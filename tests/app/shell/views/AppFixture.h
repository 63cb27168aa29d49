// A running application inside the test process: the application object over the test's
// private user-defaults file, with every window it opened closed again afterwards.
#pragma once

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key : {"font-scale", "update-feed-url", "recent-document-urls"})
            Defaults::standard().remove(QString::fromLatin1(key));
        app = std::make_unique<TarquelleApp>();
    }

    void TearDown() override
    {
        for (DocumentWindow* window : DocumentController::shared().documentWindows()) {
            window->setWindowModified(false);
            window->close();
        }
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
    }

    static std::shared_ptr<TarquelleDoc> document(const QStringList& texts)
    {
        Script::CardList cards;
        for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    }

    // Opens a window on `doc` through the document group and makes it the active one.
    DocumentWindow* openActive(const std::shared_ptr<TarquelleDoc>& doc)
    {
        DocumentController::shared().setNewDocumentFactory([doc] { return doc; });
        DocumentWindow* window = DocumentController::shared().newDocument();
        activate(window);
        return window;
    }

    static void activate(QWidget* window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        spinEvents();
    }

    std::unique_ptr<TarquelleApp> app;
};

} // namespace vantle::test
