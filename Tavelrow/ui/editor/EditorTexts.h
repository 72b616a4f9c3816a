#pragma once

#include "Tavelrow/engine/NoPictureReason.h"
#include "TavelrowKit/Date.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/Step.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// The texts and enabling rules of the recording editor, kept apart from the
// widgets so they can be checked without building any.
namespace tavelrow::EditorTexts {

// Application names of the steps in order of first appearance, compared
// exactly; empty names skipped; at most three.
QStringList appNames(const Recording &recording);

// The label of the Export button.
QString exportLabel(bool exporting);
// The Export menu works for a recording with steps while no export runs.
bool exportEnabled(const Recording &recording, bool exporting);

// The recording's creation date for its chip ("Dec 15, 2026 at 3:47 AM").
QString createdText(Date created, const QLocale &locale = QLocale::system(),
                    const QTimeZone &zone = QTimeZone::systemTimeZone());
// A step's time with seconds and without a date ("3:47:12 AM").
QString stepTimeText(Date date, const QLocale &locale = QLocale::system(),
                     const QTimeZone &zone = QTimeZone::systemTimeZone());

// "Step N of M"; a step not in the recording counts as the first.
QString stepPosition(const Recording &recording, const QUuid &stepID);

// Moving a step at `offset` of `count` steps up or down is possible.
bool canMoveUp(qsizetype offset);
bool canMoveDown(qsizetype offset, qsizetype count);

// "1 box", "N boxes".
QString boxCountText(qsizetype count);

// What a list row reads to accessibility: "Step N: caption", plus
// ", has a note" when the step has one.
QString rowAccessibleName(int number, const Step &step);

// The hint under an unedited caption.
QString captionHint(StepKind kind);

// What the "No picture" card says about a step without one.
QString noPictureText(NoPictureReason reason);

} // namespace tavelrow::EditorTexts
