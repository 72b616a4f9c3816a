#include "TavelrowKit/DateText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// 2026-12-15 15:47:39 UTC, a Tuesday.
const Date tuesday = Date::fromUnixSeconds(1797349659);

QList<QLocale> allLocales()
{
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                    QLocale::AnyTerritory);
}

std::string describe(const QLocale &locale, const QString &text)
{
    return locale.name().toStdString() + ": \"" + text.toStdString() + "\"";
}

} // namespace

TEST(DateText, NamedLocales)
{
    const struct {
        const char *locale;
        const char *created;
        const char *time;
    } cases[] = {
        {"en_US", "Dec 15, 2026 at 3:47 PM", "3:47:39 PM"},
        {"de_DE", "15. Dez. 2026 15:47", "15:47:39"},
        {"es_ES", "15 de dic de 2026 15:47", "15:47:39"}, // "H:mm:ss (t)"
        {"zh_TW", "2026年12月15日 下午3:47", "下午3:47:39"}, // "Bh:mm:ss [t]"
        {"ar_SA", "١٥ ديسمبر ٢٠٢٦ ٣:٤٧ م", "٣:٤٧:٣٩ م"}, // "dddd، d MMMM yyyy"
        {"ur_PK", "15 دسمبر، 2026 3:47 PM", "3:47:39 PM"},
        {"ti_ER", "15 ታሕ 2026 3:47 ድ.ቀ.", "3:47:39 ድ.ቀ."}, // "dddd፣ d MMMM yyyy"
        {"hu_HU", "2026. dec. 15. 15:47", "15:47:39"}, // "yyyy. MMMM d., dddd"
        {"mn_MN", "2026 оны 12-р сарын 15 15:47", "15:47:39"}, // "…d, dddd 'гараг'"
        {"sc_IT", "15 de nad de su 2026 15:47", "15:47:39"}, // "…yyyy, 'de' dddd"
        {"C", "15 Dec 2026 15:47", "15:47:39"}, // short time "HH:mm:ss"
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(DateText::dateAndTime(tuesday, DateText::MonthName::abbreviated, locale,
                                        QTimeZone::utc())
                      .toStdString(),
                  c.created);
        EXPECT_EQ(DateText::timeWithSeconds(tuesday, locale, QTimeZone::utc()).toStdString(),
                  c.time);
    }
}

TEST(DateText, EveryLocaleWritesDatesWithoutStrayPieces)
{
    // Nothing at either end that belongs between words, and no bracket
    // left around a removed time zone.
    static const QRegularExpression strayEnd(
        QStringLiteral("^[\\s\\p{P}]|[\\s,\\x{060C}\\x{1363}\\x{2E41}\\x{3001}(\\[]$"));
    static const QRegularExpression emptyBrackets(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|（\\s*）"));
    const QTimeZone utc = QTimeZone::utc();
    const QList<QLocale> locales = allLocales();
    ASSERT_GT(locales.size(), 300);
    for (const QLocale &locale : locales) {
        const QString seconds = locale.toString(39);
        const QString minutes = locale.toString(47);
        const QString weekday = locale.dayName(2, QLocale::LongFormat);
        for (const auto month : {DateText::MonthName::abbreviated, DateText::MonthName::full}) {
            const QString date = DateText::dateAndTime(tuesday, month, locale, utc);
            EXPECT_FALSE(date.contains(strayEnd)) << describe(locale, date);
            EXPECT_FALSE(date.contains(emptyBrackets)) << describe(locale, date);
            EXPECT_FALSE(date.contains(weekday, Qt::CaseInsensitive)) << describe(locale, date);
            EXPECT_FALSE(date.contains(seconds)) << describe(locale, date);
            EXPECT_TRUE(date.contains(minutes)) << describe(locale, date);
            EXPECT_FALSE(date.contains(QStringLiteral("UTC"))) << describe(locale, date);
        }
        const QString time = DateText::timeWithSeconds(tuesday, locale, utc);
        EXPECT_FALSE(time.contains(strayEnd)) << describe(locale, time);
        EXPECT_FALSE(time.contains(emptyBrackets)) << describe(locale, time);
        EXPECT_TRUE(time.contains(seconds)) << describe(locale, time);
        EXPECT_TRUE(time.contains(minutes)) << describe(locale, time);
        EXPECT_FALSE(time.contains(QStringLiteral("UTC"))) << describe(locale, time);
        // Qt prints a pattern letter it does not know as the letter itself.
        EXPECT_FALSE(time.contains(QRegularExpression(QStringLiteral("B\\p{N}"))))
            << describe(locale, time);
    }
}
