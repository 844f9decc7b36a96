// Tests of TDatumClass: Gregorian day arithmetic, Easter and the 36 holidays and memorial days.

#include "datumclass.h"
#include "tavolinerror.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

using F = TFeiertag;

// Passes the enum to HolidayDate, so tests can name holidays instead of ordinals.
QDate HD(int year, TFeiertag f) {
    return TDatumClass::HolidayDate(year, f);
}

// Meeus/Jones/Butcher ("anonymous Gregorian") computus, independent of the class's one.
QDate MeeusEaster(int year) {
    // Every operand stays non-negative for the years used, so truncating division and % behave as
    // in the published integer method.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, so h = 214 % 30 = 4.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // For 2024: i = 6, k = 0, so l = 40 % 7 = 5. Then m = 164 / 451 = 0.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Month and day come from one sum. For 2024 it is 4 + 5 + 114 = 123, giving month 123 / 31 = 3
    // and day 123 % 31 + 1 = 31, so 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

// Last `weekday` (Qt numbering, 7 = Sunday) strictly before `date`.
QDate LastWeekdayBefore(const QDate &date, int qtWeekday) {
    // The search starts the day before, so a date that is itself the wanted weekday yields the one
    // a week earlier. From 25 December 2022, a Sunday, it yields 18 December.
    QDate d = date.addDays(-1);
    while (d.dayOfWeek() != qtWeekday)
        d = d.addDays(-1);
    return d;
}

// The message of the TavolinError that `call` throws; a null string when it throws none.
QString ErrorOf(const std::function<void()> &call) {
    // Only TavolinError is caught. Any other exception propagates and fails the test, and a call
    // that throws nothing gives a null string, which no expected message equals.
    try {
        call();
    } catch (const TavolinError &e) {
        return e.message();
    }
    return QString();
}

// A translator that replaces chosen holiday texts, keyed by their resource identifier.
class FakeTranslator : public QTranslator {
public:
    QHash<QString, QString> texts;
    // The object loads no file and so would count as empty. QCoreApplication::installTranslator
    // reports false for an empty translator, and translatedTexts verifies that result.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override {
        Q_UNUSED(sourceText);
        Q_UNUSED(n);
        if (qstrcmp(context, "TDatumClass") != 0 || !disambiguation) return QString();
        // An unknown key gives a null QString, so Qt falls back to the untranslated text.
        return texts.value(QString::fromUtf8(disambiguation));
    }
};

} // namespace

class TstDates : public QObject {
    Q_OBJECT

private slots:
    void enumOrdinals();
    void holidayTexts();
    void textsOutsideRange();
    void easterKnown_data();
    void easterKnown();
    void easterAllYears_data();
    void easterAllYears();
    void holidays2024();
    void holidays2023();
    void fourthAdventWhenChristmasIsSunday();
    void mothersDayMovedByWhitSunday();
    void fixedHolidays();
    void rulesAllYears();
    void leapYears();
    void dayNumbers();
    void dayNumbersAllYears();
    void weekdays();
    void weekdaySearch();
    void daysInMonth();
    void weekOfYear();
    void julianDayKnown();
    void julianDayRoundTrip();
    void unknownHoliday();
    void yearOutsideDateRange();
    void julianDayOutsideDateRange();
    void translatedTexts();
    void sharedInstance();
};

// The ordinals are pinned because HolidayDate and the text functions also take plain ints: 0 to 15
// are fixed days and 16 to 35 movable ones. TWochentag counts Sunday as 0, while QDate::dayOfWeek
// gives Sunday as 7, hence the % 7 in later comparisons.
void TstDates::enumOrdinals() {
    QCOMPARE(static_cast<int>(F::TNeujahr), 0);
    QCOMPARE(static_cast<int>(F::THeiligeDreiKings), 1);
    QCOMPARE(static_cast<int>(F::TSilvester), 15);
    QCOMPARE(static_cast<int>(F::TRosenmontag), 16);
    QCOMPARE(static_cast<int>(F::TOstersonntag), 20);
    QCOMPARE(static_cast<int>(F::TFronleichnam), 25);
    QCOMPARE(static_cast<int>(F::TVierterAdvent), 26);
    QCOMPARE(static_cast<int>(F::TTotensonntag), 32);
    QCOMPARE(static_cast<int>(F::TMuttertag), 33);
    QCOMPARE(static_cast<int>(F::TSommerzeit), 34);
    QCOMPARE(static_cast<int>(F::TStandardzeit), 35);
    QCOMPARE(static_cast<int>(TWochentag::TSonntag), 0);
    QCOMPARE(static_cast<int>(TWochentag::TMontag), 1);
    QCOMPARE(static_cast<int>(TWochentag::TMittwoch), 3);
    QCOMPARE(static_cast<int>(TWochentag::TSamstag), 6);
}

