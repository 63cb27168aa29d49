#include "platform/core/Defaults.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

Defaults::Defaults(QString filePath, QObject* parent)
    : QObject(parent), path_(std::move(filePath)), store_(std::make_unique<Json>())
{
    reload();
}

Defaults::~Defaults() = default;

void Defaults::reload()
{
    *store_ = Json::object();
    QFile f(path_);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("Cannot read settings file %1: %2").arg(path_, f.errorString()));
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    try {
        Json parsed = json::parse(bytes);
        if (!parsed.is_object()) throw CodingError("settings file does not hold an object");
        *store_ = std::move(parsed);
    } catch (const std::exception& e) {
        // Keep the damaged file for the user instead of overwriting it with the next write.
        const QString aside = path_ + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(path_, aside);
        logLine(QStringLiteral("Settings file %1 is unreadable (%2); kept as %3").arg(path_, QString::fromUtf8(e.what()), aside));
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
    Json& stored = (*store_)[key.toStdString()];
    // The file already holds an equal value: writing (and syncing) it again would only
    // cost time, which adds up where a value is set on every document opened.
    const bool unchanged = stored == value && !stored.is_null();
    stored = std::move(value);
    if (!unchanged || unsaved_) save();
    emit valueChanged(key);
}

void Defaults::remove(const QString& key)
{
    if (store_->erase(key.toStdString()) == 0) return;
    save();
    emit valueChanged(key);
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

void Defaults::save() const
{
    try {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // It names the user's documents and folders: nobody else's business.
        writeFileAtomically(path_, json::dump(*store_), 0600);
        unsaved_ = false;
    } catch (const std::exception& e) {
        unsaved_ = true;
        logLine(QStringLiteral("Cannot write settings file: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace vantle
