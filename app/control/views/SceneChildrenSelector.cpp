#include "app/control/views/SceneChildrenSelector.h"

#include "app/control/views/MenuItemText.h"

#include <QMenu>

namespace vantle {

void SceneChildrenSelector::addTo(QMenu* menu, const EcammResponse::Scene& scene,
                                  const Binding<std::optional<QString>>& binding)
{
    const QString title = menuItemText(scene.title.value_or(QString()));
    if (scene.Children && !scene.Children->empty()) {
        QMenu* children = menu->addMenu(title);
        for (const auto& child : *scene.Children) addTo(children, child, binding);
        return;
    }
    QAction* entry = menu->addAction(title);
    const bool chosen = scene.UUID && binding.get() == scene.UUID;
    entry->setCheckable(true);
    entry->setChecked(chosen);
    QFont font = entry->font();
    font.setBold(chosen);
    entry->setFont(font);
    QObject::connect(entry, &QAction::triggered, menu, [binding, uuid = scene.UUID] { binding.set(uuid); });
}

} // namespace vantle