// Fixed texts begin with a "MM-DD, " prefix. MovableHolidayText is indexed by the ordinal itself,
// 16 to 35, not by 0 to 19.
void TstDates::holidayTexts() {
    const QStringList fixed = {
        "01-01, Feiertag: Neujahr",
        "01-06, Heilige Drei Könige (nicht Berlin)",
        "02-14, Valentinstag",
        "03-08, Internationaler Frauentag",
        "05-01, Feiertag: Erster Mai",
        "08-15, Mariae Himmelfahrt (nicht Berlin)",
        "10-02, Tag des Schutzengels.",
        "10-03, Feiertag: Tag der Deutschen Einheit",
        "10-31, Reformationstag (nicht Berlin)",
        "11-01, Allerheiligen (nicht Berlin)",
        "12-06, Nikolaustag",
        "12-08, Mariae Empfängnis (nicht Berlin)",
        "12-24, Heiligabend",
        "12-25, Feiertag: Erster Weihnachtstag",
        "12-26, Feiertag: Zweiter Weihnachtstag",
        "12-31, Silvester",
    };
    const QStringList movable = {
        "Rosenmontag (nicht Berlin)",
        "Aschermittwoch (nicht Berlin)",
        "Gründonnerstag (nicht Berlin)",
        "Feiertag: Karfreitag",
        "Feiertag: Ostersonntag",
        "Feiertag: Ostermontag",
        "Feiertag: Himmelfahrt",
        "Feiertag: Pfingstsonntag",
        "Feiertag: Pfingstmontag",
        "Fronleichnam (nicht Berlin)",
        "Feiertag: Vierter Advent",
        "Feiertag: Dritter Advent",
        "Feiertag: Zweiter Advent",
        "Feiertag: Erster Advent",
        "Volkstrauertag",
        "Buß- und Bettag (nur Sachsen)",
        "Feiertag: Totensonntag",
        "Muttertag",
        "Beginn der Sommerzeit (Uhren vorstellen)",
        "Ende der Sommerzeit (Uhren zurückstellen)",
    };
    QCOMPARE(fixed.size(), 16);
    QCOMPARE(movable.size(), 20);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(TDatumClass::FixedHolidayText(i), fixed.at(i));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(TDatumClass::MovableHolidayText(16 + i), movable.at(i));
    QCOMPARE(TDatumClass::FixedHolidayText(F::TNeujahr), QString("01-01, Feiertag: Neujahr"));
    QCOMPARE(TDatumClass::MovableHolidayText(F::TBussUndBettag),
             QString("Buß- und Bettag (nur Sachsen)"));
    // The display text of a fixed day is the text without its seven-character date prefix.
    QCOMPARE(TDatumClass::FixedHolidayText(F::TTagDerDtEinheit).mid(7),
             QString("Feiertag: Tag der Deutschen Einheit"));
}

// Each text function answers only inside its own range. Neighbours across the boundary (16 for
// fixed, 15 for movable) and far-off values return the unknown text instead of throwing.
void TstDates::textsOutsideRange() {
    const QString unknown = "Unbekannter Feiertag.";
    QCOMPARE(TDatumClass::FixedHolidayText(16), unknown);
    QCOMPARE(TDatumClass::MovableHolidayText(15), unknown);
    QCOMPARE(TDatumClass::FixedHolidayText(-1), unknown);
    QCOMPARE(TDatumClass::MovableHolidayText(-1), unknown);
    QCOMPARE(TDatumClass::FixedHolidayText(36), unknown);
    QCOMPARE(TDatumClass::MovableHolidayText(36), unknown);
    QCOMPARE(TDatumClass::MovableHolidayText(0), unknown);
    QCOMPARE(TDatumClass::FixedHolidayText(35), unknown);
    QCOMPARE(TDatumClass::FixedHolidayText(std::numeric_limits<int>::min()), unknown);
}

