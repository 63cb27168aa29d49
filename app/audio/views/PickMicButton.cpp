#include "app/audio/views/PickMicButton.h"

#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/shell/SystemSymbol.h"

#include <QMenu>
#include <QPainter>

namespace vantle {

namespace {
QIcon tinted(const QString& symbolName, const QColor& colour)
{
    const QIcon icon = SystemSymbol::icon(symbolName);
    QPixmap picture(17, 17);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (!icon.isNull()) {
        painter.drawPixmap(0, 0, icon.pixmap(17, 17));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), colour);
    } else {
        // No theme: a plain dot of the colour keeps the signal.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(3, 3, 11, 11));
    }
    return QIcon(picture);
}
} // namespace

PickMicButton::PickMicButton(AudioPadLayout layout, AudioState& audioState, QWidget* parent)
    : QToolButton(parent), layout_(layout), audioState_(audioState)
{
    setPopupMode(QToolButton::InstantPopup);
    setAccessibleName(QStringLiteral("Main Microphone"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The picker is drawn in red; only the warning symbol keeps its yellow.
    QPalette red = palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    red.setColor(QPalette::WindowText, Qt::red);
    setPalette(red);
    // Within a pad it takes the room it is given; elsewhere it keeps its own size.
    if (layout_ == AudioPadLayout::pad) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, &PickMicButton::rebuildMenu);
    connect(&audioState_, &ObservableObject::changed, this, &PickMicButton::refresh);
    refresh();
    rebuildMenu();
}

QString PickMicButton::imageName() const
{
    return audioState_.preferredAudioSourceIdentifier.get().isEmpty() ? QStringLiteral("mic.fill")
                                                                       : QStringLiteral("exclamationmark.triangle.fill");
}

QString PickMicButton::notFoundEntry(const QString& identifier) { return identifier.left(20) + tr(" not found"); }

QString PickMicButton::noMicrophoneEntry() { return tr("No microphone found: connect one to pick it"); }

void PickMicButton::refresh()
{
    const QString remembered = audioState_.preferredAudioSourceIdentifier.get();
    setIcon(tinted(imageName(), remembered.isEmpty() ? QColor(Qt::red) : QColor(Qt::yellow)));
    setProperty("imageName", imageName());
    setToolTip(remembered.isEmpty() ? QString() : remembered + tr(" not found"));
    QString shown = tr("Pick Microphone...");
    const AudioSourceSelection& selected = audioState_.selectedSource();
    for (const auto& device : audioState_.availableInputDevices.get())
        if (selected.kind() == AudioSourceSelection::Kind::device && selected.id() == device->id()) shown = device->name();
    setText(shown);
    // The menu is filled when it opens: a change made by one of its own entries must not
    // delete that entry while it is being triggered.
}

void PickMicButton::rebuildMenu()
{
    QMenu* items = menu();
    items->clear();
    const AudioSourceSelection& selected = audioState_.selectedSource();
    QAction* nothing = items->addAction(tr("Pick Microphone..."));
    nothing->setCheckable(true);
    nothing->setChecked(selected.kind() == AudioSourceSelection::Kind::none);
    connect(nothing, &QAction::triggered, this, [this] { audioState_.setSelectedSource(AudioSourceSelection::none()); });
    const auto& devices = audioState_.availableInputDevices.get();
    // With nothing to pick the menu says why, in a row that cannot be chosen.
    if (devices.empty()) items->addAction(noMicrophoneEntry())->setEnabled(false);
    for (const auto& device : devices) {
        QAction* action = items->addAction(device->name());
        action->setCheckable(true);
        // The same microphone, whichever entry object the selection was made from.
        action->setChecked(selected.kind() == AudioSourceSelection::Kind::device && selected.id() == device->id());
        connect(action, &QAction::triggered, this, [this, weak = std::weak_ptr(device)] {
            if (const auto chosen = weak.lock()) audioState_.setSelectedSource(AudioSourceSelection::device(chosen));
        });
    }
    if (const QString remembered = audioState_.preferredAudioSourceIdentifier.get(); !remembered.isEmpty())
        items->addAction(notFoundEntry(remembered))->setEnabled(false);
}

} // namespace vantle
