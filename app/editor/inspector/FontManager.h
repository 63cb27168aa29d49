// The installed fonts as the slide font picker lists them: family names and, per family,
// its members, each described by a list whose first element is the member's font name
// (the PostScript name documents store). Read from fontconfig. Main thread.
#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vantle {

class FontManager {
public:
    virtual ~FontManager() = default;
    static FontManager& shared();

    // Family names in the order the font system gives them.
    virtual QStringList availableFontFamilies() const;
    // The family's members ([font name, style name, weight, traits]); none when the font
    // system knows no member of that family.
    virtual std::optional<QList<QVariantList>> availableMembers(const QString& family) const;
};

} // namespace vantle
