#include "platform/core/Defaults.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace vantle {

Defaults& Defaults::standard()
{
    static Defaults* store = [] {
        QString path = qEnvironmentVariable("VANTLE_DEFAULTS_FILE");
        if (path.isEmpty()) {
            QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
            if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
            path = config + QStringLiteral("/vantle-kestrune/defaults.json");
        }
        return new Defaults(path);
    }();
    return *store;
}

// Keys changed by this process since the file last took them: a value, or none for a key
// removed.
struct Defaults::Changes {
    std::map<std::string, std::optional<Json>> keys;
};

Defaults::Defaults(QString filePath, QObject* parent)
    : QObject(parent), path_(std::move(filePath)), store_(std::make_unique<Json>()), unsaved_(std::make_unique<Changes>())
{
    reload();
}

Defaults::~Defaults() = default;

std::optional<Json> Defaults::readFile(bool& unreadable) const
{
    unreadable = false;
    QFile f(path_);
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("Cannot read settings file %1: %2").arg(path_, f.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    try {
        Json parsed = json::parse(bytes);
        if (!parsed.is_object()) throw CodingError("settings file does not hold an object");
        return parsed;
    } catch (const std::exception& e) {
        unreadable = true;
        logLine(QStringLiteral("Settings file %1 is unreadable (%2)").arg(path_, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

void Defaults::reload()
{
    bool unreadable = false;
    *store_ = readFile(unreadable).value_or(Json::object());
    for (const auto& [key, value] : unsaved_->keys) {
        if (value) (*store_)[key] = *value;
        else store_->erase(key);
    }
}

bool Defaults::contains(const QString& key) const { return store_->contains(key.toStdString()); }

std::optional<Json> Defaults::value(const QString& key) const
{
    auto it = store_->find(key.toStdString());
    if (it == store_->end()) return std::nullopt;
    return *it;
}

void Defaults::setValue(const QString& key, Json value)
{
    // The file already holds an equal value: writing (and syncing) it again would only
    // cost time, which adds up where a value is set on every document opened.
    const auto it = store_->find(key.toStdString());
    const bool unchanged = it != store_->end() && *it == value && !it->is_null();
    if (!unchanged || !unsaved_->keys.empty()) change(key, std::move(value));
    emit valueChanged(key);
}

void Defaults::remove(const QString& key)
{
    if (!store_->contains(key.toStdString())) return;
    change(key, std::nullopt);
    emit valueChanged(key);
}

void Defaults::change(const QString& key, std::optional<Json> value)
{
    const std::string name = key.toStdString();
    if (value) (*store_)[name] = *value;
    else store_->erase(name);
    unsaved_->keys[name] = std::move(value);
    save();
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    auto v = value(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return fallback;
}

qint64 Defaults::intValue(const QString& key, qint64 fallback) const
{
    auto v = value(key);
    if (!v || !v->is_number()) return fallback;
    if (v->is_number_integer()) return v->get<qint64>();
    return qint64(v->get<double>());
}

double Defaults::doubleValue(const QString& key, double fallback) const
{
    auto v = value(key);
    if (!v || !v->is_number()) return fallback;
    return v->get<double>();
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const
{
    auto v = value(key);
    if (!v || !v->is_string()) return fallback;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    auto v = value(key);
    if (!v) return std::nullopt;
    try {
        return json::toData(*v);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

void Defaults::save()
{
    try {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // Writers take turns: between reading the file and replacing it, no other process
        // may replace it, or the keys it wrote in between would be lost.
        const QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
        const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0) throw std::runtime_error(QStringLiteral("cannot open %1: %2")
                                                   .arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(std::strerror(errno)))
                                                   .toStdString());
        const auto unlock = qScopeGuard([lock] { ::close(lock); });
        while (::flock(lock, LOCK_EX) != 0) {
            if (errno != EINTR)
                throw std::runtime_error(QStringLiteral("cannot lock %1: %2")
                                             .arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(std::strerror(errno)))
                                             .toStdString());
        }
        bool unreadable = false;
        Json merged = readFile(unreadable).value_or(Json::object());
        if (unreadable) {
            // Keep the damaged file for the user instead of overwriting it.
            const QString aside = path_ + QStringLiteral(".corrupt");
            QFile::remove(aside);
            QFile::rename(path_, aside);
            logLine(QStringLiteral("Settings file %1 kept as %2").arg(path_, aside));
        }
        for (const auto& [key, value] : unsaved_->keys) {
            if (value) merged[key] = *value;
            else merged.erase(key);
        }
        // It names the user's documents and folders: nobody else's business.
        writeFileAtomically(path_, json::dump(merged), 0600);
        *store_ = std::move(merged);
        unsaved_->keys.clear();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Cannot write settings file: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace vantle
