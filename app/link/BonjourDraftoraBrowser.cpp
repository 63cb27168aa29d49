/*
 * Keeps a map of discovered services by instance name and hands the complete current list to the
 * callback after each change, not just the difference.
 */
#include "app/link/BonjourDraftoraBrowser.h"

#include "platform/net/ServiceBrowser.h"

namespace vantle {

BonjourDraftoraBrowser::BonjourDraftoraBrowser() = default;
// Defined here because destroying the unique_ptr needs the complete ServiceBrowser type, which the
// header only declares.
BonjourDraftoraBrowser::~BonjourDraftoraBrowser() = default;

void BonjourDraftoraBrowser::start(ResultsChanged changed)
{
    browser_ = std::make_unique<ServiceBrowser>(QString::fromLatin1(serviceType));
    // Addresses are only ever IPv4: the drawing app listens there.
    QObject::connect(browser_.get(), &ServiceBrowser::serviceResolved, browser_.get(),
                     [this, changed](const ServiceEndpoint& endpoint) {
                         if (endpoint.address.protocol() != QAbstractSocket::IPv4Protocol) return;
                         // A name resolved again replaces its earlier endpoint.
                         found_.insert(endpoint.name, endpoint);
                         changed(found_.values());
                     });
    QObject::connect(browser_.get(), &ServiceBrowser::serviceRemoved, browser_.get(),
                     [this, changed](const QString& name) {
                         // Names skipped above were never listed, so their removal reports
                         // nothing.
                         if (found_.remove(name) > 0) changed(found_.values());
                     });
    browser_->start();
}

} // namespace vantle
