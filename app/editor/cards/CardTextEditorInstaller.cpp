/*
 * Registers a factory that makes a TextViewEditor for each card text editor requested;
 * uninstalling puts an empty factory in its place.
 */
#include "app/editor/cards/CardTextEditorInstaller.h"

#include "app/editor/cards/TextViewEditor.h"

namespace vantle {

void CardTextEditorInstaller::install()
{
    CardTextEditor::setFactory([](QWidget* parent) -> CardTextEditor* { return new TextViewEditor(parent); });
}

void CardTextEditorInstaller::uninstall()
{
    CardTextEditor::setFactory({});
}

} // namespace vantle
