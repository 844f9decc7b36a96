/*
 * Works out German holidays and memorial days for a year using day-of-year arithmetic. HolidayDate
 * sorts an ordinal into groups. Fixed days read month and day from the translated text's MM-DD
 * prefix. Easter-bound days add an offset to EasterDayOfYear. Advent-bound days count back from
 * the last Sunday before 25 December. The rest are Sundays found with WeekdayBefore. Day numbers
 * go back to a date through MonthOfDay and DayOfMonthOfDay, and EncodeDate throws for an
 * impossible date.
 */
#include "datumclass.h"

#include "tavolinerror.h"

#include <QtGlobal>

namespace {

// Offsets from Easter Sunday for the ordinals 16-25.
constexpr int EasterOffsets[10] = {-48, -46, -3, -2, 0, 1, 39, 49, 50, 60};
// Offsets from the fourth Sunday of Advent for the ordinals 26-32.
constexpr int AdventOffsets[7] = {0, -7, -14, -21, -35, -32, -28};

constexpr int Sunday = static_cast<int>(TWochentag::TSonntag);

} // namespace

QString TDatumClass::UnknownHolidayText() {
    return tr("Unbekannter Feiertag.", "rsunbekannterf");
}

// For 0-15 the text doubles as data: HolidayDate reads the date from its first five characters, so
// a translation must keep the MM-DD prefix.
QString TDatumClass::HolidayText(int feiertag) {
    // clang-format off
    switch (feiertag) {
    case 0: return tr("01-01, Feiertag: Neujahr", "rs0101feiertag");
    case 1: return tr("01-06, Heilige Drei Könige (nicht Berlin)", "rs0106heiliged");
    case 2: return tr("02-14, Valentinstag", "rs0214valentin");
    case 3: return tr("03-08, Internationaler Frauentag", "rs0308internat");
    case 4: return tr("05-01, Feiertag: Erster Mai", "rs0501feiertag");
    case 5: return tr("08-15, Mariae Himmelfahrt (nicht Berlin)", "rs0815mariaehi");
    case 6: return tr("10-02, Tag des Schutzengels.", "rs1002tagdessc");
    case 7: return tr("10-03, Feiertag: Tag der Deutschen Einheit", "rs1003feiertag");
    case 8: return tr("10-31, Reformationstag (nicht Berlin)", "rs1031reformat");
    case 9: return tr("11-01, Allerheiligen (nicht Berlin)", "rs1101allerhei");
    case 10: return tr("12-06, Nikolaustag", "rs1206nikolaus");
    case 11: return tr("12-08, Mariae Empfängnis (nicht Berlin)", "rs1208mariaeem");
    case 12: return tr("12-24, Heiligabend", "rs1224heiligab");
    case 13: return tr("12-25, Feiertag: Erster Weihnachtstag", "rs1225feiertag");
    case 14: return tr("12-26, Feiertag: Zweiter Weihnachtstag", "rs1226feiertag");
    case 15: return tr("12-31, Silvester", "rs1231silveste");
    case 16: return tr("Rosenmontag (nicht Berlin)", "rsrosenmontagn");
    case 17: return tr("Aschermittwoch (nicht Berlin)", "rsaschermittwo");
    case 18: return tr("Gründonnerstag (nicht Berlin)", "rsgrndonnersta");
    case 19: return tr("Feiertag: Karfreitag", "rsfeiertagkarf");
    case 20: return tr("Feiertag: Ostersonntag", "rsfeiertagoste");
    case 21: return tr("Feiertag: Ostermontag", "rsfeiertagoste2");
    case 22: return tr("Feiertag: Himmelfahrt", "rsfeiertaghimm");
    case 23: return tr("Feiertag: Pfingstsonntag", "rsfeiertagpfin");
    case 24: return tr("Feiertag: Pfingstmontag", "rsfeiertagpfin2");
    case 25: return tr("Fronleichnam (nicht Berlin)", "rsfronleichnam");
    case 26: return tr("Feiertag: Vierter Advent", "rsfeiertagvier");
    case 27: return tr("Feiertag: Dritter Advent", "rsfeiertagdrit");
    case 28: return tr("Feiertag: Zweiter Advent", "rsfeiertagzwei");
    case 29: return tr("Feiertag: Erster Advent", "rsfeiertagerst");
    case 30: return tr("Volkstrauertag", "rsvolkstrauert");
    case 31: return tr("Buß- und Bettag (nur Sachsen)", "rsbuundbettagn");
    case 32: return tr("Feiertag: Totensonntag", "rsfeiertagtote");
    case 33: return tr("Muttertag", "rsmuttertag");
    case 34: return tr("Beginn der Sommerzeit (Uhren vorstellen)", "rsbeginndersom");
    case 35: return tr("Ende der Sommerzeit (Uhren zurückstellen)", "rsendedersomme");
    default: return UnknownHolidayText();
    }
    // clang-format on
}

