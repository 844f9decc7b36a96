// Looking back: the panel "An diesem Tag" beside the day's entries with its count in the status
// line, the year overview and the statistics.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "dlgjahr.h"
#include "dlgstatistik.h"
#include "dtavolin.h"
#include "meldung.h"
#include "optionclass.h"
#include "rueckblick.h"
#include "sqlite.h"

#include <QAbstractListModel>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kSettingName = QStringLiteral("anDiesemTag");
// First lines read at once; more follow as the list is scrolled.
constexpr int kStueck = 30;
} // namespace

// The entries of earlier years on the shown day: keys at once, first lines as they are shown.
class TFruehereListe : public QAbstractListModel {
public:
    using Zeilen = std::function<QStringList(const std::vector<qint64> &)>;
    enum Rolle { IndexRolle = Qt::UserRole, DatumRolle };

    explicit TFruehereListe(QObject *parent) : QAbstractListModel(parent) {}

    void setDaten(std::vector<TRueckblick::TFrueher> rows, const QStringList &kategorien,
                  Zeilen zeilen) {
        beginResetModel();
        m_rows = std::move(rows);
        m_kategorien = kategorien;
        m_zeilen = std::move(zeilen);
        m_lines.clear();
        endResetModel();
        if (canFetchMore({})) fetchMore({});
    }
    std::size_t Anzahl() const { return m_rows.size(); }

    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    bool canFetchMore(const QModelIndex &parent) const override {
        return !parent.isValid() && std::size_t(m_lines.size()) < m_rows.size();
    }
    void fetchMore(const QModelIndex &parent) override {
        if (parent.isValid()) return;
        const std::size_t von = std::size_t(m_lines.size());
        const std::size_t bis = std::min(m_rows.size(), von + kStueck);
        std::vector<qint64> keys;
        for (std::size_t i = von; i < bis; ++i)
            keys.push_back(m_rows[i].Index);
        QStringList lines;
        // a failed read leaves the lines empty; the day's load tells what is wrong
        TMeldung::Guard([&] {
            try {
                lines = m_zeilen ? m_zeilen(keys) : QStringList();
            } catch (const TavolinError &) {
            }
        });
        while (lines.size() < qsizetype(keys.size()))
            lines << QString();
        beginInsertRows({}, int(von), int(bis) - 1);
        m_lines += lines;
        endInsertRows();
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_lines.size()) return {};
        const TRueckblick::TFrueher &f = m_rows.at(std::size_t(index.row()));
        const QString kategorie =
            f.Kategorie >= 1 && f.Kategorie <= m_kategorien.size()
                ? m_kategorien.at(f.Kategorie - 1)
                : TtvMainForm::tr("Kategorie %1", "rsrueck_kategorie_nr").arg(f.Kategorie);
        const QString line = m_lines.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1 · %2\n%3").arg(f.Datum.year()).arg(kategorie, line);
        case Qt::ToolTipRole:
            return QLocale().toString(f.Datum, QLocale::LongFormat) + QLatin1Char('\n') +
                   kategorie + QLatin1Char('\n') + line;
        case IndexRolle:
            return f.Index;
        case DatumRolle:
            return f.Datum;
        default:
            return {};
        }
    }

private:
    std::vector<TRueckblick::TFrueher> m_rows;
    QStringList m_kategorien;
    QStringList m_lines;
    Zeilen m_zeilen;
};

void TtvMainForm::SetupRueckblick() {
    // the panel, right of the day's entries
    gb_AnDiesemTag = new QGroupBox(tr("An diesem Tag", "rsandiesemtag"), ui->pan_Inneres);
    gb_AnDiesemTag->setObjectName(QStringLiteral("gb_AnDiesemTag"));
    gb_AnDiesemTag->setMinimumWidth(170);
    gb_AnDiesemTag->setMaximumWidth(320);
    auto *lay = new QVBoxLayout(gb_AnDiesemTag);
    lay->setContentsMargins(4, 4, 4, 4);
    lab_AnDiesemTagLeer = new QLabel(gb_AnDiesemTag);
    lab_AnDiesemTagLeer->setObjectName(QStringLiteral("lab_AnDiesemTagLeer"));
    lab_AnDiesemTagLeer->setWordWrap(true);
    lab_AnDiesemTagLeer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lay->addWidget(lab_AnDiesemTagLeer);
    lst_AnDiesemTag = new QListView(gb_AnDiesemTag);
    lst_AnDiesemTag->setObjectName(QStringLiteral("lst_AnDiesemTag"));
    lst_AnDiesemTag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_AnDiesemTag->setTextElideMode(Qt::ElideRight);
    lst_AnDiesemTag->setAlternatingRowColors(true);
    m_frueher = new TFruehereListe(lst_AnDiesemTag);
    lst_AnDiesemTag->setModel(m_frueher);
    lay->addWidget(lst_AnDiesemTag, 1);
    ui->lay_Inneres->addWidget(gb_AnDiesemTag);
    // a click or Enter goes to that day and entry
    const auto gehe = [this](const QModelIndex &index) {
        if (!index.isValid()) return;
        GeheZu(index.data(TFruehereListe::DatumRolle).toDate(),
               index.data(TFruehereListe::IndexRolle).toLongLong());
    };
    connect(lst_AnDiesemTag, &QListView::clicked, this, gehe);
    connect(lst_AnDiesemTag, &QListView::activated, this, gehe);

    // the count in the status line, beside the calendar's name
    lab_AnDiesemTag = new QLabel(ui->pan_Status);
    lab_AnDiesemTag->setObjectName(QStringLiteral("lab_AnDiesemTag"));
    lab_AnDiesemTag->hide();
    ui->lay_Status->insertWidget(1, lab_AnDiesemTag);

    acliAnDiesemTag = new QAction(tr("An diesem Tag", "rsandiesemtag"), ui->mm_Eintrag);
    acliAnDiesemTag->setObjectName(QStringLiteral("mms_AnDiesemTag"));
    acliAnDiesemTag->setCheckable(true);
    acliAnDiesemTag->setToolTip(tr("Die Einträge desselben Tages aus früheren Jahren neben den "
                                   "Tageseinträgen zeigen",
                                   "rsandiesemtaghinweis"));
    ui->mm_Eintrag->addAction(acliAnDiesemTag);
    acliAnDiesemTag->setChecked(xmlMainForm.ReadString(kSettingName) == QLatin1String("1"));
    connect(acliAnDiesemTag, &QAction::toggled, this, [this](bool on) {
        TMeldung::Guard([this, on] {
            xmlMainForm.WriteString(kSettingName, on ? QStringLiteral("1") : QStringLiteral("0"));
            AnDiesemTagLaden();
        });
    });

    acliJahresuebersicht =
        new QAction(CommandIcon(16), tr("Jahresübersicht…", "rsjahresuebersicht_menue"), this);
    acliJahresuebersicht->setObjectName(QStringLiteral("mmi_Jahresuebersicht"));
    acliJahresuebersicht->setToolTip(
        tr("Das Jahr des gewählten Tages auf einen Blick", "rsjahresuebersichthinweis"));
    connect(acliJahresuebersicht, &QAction::triggered, this,
            &TtvMainForm::acliJahresuebersichtExecute);
    acliStatistik = new QAction(CommandIcon(19), tr("Statistik…", "rsstatistik_menue"), this);
    acliStatistik->setObjectName(QStringLiteral("mmi_Statistik"));
    acliStatistik->setToolTip(
        tr("Einträge, Wörter und Serien des Tagebuchs", "rsstatistikhinweis"));
    connect(acliStatistik, &QAction::triggered, this, &TtvMainForm::acliStatistikExecute);
    ui->mm_Info->addSeparator()->setObjectName(QStringLiteral("mmi_Trenner1"));
    ui->mm_Info->addAction(acliJahresuebersicht);
    ui->mm_Info->addAction(acliStatistik);
    AnDiesemTagLaden();
}

