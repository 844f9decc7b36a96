#pragma once

#include <QDate>
#include <QString>

class TOptionClass;
class TtvMainForm;

// What the large test diary should look like.
struct TDiaryParams {
    int entries = 300000;
    // Entries on one day, drawn evenly; a day with entries never has fewer than minPerDay.
    int minPerDay = 1;
    int maxPerDay = 5;
    // 0: the span follows from the entries per day (about entries / 3 days);
    // >0: the entries are spread over this many years ending at lastDay instead.
    int years = 0;
    QDate lastDay = QDate(2024, 12, 31);
    // Share of entries in the highest category, the private special days.
    double specialShare = 0.03;
    // Entry texts are this many characters long, drawn evenly.
    int minTextLen = 20;
    int maxTextLen = 2000;
    quint32 seed = 20220721u;
    // Contacts with a birthday, spread over the year: the note and the calendar marks of
    // every day change look them up.
    int contacts = 500;
};

struct TDiaryInfo {
    QString file;
    int entries = 0;
    int specialDays = 0;
    int days = 0;
    QDate firstDay;
    QDate lastDay;
    qint64 fileBytes = 0;
    double seconds = 0;
};

// Creates fileName through the main window's own creation path (CreateCalendar) and fills
// TAGEBUCH in one transaction with a prepared form of the program's own insert statement.
// An existing file is replaced. Throws TavolinError on any failure; the window's
// calendar is closed afterwards.
TDiaryInfo GenerateDiary(TtvMainForm &form, TOptionClass &options, const QString &fileName,
                         const TDiaryParams &params);

// Reads first/last day and counts back from an existing calendar file.
TDiaryInfo InspectDiary(const QString &fileName);