// 1818 gives the earliest possible Easter, 22 March, and 1943 and 2038 the latest, 25 April. 1583
// is the first year of the all-years run.
void TstDates::easterKnown_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2023") << 2023 << QDate(2023, 4, 9);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
    QTest::newRow("2038") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("1818") << 1818 << QDate(1818, 3, 22);
    QTest::newRow("1943") << 1943 << QDate(1943, 4, 25);
    QTest::newRow("1981 epact correction") << 1981 << QDate(1981, 4, 19);
    QTest::newRow("2076 epact correction") << 2076 << QDate(2076, 4, 19);
    QTest::newRow("1583") << 1583 << QDate(1583, 4, 10);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
}

void TstDates::easterKnown() {
    QFETCH(int, year);
    QFETCH(QDate, easter);
    QCOMPARE(HD(year, F::TOstersonntag), easter);
    // The int overload with ordinal 20 must agree with the enum overload.
    QCOMPARE(TDatumClass::HolidayDate(year, 20), easter);
    // For 2024, 31 March is day 31 + 29 + 31 = 91.
    QCOMPARE(TDatumClass::EasterDayOfYear(year), easter.dayOfYear());
}

void TstDates::easterAllYears_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    // One data row per year from 1583 to 9999, 8417 rows in all.
    for (int year = 1583; year <= 9999; ++year)
        QTest::addRow("%d", year) << year << MeeusEaster(year);
}

void TstDates::easterAllYears() {
    QFETCH(int, year);
    QFETCH(QDate, expected);
    QVERIFY(expected.isValid());
    // Checks the reference itself: every result must be a valid date and a Sunday.
    QCOMPARE(expected.dayOfWeek(), 7);
    QCOMPARE(HD(year, F::TOstersonntag), expected);
    QCOMPARE(TDatumClass::EasterDayOfYear(year), expected.dayOfYear());
}

void TstDates::holidays2024() {
    // Movable days follow Easter on 31 March. Rosenmontag is 48 days earlier, which is 12 February
    // in a leap year.
    QCOMPARE(HD(2024, F::TRosenmontag), QDate(2024, 2, 12));
    QCOMPARE(HD(2024, F::TAschermittwoch), QDate(2024, 2, 14));
    QCOMPARE(HD(2024, F::TGruendonnerstag), QDate(2024, 3, 28));
    QCOMPARE(HD(2024, F::TKarfreitag), QDate(2024, 3, 29));
    QCOMPARE(HD(2024, F::TOstersonntag), QDate(2024, 3, 31));
    QCOMPARE(HD(2024, F::TOstermontag), QDate(2024, 4, 1));
    QCOMPARE(HD(2024, F::THimmelfahrt), QDate(2024, 5, 9));
    QCOMPARE(HD(2024, F::TPfingstsonntag), QDate(2024, 5, 19));
    QCOMPARE(HD(2024, F::TPfingstmontag), QDate(2024, 5, 20));
    QCOMPARE(HD(2024, F::TFronleichnam), QDate(2024, 5, 30));
    QCOMPARE(HD(2024, F::TMuttertag), QDate(2024, 5, 12));
    // In 2024 the start of summer time falls on Easter Sunday itself.
    QCOMPARE(HD(2024, F::TSommerzeit), QDate(2024, 3, 31));
    QCOMPARE(HD(2024, F::TStandardzeit), QDate(2024, 10, 27));
    QCOMPARE(HD(2024, F::TVolkstrauertag), QDate(2024, 11, 17));
    QCOMPARE(HD(2024, F::TBussUndBettag), QDate(2024, 11, 20));
    QCOMPARE(HD(2024, F::TTotensonntag), QDate(2024, 11, 24));
    QCOMPARE(HD(2024, F::TErsterAdvent), QDate(2024, 12, 1));
    QCOMPARE(HD(2024, F::TZweiterAdvent), QDate(2024, 12, 8));
    QCOMPARE(HD(2024, F::TDritterAdvent), QDate(2024, 12, 15));
    QCOMPARE(HD(2024, F::TVierterAdvent), QDate(2024, 12, 22));
}

