// The file-name extensions of the movies the program takes, in the order file choosers
// list them.
#pragma once

#include <QStringList>

namespace vantle {

struct MovieFileExtensions {
    static const QStringList& all()
    {
        static const QStringList extensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                            QStringLiteral("webm")};
        return extensions;
    }
};

} // namespace vantle
