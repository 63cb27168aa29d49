// Announces a service through the Avahi daemon, on the event loop of the thread that
// made it. Picks a new name when another host already uses ours.
#pragma once

#include "platform/net/ServiceAdvertiser.h"

#include <memory>

namespace vantle {

class AvahiServiceAdvertiser final : public ServiceAdvertiser {
    Q_OBJECT
public:
    explicit AvahiServiceAdvertiser(QObject* parent = nullptr);
    ~AvahiServiceAdvertiser() override;

    bool advertise(const QString& type, quint16 port) override;
    void stop() override;
    QString name() const override;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace vantle
