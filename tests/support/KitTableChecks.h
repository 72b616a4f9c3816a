#pragma once

#include "KitSupport/KitBundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Every language of a kit's bundle has the English table's keys, and each
// translation keeps the placeholders of its key. Returns the English table.
inline QJsonObject expectMatchingTables(const KitSupport::KitBundle &bundle)
{
    auto table = [&](const QString &code) {
        QFile file(bundle.path() + "/" + code + ".lproj/Localizable.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    auto placeholders = [](const QString &text) {
        QStringList found;
        for (const auto &m : QRegularExpression("%[1-9]").globalMatch(text))
            found << m.captured();
        found.sort();
        return found;
    };
    const QJsonObject english = table("en");
    EXPECT_FALSE(english.isEmpty());
    for (const QString &code : bundle.supportedLanguages()) {
        const QJsonObject t = table(code);
        EXPECT_EQ(t.keys(), english.keys()) << code.toStdString();
        for (const QString &key : t.keys())
            EXPECT_EQ(placeholders(t.value(key).toString()), placeholders(key))
                << code.toStdString() << ": " << key.toStdString();
    }
    return english;
}
