#pragma once

#include "sicherung.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the backup copies of the open calendar, newest first, and hands back what the user
// chose: open a copy, or restore the calendar from it. The main window does the rest.
class TDlgSicherungen : public QDialog {
    Q_OBJECT

public:
    enum class Aktion { Keine, Oeffnen, Wiederherstellen };

    TDlgSicherungen(const QString &titel, QWidget *parent = nullptr);

    // Fills the list; kalender is the calendar's file name as the user knows it.
    void Zeigen(const QString &kalender, const QString &ordner,
                const QList<TSicherung::Kopie> &kopien);

    Aktion aktion() const { return m_aktion; }
    // The chosen copy, when aktion() is not Keine.
    const TSicherung::Kopie &kopie() const { return m_kopien.at(m_gewaehlt); }

    // What a row shows in its columns (tests read it).
    static QString Groesse(qint64 bytes);

private:
    void Auswahl();
    void Waehlen(Aktion aktion);

    QLabel *m_kopf = nullptr;
    QTreeWidget *m_liste = nullptr;
    QPushButton *m_oeffnen = nullptr;
    QPushButton *m_wiederherstellen = nullptr;
    QList<TSicherung::Kopie> m_kopien;
    qsizetype m_gewaehlt = -1;
    Aktion m_aktion = Aktion::Keine;
};
