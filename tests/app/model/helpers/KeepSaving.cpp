// Opens the document package named on the command line and saves it over itself, one
// version after the other, until it is killed; prints "saved <n>" once version n is saved.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/model/helpers/SaveVersion.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace vantle;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PACKAGE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        const auto doc = TarquelleDoc::read(path);
        for (int version = test::versionOf(doc->script()->cards().front()->text()) + 1;; ++version) {
            doc->script()->cards().front()->setText(test::versionText(version));
            if (version % 2 == 0)
                doc->container()->setChild(QStringLiteral("clip.mov"), FileWrapper::regularFile(test::movieFor(version)));
            doc->write(path);
            std::printf("saved %d\n", version);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