void TstDates::holidays2023() {
    // 24 December 2023 is a Sunday and so the fourth Sunday of Advent.
    QCOMPARE(HD(2023, F::TOstersonntag), QDate(2023, 4, 9));
    QCOMPARE(HD(2023, F::TVierterAdvent), QDate(2023, 12, 24));
    QCOMPARE(HD(2023, F::TDritterAdvent), QDate(2023, 12, 17));
    QCOMPARE(HD(2023, F::TZweiterAdvent), QDate(2023, 12, 10));
    QCOMPARE(HD(2023, F::TErsterAdvent), QDate(2023, 12, 3));
    // Totensonntag is 28 days before the fourth Advent, Buß- und Bettag 32 days before it (a
    // Wednesday), and Volkstrauertag 35 days before it.
    QCOMPARE(HD(2023, F::TTotensonntag), QDate(2023, 11, 26));
    QCOMPARE(HD(2023, F::TBussUndBettag), QDate(2023, 11, 22));
    QCOMPARE(HD(2023, F::TVolkstrauertag), QDate(2023, 11, 19));
}

// Christmas on a Sunday does not count as the fourth Advent, so the fourth Advent is 18 December
// and the first is 21 days earlier, on 27 November.
void TstDates::fourthAdventWhenChristmasIsSunday() {
    QCOMPARE(QDate(2022, 12, 25).dayOfWeek(), 7);
    QCOMPARE(HD(2022, F::TVierterAdvent), QDate(2022, 12, 18));
    QCOMPARE(HD(2022, F::TErsterAdvent), QDate(2022, 11, 27));
}

void TstDates::mothersDayMovedByWhitSunday() {
    // In 2008 Whit Sunday, 11 May, is the second Sunday of May, so Mother's Day moves a week
    // earlier, to 4 May.
    QCOMPARE(HD(2008, F::TPfingstsonntag), QDate(2008, 5, 11));
    QCOMPARE(HD(2008, F::TMuttertag), QDate(2008, 5, 4));
    for (int year : {2035, 2046, 2062, 2073, 2084}) {
        const QDate whit = HD(year, F::TPfingstsonntag);
        const QDate mother = HD(year, F::TMuttertag);
        // The last Sunday before 1 May plus 14 days is the second Sunday of May. In each listed
        // year it coincides with Whit Sunday.
        QCOMPARE(LastWeekdayBefore(QDate(year, 5, 1), 7).addDays(14), whit);
        QCOMPARE(mother, whit.addDays(-7));
    }
    // Years without the clash keep the second Sunday of May.
    QCOMPARE(HD(2025, F::TMuttertag), QDate(2025, 5, 11));
    QCOMPARE(HD(2023, F::TMuttertag), QDate(2023, 5, 14));
}

// Ordinals 0 to 15 give the dates in the same order as the fixed texts. Years 1 and 9999 are the
// ends of the date range.
void TstDates::fixedHolidays() {
    const int year = 2024;
    const QList<QDate> dates = {
        {year, 1, 1},   {year, 1, 6},   {year, 2, 14},  {year, 3, 8},
        {year, 5, 1},   {year, 8, 15},  {year, 10, 2},  {year, 10, 3},
        {year, 10, 31}, {year, 11, 1},  {year, 12, 6},  {year, 12, 8},
        {year, 12, 24}, {year, 12, 25}, {year, 12, 26}, {year, 12, 31},
    };
    for (int i = 0; i < 16; ++i)
        QCOMPARE(TDatumClass::HolidayDate(year, i), dates.at(i));
    QCOMPARE(HD(1, F::TNeujahr), QDate(1, 1, 1));
    QCOMPARE(HD(9999, F::TSilvester), QDate(9999, 12, 31));
}

