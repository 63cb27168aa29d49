// A settings folder of its own for a program run by a test, with or without a settings
// file in it, and whether the run left it exactly as it was.
#pragma once

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace vantle::test {

struct SettingsFolder {
    QTemporaryDir dir;

    // `stored`: the settings file's contents; none leaves the folder without one.
    explicit SettingsFolder(const QByteArray* stored)
    {
        QDir(dir.path()).mkpath(QStringLiteral("vantle-kestrune"));
        if (!stored) return;
        QFile file(settingsFile());
        if (file.open(QIODevice::WriteOnly)) file.write(*stored);
    }
    QString settingsFile() const { return dir.filePath(QStringLiteral("vantle-kestrune/defaults.json")); }

    // The environment of a run that keeps its settings here.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const
    {
        base.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        base.insert(QStringLiteral("VANTLE_DEFAULTS_FILE"), settingsFile());
        return base;
    }

    // Every file under the folder with its bytes.
    std::map<QString, QByteArray> contents() const
    {
        std::map<QString, QByteArray> files;
        const QDir root(dir.path());
        for (const QString& name : QDir(root.filePath(QStringLiteral("vantle-kestrune")))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile file(root.filePath(QStringLiteral("vantle-kestrune/") + name));
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        }
        return files;
    }
};

// Runs `run` on every fixture document with settings that name a production software
// other than the documents' own, with a damaged settings file, and with none, and
// expects each run to leave the settings folder byte for byte as it was.
inline void expectSettingsUntouched(const std::function<void(const SettingsFolder& folder, const QString& document)>& run)
{
    const QByteArray stored("{\"default-production-software\":\"mimoLive\",\"osc-server-port\":53000}");
    const QByteArray damaged("{\"default-production-software\":");
    for (const QByteArray* settings : {&stored, &damaged, static_cast<const QByteArray*>(nullptr)}) {
        for (const char* document : {"Lecture.vantle", "Notes.tarquelle", "Damaged.vantle", "Older Talk.bundle"}) {
            SCOPED_TRACE(std::string(document) + (settings ? " with " + settings->toStdString() : " without settings"));
            const SettingsFolder folder(settings);
            const auto before = folder.contents();
            run(folder, fixturePath(QStringLiteral("documents/") + QString::fromUtf8(document)));
            EXPECT_EQ(folder.contents(), before);
        }
    }
}

} // namespace vantle::test
