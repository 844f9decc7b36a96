#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

#include "kalenderzustand.h"
#include "sqlvokabular.h"
#include "tavolinerror.h"

// The settings object handed by reference to every window: fixed texts, persistent settings,
// the state of the open calendar and, through its base, the SQL vocabulary.
class TOptionClass : public TSqlVokabular {
    Q_DECLARE_TR_FUNCTIONS(TOptionClass)

public:
    TOptionClass();
    ~TOptionClass();
    TOptionClass(const TOptionClass &) = delete;
    TOptionClass &operator=(const TOptionClass &) = delete;

    // --- fixed program texts ---
    QString ProgShrtName() const { return QStringLiteral("Tavolin"); }
    QString ProgInternal() const { return QStringLiteral("Tavolin"); }
    QString ProgVersion() const { return QStringLiteral(" vom 21.07.2022"); }
    QString ProgErstellt() const;
    QString ProgHilfe1() const;
    QString ProgHilfe2() const { return QStringLiteral("libsqlite3.so.0.8.6"); }
    QString ProgDesc() const;
    QString DatenbankFilter() const { return QStringLiteral("Tavolin|*.db|alle Dateien|*.*"); }
    QString SqlDumpFilter() const { return QStringLiteral("SQL-Dump|*.sql|alle Dateien|*.*"); }
    // "Name|pattern|..." as file dialog filters; "*.*" becomes "*" so that files without
    // an extension are listed too.
    static QStringList FileDialogFilters(const QString &filter);
    QString ProgKonfigName() const { return QStringLiteral("Tavolin.xml"); }
    // The settings folder, made when it is missing; throws TavolinError when it cannot be made.
    QString AppRoaming() const;
    QString PrivateTage() const { return QStringLiteral("%.4d-%s-%s: %s (%s)."); }
    QString NotYetProgrammed() const;
    QString ErrMaxIdx() const;

    // --- persistent settings ---
    QString sqlitelib() const { return m_sqlitelib; }
    void setsqlitelib(const QString &v) {
        if (m_sqlitelib != v) m_sqlitelib = v;
    }
    // The calendar file's name and folder: kept by the open calendar's state (see Zustand()),
    // stored by the main window's settings.
    QString DatenbankName() const { return m_zustand->DatenbankName(); }
    void setDatenbankName(const QString &v) { m_zustand->setDatenbankName(v); }
    QString DatenbankVerz() const { return m_zustand->DatenbankVerz(); }
    void setDatenbankVerz(const QString &v) { m_zustand->setDatenbankVerz(v); }
    // The folder last written to or read from by a file dialog of the main window (dump,
    // book, book printed to a file); saved as "dmpDirName".
    QString ExportVerz() const { return m_ExportVerz; }
    void setExportVerz(const QString &v) { m_ExportVerz = v; }
    // Where a file dialog starts: the folder last used while it is still there, else the
    // user's documents folder, else the home folder (never the program's working folder).
    static QString StartVerz(const QString &zuletzt);
    // Folder of the last list printed to a file, where the next one is proposed.
    QString DruckVerz() const { return m_DruckVerz; }
    void setDruckVerz(const QString &v) { m_DruckVerz = v; }
    QString PrgConfFile() const { return m_PrgConfFile; }
    void setPrgConfFile(const QString &v) {
        if (m_PrgConfFile != v) m_PrgConfFile = v;
    }

    // --- state of the open calendar and the dialogs (never stored) ---
    // Kept by the calendar object (TKalender in the data layer) once it is bound, else by the
    // options themselves; every accessor forwards.
    TKalenderZustand &Zustand() { return *m_zustand; }
    const TKalenderZustand &Zustand() const { return *m_zustand; }
    // From now on the state lives in `zustand`, which takes over the current values; null
    // gives it back to the options, which take over the values of the leaving one.
    void BindZustand(TKalenderZustand *zustand);
    bool ZustandBoundTo(const TKalenderZustand *zustand) const { return m_zustand == zustand; }