void TstDates::rulesAllYears() {
    for (int year = 1583; year <= 9999; ++year) {
        const QDate easter = MeeusEaster(year);
        // Offsets from Easter for ordinals 16 to 25, in order: Rosenmontag, Aschermittwoch,
        // Gründonnerstag, Karfreitag, Easter Sunday, Easter Monday, Himmelfahrt, Whit Sunday, Whit
        // Monday and Fronleichnam.
        const int easterOffsets[10] = {-48, -46, -3, -2, 0, 1, 39, 49, 50, 60};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(TDatumClass::HolidayDate(year, 16 + i), easter.addDays(easterOffsets[i]));

        // The fourth Advent is the last Sunday strictly before 25 December. It therefore lies
        // between 18 and 24 December.
        const QDate a4 = LastWeekdayBefore(QDate(year, 12, 25), 7);
        // Offsets from the fourth Advent for ordinals 26 to 32: third, second and first Advent,
        // then Volkstrauertag, Buß- und Bettag and Totensonntag.
        const int adventOffsets[7] = {0, -7, -14, -21, -35, -32, -28};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(TDatumClass::HolidayDate(year, 26 + i), a4.addDays(adventOffsets[i]));
        QCOMPARE(HD(year, F::TBussUndBettag).dayOfWeek(), 3);
        QVERIFY(HD(year, F::TVierterAdvent) >= QDate(year, 12, 18));

        QDate mother = LastWeekdayBefore(QDate(year, 5, 1), 7).addDays(14);
        QCOMPARE(mother.day() >= 8 && mother.day() <= 14, true);
        // Easter plus 49 days is Whit Sunday. Only when the second Sunday of May falls on it does
        // Mother's Day move a week earlier.
        if (mother == easter.addDays(49)) mother = mother.addDays(-7);
        QCOMPARE(HD(year, F::TMuttertag), mother);

        // Summer time starts on the last Sunday of March and ends on the last Sunday of October,
        // found as the last Sunday before 1 April and 1 November.
        QCOMPARE(HD(year, F::TSommerzeit), LastWeekdayBefore(QDate(year, 4, 1), 7));
        QCOMPARE(HD(year, F::TStandardzeit), LastWeekdayBefore(QDate(year, 11, 1), 7));
        QCOMPARE(HD(year, F::TSommerzeit).month(), 3);
        QCOMPARE(HD(year, F::TStandardzeit).month(), 10);
    }
}

void TstDates::leapYears() {
    // IsLeapYear returns 1 or 0 rather than a bool. 1900 and 2100 are century years and not leap
    // years, while 1600 and 2000 are divisible by 400 and are.
    QCOMPARE(TDatumClass::IsLeapYear(2024), 1);
    QCOMPARE(TDatumClass::IsLeapYear(2023), 0);
    QCOMPARE(TDatumClass::IsLeapYear(1900), 0);
    QCOMPARE(TDatumClass::IsLeapYear(2000), 1);
    QCOMPARE(TDatumClass::IsLeapYear(2100), 0);
    QCOMPARE(TDatumClass::IsLeapYear(1600), 1);
    for (int year = 1; year <= 9999; ++year)
        QCOMPARE(TDatumClass::IsLeapYear(year), QDate::isLeapYear(year) ? 1 : 0);
}

void TstDates::dayNumbers() {
    // Day 60 is 29 February in a leap year and 1 March otherwise, which is how MonthOfDay and
    // DayOfMonthOfDay differ between 2024 and 2023.
    QCOMPARE(TDatumClass::DayOfYear(2024, 2, 29), 60);
    QCOMPARE(TDatumClass::MonthOfDay(2024, 60), 2);
    QCOMPARE(TDatumClass::DayOfMonthOfDay(2024, 60), 29);
    QCOMPARE(TDatumClass::MonthOfDay(2023, 60), 3);
    QCOMPARE(TDatumClass::DayOfMonthOfDay(2023, 60), 1);
    QCOMPARE(TDatumClass::DayOfYear(2023, 1, 1), 1);
    QCOMPARE(TDatumClass::DayOfYear(2023, 12, 31), 365);
    QCOMPARE(TDatumClass::DayOfYear(2024, 12, 31), 366);
    QCOMPARE(TDatumClass::DayOfYear(2024, 3, 1), 61);
    QCOMPARE(TDatumClass::MonthOfDay(2024, 366), 12);
    QCOMPARE(TDatumClass::DayOfMonthOfDay(2024, 366), 31);
}

