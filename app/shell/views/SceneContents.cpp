/*
 * Keeps one process-wide list that set replaces whole. find returns the first match in list order,
 * and its pointer into the list must not be used after the next set.
 */
#include "app/shell/views/SceneContents.h"

namespace vantle {

namespace {

QList<SceneContents::Content>& contents()
{
    static QList<SceneContents::Content> list;
    return list;
}

} // namespace

void SceneContents::set(QList<Content> list) { contents() = std::move(list); }

const QList<SceneContents::Content>& SceneContents::all() { return contents(); }

const SceneContents::Content* SceneContents::find(const QString& identifier)
{
    for (const Content& content : contents())
        if (content.identifier == identifier) return &content;
    return nullptr;
}

} // namespace vantle
