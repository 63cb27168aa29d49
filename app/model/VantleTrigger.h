// A card trigger that runs one of the program's own actions: start, finish or cancel a
// recording, or jump to another card by its deep link.
#pragma once

#include "app/model/Triggerable.h"
#include "platform/core/Published.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class VantleTrigger : public Triggerable {
    Q_OBJECT
public:
    enum class TriggerType { startRecording, finishRecording, cancelRecording, jumpToCard };
    static QString rawValue(TriggerType type);
    // Exactly the four raw values; any other text is no type.
    static std::optional<TriggerType> triggerTypeFromRawValue(const QString& rawValue);
    static QString title(TriggerType type);

    // The destination starts as none; the trigger's editor sets it for jumps.
    VantleTrigger(QUuid id, TriggerType type);

    Published<TriggerType> type;
    Published<std::optional<QUrl>> destinationURL;

    QUuid id() const override { return id_; }
    QString title() const override;
    QString systemImageName() const override;
    Json toJson() const override;
    static std::shared_ptr<VantleTrigger> fromJson(const Json& json);

private:
    QUuid id_;
};

} // namespace vantle
