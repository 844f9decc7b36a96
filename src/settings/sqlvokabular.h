#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

#include "tavolinerror.h"

// The database vocabulary: table and column names, every SQL text of the calendar file and
// the small helpers that fill them in. Plain Qt Core, so every layer may use it.
class TSqlVokabular {
public:
    TSqlVokabular() = default;
    TSqlVokabular(const TSqlVokabular &) = delete;
    TSqlVokabular &operator=(const TSqlVokabular &) = delete;

    QString SelectStar() const { return QStringLiteral("SELECT * FROM "); }
    QString NutzerPragma() const;
    quint32 NutzerID() const { return 233706332u; }
    QString ProgramPragma() const;
    quint32 ProgrammID() const { return 233706320u; }
    QString TagTabName() const { return QStringLiteral("TAGEBUCH"); }
    QString TagColIndex() const { return QStringLiteral("TAGINDEX"); }
    QString TagColDatum() const { return QStringLiteral("DATUM"); }
    QString TagColKategorie() const { return QStringLiteral("KATEGORIE"); }
    QString TagColEreignis() const { return QStringLiteral("EREIGNIS"); }
    QString SQLTagDrop() const;
    QString SQLTagCreate() const;
    QString SQLTagIndex() const;
    QString SQLTagInsert() const;
    QString SQLTagMaxIdx() const;
    QString SQLTagEntries() const;
    QString SQLTagFeiertage() const;
    // The days with entries between two dates (both included), for the month calendar.
    QString SQLTagMarkedDays() const;
    // Name, first name and birthday of every contact with a birthday.
    QString SQLKonGeburtstage() const;
    QString SQLTagUpdate() const;
    QString SQLTagDelete() const;
    // Lookup indexes for large diaries: the day query and the special days.
    QStringList SQLTagLookupIndexes() const;
    QString KatTabName() const { return QStringLiteral("CATEGORY"); }
    QString KatColIndex() const { return QStringLiteral("CATINDEX"); }
    QString KatColKategorie() const { return QStringLiteral("KATEGORIE"); }
    QString SQLKatDrop() const;
    QString SQLKatCreate() const;
    QString SQLKatIndex() const;
    // Refills the owned list with the 22 default-category inserts and returns it.
    QStringList &SQLKatInsert();
    QString SQLKonDrop() const;
    QString SQLKonCreate() const;
    QString SQLKonIndex() const;
    QString SQLKonMaxIdx() const;
    QString SQLKonEntries() const;
    QString SQLKonInsert() const;
    QString SQLKonUpdate() const;
    QString SQLKonDelete() const;
    QString SQLKonExport() const;

    // printf-like filling of %s, %d and %.Nd slots, in order; %% gives a percent sign.
    static QString Format(const QString &fmt, std::initializer_list<QVariant> args);
    // Text as SQL literal: in single quotes, inner quotes doubled.
    static QString QuotedStr(const QString &text);
    // A date as quoted 'yyyy-mm-dd' literal.
    static QString SqlDate(const QDate &date);

protected:
    ~TSqlVokabular() = default;

private:
    QStringList m_KatInsert;
};