void TstDates::dayNumbersAllYears() {
    // The years cover both ends of the range, the non-leap century years 1700, 1900 and 2100, and
    // the leap years 1600, 2000 and 2024.
    for (int year : {1583, 1600, 1700, 1900, 2000, 2023, 2024, 2100, 9999}) {
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const int n = TDatumClass::DayOfYear(year, d.month(), d.day());
            QCOMPARE(n, d.dayOfYear());
            QCOMPARE(TDatumClass::MonthOfDay(year, n), d.month());
            QCOMPARE(TDatumClass::DayOfMonthOfDay(year, n), d.day());
            QCOMPARE(TDatumClass::WeekdayOfDay(year, n), d.dayOfWeek() % 7);
        }
    }
}

void TstDates::weekdays() {
    QCOMPARE(TDatumClass::WeekdayOfDay(2000, 1), 6); // Saturday
    QCOMPARE(TDatumClass::WeekdayOfDay(2024, 1), 1); // Monday
    QCOMPARE(TDatumClass::WeekdayOfDay(2023, TDatumClass::DayOfYear(2023, 12, 24)),
             static_cast<int>(TWochentag::TSonntag));
    for (int year = 1; year <= 9999; ++year)
        QCOMPARE(TDatumClass::WeekdayOfDay(year, 1), QDate(year, 1, 1).dayOfWeek() % 7);
}

void TstDates::weekdaySearch() {
    // 2024: day 1 is Monday 1 January, day 7 Sunday 7 January.
    QCOMPARE(TDatumClass::WeekdayFrom(2024, 1, 1), 1); // the day itself
    // WeekdayFrom returns the first day numbered n or later with weekday k. From Monday 1 January
    // 2024, the next Sunday is day 7.
    QCOMPARE(TDatumClass::WeekdayFrom(2024, 1, 0), 7);
    QCOMPARE(TDatumClass::WeekdayFrom(2024, 2, TWochentag::TMontag), 8);
    QCOMPARE(TDatumClass::WeekdayFrom(2024, 1, TWochentag::TSamstag), 6);
    // WeekdayBefore excludes day n itself. Day 8 is a Monday, so the Monday before it is day 1.
    QCOMPARE(TDatumClass::WeekdayBefore(2024, 8, 1), 1); // one week back from a Monday
    QCOMPARE(TDatumClass::WeekdayBefore(2024, 8, TWochentag::TSonntag), 7);
    QCOMPARE(TDatumClass::WeekdayBefore(2024, 14, TWochentag::TSonntag), 7);
    QCOMPARE(TDatumClass::WeekdayBefore(2024, 15, TWochentag::TSamstag), 13);
    // Starting at 8 and stopping at 358 keeps both n - 7 and n + 6 inside 2023. Each result must
    // lie within seven days on its side of n and have weekday k.
    for (int n = 8; n <= 358; ++n) {
        for (int k = 0; k <= 6; ++k) {
            const int from = TDatumClass::WeekdayFrom(2023, n, k);
            const int before = TDatumClass::WeekdayBefore(2023, n, k);
            QVERIFY(from >= n && from < n + 7);
            QVERIFY(before < n && before >= n - 7);
            QCOMPARE(TDatumClass::WeekdayOfDay(2023, from), k);
            QCOMPARE(TDatumClass::WeekdayOfDay(2023, before), k);
        }
    }
}

void TstDates::daysInMonth() {
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(TDatumClass::DaysInMonth(2023, m), days[m - 1]);
    QCOMPARE(TDatumClass::DaysInMonth(2024, 2), 29);
    QCOMPARE(TDatumClass::DaysInMonth(1900, 2), 28);
    QCOMPARE(TDatumClass::DaysInMonth(2000, 2), 29);
    QCOMPARE(TDatumClass::DaysInMonth(2024, 12), 31);
}

void TstDates::weekOfYear() {
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2024, 1, 1)), 1);
    // Week numbers follow ISO 8601, and only the number is returned, not the year. 30 December
    // 2024 is in week 1 of the next year, and 3 January 2021 is in week 53 of 2020.
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2024, 12, 30)), 1);
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2021, 1, 3)), 53);
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2021, 1, 4)), 1);
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2026, 1, 1)), 1);
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2020, 12, 31)), 53);
    QCOMPARE(TDatumClass::WeekOfYear(QDate(2024, 3, 31)), 13);
}

