#include "app/shell/views/StudioLandingView.h"

#include "app/shell/Bundle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

StudioLandingView::StudioLandingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StudioLandingView"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(Bundle::name(), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
}

} // namespace vantle