    bool isDBOpen() const { return m_zustand->isDBOpen(); }
    void setisDBOpen(bool v) { m_zustand->setisDBOpen(v); }
    bool TagLoaded() const { return m_zustand->TagLoaded(); }
    void setTagLoaded(bool v) { m_zustand->setTagLoaded(v); }
    qint32 TagSaetze() const { return m_zustand->TagSaetze(); }
    void setTagSaetze(qint32 v) { m_zustand->setTagSaetze(v); }
    qint64 TagMaxIndex() const { return m_zustand->TagMaxIndex(); }
    void setTagMaxIndex(qint64 v) { m_zustand->setTagMaxIndex(v); }
    qint64 TagAktIndex() const { return m_zustand->TagAktIndex(); }
    void setTagAktIndex(qint64 v) { m_zustand->setTagAktIndex(v); }
    bool MaxIndexLoaded() const { return m_zustand->MaxIndexLoaded(); }
    void setMaxIndexLoaded(bool v) { m_zustand->setMaxIndexLoaded(v); }
    bool KatLoaded() const { return m_zustand->KatLoaded(); }
    void setKatLoaded(bool v) { m_zustand->setKatLoaded(v); }
    qint32 KatMaxIndex() const { return m_zustand->KatMaxIndex(); }
    void setKatMaxIndex(qint32 v) { m_zustand->setKatMaxIndex(v); }
    QStringList &Kategorie() { return m_zustand->Kategorie(); }
    const QStringList &Kategorie() const { return m_zustand->Kategorie(); }
    void setKategorie(const QStringList &v) { m_zustand->setKategorie(v); }
    qint32 AktJahr() const { return m_zustand->AktJahr(); }
    void setAktJahr(qint32 v) { m_zustand->setAktJahr(v); }
    const QStringList &FTageSorted() const { return m_zustand->FTageSorted(); }
    void setFTageSorted(const QStringList &v) { m_zustand->setFTageSorted(v); }
    QStringList FTageOfDay(int month, int day) const { return m_zustand->FTageOfDay(month, day); }
    bool FTageLoaded() const { return m_zustand->FTageLoaded(); }
    void setFTageLoaded(bool v) { m_zustand->setFTageLoaded(v); }
    qint64 SuchIndex() const { return m_zustand->SuchIndex(); }
    void setSuchIndex(qint64 v) { m_zustand->setSuchIndex(v); }
    double SuchDatum() const { return m_zustand->SuchDatum(); }
    void setSuchDatum(double v) { m_zustand->setSuchDatum(v); }
    // The search's current hit row; a plain field the search dialog writes directly.
    qint64 aktSrchRecord = 0;
    qint64 KonMaxIndex() const { return m_zustand->KonMaxIndex(); }
    void setKonMaxIndex(qint64 v) { m_zustand->setKonMaxIndex(v); }
    qint32 KonAnzSatz() const { return m_zustand->KonAnzSatz(); }
    void setKonAnzSatz(qint32 v) { m_zustand->setKonAnzSatz(v); }
    bool KonLoaded() const { return m_zustand->KonLoaded(); }
    void setKonLoaded(bool v) { m_zustand->setKonLoaded(v); }
    bool KalGeaendert() const { return m_zustand->KalGeaendert(); }
    void setKalGeaendert(bool v) { m_zustand->setKalGeaendert(v); }
    bool KalNurLesen() const { return m_zustand->KalNurLesen(); }
    void setKalNurLesen(bool v) { m_zustand->setKalNurLesen(v); }

    // --- text conversions ---
    static QStringList SplitEscapedLines(const QString &text);
    // The stored form of a text read back: backslash pairs resolved, line feeds restored.
    static QString UnescapeStored(const QString &text);
    // The same on the UTF-8 bytes of a stored text, appended to out. The two marks are ASCII
    // and never part of another character's bytes, so the result is the UTF-8 of the above.
    static void UnescapeStoredUtf8(QByteArrayView text, QByteArray &out);
    static QString EscapeLineBreaks(const QString &text);
    // DD.MM.YYYY -> date; throws TavolinError on a malformed text or impossible date.
    static QDate TextToDatum(const QString &text);

    // --- date serials shared by the search and status code ---
    // Days since 30 December 1899 <-> date.
    static double DateToSerial(const QDate &date);
    static QDate SerialToDate(double serial);

private:
    QString m_sqlitelib;
    QString m_ExportVerz;
    QString m_DruckVerz;
    QString m_PrgConfFile;
    TKalenderZustand m_ownZustand; // until a calendar object binds its own
    TKalenderZustand *m_zustand = &m_ownZustand;
};
