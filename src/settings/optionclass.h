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
    // Reports a folder that cannot be made; the widgets layer puts a box behind it, without
    // one the text goes to the log.
    using ErrorReporter = void (*)(const QString &text);
    static void setErrorReporter(ErrorReporter reporter);
    QString AppRoaming() const;
    QString PrivateTage() const { return QStringLiteral("%.4d-%s-%s: %s (%s)."); }
    QString NotYetProgrammed() const;
    QString ErrMaxIdx() const;

    // --- persistent settings ---
    QString sqlitelib() const { return m_sqlitelib; }
    void setsqlitelib(const QString &v) {
        if (m_sqlitelib != v) m_sqlitelib = v;
    }
    QString DatenbankName() const { return m_DatenbankName; }
    void setDatenbankName(const QString &v) { m_DatenbankName = v; }
    QString DatenbankVerz() const { return m_DatenbankVerz; }
    void setDatenbankVerz(const QString &v) { m_DatenbankVerz = v; }
    QString ExportVerz() const { return m_ExportVerz; }
    void setExportVerz(const QString &v) { m_ExportVerz = v; }
    // Folder of the last list printed to a file, where the next one is proposed.
    QString DruckVerz() const { return m_DruckVerz; }
    void setDruckVerz(const QString &v) { m_DruckVerz = v; }
    QString PrgConfFile() const { return m_PrgConfFile; }
    void setPrgConfFile(const QString &v) {
        if (m_PrgConfFile != v) m_PrgConfFile = v;
    }

    // --- state of the open calendar and the dialogs (never stored) ---
    bool isDBOpen() const { return m_isDBOpen; }
    void setisDBOpen(bool v) { m_isDBOpen = v; }
    bool TagLoaded() const { return m_TagLoaded; }
    void setTagLoaded(bool v) { m_TagLoaded = v; }
    qint32 TagSaetze() const { return m_TagSaetze; }
    void setTagSaetze(qint32 v) { m_TagSaetze = v; }
    qint64 TagMaxIndex() const { return m_TagMaxIndex; }
    void setTagMaxIndex(qint64 v) { m_TagMaxIndex = v; }
    qint64 TagAktIndex() const { return m_TagAktIndex; }
    void setTagAktIndex(qint64 v) { m_TagAktIndex = v; }
    bool MaxIndexLoaded() const { return m_MaxIndexLoaded; }
    void setMaxIndexLoaded(bool v) { m_MaxIndexLoaded = v; }
    bool KatLoaded() const { return m_KatLoaded; }
    void setKatLoaded(bool v) { m_KatLoaded = v; }
    qint32 KatMaxIndex() const { return m_KatMaxIndex; }
    void setKatMaxIndex(qint32 v) { m_KatMaxIndex = v; }
    QStringList &Kategorie() { return m_Kategorie; }
    const QStringList &Kategorie() const { return m_Kategorie; }
    void setKategorie(const QStringList &v) { m_Kategorie = v; }
    qint32 AktJahr() const { return m_AktJahr; }
    void setAktJahr(qint32 v) { m_AktJahr = v; }
    // Kept sorted: every write goes through the setter.
    const QStringList &FTageSorted() const { return m_FTageSorted; }
    void setFTageSorted(const QStringList &v);
    // The text parts (from character 13 on) of the lines for one month and day, in list
    // order; a day change looks up its lines without walking the whole list.
    QStringList FTageOfDay(int month, int day) const {
        return m_FTageByDay.value(month * 100 + day);
    }
    bool FTageLoaded() const { return m_FTageLoaded; }
    void setFTageLoaded(bool v) { m_FTageLoaded = v; }
    qint64 SuchIndex() const { return m_SuchIndex; }
    void setSuchIndex(qint64 v) { m_SuchIndex = v; }
    double SuchDatum() const { return m_SuchDatum; }
    void setSuchDatum(double v) { m_SuchDatum = v; }
    qint64 aktSrchRecord = 0; // plain field
    qint64 KonMaxIndex() const { return m_KonMaxIndex; }
    void setKonMaxIndex(qint64 v) { m_KonMaxIndex = v; }
    qint32 KonAnzSatz() const { return m_KonAnzSatz; }
    void setKonAnzSatz(qint32 v) { m_KonAnzSatz = v; }
    bool KonLoaded() const { return m_KonLoaded; }
    void setKonLoaded(bool v) { m_KonLoaded = v; }
    // Something was written to the calendar since the user opened it (kept across the
    // short close around the search and contacts dialogs); decides the backup on closing.
    bool KalGeaendert() const { return m_KalGeaendert; }
    void setKalGeaendert(bool v) { m_KalGeaendert = v; }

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
    QString m_DatenbankName;
    QString m_DatenbankVerz;
    QString m_ExportVerz;
    QString m_DruckVerz;
    QString m_PrgConfFile;
    bool m_isDBOpen = false;
    bool m_TagLoaded = false;
    qint32 m_TagSaetze = 0;
    qint64 m_TagMaxIndex = 0;
    qint64 m_TagAktIndex = 0;
    bool m_MaxIndexLoaded = false;
    bool m_KatLoaded = false;
    qint32 m_KatMaxIndex = 22;
    QStringList m_Kategorie;
    qint32 m_AktJahr = 0;
    QStringList m_FTageSorted;
    QHash<int, QStringList> m_FTageByDay; // month * 100 + day
    bool m_FTageLoaded = false;
    qint64 m_SuchIndex = 0;
    double m_SuchDatum = 0;
    qint64 m_KonMaxIndex = 0;
    qint32 m_KonAnzSatz = 0;
    bool m_KonLoaded = false;
    bool m_KalGeaendert = false;
};
