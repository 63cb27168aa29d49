// The "Image" picker: one row per picture file of the document's "Media" folder (by its
// extension, in any letter case), choosing one writes its file name into the binding. A
// bound name that is no row (a removed file, a movie) shows no row and stays as it is
// until the user picks one. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;

namespace vantle {

class TarquelleDoc;

class DocumentImagePicker : public QWidget {
    Q_OBJECT
public:
    DocumentImagePicker(std::shared_ptr<TarquelleDoc> doc, Binding<std::optional<QString>> fileName,
                        QWidget* parent = nullptr);

    // The picture file names of the document's media folder, in the folder's order.
    static QStringList imageNames(const TarquelleDoc& doc);

    QComboBox* comboBox() const { return combo_; }
    // Rebuilds the rows from the media folder and shows the bound name.
    void refresh();

private:
    std::shared_ptr<TarquelleDoc> doc_;
    Binding<std::optional<QString>> fileName_;
    QComboBox* combo_;
};

} // namespace vantle
