// Resolves the slide font that documents name by PostScript name ("HelveticaNeue-Bold")
// to an installed family. Documents come from machines with other fonts, so a name that
// matches no installed family goes through a table of metric look-alikes and finally to
// DejaVu, which is always present; the same document therefore lays out the same way on
// every machine with the same fonts.
#pragma once

#include <QFont>
#include <QString>

namespace vantle {

class SlideFont {
public:
    // The family to use for a PostScript name. Thread-safe.
    static QString family(const QString& postScriptName);
    // Whether an installed family is the one the name names, so family() is no stand-in.
    static bool isInstalled(const QString& postScriptName);
    // The sans-serif family used where the slide asks for the system font.
    static QString systemFamily();
    static QString systemSerifFamily();

    // A font of `family` at `pixelSize` (at least one pixel).
    static QFont font(const QString& family, double pixelSize, bool bold = true, bool italic = false);
};

} // namespace vantle
