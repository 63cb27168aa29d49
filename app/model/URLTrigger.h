// A card trigger that opens a URL when its card goes live.
#pragma once

#include "app/model/Triggerable.h"
#include "platform/core/Published.h"

#include <QUrl>

#include <memory>

namespace vantle {

class URLTrigger : public Triggerable {
    Q_OBJECT
public:
    // The id is never stored: every trigger made or read takes a fresh one.
    explicit URLTrigger(QUrl url);

    Published<QUrl> url;

    QUuid id() const override { return id_; }
    QString title() const override;
    QString systemImageName() const override;
    Json toJson() const override;
    static std::shared_ptr<URLTrigger> fromJson(const Json& json);

private:
    QUuid id_;
};

} // namespace vantle
