// The in-app tips: which exist, what they say, and whether each may still be shown. A
// tip's state is kept in the user-defaults store under its id, so a tip the user closed
// or whose action was performed stays away across launches.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class Defaults;

class VantleTip {
public:
    enum Case { startNewDoc, cameraPreviewButtons, dashboard };

    VantleTip(Case value) : value_(value) {}
    Case value() const { return value_; }
    QString rawValue() const;   // the case name
    static std::optional<VantleTip> fromRawValue(const QString& rawValue);
    friend bool operator==(VantleTip, VantleTip) = default;

    // One tip: its text and whether it may still show.
    class Tip;

private:
    Case value_;
};

class VantleTip::Tip {
public:
    enum class InvalidationReason { actionPerformed, tipClosed };

    explicit Tip(VantleTip type) : type(type) {}

    VantleTip type;

    QString id() const { return type.rawValue(); }
    QString title() const;
    std::optional<QString> message() const;

    // Not invalidated yet.
    bool shouldDisplay(const Defaults& store) const;
    bool shouldDisplay() const;   // in the standard store
    void invalidate(InvalidationReason reason, Defaults& store) const;
    void invalidate(InvalidationReason reason) const;

    static QString stateKey(const QString& id);   // "tip-invalidated-" + id
};

} // namespace vantle
