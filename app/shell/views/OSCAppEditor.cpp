#include "app/shell/views/OSCAppEditor.h"

#include "app/shell/PortText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace vantle {

namespace {

QLineEdit* field(QHBoxLayout* row, const QString& title, const QString& text, QWidget* parent)
{
    row->addWidget(new QLabel(title, parent));
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(title);
    row->addWidget(edit, 1);
    return edit;
}

} // namespace

OSCAppEditor::OSCAppEditor(const QString& entry, std::function<void(QString)> updateResult, QWidget* parent)
    : QWidget(parent), updateResult_(std::move(updateResult)), value_(OSCAppEntry::split(entry))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    name_ = field(row, QStringLiteral("Name"), value_.name, this);
    host_ = field(row, QStringLiteral("Host"), value_.host, this);
    port_ = field(row, QStringLiteral("Port"), QString::number(value_.port), this);

    // A ':' would split the entry into other parts than the ones shown.
    const QRegularExpression noColon(QStringLiteral("[^:]*"));
    name_->setValidator(new QRegularExpressionValidator(noColon, name_));
    host_->setValidator(new QRegularExpressionValidator(noColon, host_));

    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        value_.name = text;
        rebuild();
    });
    QObject::connect(host_, &QLineEdit::textEdited, this, [this](const QString& text) {
        value_.host = text;
        rebuild();
    });
    QObject::connect(port_, &QLineEdit::editingFinished, this, &OSCAppEditor::takePort);
}

void OSCAppEditor::rebuild()
{
    if (updateResult_) updateResult_(value_.joined());
}

void OSCAppEditor::takePort()
{
    const qint64 port = PortText::read(port_->text(), -1);
    if (port < 0 || port > PortText::highest) {
        // Not a port: the row keeps the one it has and the entry stays as it is.
        port_->setText(QString::number(value_.port));
        return;
    }
    if (port == value_.port) return;
    value_.port = int(port);
    port_->setText(QString::number(value_.port));
    rebuild();
}

} // namespace vantle
