#include "TavelrowKit/ElementReader.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace tavelrow;

TEST(CleanLabel, Cases)
{
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char *name;
        std::optional<QString> in;
        std::optional<QString> out;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"plain", "Save", "Save"},
        {"ellipsis character", "Save" + ellipsis, "Save"},
        {"three dots", "Open...", "Open"},
        {"colon", "Name:", "Name"},
        {"mixed tail", "Wait... :", "Wait"},
        {"dots and colons repeated", "Go:...:", "Go"},
        {"two lines", "  line one \n  line two  ", "line one line two"},
        {"other line breaks", QString("a") + QChar(0x2028) + "b" + QChar(0x0085) + "c\r\nd", "a b c d"},
        {"control and format characters", QString("a\tb") + QChar(0x200B) + "c" + QChar(0x0007) + "d",
         "a b c d"},
        {"no-break space", QString("a") + QChar(0x00A0) + QChar(0x00A0) + "b", "a b"},
        {"only blanks", " \n\t ", std::nullopt},
        {"only controls", QString(QChar(0x0001)) + QChar(0x200E), std::nullopt},
        {"lone ellipsis", ellipsis, std::nullopt},
        {"empty", "", std::nullopt},
        {"exactly 60", QString(60, u'x'), QString(60, u'x')},
        {"61 characters", QString(61, u'x'), QString(59, u'x') + ellipsis},
        {"cut before a blank", QString(58, u'x') + "  yyyy", QString(58, u'x') + ellipsis},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElementReader::cleanLabel(c.in), c.out) << c.name;
}

TEST(CleanLabel, CountsUserPerceivedCharacters)
{
    // 60 flags are 120 code points and 240 UTF-16 units, but 60 characters.
    const QString flag = QString::fromUtf8("\U0001F1F3\U0001F1F4");
    QString sixty;
    for (int i = 0; i < 60; ++i)
        sixty += flag;
    EXPECT_EQ(ElementReader::cleanLabel(sixty), sixty);

    const QString accented = QString("e") + QChar(0x0301); // e + combining acute
    QString sixtyOne;
    for (int i = 0; i < 61; ++i)
        sixtyOne += accented;
    QString expected;
    for (int i = 0; i < 59; ++i)
        expected += accented;
    EXPECT_EQ(ElementReader::cleanLabel(sixtyOne), expected + QChar(0x2026));
}
