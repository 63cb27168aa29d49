#include "app/shell/CardSearchIndex.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantle {

namespace {
// Index files are small; anything much larger was not written by us.
constexpr qint64 kMaximumFileSize = 256 * 1024 * 1024;
} // namespace

CardSearchIndex& CardSearchIndex::shared()
{
    MainQueue::precondition("CardSearchIndex");
    static auto* instance = new CardSearchIndex(defaultFilePath());
    return *instance;
}

QString CardSearchIndex::defaultFilePath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("vantle-kestrune/card-index.json"));
}

CardSearchIndex::CardSearchIndex(QString filePath) : path_(std::move(filePath)) { load(); }

void CardSearchIndex::load()
{
    QFile file(path_);
    if (!file.exists()) return;
    QString problem;
    if (file.size() > kMaximumFileSize) {
        problem = QStringLiteral("it is too large");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        try {
            const Json root = json::parse(file.readAll());
            const Json* list = root.is_object() ? json::find(root, "items") : nullptr;
            if (!list || !list->is_array()) throw CodingError("no item list");
            QList<Item> items;
            for (const Json& entry : *list) items.append(Item::fromJson(entry));
            items_ = std::move(items);
            return;
        } catch (const std::exception& error) {
            problem = QString::fromUtf8(error.what());
        }
    }
    file.close();
    const QString aside = path_ + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(path_, aside);
    logLine(QStringLiteral("Card index ") + path_ + QStringLiteral(" could not be read (") + problem +
            QStringLiteral("); starting a new one"));
}

bool CardSearchIndex::index(const QList<Item>& items, QString* error)
{
    for (const Item& item : items) {
        auto existing = std::find_if(items_.begin(), items_.end(),
                                     [&item](const Item& known) { return known.identifier == item.identifier; });
        if (existing != items_.end()) *existing = item;
        else items_.append(item);
    }
    Json list = Json::array();
    for (const Item& item : items_) list.push_back(item.toJson());
    try {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        writeFileAtomically(path_, json::dump(Json{{"items", list}}), 0600);
    } catch (const std::exception& failure) {
        if (error) *error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

std::optional<CardSearchIndex::Item> CardSearchIndex::item(const QString& identifier) const
{
    for (const Item& item : items_)
        if (item.identifier == identifier) return item;
    return std::nullopt;
}

bool CardSearchIndex::matches(const Item& item, const QStringList& terms) const
{
    for (const QString& term : terms) {
        const bool found = item.title.contains(term, Qt::CaseInsensitive) ||
                           item.textContent.contains(term, Qt::CaseInsensitive) ||
                           (item.contentDescription && item.contentDescription->contains(term, Qt::CaseInsensitive));
        if (!found) return false;
    }
    return true;
}

QStringList CardSearchIndex::search(const QStringList& terms) const
{
    QStringList found;
    if (terms.isEmpty()) return found;
    for (const Item& item : items_)
        if (matches(item, terms)) found.append(item.identifier);
    return found;
}

QStringList CardSearchIndex::search(const QStringList& identifiers, const QStringList& terms) const
{
    QStringList found;
    if (terms.isEmpty()) return found;
    for (const QString& identifier : identifiers)
        if (const auto known = item(identifier); known && matches(*known, terms)) found.append(identifier);
    return found;
}

} // namespace vantle