void TstDates::julianDayKnown() {
    // Integer Julian Day Numbers, the same numbering QDate::toJulianDay uses. 1 January 2000 is
    // 2451545.
    QCOMPARE(TDatumClass::DateToJulianDay(QDate(2000, 1, 1)), 2451545);
    QCOMPARE(TDatumClass::JulianDayToDate(2451545), QDate(2000, 1, 1));
    QCOMPARE(TDatumClass::DateToJulianDay(QDate(1899, 12, 30)), 2415019);
    QCOMPARE(TDatumClass::DateToJulianDay(QDate(1, 1, 1)), 1721426);
    QCOMPARE(TDatumClass::JulianDayToDate(1721426), QDate(1, 1, 1));
    QCOMPARE(TDatumClass::DateToJulianDay(QDate(9999, 12, 31)), 5373484);
    QCOMPARE(TDatumClass::JulianDayToDate(5373484), QDate(9999, 12, 31));
    QCOMPARE(TDatumClass::DateToJulianDay(QDate(2024, 2, 29)), 2460370);
    QCOMPARE(TDatumClass::JulianDayToDate(2460370), QDate(2024, 2, 29));
    QCOMPARE(TDatumClass::JulianDayToDate(2460371), QDate(2024, 3, 1));
}

void TstDates::julianDayRoundTrip() {
    // Every date of the date range, January and February included.
    const QDate last(9999, 12, 31);
    // Covers 3652059 days, from Julian day 1721426 to 5373484. The explicit QFAIL messages name
    // the failing date, which a QCOMPARE of two ints would not.
    for (QDate d(1, 1, 1); d <= last; d = d.addDays(1)) {
        const int jd = TDatumClass::DateToJulianDay(d);
        if (jd != d.toJulianDay())
            QFAIL(qPrintable(QString("Julian day of %1: %2, expected %3")
                                 .arg(d.toString(Qt::ISODate))
                                 .arg(jd)
                                 .arg(d.toJulianDay())));
        if (TDatumClass::JulianDayToDate(jd) != d)
            QFAIL(qPrintable(QString("round trip of %1 gives %2")
                                 .arg(d.toString(Qt::ISODate),
                                      TDatumClass::JulianDayToDate(jd).toString(Qt::ISODate))));
    }
}

void TstDates::unknownHoliday() {
    const QString unknown = "Unbekannter Feiertag.";
    // HolidayDate throws TavolinError for an ordinal with no holiday, while the text functions
    // return the unknown text instead.
    QCOMPARE(ErrorOf([] { TDatumClass::HolidayDate(2024, 36); }), unknown);
    QCOMPARE(ErrorOf([] { TDatumClass::HolidayDate(2024, -1); }), unknown);
    QCOMPARE(ErrorOf([] { TDatumClass::HolidayDate(2024, 1000); }), unknown);
    QCOMPARE(ErrorOf([] { TDatumClass::HolidayDate(2024, std::numeric_limits<int>::min()); }),
             unknown);
    QVERIFY_THROWS_EXCEPTION(TavolinError, TDatumClass::HolidayDate(2024, 36));
    // Every valid ordinal gives a date in the year asked for.
    for (int h = 0; h < TDatumClass::FeiertagCount; ++h)
        QCOMPARE(TDatumClass::HolidayDate(2024, h).year(), 2024);
}

void TstDates::yearOutsideDateRange() {
    // The message gives year, month and day without zero padding, as in 0-1-1.
    QCOMPARE(ErrorOf([] { HD(0, F::TNeujahr); }),
             QString("0-1-1 is not a valid date specification"));
    QCOMPARE(ErrorOf([] { HD(10000, F::TNeujahr); }),
             QString("10000-1-1 is not a valid date specification"));
    QCOMPARE(ErrorOf([] { HD(10000, F::TSilvester); }),
             QString("10000-12-31 is not a valid date specification"));
    // Negative and very large years fail as they are, they never wrap into the range.
    QCOMPARE(ErrorOf([] { HD(-1, F::TNeujahr); }),
             QString("-1-1-1 is not a valid date specification"));
    QCOMPARE(ErrorOf([] { HD(70000, F::TNeujahr); }),
             QString("70000-1-1 is not a valid date specification"));
    // Rule-based days: the same error, with the day the rule found.
    QCOMPARE(ErrorOf([] { HD(10000, F::TStandardzeit); }),
             QString("10000-10-29 is not a valid date specification"));
    for (int h = 0; h < TDatumClass::FeiertagCount; ++h) {
        for (int year : {0, 10000, 20000, 70000}) {
            const QString msg = ErrorOf([&] { TDatumClass::HolidayDate(year, h); });
            QVERIFY2(msg.startsWith(QString::number(year) + "-") &&
                         msg.endsWith(" is not a valid date specification"),
                     qPrintable(QString("year %1, holiday %2: \"%3\"").arg(year).arg(h).arg(msg)));
        }
    }
    // The edges of the range still work.
    QCOMPARE(HD(1, F::TOstersonntag).year(), 1);
    QCOMPARE(HD(9999, F::TOstersonntag), MeeusEaster(9999));
}

