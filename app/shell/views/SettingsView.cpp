/*
 * Builds a scrolling form whose controls are filled from the shared Settings object and write back
 * to it from their own signals. Ordinary values are read directly while the form is built, whereas
 * the two secrets arrive through callbacks that must not replace what the user has begun to type.
 * The port fields share one builder that checks a number before storing it. The OSC application
 * rows are derived from the stored list: adding or removing an entry changes the list first and
 * then rebuilds the rows, because each row remembers its position in it.
 */
#include "app/shell/views/SettingsView.h"

#include "app/control/OSCService.h"
#include "app/shell/OSCAppEntry.h"
#include "app/shell/PortText.h"
#include "app/shell/Settings.h"
#include "app/shell/views/CompanionApprovalsView.h"
#include "app/shell/views/OSCAppEditor.h"
#include "platform/core/RecordingsFolder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vantle {

namespace {

// These are 64-bit like the value read from the text, so the range check comes before the
// narrowing to int. Zero lies outside the port range, so clearing the OBS field shows the message
// and stores nothing, while clearing the OSC field stores 49999.
constexpr qint64 obsPortFallback = 0;
constexpr qint64 oscPortFallback = 49999;
constexpr qint64 mimoLivePortFallback = 8989;

const char* const obsPluginPage =
    "https://obsproject.com/forum/resources/obs-websocket-remote-control-obs-studio-using-websockets.466/";

// The title doubles as the object name, so changing a title also changes the name the box is found
// by. Adding the box to the list hands it to the widget that carries that layout.
QGroupBox* section(QVBoxLayout* list, const QString& title)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(title);
    new QVBoxLayout(box);
    list->addWidget(box);
    return box;
}

// The cast holds because section() gives its box a QVBoxLayout; do not call this with a box made
// another way.
QVBoxLayout* contents(QGroupBox* box) { return static_cast<QVBoxLayout*>(box->layout()); }

