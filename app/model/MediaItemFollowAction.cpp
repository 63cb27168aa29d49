/*
 * Maps each follow action to the text media items store and back; a text changed here no longer
 * matches documents already written.
 */
#include "app/model/MediaItemFollowAction.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(MediaItemFollowAction action)
{
    switch (action) {
    case MediaItemFollowAction::loop: return QStringLiteral("loop");
    case MediaItemFollowAction::pause: return QStringLiteral("pause");
    case MediaItemFollowAction::stop: return QStringLiteral("stop");
    case MediaItemFollowAction::nextCard: return QStringLiteral("nextCard");
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

std::optional<MediaItemFollowAction> mediaItemFollowActionFromRawValue(const QString& raw)
{
    return caseFromRawValue(allMediaItemFollowActions, raw);
}

} // namespace vantle
