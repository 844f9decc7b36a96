#pragma once

#include "sicherung.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Lists the backup copies of a calendar, newest first, and hands back what the user chose:
// open a copy, or restore the calendar from it. The main window does the rest. The list
// shows at once from the file names; each copy is checked and counted beside the GUI thread
// and can be chosen once its row is filled in. Closing the dialog ends the checks.
class TDlgSicherungen : public QDialog {
    Q_OBJECT

public:
    enum class Aktion { Keine, Oeffnen, Wiederherstellen };

    TDlgSicherungen(const QString &titel, QWidget *parent = nullptr);
    ~TDlgSicherungen() override;

    // Fills the list and starts checking the copies not checked yet; kalender is the
    // calendar's file name as the user knows it.
    void Zeigen(const QString &kalender, const QString &ordner,
                const QList<TSicherung::Kopie> &kopien);
    // For a calendar opening refused: a restore keeps that file instead of copying it.
    void setAbgelehnt(bool abgelehnt);
    // The open encrypted calendar's key: its encrypted copies are checked with it. Set before
    // Zeigen.
    void setSchluessel(std::shared_ptr<const TSchluessel> schluessel) {
        m_schluessel = std::move(schluessel);
    }

    Aktion aktion() const { return m_aktion; }
    // The chosen copy, when aktion() is not Keine.
    const TSicherung::Kopie &kopie() const { return m_kopien.at(m_gewaehlt); }
    // The copies as checked so far.
    const QList<TSicherung::Kopie> &kopien() const { return m_kopien; }
    // True while copies are still being checked.
    bool PruefungLaeuft() const;

    void done(int result) override;

    // What a row shows in its columns (tests read it).
    static QString Groesse(qint64 bytes);

private:
    void Auswahl();
    void Waehlen(Aktion aktion);
    void ZeileFuellen(QTreeWidgetItem *item, const TSicherung::Kopie &k);
    void Geprueft(int zeile, const TSicherung::Kopie &kopie);

    QLabel *m_kopf = nullptr;
    QTreeWidget *m_liste = nullptr;
    QPushButton *m_oeffnen = nullptr;
    QPushButton *m_wiederherstellen = nullptr;
    TKopienPruefung *m_pruefung = nullptr;
    QList<TSicherung::Kopie> m_kopien;
    qsizetype m_gewaehlt = -1;
    Aktion m_aktion = Aktion::Keine;
    std::shared_ptr<const TSchluessel> m_schluessel;
};
