// Resolves the slide font that documents name by PostScript name ("HelveticaNeue-Bold")
// to an installed family. Documents come from machines with other fonts, so a name that
// matches no installed family goes through a table of metric look-alikes and finally to
// DejaVu, which is always present; the same document therefore lays out the same way on
// every machine with the same fonts. A name that is the PostScript name of an installed
// face draws that face; any other name draws its family in bold, as slide text is.
#pragma once

#include <QFont>
#include <QString>

namespace vantle {

class SlideFont {
public:
    // The face slide text is drawn in.
    struct Face {
        QString family;
        int weight = QFont::Bold;
        QFont::Style style = QFont::StyleNormal;
        int stretch = QFont::Unstretched;
        bool operator==(const Face&) const = default;
    };

    // Slide text sizes (in design units) are kept within these, so a size stepped up or
    // down without end still draws.
    static constexpr double minimumSize = 8;
    static constexpr double maximumSize = 800;
    static double clampedSize(double size);

    // The face a document's font name names: the installed face of that PostScript name,
    // else the family family() gives, bold. Thread-safe.
    static Face face(const QString& fontName);
    // The family to use for a PostScript name. Thread-safe.
    static QString family(const QString& postScriptName);
    // Whether an installed family is the one the name names, so family() is no stand-in.
    static bool isInstalled(const QString& postScriptName);
    // The sans-serif family used where the slide asks for the system font.
    static QString systemFamily();
    static QString systemSerifFamily();

    // A font of `family` at `pixelSize` (at least one pixel).
    static QFont font(const QString& family, double pixelSize, bool bold = true, bool italic = false);
    // The face at `pixelSize`; `italic` slants an upright face.
    static QFont font(const Face& face, double pixelSize, bool italic = false);
};

} // namespace vantle
