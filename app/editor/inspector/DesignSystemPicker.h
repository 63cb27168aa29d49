// The first control of the document tab's "Design System" section: the slide design
// chosen from the built-in designs and, for a design with a background colour, that
// colour. Each change is one undo step of the given undo manager. The chosen design is
// stored as the document's own copy of the built-in entry, so a colour change never
// reaches other documents. Rebuilt whenever the configuration or its design changes.
// The undo steps hold the configuration and design weakly and outlive the picker, so an
// edit made before the inspector closed still undoes. Main thread.
#pragma once

#include <QPointer>
#include <QColor>
#include <QWidget>

#include <memory>

class QComboBox;
class QToolButton;

namespace vantle {

class SlideDesign;
class TarquelleDocConfiguration;
class UndoManager;

class DesignSystemPicker : public QWidget {
    Q_OBJECT
public:
    // `undoManager` may be null: edits are then made without undo.
    DesignSystemPicker(std::shared_ptr<TarquelleDocConfiguration> docConfig, UndoManager* undoManager,
                       QWidget* parent = nullptr);
    ~DesignSystemPicker() override;

    // The "Design" picker: one row per built-in design; no row selected for a design of
    // another name.
    QComboBox* designPicker() const { return design_; }
    // The "Color" well; nullptr while the design has no background colour.
    QToolButton* colorWell() const;
    // The colour the well shows (invalid without a background colour).
    QColor wellColor() const;

    // What choosing a row or a colour in the well does.
    void chooseDesign(int row);
    void chooseColor(const QColor& color);

private:
    void rebuild();
    void observeDesign();

    void openColorDialog();

    std::shared_ptr<TarquelleDocConfiguration> config_;
    QPointer<UndoManager> undoManager_;
    std::shared_ptr<SlideDesign> observed_;
    QComboBox* design_ = nullptr;
    QToolButton* color_ = nullptr;
    QObject* designContext_ = nullptr;
    bool rebuilding_ = false;
};

} // namespace vantle
