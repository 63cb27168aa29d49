// Points the data-file look-up at the build tree's share/ folder, where the build copies
// the templates' sample content, before anything reads it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vantle::test {

inline void useBuiltSampleContent()
{
    qputenv("XDG_DATA_DIRS", QByteArray(VANTLE_DATA_DIR));
}

} // namespace vantle::test
