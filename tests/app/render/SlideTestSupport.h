// Shared by the slide tests: slides built fragment by fragment, a document with the
// deterministic test font and a picture in its media folder, and golden-image checks
// (VANTLE_UPDATE_GOLDEN=1 rewrites the references).
#pragma once

#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "platform/core/FileWrapper.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace vantle::test {

using E = SlideFragmentElement;

// Each element becomes one fragment and the layout goes to the constructor, so fragments and
// darkText are the parts set afterwards. An empty element list gives a slide with an empty
// fragment list.
inline std::shared_ptr<Slide> makeSlide(SlideLayout layout, const QList<SlideFragmentElement>& elements,
                                        bool darkText = false)
{
    auto slide = std::make_shared<Slide>(std::nullopt, std::nullopt, layout);
    QList<SlideFragment> fragments;
    // The number is the list's size before the append, so three elements get 0, 1 and 2 in the
    // order given.
    for (const SlideFragmentElement& element : elements) fragments.append(SlideFragment(element, int(fragments.size())));
    slide->setFragments(fragments);
    slide->darkText.setSilently(darkText);
    return slide;
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(QStringLiteral(VANTLE_FIXTURES_DIR "/") + name);
    // A file that cannot be opened gives an empty array and fails no assertion here.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// A document laid out in DejaVu Sans Bold (always installed with the tests), holding
// "picture.png" in its media folder.
inline std::shared_ptr<TarquelleDoc> makeDocument(std::shared_ptr<SlideDesign> design = nullptr)
{
    auto config = TarquelleDoc::defaultConfiguration();
    config->fontName.setSilently(QStringLiteral("DejaVuSans-Bold"));
    // With no design passed, the one in the default configuration stays.
    if (design) config->slideDesign.setSilently(design);
    auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), config);
    document->container()->setChild(QStringLiteral("picture.png"),
                                    FileWrapper::regularFile(fixtureBytes(QStringLiteral("render/slides/picture.png"))));
    return document;
}

// Presence alone decides: setting the variable to 0 turns rewriting on too.
inline bool updatingGoldens() { return std::getenv("VANTLE_UPDATE_GOLDEN") != nullptr; }

// Compares with the reference within `tolerance` per channel, allowing `fraction` of
// the pixels to differ more (antialiasing).
inline void expectMatchesGolden(const QImage& actual, const QString& name, int tolerance = 40,
                                double fraction = 0.002)
{
    const QString path = QStringLiteral(VANTLE_FIXTURES_DIR "/render/slides/") + name + QStringLiteral(".png");
    // Both images are brought to the same 32-bit format, so that their rows can be read as QRgb
    // and compared channel by channel.
    const QImage image = actual.convertToFormat(QImage::Format_ARGB32);
    // In this mode nothing is compared. A failed ASSERT leaves this function but not the test that
    // called it.
    if (updatingGoldens()) {
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull()) << "missing reference " << path.toStdString()
                                    << " (run with VANTLE_UPDATE_GOLDEN=1 to write it)";
    // The loops below index the reference with the actual image's width and height, so the sizes
    // must agree first.
    ASSERT_EQ(expected.size(), image.size()) << name.toStdString();
    qint64 differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (a[x] == b[x]) continue;
            // A pixel counts once however many channels are off. At the default tolerance a
            // difference of 40 passes and 41 counts.
            if (std::abs(qRed(a[x]) - qRed(b[x])) > tolerance || std::abs(qGreen(a[x]) - qGreen(b[x])) > tolerance
                || std::abs(qBlue(a[x]) - qBlue(b[x])) > tolerance
                || std::abs(qAlpha(a[x]) - qAlpha(b[x])) > tolerance)
                ++differing;
        }
    }
    // For a 1920 x 1080 image the default fraction of 0.002 lets 4147 of 2073600 pixels differ.
    const double share = double(differing) / (double(image.width()) * image.height());
    EXPECT_LE(share, fraction) << name.toStdString() << ": " << differing << " pixels differ";
    // The image that failed is kept in the temporary folder, so the reference stays as it was.
    if (share > fraction) image.save(QDir::temp().filePath(name + QStringLiteral("-actual.png")));
}

} // namespace vantle::test