void TtvMainForm::AnDiesemTagLaden() {
    if (!gb_AnDiesemTag) return; // still being made
    const bool on = acliAnDiesemTag->isChecked();
    gb_AnDiesemTag->setVisible(on);
    const bool open = on && m_options.isDBOpen() && m_store.IsOpen();
    std::vector<TRueckblick::TFrueher> rows;
    QString leer;
    if (!on) {
        // hidden: nothing is read on a day change
    } else if (!open) {
        leer = tr("Kein Kalender geöffnet.", "rsandiesemtag_zu");
    } else {
        sqlite3 *db = TSqlite::Handle(m_store.Connection());
        try {
            rows = TRueckblick::AnDiesemTag(db, dtval->KalDatum());
        } catch (const TavolinError &) {
            // the day's own load tells the user; the panel only says it has nothing
            leer = tr("Die früheren Jahre konnten nicht gelesen werden.", "rsandiesemtag_fehler");
        }
        if (leer.isEmpty() && rows.empty())
            leer = tr("Keine Einträge an diesem Tag in früheren Jahren.", "rsandiesemtag_leer");
    }
    const std::size_t count = rows.size();
    m_frueher->setDaten(
        std::move(rows), m_options.Kategorie(), [this](const std::vector<qint64> &keys) {
            if (!m_store.IsOpen()) return QStringList();
            return TRueckblick::ErsteZeilen(TSqlite::Handle(m_store.Connection()), keys);
        });
    lab_AnDiesemTagLeer->setText(leer);
    lab_AnDiesemTagLeer->setVisible(!leer.isEmpty());
    lst_AnDiesemTag->setVisible(count > 0);
    lab_AnDiesemTag->setVisible(count > 0);
    lab_AnDiesemTag->setText(
        count == 1
            ? tr("An diesem Tag: 1 Eintrag aus einem früheren Jahr.", "rsandiesemtag_status1")
            : tr("An diesem Tag: %1 Einträge aus früheren Jahren.", "rsandiesemtag_status")
                  .arg(count));
}

void TtvMainForm::GeheZu(const QDate &date, qint64 index) {
    if (!date.isValid()) return;
    Command([this, date, index] {
        // a pending edit belongs to the entry still shown
        if (!CommitPendingEdit()) return;
        {
            const QSignalBlocker quiet(dtval);
            dtval->setKalDatum(date);
        }
        m_options.setAktJahr(date.year());
        ShowHolidayNote(HolidayNote(date));
        m_options.setTagLoaded(LoadDayEntries(index));
    });
}

void TtvMainForm::acliJahresuebersichtExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        const bool open = m_options.isDBOpen() && m_store.IsOpen();
        TDlgJahr dlg(m_options, this);
        dlg.setQuelle(open ? TSqlite::Handle(m_store.Connection()) : nullptr,
                      open ? m_store.FileName() : QString());
        dlg.setMarkenQuelle(
            [this](const QDate &first, const QDate &last) { return LoadDayMarks(first, last); });
        const std::optional<QDate> tag = dlg.Execute(dtval->KalDatum());
        if (tag && open) GeheZu(*tag, 0);
    });
}

void TtvMainForm::acliStatistikExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        const bool open = m_options.isDBOpen() && m_store.IsOpen();
        TDlgStatistik dlg(this);
        dlg.setQuelle(open ? m_store.FileName() : QString());
        dlg.Execute();
    });
}
