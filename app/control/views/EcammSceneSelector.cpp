#include "app/control/views/EcammSceneSelector.h"

#include "app/control/views/MenuItemText.h"
#include "app/control/views/SceneChildrenSelector.h"
#include "app/control/views/WarningIcon.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/EcammClient.h"
#include "app/shell/Presentation.h"
#include "platform/dispatch/MainQueue.h"

#include <QMenu>

namespace vantle {

const QString EcammSceneSelector::clearTitle = QStringLiteral(" ");

EcammSceneSelector::EcammSceneSelector(EcammClient& client, std::shared_ptr<TarquelleDoc> document,
                                       std::shared_ptr<Card> segment, bool highlighted, QWidget* parent)
    : QToolButton(parent), client_(client), document_(std::move(document)), segment_(std::move(segment)),
      highlighted_(highlighted), menu_(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMenu(menu_);
    connect(&client_, &ObservableObject::changed, this, &EcammSceneSelector::rebuild);
    if (segment_) connect(segment_.get(), &ObservableObject::changed, this, &EcammSceneSelector::rebuild);
    // Built when shown, so it reads `highlighted` as it is then.
    connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(menu_, client_, document_, segment_, highlighted_); });
    rebuild();
}

EcammSceneSelector::Label EcammSceneSelector::label(const EcammClient& client, const Card& segment)
{
    const auto& uuid = segment.ecammSceneUUID.get();
    if (!uuid) return {clearTitle, false};
    if (const auto scene = client.scene(*uuid)) return {scene->title.value_or(QString()), false};
    // The scene has gone from Ecamm Live: a warning sign (drawn as an icon) and the title
    // it had when it was chosen.
    return {segment.ecammSceneTitle.get().value_or(QString()), true};
}

Binding<std::optional<QString>> EcammSceneSelector::sceneBinding(EcammClient& client,
                                                                 const std::shared_ptr<TarquelleDoc>& document,
                                                                 const std::shared_ptr<Card>& segment, bool highlighted)
{
    std::weak_ptr<Card> weakCard = segment;
    std::weak_ptr<TarquelleDoc> weakDocument = document;
    return Binding<std::optional<QString>>(
        [weakCard] {
            const auto card = weakCard.lock();
            return card ? card->ecammSceneUUID.get() : std::nullopt;
        },
        [&client, weakCard, weakDocument, highlighted](std::optional<QString> uuid) {
            const auto card = weakCard.lock();
            if (!card) return;
            card->ecammSceneUUID = uuid;
            if (uuid) {
                if (const auto scene = client.scene(*uuid); scene && scene->title) card->ecammSceneTitle = scene->title;
            }
            if (!highlighted) return;
            // The card is live: apply it again so that Ecamm Live switches now.
            MainQueue::async([weakCard, weakDocument] {
                const auto live = weakCard.lock();
                const auto document = weakDocument.lock();
                if (live && document) Presentation::shared().cardChanged(live, document);
            });
        });
}

void EcammSceneSelector::fillMenu(QMenu* menu, EcammClient& client, const std::shared_ptr<TarquelleDoc>& document,
                                  const std::shared_ptr<Card>& segment, bool highlighted)
{
    menu->clear();
    const auto& scenes = client.scenes.get();
    if (scenes.empty() || !segment) return;
    std::weak_ptr<Card> weakCard = segment;
    // Clearing changes the two fields only; the card is not applied again.
    QObject::connect(menu->addAction(clearTitle), &QAction::triggered, menu, [weakCard] {
        if (const auto card = weakCard.lock()) {
            card->ecammSceneUUID = std::nullopt;
            card->ecammSceneTitle = std::nullopt;
        }
    });
    const auto binding = sceneBinding(client, document, segment, highlighted);
    for (const auto& scene : scenes) SceneChildrenSelector::addTo(menu, scene, binding);
}

void EcammSceneSelector::rebuild()
{
    setVisible(!client_.scenes->empty());
    if (!segment_) return;
    const Label shown = label(client_, *segment_);
    setText(menuItemText(shown.text));
    setIcon(shown.warning ? warningIcon() : QIcon());
}

} // namespace vantle
