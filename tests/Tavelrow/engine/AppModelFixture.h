#pragma once

#include "FakePorts.h"

#include "Tavelrow/engine/AppModel.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/RecordingStore.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeFreedMemory.h"
#include "platform/fake/FakePermissions.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavelrow::testing {

using namespace std::chrono_literals;

// A model with fake services over a temporary XDG_DATA_HOME. Its timers wait
// an hour unless a test shortens them, so nothing fires by accident.
class AppModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    }

    void TearDown() override
    {
        m_model.reset();
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Built on first use, so a test can prepare files and timing first.
    AppModel &model()
    {
        if (!m_model) {
            m_model = std::make_unique<AppModel>();
            m_model->setPorts({&recorder, &hotkey, &permissions, &desktop, &freedMemory});
            m_model->setClock([this] { return clockNow; });
            m_model->setTiming(timing);
        }
        return *m_model;
    }
    void dropModel() { m_model.reset(); }

    QString dataFolder() const { return m_home.path() + "/Tavelrow"; }
    QString configPath() const { return dataFolder() + "/config.json"; }
    QString storeRoot() const { return dataFolder() + "/Recordings"; }
    RecordingStore disk() const { return RecordingStore(storeRoot()); }
    QString recordingFile(const QUuid &id) const
    {
        return disk().folderPath(id) + "/recording.json";
    }

    static Step makeStep(std::optional<QString> image = std::nullopt)
    {
        Step step;
        step.id = QUuid::createUuid();
        step.caption = step.autoCaption = QStringLiteral("Click OK");
        step.appName = QStringLiteral("Editor");
        step.image = std::move(image);
        step.date = Date{500};
        return step;
    }

    static Recording makeRecording(int stepCount, Date created = Date{100})
    {
        QList<Step> steps;
        for (int i = 0; i < stepCount; ++i)
            steps.append(makeStep());
        return Recording(QUuid::createUuid(), QStringLiteral("Steps"), created, steps);
    }

    static QByteArray png(int size = 4)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }

    fakes::FakeRecorder recorder;
    fakes::FakeHotkey hotkey;
    // Both refused, and a request to switch accessibility on changes
    // nothing, until a test says otherwise.
    FakePermissions permissions = [] {
        FakePermissions refused;
        refused.accessibility = refused.screenCapture = refused.grantOnRequest = false;
        return refused;
    }();
    FakeDesktop desktop;
    FakeFreedMemory freedMemory;
    Date clockNow{1000};
    // Memory is given back soon after it was freed, as in the program.
    AppModel::Timing timing{1h, 1h, 1h, 50ms};

private:
    QTemporaryDir m_home;
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
    std::unique_ptr<AppModel> m_model;
};

} // namespace tavelrow::testing
