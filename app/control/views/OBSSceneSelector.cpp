#include "app/control/views/OBSSceneSelector.h"

#include "app/control/OBSWebSocketClient.h"
#include "app/control/views/MenuItemText.h"
#include "app/control/views/WarningIcon.h"
#include "app/model/Card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>

#include <algorithm>

namespace vantle {

std::vector<OBSSceneSelector::Entry> OBSSceneSelector::entries(const std::vector<OBSScene>& scenes,
                                                               const std::optional<QString>& stored)
{
    std::vector<Entry> made;
    if (scenes.empty()) return made;
    for (const auto& scene : scenes) made.push_back({scene.name, false, stored == scene.name});
    const bool known = stored && std::any_of(scenes.begin(), scenes.end(), [&](const OBSScene& s) { return s.name == *stored; });
    if (stored && !known) made.push_back({*stored, true, true});
    // Two OBS scenes never share a name; should a list repeat one, only the first is chosen.
    bool chosen = false;
    for (auto& entry : made) {
        if (entry.selected && chosen) entry.selected = false;
        chosen = chosen || entry.selected;
    }
    return made;
}

OBSSceneSelector::OBSSceneSelector(OBSWebSocketClient* obsClient, std::shared_ptr<Script> script,
                                   std::shared_ptr<Card> segment, QWidget* parent)
    : QWidget(parent), obsClient_(obsClient), script_(std::move(script)), segment_(std::move(segment)),
      picker_(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker_);
    // The label is not shown, but names the control for accessibility.
    picker_->setAccessibleName(QStringLiteral("OBS"));
    connect(picker_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        if (!segment_ || row < 0) return;
        segment_->obsSceneName = picker_->itemData(row).toString();
    });
    if (obsClient_) connect(obsClient_, &ObservableObject::changed, this, &OBSSceneSelector::rebuild);
    if (segment_) connect(segment_.get(), &ObservableObject::changed, this, &OBSSceneSelector::rebuild);
    rebuild();
}

void OBSSceneSelector::rebuild()
{
    const auto made = entries(obsClient_ ? obsClient_->scenes.get() : std::vector<OBSScene>{},
                              segment_ ? segment_->obsSceneName.get() : std::nullopt);
    picker_->clear();
    int selected = -1;
    for (const Entry& entry : made) {
        if (entry.missing) picker_->addItem(warningIcon(), entry.name, entry.name);
        else picker_->addItem(entry.name, entry.name);
        if (entry.selected) selected = picker_->count() - 1;
    }
    picker_->setCurrentIndex(selected);
    setVisible(!made.empty());
}

void OBSSceneSelector::fillMenu(QMenu* menu, const OBSWebSocketClient& obsClient, const std::shared_ptr<Card>& segment)
{
    const auto made = entries(obsClient.scenes.get(), segment ? segment->obsSceneName.get() : std::nullopt);
    for (const Entry& entry : made) {
        QAction* action = menu->addAction(menuItemText(entry.name));
        if (entry.missing) action->setIcon(warningIcon());
        action->setCheckable(true);
        action->setChecked(entry.selected);
        std::weak_ptr<Card> weak = segment;
        QObject::connect(action, &QAction::triggered, menu, [weak, name = entry.name] {
            if (const auto card = weak.lock()) card->obsSceneName = name;
        });
    }
}

} // namespace vantle
