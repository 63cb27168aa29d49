/*
 * Supplies the parts of a request URL that vary by command: a path word chosen by kind, and an
 * "id" query when a scene id is held.
 */
#include "app/shell/EcammCommand.h"

namespace vantle {

QString EcammCommand::pathWord() const
{
    switch (kind_) {
    case Kind::getSceneImage: return QStringLiteral("getSceneImage");
    case Kind::setScene: return QStringLiteral("setScene");
    case Kind::getInfo: return QStringLiteral("getInfo");
    case Kind::getButtonLabel: return QStringLiteral("getButtonLabel");
    case Kind::getPauseButtonLabel: return QStringLiteral("getPauseButtonLabel");
    case Kind::setClickButton: return QStringLiteral("setClickButton");
    case Kind::getSceneList: return QStringLiteral("getSceneList");
    case Kind::getSceneDict: return QStringLiteral("getSceneDict");
    case Kind::getCurrentScene: return QStringLiteral("getCurrentScene");
    }
    // Reached only if kind_ matches no case; the empty word leaves the request at the base path.
    return {};
}

QUrlQuery EcammCommand::query() const
{
    QUrlQuery query;
    if (sceneId_) query.addQueryItem(QStringLiteral("id"), *sceneId_);
    return query;
}

} // namespace vantle
