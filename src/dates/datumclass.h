#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>

// The 36 holidays and memorial days; the ordinal value is the index used by TDatumClass.
enum class TFeiertag : int {
    // fixed dates (0-15), the date is carried by the text's MM-DD prefix
    TNeujahr = 0,
    THeiligeDreiKings,
    TValentinstag,
    TFrauentag,
    TErsterMai,
    TMariaeHimmelfahrt,
    TSchutzengelfest,
    TTagDerDtEinheit,
    TReformationstag,
    TAllerheiligen,
    TNikolaus,
    TMariaeEmpfaengnis,
    THeiligAbend,
    TErsterWeihnacht,
    TZweiterWeihnacht,
    TSilvester,
    // tied to Easter Sunday (16-25)
    TRosenmontag,
    TAschermittwoch,
    TGruendonnerstag,
    TKarfreitag,
    TOstersonntag,
    TOstermontag,
    THimmelfahrt,
    TPfingstsonntag,
    TPfingstmontag,
    TFronleichnam,
    // counted back from the fourth Sunday of Advent (26-32)
    TVierterAdvent,
    TDritterAdvent,
    TZweiterAdvent,
    TErsterAdvent,
    TVolkstrauertag,
    TBussUndBettag,
    TTotensonntag,
    // Mother's Day (33) and the two clock-change Sundays (34-35)
    TMuttertag,
    TSommerzeit,
    TStandardzeit
};

// Weekdays, 0 = Sunday.
enum class TWochentag : int {
    TSonntag = 0,
    TMontag,
    TDienstag,
    TMittwoch,
    TDonnerstag,
    TFreitag,
    TSamstag
};

// Stateless Gregorian day arithmetic and the German holiday calendar.
//
// Day numbers count the days of a year from 1 (1 January) to 365/366, weekday numbers follow
// TWochentag (0 = Sunday). Every operation depends only on its arguments; all of them are
// static, so they may be called on the shared instance or on the class.
//
// Errors are thrown as TavolinError: "Unbekannter Feiertag." for a holiday ordinal outside
// 0-35, "<y>-<m>-<d> is not a valid date specification" when a date cannot be built (a year
// outside 1-9999), and "\"<text>\" is an invalid integer" when a translated fixed
// holiday text does not start with a numeric MM-DD prefix.
class TDatumClass {
    Q_DECLARE_TR_FUNCTIONS(TDatumClass)

public:
    static constexpr int FeiertagCount = 36;
    static constexpr int FixedFirst = 0, FixedLast = 15;
    static constexpr int MovableFirst = 16, MovableLast = 35;

    // Date of holiday `feiertag` (ordinal 0-35) in `year`.
    static QDate HolidayDate(int year, int feiertag);
    static QDate HolidayDate(int year, TFeiertag feiertag) {
        return HolidayDate(year, static_cast<int>(feiertag));
    }
    // Text of a fixed holiday (0-15) with its "MM-DD, " prefix, else "Unbekannter Feiertag.".
    static QString FixedHolidayText(int feiertag);
    static QString FixedHolidayText(TFeiertag feiertag) {
        return FixedHolidayText(static_cast<int>(feiertag));
    }
    // Text of a movable day (16-35), else "Unbekannter Feiertag.".
    static QString MovableHolidayText(int feiertag);
    static QString MovableHolidayText(TFeiertag feiertag) {
        return MovableHolidayText(static_cast<int>(feiertag));
    }

    // The nationwide statutory holidays (Easter and Whit Sunday included); the others are
    // regional or memorial days.
    static bool IsPublicHoliday(int feiertag);

    // 1 for a Gregorian leap year, else 0.
    static int IsLeapYear(int year);
    // Day number of a date.
    static int DayOfYear(int year, int month, int day);
    // Weekday (0 = Sunday) of day number `dayNo`.
    static int WeekdayOfDay(int year, int dayNo);
    // Month 1-12 of day number `dayNo`.
    static int MonthOfDay(int year, int dayNo);
    // Day of month of day number `dayNo`.
    static int DayOfMonthOfDay(int year, int dayNo);
    // Day number of the first `weekday` on or after day `dayNo`.
    static int WeekdayFrom(int year, int dayNo, int weekday);
    static int WeekdayFrom(int year, int dayNo, TWochentag weekday) {
        return WeekdayFrom(year, dayNo, static_cast<int>(weekday));
    }
    // Day number of the last `weekday` strictly before day `dayNo`.
    static int WeekdayBefore(int year, int dayNo, int weekday);
    static int WeekdayBefore(int year, int dayNo, TWochentag weekday) {
        return WeekdayBefore(year, dayNo, static_cast<int>(weekday));
    }
    // Day number of Easter Sunday (Gregorian computus).
    static int EasterDayOfYear(int year);
    // Days of month 1-12.
    static int DaysInMonth(int year, int month);
    // ISO 8601 week number of a date.
    static int WeekOfYear(const QDate &date);
    // Julian day number of a date (ACM algorithm 199); 0 for a null QDate.
    static int DateToJulianDay(const QDate &date);
    // Date of a Julian day number (ACM algorithm 199).
    static QDate JulianDayToDate(int julianDay);

private:
    // The current (possibly translated) text of ordinal 0-35; "Unbekannter Feiertag." else.
    static QString HolidayText(int feiertag);
    static QString UnknownHolidayText();
    // Builds a date like the platform's date constructor: 16-bit unsigned parts, years 1-9999.
    static QDate EncodeDate(int year, int month, int day);
    // Integer conversion of a text, throwing the invalid-integer error.
    static int StrToInt(const QString &text);
};
