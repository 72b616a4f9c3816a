#pragma once

#include "AppModelFixture.h"

#include "Tavelrow/engine/Pane.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace tavelrow::testing {

// A model holding one recording whose steps are described by a list, with
// real pictures in the store for the steps that have one.
class EditorTest : public AppModelTest {
protected:
    struct FixtureStep {
        QString caption;
        StepKind kind = StepKind::click;
        bool picture = false;
        QString app = QStringLiteral("Files");
        QString note = {};
    };

    // Stores the pictures, puts the recording first, shows it and selects
    // nothing.
    Recording addRecording(const QList<FixtureStep> &fixtureSteps, QSize pictureSize = QSize(160, 100))
    {
        const QUuid id = QUuid::createUuid();
        QList<Step> steps;
        for (const FixtureStep &wanted : fixtureSteps) {
            Step step = makeStep();
            step.kind = wanted.kind;
            step.caption = step.autoCaption = wanted.caption;
            step.appName = wanted.app;
            step.note = wanted.note;
            if (wanted.picture)
                step.image = model().store().saveImage(picture(pictureSize), id, step.id);
            steps.append(step);
        }
        Recording recording(id, QStringLiteral("Steps"), Date{100}, steps);
        QList<Recording> all = model().recordings();
        all.prepend(recording);
        model().setRecordings(all);
        model().setPane(Pane::recording(id));
        model().setSelectedStep(std::nullopt);
        return recording;
    }

    static QByteArray picture(QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(70, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    Recording stored(const QUuid &id) { return *model().recordingWithID(id); }

    QStringList captions(const QUuid &id)
    {
        QStringList texts;
        for (const Step &step : stored(id).steps)
            texts.append(step.caption);
        return texts;
    }

    static void showWidget(QWidget &widget, QSize size)
    {
        widget.resize(size);
        widget.show();
        QApplication::processEvents();
    }
};

} // namespace tavelrow::testing
