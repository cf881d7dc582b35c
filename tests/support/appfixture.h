// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh program context whose UserFolder (and so the settings file) is a temporary folder.
#include "base/appcontext.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zv::test {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The variable is set before the reset, so the rebuilt context takes its user folder, and
        // with it the settings path, from the temporary directory.
        qputenv("ZELVANOR_USER_FOLDER", dir.path().toLocal8Bit());
        AppContext::reset();
    }
    // Unsetting the variable keeps a later test outside this fixture from inheriting this one's
    // folder.
    void TearDown() override { qunsetenv("ZELVANOR_USER_FOLDER"); }

    QString settingsPath() const { return app().SettingsPath; }
    void writeSettings(const QByteArray& bytes) const { writeFile(settingsPath(), bytes); }
    QByteArray readSettings() const { return readFile(settingsPath()); }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A missing or unreadable settings file reads as empty bytes, not as a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

} // namespace zv::test
