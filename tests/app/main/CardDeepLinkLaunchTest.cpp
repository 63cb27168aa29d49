// A card link reaching the running program opens the document the card was indexed in:
// the program's windows must have given the deep links their way of opening documents.
#include "tests/app/main/LaunchFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace vantle::test;

class CardDeepLinkLaunchTest : public LaunchFixture {};

TEST_F(CardDeepLinkLaunchTest, ACardLinkOpensTheDocumentItWasIndexedIn)
{
    const QString document = fixture("shell/Three Cards.vantle");
    // What saving the document left in the card index.
    QJsonObject defaults;
    defaults.insert(QStringLiteral("card-url-7B2E1D3F-4C5E-4F60-9B0C-1D2E3F4A5B6C"),
                    QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded));
    QFile file(environment.value(QStringLiteral("VANTLE_DEFAULTS_FILE")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(defaults).toJson());
    file.close();

    // Written in lower case, as links often are.
    Instance instance(environment, {QStringLiteral("vantle://card/7b2e1d3f-4c5e-4f60-9b0c-1d2e3f4a5b6c")});
    EXPECT_TRUE(instance.waitForOutput(QStringLiteral("Opened document ") + document)) << instance.output.toStdString();
    EXPECT_FALSE(instance.output.contains(QStringLiteral("Deep link error"))) << instance.output.toStdString();
}
