#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

#include "rueckblick.h"

class QLabel;
class QTabWidget;
class QTableWidget;

// Horizontal bars, one a row: a label, the bar, the value. Labels are plain text on one line.
class TBalkenDiagramm : public QWidget {
    Q_OBJECT

public:
    explicit TBalkenDiagramm(QWidget *parent = nullptr);
    void setDaten(const QStringList &namen, const QList<qint64> &werte);
    // The labels as drawn: line breaks and tabs as spaces, shortened to the label column.
    QStringList Beschriftungen() const;
    const QList<qint64> &Werte() const { return m_werte; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Width of the label column.
    int Beschriftungsbreite() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_namen;
    QList<qint64> m_werte;
};

// "Statistik": the diary in figures, counted beside the window on a connection of its own.
class TDlgStatistik : public QDialog {
    Q_OBJECT

public:
    explicit TDlgStatistik(QWidget *parent = nullptr);

    // The calendar file; empty for the empty state. `heute` ends the current run.
    void setQuelle(const QString &file, const QDate &heute = QDate::currentDate());
    // Counts (with a progress window when it takes a while) and shows the dialog. Errors are
    // told in a box, the dialog then shows the empty state.
    void Execute();
    // Counts and fills the pages without showing the dialog; false when cancelled.
    bool Berechne();
    const TRueckblick::TStatistik &Statistik() const { return m_s; }

    TBalkenDiagramm *Kategorien() const { return m_kategorien; }
    TBalkenDiagramm *Monate() const { return m_monate; }
    TBalkenDiagramm *Jahre() const { return m_jahre; }
    // The overview's lines as "label: value", as shown.
    QStringList Uebersicht() const;

private:
    void Fuelle();
    void Leer(const QString &text);

    QString m_file;
    QDate m_heute;
    TRueckblick::TStatistik m_s;
    QLabel *lab_Leer = nullptr;
    QTabWidget *tab_Seiten = nullptr;
    QWidget *pan_Uebersicht = nullptr;
    QTableWidget *grd_Jahre = nullptr;
    TBalkenDiagramm *m_kategorien = nullptr;
    TBalkenDiagramm *m_monate = nullptr;
    TBalkenDiagramm *m_jahre = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_zeilen;
};
