// One command of the Ecamm Live remote-control service. Its path word (the case name)
// becomes the last path component of the request; the scene commands carry the scene id
// as the query item "id".
#pragma once

#include <QString>
#include <QUrlQuery>

#include <optional>

namespace vantle {

class EcammCommand {
public:
    enum class Kind {
        getSceneImage,
        setScene,
        getInfo,
        getButtonLabel,
        getPauseButtonLabel,
        setClickButton,
        getSceneList,
        getSceneDict,
        getCurrentScene,
    };

    static EcammCommand getSceneImage(QString sceneId) { return {Kind::getSceneImage, std::move(sceneId)}; }
    static EcammCommand setScene(QString sceneId) { return {Kind::setScene, std::move(sceneId)}; }
    static EcammCommand getInfo() { return {Kind::getInfo}; }
    static EcammCommand getButtonLabel() { return {Kind::getButtonLabel}; }
    static EcammCommand getPauseButtonLabel() { return {Kind::getPauseButtonLabel}; }
    static EcammCommand setClickButton() { return {Kind::setClickButton}; }
    static EcammCommand getSceneList() { return {Kind::getSceneList}; }
    static EcammCommand getSceneDict() { return {Kind::getSceneDict}; }
    static EcammCommand getCurrentScene() { return {Kind::getCurrentScene}; }

    Kind kind() const { return kind_; }
    const std::optional<QString>& sceneId() const { return sceneId_; }

    QString pathWord() const;
    // The query items: "id" for the scene commands, none for the others.
    QUrlQuery query() const;

private:
    EcammCommand(Kind kind, std::optional<QString> sceneId = std::nullopt) : kind_(kind), sceneId_(std::move(sceneId)) {}

    Kind kind_;
    std::optional<QString> sceneId_;
};

} // namespace vantle
