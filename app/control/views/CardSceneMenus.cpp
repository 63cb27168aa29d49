#include "app/control/views/CardSceneMenus.h"

#include "app/control/OBSWebSocketClient.h"
#include "app/control/views/EcammSceneSelector.h"
#include "app/control/views/OBSSceneSelector.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/EcammClient.h"

#include <QMenu>

namespace vantle {

const QString CardSceneMenus::obsTitle = QStringLiteral("&OBS Scene");
const QString CardSceneMenus::ecammTitle = QStringLiteral("&Ecamm Live Scene");

namespace {
// The connected OBS client, once the program has installed it.
OBSWebSocketClient* obsClient() { return dynamic_cast<OBSWebSocketClient*>(OBSClient::installed()); }

bool isCurrentCard(const std::shared_ptr<TarquelleDoc>& document, const std::shared_ptr<Card>& card)
{
    if (!document || !card) return false;
    const auto& script = *document->script();
    const auto index = script.currentCardIndex();
    return index && script.cards()[size_t(*index)] == card;
}
} // namespace

CardSceneMenus::CardSceneMenus(QMenu* menu, CardSource card, DocumentSource document)
    : QObject(menu), card_(std::move(card)), document_(std::move(document)), obs_(menu->addMenu(obsTitle)),
      ecamm_(menu->addMenu(ecammTitle))
{
    connect(menu, &QMenu::aboutToShow, this, &CardSceneMenus::refresh);
    fillOnOpen();
}

CardSceneMenus::CardSceneMenus(CardSource card, DocumentSource document, QObject* parent)
    : QObject(parent), ownedObs_(std::make_unique<QMenu>(obsTitle)), ownedEcamm_(std::make_unique<QMenu>(ecammTitle)),
      card_(std::move(card)), document_(std::move(document)), obs_(ownedObs_.get()), ecamm_(ownedEcamm_.get())
{
    fillOnOpen();
}

CardSceneMenus::~CardSceneMenus() = default;

void CardSceneMenus::addTo(QMenu* menu) const
{
    menu->addMenu(obs_);
    menu->addMenu(ecamm_);
}

void CardSceneMenus::fillOnOpen()
{
    connect(obs_, &QMenu::aboutToShow, this, [this] {
        obs_->clear();
        if (const auto* client = obsClient()) OBSSceneSelector::fillMenu(obs_, *client, card_ ? card_() : nullptr);
    });
    connect(ecamm_, &QMenu::aboutToShow, this, [this] {
        const auto card = card_ ? card_() : nullptr;
        const auto document = document_ ? document_() : nullptr;
        EcammSceneSelector::fillMenu(ecamm_, EcammClient::shared(), document, card, isCurrentCard(document, card));
    });
    refresh();
}

void CardSceneMenus::refresh()
{
    const bool card = card_ && card_();
    const auto* client = obsClient();
    obs_->setEnabled(card && client && !client->scenes->empty());
    ecamm_->setEnabled(card && !EcammClient::shared().scenes->empty());
}

} // namespace vantle
