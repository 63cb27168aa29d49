/*
 * Builds two alternative blocks and an error line once, in the constructor, and afterwards only
 * shows, hides or refills them. The installer holds the state: each of its change signals leads to
 * refresh(), which reads the status and the error message and picks the block to show. Clicks on
 * the install button and the two links only call the installer, so what they change on screen
 * arrives through that same signal. The diagnostics text is outside this cycle: it is worked out
 * on a click and stays as it was until the next one.
 */
#include "app/output/views/BigInstallButton.h"

#include "app/output/CameraExtensionInstaller.h"
#include "app/shell/SystemSymbol.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

// Starts from the label's own font, so only the slant differs from the surrounding text.
QLabel* italic(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel* plain(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The installer is held by reference and must outlive this widget. Hidden blocks take no room in
// the layout, so the band is only as tall as the block and error line now showing.
BigInstallButton::BigInstallButton(CameraExtensionInstaller& extensionState, QWidget* parent)
    : QWidget(parent), extensionState_(extensionState)
{
    setObjectName(QStringLiteral("BigInstallButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(2);
    // Light text on the dark band, whatever the theme.
    QPalette light = palette();
    // QLabel draws its text with WindowText, and child widgets inherit the palette, so setting it
    // here reaches the labels of both blocks.
    light.setColor(QPalette::WindowText, Qt::white);
    setPalette(light);

    // One row: the camera symbol, the requirement and the button.
    installBlock_ = new QWidget(this);
    auto* install = new QHBoxLayout(installBlock_);
    install->setContentsMargins(0, 0, 0, 0);
    install->addStretch(1);
    auto* symbol = new QLabel(installBlock_);
    const QIcon icon = SystemSymbol::icon(QStringLiteral("camera.fill"));
    // Without an icon the label stays empty and the row still works.
    if (!icon.isNull()) symbol->setPixmap(icon.pixmap(20, 20, QIcon::Disabled));
    install->addWidget(symbol);
    install->addWidget(italic(tr("Camera Extension Required"), installBlock_));
    auto* installNow = new QPushButton(tr("Install Now"), installBlock_);
    installNow->setDefault(true);
    connect(installNow, &QPushButton::clicked, this, [this] { extensionState_.install(); });
    install->addWidget(installNow);
    install->addStretch(1);
    layout->addWidget(installBlock_);

    approvalBlock_ = new QWidget(this);
    auto* approval = new QVBoxLayout(approvalBlock_);
    approval->setContentsMargins(0, 0, 0, 0);
    approval->setSpacing(2);
    approval->addWidget(italic(tr("Camera Extension Required"), approvalBlock_));
    approval->addWidget(plain(tr("Please allow the camera extension in System Settings"), approvalBlock_));
    // No settings page decides over the camera helper here: the button shows what the
    // helper and the loopback device look like instead.
    auto* settings = new QPushButton(tr("Settings"), approvalBlock_);
    approval->addWidget(settings, 0, Qt::AlignHCenter);
    diagnostics_ = plain(QString(), approvalBlock_);
    diagnostics_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diagnostics_->hide();
    approval->addWidget(diagnostics_);
    connect(settings, &QPushButton::clicked, this, [this] {
        diagnostics_->setText(diagnostics());
        diagnostics_->show();
    });
    approval->addWidget(italic(tr("You may need to re-launch this app to continue"), approvalBlock_));
    // The two href values are keys, not addresses: the handler below compares them literally, so a
    // translation must keep them unchanged.
    auto* hint = plain(tr("If you have problems after relaunching,<br>try <a href=\"uninstall\">uninstalling</a> or "
                          "<a href=\"install\">reinstalling.</a>"),
                       approvalBlock_);
    hint->setObjectName(QStringLiteral("reinstallHint"));
    hint->setTextFormat(Qt::RichText);
    hint->setContentsMargins(0, 4, 0, 0);
    connect(hint, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String("uninstall"))
            extensionState_.uninstall();
        else if (link == QLatin1String("install"))
            extensionState_.install();
    });
    approval->addWidget(hint);
    layout->addWidget(approvalBlock_);

    error_ = plain(QString(), this);
    error_->setObjectName(QStringLiteral("errorMessage"));
    // Plain text shows any markup in an error message literally instead of interpreting it.
    error_->setTextFormat(Qt::PlainText);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->setStyleSheet(QStringLiteral("color: red;"));
    error_->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(error_);

    connect(&extensionState_, &ObservableObject::changed, this, &BigInstallButton::refresh);
    // The signal reports only later changes, so the first state has to be read here.
    refresh();
}

void BigInstallButton::refresh()
{
    using Status = CameraExtensionInstaller::Status;
    const Status status = extensionState_.status.get();
    // An installed helper gets the same block as one awaiting approval; any other status shows the
    // install row. Exactly one of the two blocks is therefore shown at a time.
    const bool approval = status == Status::installed || status == Status::requiresApproval;
    approvalBlock_->setVisible(approval);
    installBlock_->setVisible(!approval);
    const auto& message = extensionState_.errorMessage.get();
    error_->setText(message.value_or(QString()));
    // Visibility follows whether a message is present, so the line disappears once the installer's
    // message is reset.
    error_->setVisible(message.has_value());
}

void BigInstallButton::paintEvent(QPaintEvent*)
{
    // An alpha of 190 out of 255 covers about three quarters of what lies beneath.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 190));
}

QString BigInstallButton::diagnostics() const
{
    const QString helper = extensionState_.helperExecutable();
    QStringList lines;
    lines << tr("Camera helper: %1").arg(helper.isEmpty() ? tr("not found") : helper);
    lines << tr("Runs as: %1").arg(extensionState_.usesUserService() ? tr("user service") : tr("child process"));
    // The kernel lists a loaded module under /sys/module, so this tells that the module is there,
    // not that a video device was created.
    const bool loopback = QFileInfo::exists(QStringLiteral("/sys/module/v4l2loopback"));
    lines << tr("Loopback video device module: %1").arg(loopback ? tr("loaded") : tr("not loaded"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vantle
