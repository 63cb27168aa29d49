// Per-window layout state that survives a restart (the card-list width), kept in the
// user-defaults store under one key per document: the saved document's path, or
// "untitled" for a document never saved. Each window so restores its own values.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantle {

class Defaults;

class WindowSceneStorage {
public:
    // The key of the window's whole state object in the store.
    static const QString storeKey;   // "window-scene-state"

    // `documentURL` gives the document's location at each read and write, so a document
    // saved under a new name keeps its state under the new one from then on.
    WindowSceneStorage(Defaults& store, std::function<std::optional<QUrl>()> documentURL);

    std::optional<double> doubleValue(const QString& key) const;
    void setDoubleValue(const QString& key, double value);

private:
    QString sceneId() const;

    Defaults& store_;
    std::function<std::optional<QUrl>()> documentURL_;
};

} // namespace vantle
