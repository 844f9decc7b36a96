#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The state of the open calendar: its file, what is loaded, the highest index, the
// categories, the special days and the search's hand-back. The calendar object (TKalender)
// owns the instance of the open calendar; the options read and write it under their usual
// names. Only the file's folder and name are stored, by the main window's settings.
class TKalenderZustand {
public:
    // The calendar file: its folder (with a trailing separator) and its name.
    QString DatenbankName() const { return m_DatenbankName; }
    void setDatenbankName(const QString &v) { m_DatenbankName = v; }
    QString DatenbankVerz() const { return m_DatenbankVerz; }
    void setDatenbankVerz(const QString &v) { m_DatenbankVerz = v; }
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
    // The open calendar is a backup copy, looked at only: every connection to it is read-only
    // (kept across the short close around the search and contacts dialogs).
    bool KalNurLesen() const { return m_KalNurLesen; }
    void setKalNurLesen(bool v) { m_KalNurLesen = v; }

private:
    QString m_DatenbankName;
    QString m_DatenbankVerz;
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
    bool m_KalNurLesen = false;
};