bool TDatumClass::IsPublicHoliday(int feiertag) {
    switch (static_cast<TFeiertag>(feiertag)) {
    case TFeiertag::TNeujahr:
    case TFeiertag::TErsterMai:
    case TFeiertag::TTagDerDtEinheit:
    case TFeiertag::TErsterWeihnacht:
    case TFeiertag::TZweiterWeihnacht:
    case TFeiertag::TKarfreitag:
    case TFeiertag::TOstersonntag:
    case TFeiertag::TOstermontag:
    case TFeiertag::THimmelfahrt:
    case TFeiertag::TPfingstsonntag:
    case TFeiertag::TPfingstmontag:
        return true;
    default:
        return false;
    }
}

QDate TDatumClass::EncodeDate(int year, int month, int day) {
    // Checked on the full values: cutting them to 16 bits first would turn year 70000
    // into a valid but wrong date.
    const QDate date = (year >= 1 && year <= 9999) ? QDate(year, month, day) : QDate();
    if (!date.isValid())
        throw TavolinError(
            tr("%1-%2-%3 is not a valid date specification")
                .arg(QString::number(year), QString::number(month), QString::number(day)));
    return date;
}

int TDatumClass::StrToInt(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // Leading blanks are skipped, trailing ones are not accepted.
    if (!ok || text.back().isSpace())
        throw TavolinError(tr("\"%1\" is an invalid integer").arg(text));
    return value;
}

QDate TDatumClass::HolidayDate(int year, int feiertag) {
    int n = 0;
    if (feiertag >= 16 && feiertag <= 25) {
        // For 2024, Easter is day 91, so Karfreitag at offset -2 is day 89, 29 March.
        n = EasterDayOfYear(year) + EasterOffsets[feiertag - 16];
    } else if (feiertag >= 26 && feiertag <= 32) {
        // The last Sunday strictly before 25 December is the fourth Advent; in 2024 that is day
        // 357, 22 December.
        n = WeekdayBefore(year, DayOfYear(year, 12, 25), Sunday) + AdventOffsets[feiertag - 26];
    } else if (feiertag >= 0 && feiertag <= 15) {
        // The prefix is parsed as two digits at positions 0 and 3, so "01-06, ..." gives month 1,
        // day 6.
        const QString text = HolidayText(feiertag);
        const int month = StrToInt(text.mid(0, 2));
        const int day = StrToInt(text.mid(3, 2));
        return EncodeDate(year, month, day);
    } else if (feiertag == 33) {
        // The last Sunday of April plus two weeks is the second Sunday of May; when that is Whit
        // Sunday, the day moves a week earlier.
        n = WeekdayBefore(year, DayOfYear(year, 5, 1), Sunday) + 14;
        if (n == EasterDayOfYear(year) + 49) n -= 7;
    } else if (feiertag == 34) {
        n = WeekdayBefore(year, DayOfYear(year, 4, 1), Sunday);
    } else if (feiertag == 35) {
        n = WeekdayBefore(year, DayOfYear(year, 11, 1), Sunday);
    } else {
        throw TavolinError(UnknownHolidayText());
    }
    return EncodeDate(year, MonthOfDay(year, n), DayOfMonthOfDay(year, n));
}

QString TDatumClass::FixedHolidayText(int feiertag) {
    // Casting to unsigned turns a negative ordinal into a huge value, so one comparison rejects it
    // along with those past 15.
    const unsigned h = static_cast<unsigned>(feiertag);
    return h <= FixedLast ? HolidayText(feiertag) : UnknownHolidayText();
}

QString TDatumClass::MovableHolidayText(int feiertag) {
    const unsigned h = static_cast<unsigned>(feiertag);
    return h >= MovableFirst && h <= MovableLast ? HolidayText(feiertag) : UnknownHolidayText();
}

