// What a document holds at one moment, to compare before and after an edit and after its
// undo and redo: the script as stored (every card with its id, text, slide and media
// names) and the names of the files in its "Media" folder.
#pragma once

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"

#include <QStringList>

#include <string>

namespace vantle::test {

struct DocumentSnapshot {
    std::string script;
    QStringList media;

    static DocumentSnapshot of(const TarquelleDoc& document)
    {
        DocumentSnapshot s;
        s.script = document.script()->toJson().dump();
        for (const auto& [name, child] : document.container()->children()) s.media << name;
        return s;
    }
    friend bool operator==(const DocumentSnapshot&, const DocumentSnapshot&) = default;
};

// The cards' texts in script order.
inline QStringList cardTexts(const TarquelleDoc& document)
{
    QStringList texts;
    for (const auto& card : document.script()->cards()) texts << card->text();
    return texts;
}

} // namespace vantle::test
