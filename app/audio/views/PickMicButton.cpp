#include "app/audio/views/PickMicButton.h"

#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"

#include <QIcon>
#include <QMenu>

namespace vantle {

PickMicButton::PickMicButton(AudioPadLayout layout, AudioState& audioState, QWidget* parent)
    : QToolButton(parent), layout_(layout), audioState_(audioState)
{
    setPopupMode(QToolButton::InstantPopup);
    setIcon(QIcon::fromTheme(QStringLiteral("audio-input-microphone")));
    setText(tr("Choose Microphone"));
    setToolTip(text());
    setAccessibleName(text());
    setToolButtonStyle(layout_ == AudioPadLayout::pad ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, &PickMicButton::rebuildMenu);
    rebuildMenu();
}

void PickMicButton::rebuildMenu()
{
    QMenu* items = menu();
    items->clear();
    const auto& selected = audioState_.selectedSource();
    for (const auto& device : audioState_.availableInputDevices.get()) {
        QAction* action = items->addAction(QIcon::fromTheme(QStringLiteral("audio-input-microphone")), device->name());
        action->setCheckable(true);
        action->setChecked(selected.kind() == AudioSourceSelection::Kind::device && selected.device() == device);
        connect(action, &QAction::triggered, this, [this, weak = std::weak_ptr(device)] {
            if (const auto chosen = weak.lock()) audioState_.setSelectedSource(AudioSourceSelection::device(chosen));
        });
    }
    if (items->isEmpty()) items->addAction(tr("No Microphones"))->setEnabled(false);
}

} // namespace vantle
