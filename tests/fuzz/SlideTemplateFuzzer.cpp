// A card's text as a stored document holds it, with a template applied: whatever the
// text, every template applies, and the card's own teleprompter lines all stay, in order.
#include "app/editor/inspector/SlideTemplate.h"
#include "app/model/Card.h"
#include "app/model/SlideSyntax.h"
#include "app/model/TarquelleDoc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList plainLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!vantle::SlideSyntax::fromLine(line) && !line.isEmpty()) lines.append(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const auto document = vantle::TarquelleDoc::fromText(QString());
    static const auto templates = vantle::SlideTemplate::builtIn(vantle::SlideDesign::defaultDesign());
    const auto& chosen = templates[data[0] % templates.size()];
    // The share templates that ask for the content picker need the views; the others do not.
    if (chosen.shareType == vantle::SlideTemplate::ShareType::app ||
        chosen.shareType == vantle::SlideTemplate::ShareType::window)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const auto card = std::make_shared<vantle::Card>(text);
    chosen.apply(*document, card);
    if (plainLines(card->text()) != plainLines(text)) std::abort();
    return 0;
}
