// Family names as a user reads them. Where several foundries make fonts of one family, the
// font database lists the family once per foundry, "Nimbus Sans [urw]", "Nimbus Sans [UKWN]";
// menus and documents name the family alone, and the font system finds its faces by it.
#pragma once

#include <QString>
#include <QStringList>

namespace vantle {

class FontFamilyName {
public:
    // "Nimbus Sans [URW ]" -> "Nimbus Sans"; a name without a foundry stays as it is.
    static QString withoutFoundry(const QString& family);
    // Each family of `families` once, without its foundry, in the order first met.
    static QStringList distinct(const QStringList& families);
    // The installed families, each once, without foundries.
    static QStringList installed();
};

} // namespace vantle
