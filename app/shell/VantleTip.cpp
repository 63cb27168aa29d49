/*
 * Supplies the fixed wording of each tip and records in the user-defaults store that a tip is
 * finished. The case name ties it together: `rawValue()` serves as the tip's id, and the id forms
 * the store key. The presence of that key alone decides whether the tip may still show.
 */
#include "app/shell/VantleTip.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

namespace vantle {

// These names end up in stored keys through `id()`, so renaming one would make a tip the user
// already closed show again.
QString VantleTip::rawValue() const
{
    switch (value_) {
    case startNewDoc: return QStringLiteral("startNewDoc");
    case cameraPreviewButtons: return QStringLiteral("cameraPreviewButtons");
    case dashboard: return QStringLiteral("dashboard");
    }
    return {};
}

// Compares with `rawValue()` itself, so the spelling lives in one place. The match is exact and
// case-sensitive. A new case must join this list too, or its name gives none.
std::optional<VantleTip> VantleTip::fromRawValue(const QString& rawValue)
{
    for (Case c : {startNewDoc, cameraPreviewButtons, dashboard})
        if (VantleTip(c).rawValue() == rawValue) return VantleTip(c);
    return std::nullopt;
}

QString VantleTip::Tip::title() const
{
    switch (type.value()) {
    case startNewDoc: return QStringLiteral("Start a script to see your camera");
    case cameraPreviewButtons: return QStringLiteral("Teleprompter Buttons");
    case dashboard: return QStringLiteral("Dashboard");
    }
    return {};
}

std::optional<QString> VantleTip::Tip::message() const
{
    switch (type.value()) {
    case startNewDoc: return std::nullopt;
    case cameraPreviewButtons:
        return QStringLiteral("Toggle your teleprompter here. If you have a hardware teleprompter you can open a "
                              "transparent window that you can drag over to its display.");
    case dashboard:
        return QStringLiteral("Your dashboard lets you quickly change your main camera, share things and use Aside 3D. "
                              "You can open it from any application with the Vantle Kestrune icon in your desktop's "
                              "system tray.");
    }
    return std::nullopt;
}

QString VantleTip::Tip::stateKey(const QString& id) { return QStringLiteral("tip-invalidated-") + id; }

bool VantleTip::Tip::shouldDisplay(const Defaults& store) const { return !store.contains(stateKey(id())); }

bool VantleTip::Tip::shouldDisplay() const { return shouldDisplay(Defaults::standard()); }

// Closing the dashboard tip stores "tipClosed" under "tip-invalidated-dashboard"; `shouldDisplay`
// ignores which reason was stored.
void VantleTip::Tip::invalidate(InvalidationReason reason, Defaults& store) const
{
    store.setValue(stateKey(id()), reason == InvalidationReason::actionPerformed ? "actionPerformed" : "tipClosed");
}

void VantleTip::Tip::invalidate(InvalidationReason reason) const { invalidate(reason, Defaults::standard()); }

} // namespace vantle
