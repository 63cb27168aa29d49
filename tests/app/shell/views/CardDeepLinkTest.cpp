// Card deep links: a saved card's link opens its document, tells the window to scroll
// to the card and makes the card current; links that cannot be followed say why without
// blocking the program.
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/CardDeepLink.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/NotificationCenter.h"
#include "app/shell/Presentation.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/UrlCommandHandler.h"
#include "app/shell/views/AppDelegate.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace vantle::test {
namespace {

class CardDeepLinkTest : public AppFixture {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        options.servicesEnabled = false;
        LaunchOptions::setCurrent(options);
        AppFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The retry waits for this test to run it.
        CardDeepLink::setDeferral([this](int milliseconds, std::function<void()> work) {
            deferredDelays.push_back(milliseconds);
            deferred.push_back(std::move(work));
        });
        NotificationCenter::defaultCenter().observe(QStringLiteral("scrollToCard"), &listener, [this](const QVariant& object) {
            scrolledTo.append(object.toString());
        });
        NotificationCenter::defaultCenter().observe(QStringLiteral("deepLinkingError"), &listener,
                                                    [this](const QVariant& object) { errors.append(object.toString()); });
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("DeepLinkError")) w->close();
        CardDeepLink::setDeferral({});
        Presentation::shared().latestDoc = nullptr;
        AppFixture::TearDown();
    }

    // A three-card document saved (and so indexed) in the test folder, its window closed.
    QString savedDocument(const QString& name)
    {
        doc = document({QStringLiteral("Welcome"), QStringLiteral("Agenda"), QStringLiteral("Thanks")});
        DocumentWindow* window = openActive(doc);
        const QString path = QDir(folder.path()).filePath(name);
        QString error;
        EXPECT_TRUE(window->saveTo(path, &error)) << error.toStdString();
        EXPECT_TRUE(spinUntil([&] { return Defaults::standard().contains(SpotlightIndex::cardURLKey(cardId(1))); }));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
        EXPECT_TRUE(DocumentController::shared().documentWindows().isEmpty());
        return path;
    }

    QString cardId(int index) const { return SpotlightIndex::cardIdentifier(doc->script()->cards()[size_t(index)]->id()); }

    static QList<QMessageBox*> errorBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->objectName() == QLatin1String("DeepLinkError") && box->isVisible()) boxes.append(box);
        }
        return boxes;
    }

    QTemporaryDir folder;
    std::shared_ptr<TarquelleDoc> doc;
    QObject listener;
    QStringList scrolledTo;
    QStringList errors;
    std::vector<int> deferredDelays;
    std::vector<std::function<void()>> deferred;
};

TEST_F(CardDeepLinkTest, ACardLinkOpensItsDocumentScrollsToTheCardAndMakesItCurrent)
{
    const QString path = savedDocument(QStringLiteral("Talk.vantle"));

    // Written in lower case, as a hand-typed link may be.
    UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://card/") + cardId(1).toLower()});
    const auto windows = DocumentController::shared().documentWindows();
    ASSERT_EQ(windows.size(), 1);
    const std::shared_ptr<TarquelleDoc> opened = windows[0]->document();
    EXPECT_EQ(opened->lastKnownURL, QUrl::fromLocalFile(path));
    EXPECT_EQ(scrolledTo, QStringList{cardId(1)});
    EXPECT_TRUE(errors.isEmpty());

    // Selected at once when the window registered its document, else half a second later.
    if (!deferred.empty()) {
        EXPECT_EQ(opened->script()->currentCardId.get(), std::nullopt);
        EXPECT_EQ(deferredDelays, std::vector<int>{500});
        Presentation::shared().registerDocument(opened);
        deferred.front()();
    }
    ASSERT_TRUE(opened->script()->currentCardId.get().has_value());
    EXPECT_EQ(SpotlightIndex::cardIdentifier(*opened->script()->currentCardId.get()), cardId(1));
    EXPECT_TRUE(errorBoxes().isEmpty());
}

TEST_F(CardDeepLinkTest, SelectionTriesTwiceAndNeverInAnotherDocument)
{
    // A registered document that was never saved, like an opened document that failed
    // to open, has no location; it must not take the card of another document.
    auto unsaved = document({QStringLiteral("Draft")});
    Presentation::shared().registerDocument(unsaved);
    const QString id = SpotlightIndex::cardIdentifier(unsaved->script()->cards()[0]->id());
    CardDeepLink::selectCard(nullptr, id);
    EXPECT_EQ(unsaved->script()->currentCardId.get(), std::nullopt);
    EXPECT_TRUE(deferred.empty());

    // Not registered at either attempt: nothing is selected, and there is no third.
    auto elsewhere = document({QStringLiteral("Elsewhere")});
    elsewhere->lastKnownURL = QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("Elsewhere.vantle")));
    CardDeepLink::selectCard(elsewhere, id);
    ASSERT_EQ(deferred.size(), 1u);
    deferred[0]();
    EXPECT_EQ(deferred.size(), 1u);
    EXPECT_EQ(elsewhere->script()->currentCardId.get(), std::nullopt);

    // Registered, but the link holds no card id: both attempts fail.
    Presentation::shared().registerDocument(elsewhere);
    CardDeepLink::selectCard(elsewhere, QStringLiteral("not-a-card"));
    ASSERT_EQ(deferred.size(), 2u);
    deferred[1]();
    EXPECT_EQ(elsewhere->script()->currentCardId.get(), std::nullopt);
}

TEST_F(CardDeepLinkTest, ALinkToACardNeverSavedSaysSoWithoutBlocking)
{
    bool completed = false;
    CardDeepLink::open(QStringLiteral("0F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A"),
                                  [&](const std::shared_ptr<TarquelleDoc>&) { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(scrolledTo.isEmpty());
    const QString message = QStringLiteral("Could not deep link to this card. Have you saved the document?");
    EXPECT_EQ(errors, QStringList{message});
    const auto boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Deep link error"));
    EXPECT_EQ(boxes[0]->informativeText(), message);
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
    EXPECT_EQ(boxes[0]->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Text that is no card id at all is the same unknown card.
    UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://card/not-a-card")});
    EXPECT_EQ(errors.size(), 2);
    UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://card")});   // no id: ignored
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(CardDeepLinkTest, ALinkIntoAMovedDocumentStillScrollsThenSaysWhereItLooked)
{
    const QString path = savedDocument(QStringLiteral("Old Talk.vantle"));
    ASSERT_TRUE(QDir().rename(path, QDir(folder.path()).filePath(QStringLiteral("New Talk.vantle"))));

    std::vector<std::shared_ptr<TarquelleDoc>> completions;
    CardDeepLink::open(cardId(2), [&](const std::shared_ptr<TarquelleDoc>& opened) {
        completions.push_back(opened);
        EXPECT_EQ(scrolledTo, QStringList{cardId(2)});   // posted before the completion
        EXPECT_TRUE(errors.isEmpty());                   // reported after it
    });
    EXPECT_TRUE(DocumentController::shared().documentWindows().isEmpty());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], nullptr);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Could not open the document at ") +
                                  QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                                  QStringLiteral(" - did you move the file?")});
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Old%20Talk.vantle")));
    EXPECT_EQ(errorBoxes().size(), 1);

    // The card command selects nothing when the document did not open.
    UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://card/") + cardId(2)});
    EXPECT_TRUE(deferred.empty());
}

} // namespace
} // namespace vantle::test