// Text is plain unless the caller asks for a format, so markup characters show literally by
// default. The font shrinks in proportion to the label's own: 10 points become 8.5.
QLabel* caption(const QString& text, Qt::TextFormat format = Qt::PlainText)
{
    auto* label = new QLabel(text);
    label->setTextFormat(format);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

SettingsView::SettingsView(Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    setObjectName(QStringLiteral("SettingsView"));
    setMinimumHeight(500);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* listWidget = new QWidget(scroll);
    auto* list = new QVBoxLayout(listWidget);
    scroll->setWidget(listWidget);

    // Chat GPT
    QGroupBox* chat = section(list, QStringLiteral("Chat GPT"));
    summaries_ = new QCheckBox(QStringLiteral("Allow Chat GPT Summaries (a markdown version of your script will be "
                                              "temporarily uploaded to our servers and shared with OpenAI.)"));
    // The stored value is set before the signal is connected, so filling the box does not write
    // the setting back.
    summaries_->setChecked(settings_.allowChatGPTSummaries.get());
    connect(summaries_, &QCheckBox::toggled, this, [this](bool on) { settings_.allowChatGPTSummaries.set(on); });
    contents(chat)->addWidget(summaries_);

    // OBS
    QGroupBox* obs = section(list, QStringLiteral("OBS"));
    auto* plugin = new QLabel(QStringLiteral("<a href=\"%1\">Install the OBS Websocket Plugin</a>")
                                  .arg(QString::fromLatin1(obsPluginPage)));
    plugin->setTextFormat(Qt::RichText);
    // The label opens the link itself, so no slot is connected for it.
    plugin->setOpenExternalLinks(true);
    contents(obs)->addWidget(plugin);
    contents(obs)->addWidget(new QLabel(QStringLiteral("• OBS Menu: Tools -> 'obs-websocket Settings'")));
    contents(obs)->addWidget(new QLabel(QStringLiteral("• Click Show Connect Info")));
    auto* obsForm = new QFormLayout;
    contents(obs)->addLayout(obsForm);
    QLabel* obsPortError = nullptr;
    obsPort_ = portField(QStringLiteral("OBS Port"), settings_.obsPort.get(), obsPortFallback,
                         [this](int port) { settings_.obsPort.set(port); }, &obsPortError);
    obsForm->addRow(QStringLiteral("OBS Port"), obsPort_);
    obsForm->addRow(QString(), obsPortError);
    obsPassword_ = new QLineEdit;
    obsPassword_->setObjectName(QStringLiteral("OBS Password"));
    obsPassword_->setEchoMode(QLineEdit::Password);
    obsForm->addRow(QStringLiteral("OBS Password"), obsPassword_);
    // The OBS client reads the password when it next connects; editing it leaves a
    // working connection alone.
    connect(obsPassword_, &QLineEdit::textEdited, this, &SettingsView::passwordEdited);
    // The answer may come after the window has closed, hence the guarded pointer instead of a bare
    // this. The field already exists at this point, so an immediate answer works as well.
    settings_.obsPassword.get([self = QPointer<SettingsView>(this)](QString stored) {
        if (self) self->showPassword(stored);
    });

    // mimoLive
    QGroupBox* mimoLive = section(list, QStringLiteral("mimoLive"));
    auto* mimoLiveForm = new QFormLayout;
    contents(mimoLive)->addLayout(mimoLiveForm);
    mimoLiveHost_ = new QLineEdit(settings_.mimoLiveHost.get());
    mimoLiveHost_->setObjectName(QStringLiteral("mimoLive Host"));
    // textEdited reports typing and not setText, so a value filled in by code does not come back
    // here as a user's change.
    connect(mimoLiveHost_, &QLineEdit::textEdited, this, [this](const QString& host) { settings_.mimoLiveHost.set(host); });
    mimoLiveForm->addRow(QStringLiteral("mimoLive Host"), mimoLiveHost_);
    QLabel* mimoLivePortError = nullptr;
    mimoLivePort_ = portField(QStringLiteral("mimoLive Port"), settings_.mimoLivePort.get(), mimoLivePortFallback,
                              [this](int port) { settings_.mimoLivePort.set(port); }, &mimoLivePortError);
    mimoLiveForm->addRow(QStringLiteral("mimoLive Port"), mimoLivePort_);
    mimoLiveForm->addRow(QString(), mimoLivePortError);

    // OSC
    QGroupBox* osc = section(list, QStringLiteral("OSC"));
    auto* oscForm = new QFormLayout;
    contents(osc)->addLayout(oscForm);
    QLabel* oscPortError = nullptr;
    oscPort_ = portField(QStringLiteral("OSC Server Port"), settings_.oscServerPort.get(), oscPortFallback,
                         [this](int port) { settings_.oscServerPort.set(port); }, &oscPortError);
    oscForm->addRow(QStringLiteral("OSC Server Port"), oscPort_);
    oscForm->addRow(QString(), oscPortError);
    // The running server keeps its port until the exit command is given in this field
    // (or the next launch).
    oscPort_->installEventFilter(this);
    // The two spaces before the newline are a Markdown line break, and the asterisks make the
    // plugin's name bold; both need the Markdown format passed below.
    contents(osc)->addWidget(caption(QStringLiteral("Works with Ableton Connection Kit's **OSC MIDI Send** plugin.  \n"
                                                    "Received MIDI notes will jump to the card number matching the "
                                                    "note number."),
                                     Qt::MarkdownText));
    // The rows get a widget of their own so that a rebuild can empty it without touching the
    // caption or the Add App button, and so that row lookups can be limited to its direct
    // children.
    oscRowsBox_ = new QWidget;
    oscRows_ = new QVBoxLayout(oscRowsBox_);
    oscRows_->setContentsMargins(0, 0, 0, 0);
    contents(osc)->addWidget(oscRowsBox_);
    // The label style of the window shows titles only, so the "plus" symbol stays off.
    addApp_ = new QPushButton(QStringLiteral("Add App"));
    addApp_->setObjectName(QStringLiteral("Add App"));
    connect(addApp_, &QPushButton::clicked, this, &SettingsView::addOSCApp);
    contents(osc)->addWidget(addApp_, 0, Qt::AlignLeft);
    rebuildOSCRows();

    // Updates
    QGroupBox* updates = section(list, QStringLiteral("Updates"));
    auto* updatesForm = new QFormLayout;
    contents(updates)->addLayout(updatesForm);
    updateFeed_ = new QLineEdit(settings_.updateFeedURL.get());
    updateFeed_->setObjectName(QStringLiteral("Update Feed"));
    connect(updateFeed_, &QLineEdit::textEdited, this, [this](const QString& url) { settings_.updateFeedURL.set(url); });
    updatesForm->addRow(QStringLiteral("Update Feed"), updateFeed_);

    // Web service: its address, and the account's token, which goes to the keyring only.
    QGroupBox* service = section(list, QStringLiteral("Web Service"));
    auto* serviceForm = new QFormLayout;
    contents(service)->addLayout(serviceForm);
    auto* serviceURL = new QLineEdit(settings_.studioWebsiteURL.get());
    serviceURL->setObjectName(QStringLiteral("Web Service Address"));
    connect(serviceURL, &QLineEdit::textEdited, this, [this](const QString& url) { settings_.studioWebsiteURL.set(url); });
    serviceForm->addRow(QStringLiteral("Web Service Address"), serviceURL);
    auto* token = new QLineEdit;
    token->setObjectName(QStringLiteral("Account Token"));
    token->setEchoMode(QLineEdit::Password);
    // The token is stored when editing ends, not at each keystroke. editingFinished can fire twice
    // for one change, on Return and again when focus leaves; clearing the modified flag makes the
    // second a no-op, and a visit without typing stores nothing.
    connect(token, &QLineEdit::editingFinished, this, [this, token] {
        if (token->isModified()) settings_.studioAccountToken.set(token->text());
        token->setModified(false);
    });
    // The stored token fills the field unless the user has typed meanwhile. setText leaves the
    // modified flag clear, so the loaded token is not written back when focus leaves.
    settings_.studioAccountToken.get([token = QPointer<QLineEdit>(token)](QString stored) {
        if (token && !token->isModified()) token->setText(stored);
    });
    serviceForm->addRow(QStringLiteral("Account Token"), token);

    // Recordings
    QGroupBox* recordings = section(list, QStringLiteral("Recordings"));
    // The path is read once, while the view is built.
    auto* folder = new QLabel(RecordingsFolder::path());
    folder->setObjectName(QStringLiteral("Recordings Folder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* recordingsForm = new QFormLayout;
    contents(recordings)->addLayout(recordingsForm);
    recordingsForm->addRow(QStringLiteral("Recordings Folder"), folder);

    // Preferences
    QGroupBox* preferences = section(list, QStringLiteral("Preferences"));
    virtualMicPrompt_ = new QCheckBox(QStringLiteral("Don't prompt Virtual Mic installation."));
    virtualMicPrompt_->setChecked(settings_.doNotPromptVirtualMic.get());
    connect(virtualMicPrompt_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.doNotPromptVirtualMic.set(on); });
    contents(preferences)->addWidget(virtualMicPrompt_);

    // Companion devices the user has let in, each with a way to withdraw it.
    contents(section(list, QStringLiteral("Companion Devices")))
        ->addWidget(new CompanionApprovalsView(CompanionApprovals::shared()));

    // The stretch takes the spare height, keeping the sections together at the top of a tall
    // window.
    list->addStretch(1);
}

// Returns the field and hands its message label out through `error`, which must not be null. Both
// are made without a parent, so the caller has to put them in a layout. The message starts hidden
// and follows the latest edit.
QLineEdit* SettingsView::portField(const QString& title, int stored, qint64 fallback, std::function<void(int)> store,
                                   QLabel** error)
{
    auto* field = new QLineEdit(QString::number(stored));
    field->setObjectName(title);
    auto* message = new QLabel(QStringLiteral("A port is a number from %1 to %2.").arg(PortText::lowest).arg(PortText::highest));
    message->setObjectName(title + QStringLiteral(" Error"));
    message->setVisible(false);
    *error = message;
    connect(field, &QLineEdit::textEdited, this, [message, fallback, store = std::move(store)](const QString& text) {
        // Empty or unreadable text stores the field's fallback. A number outside the port
        // range would go into the OBS address or the OSC bind: it is not stored, and the
        // field says why.
        const qint64 value = PortText::read(text, fallback);
        const bool usable = PortText::isPort(value);
        message->setVisible(!usable);
        // Each usable intermediate number is stored while typing: entering 8989 stores 8, 89, 898
        // and then 8989. Going on to 89891 shows the message and leaves 8989 stored.
        if (usable) store(int(value));
    });
    return field;
}

void SettingsView::showPassword(const QString& stored)
{
    if (passwordTouched_) return;
    // setText does not emit textEdited, so showing the stored password neither marks the field as
    // touched nor writes the password again.
    obsPassword_->setText(stored);
}

void SettingsView::passwordEdited(const QString& text)
{
    // The mark is never cleared, so from the first keystroke on a late answer is ignored, even if
    // the user has emptied the field.
    passwordTouched_ = true;
    settings_.obsPassword.set(text);
}

void SettingsView::restartOSCServer()
{
    // No port is passed along: the field's edit handler has already stored a usable one by the
    // time the exit key is pressed.
    OSCService::shared().startServer();
}

// Watches the OSC port field for its exit keys. Returning true consumes the key press, so Escape
// does not travel on to the field or the window around it. The modifiers must match exactly:
// Shift+Escape passes through as an ordinary key.
bool SettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oscPort_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool exit = (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) ||
                          (key->key() == Qt::Key_Period && key->modifiers() == Qt::ControlModifier);
        if (exit) {
            restartOSCServer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize SettingsView::sizeHint() const
{
    // The list is asked directly because a scroll area caps its own size hint. A list of 620 by
    // 1400 with a bar of 15 gives 635 by 1400.
    const QSize list = scroll_->widget()->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
    return QSize(list.width() + bar, list.height()).expandedTo(minimumSizeHint());
}

QSize SettingsView::minimumSizeHint() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
    // The width covers the list's minimum plus the bar, but is at least 500: 470 + 15 gives 500,
    // 520 + 15 gives 535. Height can stay fixed because the list scrolls vertically.
    return QSize(std::max(500, scroll_->widget()->minimumSizeHint().width() + bar), 500);
}

QList<OSCAppEditor*> SettingsView::oscAppRows() const
{
    // The editors are created in the order of the stored entries, so after a rebuild position i in
    // the result belongs to entry i.
    return oscRowsBox_->findChildren<OSCAppEditor*>(QString(), Qt::FindDirectChildrenOnly);
}

QPushButton* SettingsView::deleteButton(int index) const
{
    // The name must match the one rebuildOSCRows gives the button.
    return oscRowsBox_->findChild<QPushButton*>(QStringLiteral("Delete %1").arg(index), Qt::FindDirectChildrenOnly);
}

// Discards the rows and makes them again from the stored list. Widgets are deleted at once, so
// this must not run inside a signal from one of the rows.
void SettingsView::rebuildOSCRows()
{
    while (QLayoutItem* item = oscRows_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                // A layout does not own the widgets placed in it; deleting the row alone would
                // leave its editor and button on screen.
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
    const QStringList entries = settings_.oscApps.get();
    for (int index = 0; index < entries.size(); ++index) {
        auto* row = new QHBoxLayout;
        // The index caught here and in the delete handler is the entry's position at build time,
        // so a change that shifts entries has to be followed by a rebuild.
        auto* editor = new OSCAppEditor(entries[index], [this, index](QString entry) { updateOSCApp(index, entry); },
                                        oscRowsBox_);
        row->addWidget(editor, 1);
        auto* trash = new QPushButton(oscRowsBox_);
        trash->setObjectName(QStringLiteral("Delete %1").arg(index));
        trash->setFlat(true);
        trash->setIcon(QIcon::fromTheme(QStringLiteral("user-trash")));
        // Without a matching icon in the theme the flat button would be blank, so it shows a word
        // instead.
        if (trash->icon().isNull()) trash->setText(QStringLiteral("Delete"));
        trash->setToolTip(QStringLiteral("Delete"));
        connect(trash, &QPushButton::clicked, this, [this, index] { removeOSCApp(index); });
        row->addWidget(trash);
        oscRows_->addLayout(row);
    }
}

void SettingsView::updateOSCApp(int index, const QString& entry)
{
    QStringList entries = settings_.oscApps.get();
    // A row whose entry was removed meanwhile has nowhere to write.
    if (index < 0 || index >= entries.size()) return;
    entries[index] = entry;
    // There is no rebuild here: positions have not changed, and rebuilding would delete the editor
    // that is reporting the edit.
    settings_.oscApps.set(entries);
}

void SettingsView::removeOSCApp(int index)
{
    QStringList entries = settings_.oscApps.get();
    if (index < 0 || index >= entries.size()) return;
    entries.removeAt(index);
    settings_.oscApps.set(entries);
    // Deleting the clicked button itself must wait until its click is over.
    QMetaObject::invokeMethod(this, &SettingsView::rebuildOSCRows, Qt::QueuedConnection);
}

void SettingsView::addOSCApp()
{
    QStringList entries = settings_.oscApps.get();
    entries.append(OSCAppEntry::newApp().joined());
    settings_.oscApps.set(entries);
    // The rebuild can run directly because the Add App button lies outside the box being emptied.
    rebuildOSCRows();
}

} // namespace vantle