int TDatumClass::IsLeapYear(int year) {
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int TDatumClass::DayOfYear(int year, int month, int day) {
    // Counts as if the year began in March, then takes back two days, or one in a leap year, for
    // dates after February. For 1 March of a common year this gives 1 + 152 - 91 - 2 = 60.
    return day + (month + 2) * 611 / 20 - 91 + ((month + 10) / 13) * (IsLeapYear(year) - 2);
}

int TDatumClass::WeekdayOfDay(int year, int dayNo) {
    const int c = (year - 1) / 100;
    const int r = (year - 1) % 100;
    // For 2024 this is (161 + dayNo) % 7, and 161 is a multiple of 7, so day 1 gives 1, a Monday.
    return (r / 4 + c / 4 + dayNo + r + 5 * c + 28) % 7;
}

int TDatumClass::MonthOfDay(int year, int dayNo) {
    const int leap = IsLeapYear(year);
    // After February, two days are added (one in a leap year) so the 611/20 step fits. Day 60 of
    // 2023 becomes 62, t = 153, and the month is 153*20/611 - 2 = 3.
    if (dayNo > 59 + leap) dayNo += 2 - leap;
    const int t = dayNo + 91;
    return t * 20 / 611 - 2;
}

int TDatumClass::DayOfMonthOfDay(int year, int dayNo) {
    const int leap = IsLeapYear(year);
    if (dayNo > 59 + leap) dayNo += 2 - leap;
    const int t = dayNo + 91;
    return t - (t * 20 / 611) * 611 / 20;
}

int TDatumClass::WeekdayFrom(int year, int dayNo, int weekday) {
    const int w = WeekdayOfDay(year, dayNo);
    return w > weekday ? dayNo - w + 7 + weekday : dayNo - w + weekday;
}

int TDatumClass::WeekdayBefore(int year, int dayNo, int weekday) {
    const int w = WeekdayOfDay(year, dayNo);
    // If dayNo already has that weekday, the result is a full week earlier.
    return w > weekday ? dayNo - w + weekday : dayNo - w - 7 + weekday;
}

int TDatumClass::EasterDayOfYear(int year) {
    // For 2024: g = 11, c = 21, x = 3, z = 1, d = 2517 and e = 19. The full moon falls on March
    // 25, the next Sunday is March 31, and the result is day 91.
    const int g = year % 19 + 1;         // golden number
    const int c = year / 100 + 1;        // century
    const int x = 3 * c / 4 - 12;        // dropped leap years
    const int z = (8 * c + 5) / 25 - 5;  // moon correction
    const int d = 5 * year / 4 - x - 10; // Sunday finder
    int e = (11 * g + 20 + z - x) % 30;  // epact
    // Raising the epact moves the full moon a day earlier: from 19 April for epact 24, and from 18
    // April for epact 25 when g > 11.
    if ((e == 25 && g > 11) || e == 24) ++e;
    int n = 44 - e; // full moon on March n
    if (n < 21) n += 30;
    // Strictly after: a full moon on a Sunday gives the Sunday a week later.
    n = n + 7 - ((d + n) % 7); // following Sunday, as a March day
    return n + 59 + IsLeapYear(year);
}

int TDatumClass::DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Days[month - 1] + (month == 2 ? IsLeapYear(year) : 0);
}

int TDatumClass::WeekOfYear(const QDate &date) {
    return date.weekNumber();
}

int TDatumClass::DateToJulianDay(const QDate &date) {
    if (!date.isValid()) return 0;
    int year = static_cast<quint16>(date.year());
    int month = date.month();
    int day = date.day();
    // Shifts to a year beginning in March. For 2000-03-01 the month becomes 0 and the day 1, and
    // the result is 2451605.
    if (month > 2) {
        month -= 3;
    } else {
        month += 9;
        year -= 1;
    }
    day += (153 * month + 2) / 5;
    return (year / 100) * 146097 / 4 + (year % 100) * 1461 / 4 + day + 1721119;
}

QDate TDatumClass::JulianDayToDate(int julianDay) {
    // Reverses DateToJulianDay through the same March-based year. 2451605 gives y = 20, j = 0, m =
    // 0, d = 1, so the date is 2000-03-01.
    qint64 j = qint64(julianDay) - 1721119;
    qint64 y = (4 * j - 1) / 146097;
    j = (4 * j - 1) % 146097;
    qint64 d = j / 4;
    j = (4 * d + 3) / 1461;
    d = ((4 * d + 3) % 1461 + 4) / 4;
    qint64 m = (5 * d - 3) / 153;
    d = ((5 * d - 3) % 153 + 5) / 5;
    y = 100 * y + j;
    // March-based months 10 and 11 are January and February of the next year.
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    return EncodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}
