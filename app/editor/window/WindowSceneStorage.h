// Per-window layout state that survives a restart (the card-list width), kept in the
// user-defaults store under the saved document's path, so the window that opens that
// document again restores its values. A window whose document was never saved keeps its
// values itself: nothing is stored or read for it, and no two such windows share them.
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

    // Nothing while the document has no file.
    std::optional<double> doubleValue(const QString& key) const;
    // Ignored while the document has no file.
    void setDoubleValue(const QString& key, double value);

private:
    std::optional<QString> sceneId() const;

    Defaults& store_;
    std::function<std::optional<QUrl>()> documentURL_;
};

} // namespace vantle