void TstDates::julianDayOutsideDateRange() {
    // 1721425 is the day before 1 January of year 1, shown as 0-12-31. 5373485 is the day after 31
    // December 9999.
    QCOMPARE(ErrorOf([] { TDatumClass::JulianDayToDate(1721425); }),
             QString("0-12-31 is not a valid date specification"));
    QCOMPARE(ErrorOf([] { TDatumClass::JulianDayToDate(5373485); }),
             QString("10000-1-1 is not a valid date specification"));
}

void TstDates::translatedTexts() {
    // Every translated result is collected while the translator is installed and compared only
    // after removeTranslator. This way a failing comparison, which returns from the function,
    // cannot return before the removal.
    FakeTranslator translator;
    translator.texts.insert("rs0101feiertag", "01-02, New Year");
    translator.texts.insert("rsfeiertagoste", "Easter Sunday");
    translator.texts.insert("rsunbekannterf", "Unknown holiday.");
    translator.texts.insert("rs1231silveste", "Silvester");
    QVERIFY(QCoreApplication::installTranslator(&translator));

    const QString fixed = TDatumClass::FixedHolidayText(F::TNeujahr);
    const QString movable = TDatumClass::MovableHolidayText(F::TOstersonntag);
    // 20 lies outside the fixed range, so the translated unknown text is returned.
    const QString unknown = TDatumClass::FixedHolidayText(20);
    // The date of a fixed day is read from the current text.
    const QDate newYear = HD(2024, F::TNeujahr);
    // A translated fixed text without its MM-DD prefix cannot give a date.
    const QString badPrefix = ErrorOf([] { HD(2024, F::TSilvester); });
    const QString badOrdinal = ErrorOf([] { TDatumClass::HolidayDate(2024, 36); });

    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(fixed, QString("01-02, New Year"));
    QCOMPARE(movable, QString("Easter Sunday"));
    QCOMPARE(unknown, QString("Unknown holiday."));
    // The date of a fixed day follows its translated text: "01-02" gives 2 January.
    QCOMPARE(newYear, QDate(2024, 1, 2));
    QCOMPARE(badPrefix, QString("\"Si\" is an invalid integer"));
    QCOMPARE(badOrdinal, QString("Unknown holiday."));

    // Without the translator the German texts stand again.
    QCOMPARE(TDatumClass::FixedHolidayText(F::TNeujahr), QString("01-01, Feiertag: Neujahr"));
    QCOMPARE(HD(2024, F::TNeujahr), QDate(2024, 1, 1));
}

void TstDates::sharedInstance() {
    // The program keeps one instance and calls the operations on it.
    const TDatumClass datumClass;
    // The operations also work when called through a const instance, with either the enum or the
    // int ordinal.
    QCOMPARE(datumClass.HolidayDate(2024, F::TMuttertag), QDate(2024, 5, 12));
    QCOMPARE(datumClass.HolidayDate(2023, static_cast<int>(F::TErsterAdvent)), QDate(2023, 12, 3));
    QCOMPARE(datumClass.HolidayDate(2024, F::TSommerzeit), QDate(2024, 3, 31));
    QCOMPARE(datumClass.HolidayDate(2024, F::TStandardzeit), QDate(2024, 10, 27));
    QCOMPARE(datumClass.MovableHolidayText(33), QString("Muttertag"));
}

QTEST_GUILESS_MAIN(TstDates)
#include "tst_dates.moc"
