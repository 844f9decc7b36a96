// The start page: while no calendar is open the entry area welcomes the user with the two
// ways in, the calendars opened last and a few lines on how the program works.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "meldung.h"
#include "optionclass.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The path of a recent calendar, kept with its line.
constexpr int kPfadRolle = Qt::UserRole + 1;
} // namespace

void TtvMainForm::SetupStartSeite() {
    // the entry group and the start page share its place; the entry group stays what it was
    stw_Eintrag = new QStackedWidget(ui->pan_Inneres);
    stw_Eintrag->setObjectName(QStringLiteral("stw_Eintrag"));
    // replaceWidget hands back the old layout item; it is ours to delete
    delete ui->lay_Inneres->replaceWidget(ui->gb_Tageseintrag, stw_Eintrag);
    stw_Eintrag->addWidget(ui->gb_Tageseintrag);

    pan_Start = new QWidget;
    pan_Start->setObjectName(QStringLiteral("pan_Start"));
    auto *lay = new QVBoxLayout(pan_Start);
    lay->setContentsMargins(24, 16, 24, 16);
    lay->setSpacing(10);

    auto *titel = new QLabel(tr("Willkommen bei Tavolin", "rsstarttitel"), pan_Start);
    titel->setObjectName(QStringLiteral("lab_StartTitel"));
    QFont big = titel->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    titel->setFont(big);
    lay->addWidget(titel);

    auto *einleitung = new QLabel(
        tr("Ein Tagebuch steht in einer Kalenderdatei. Legen Sie eine neue an oder öffnen Sie "
           "eine vorhandene.",
           "rsstarteinleitung"),
        pan_Start);
    einleitung->setObjectName(QStringLiteral("lab_StartEinleitung"));
    einleitung->setWordWrap(true);
    lay->addWidget(einleitung);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    lay_StartKnoepfe = knoepfe;
    lay->addLayout(knoepfe);
    AddStartButton(ui->acliNewDB, tr("Neuer Kalender…", "rsstartneu"), "btn_StartNeu");
    AddStartButton(ui->acliOpenDB, tr("Kalender öffnen…", "rsstartoeffnen"), "btn_StartOeffnen");
    // "Importieren aus…" (other diaries) joins this row through AddStartButton once it exists.
    knoepfe->addStretch(1);

    lab_Zuletzt = new QLabel(tr("Zuletzt geöffnet:", "rsstartzuletzt"), pan_Start);
    lab_Zuletzt->setObjectName(QStringLiteral("lab_StartZuletzt"));
    lay->addSpacing(6);
    lay->addWidget(lab_Zuletzt);
    lst_Zuletzt = new QListWidget(pan_Start);
    lst_Zuletzt->setObjectName(QStringLiteral("lst_Zuletzt"));
    lst_Zuletzt->setToolTip(
        tr("Doppelklick oder Eingabetaste öffnet den Kalender", "rsstartzuletzthinweis"));
    lst_Zuletzt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    lab_Zuletzt->setBuddy(lst_Zuletzt);
    // Enter and a double click activate the line; a click only chooses it
    connect(lst_Zuletzt, &QListWidget::activated, this, [this](const QModelIndex &index) {
        const QString path = index.data(kPfadRolle).toString();
        if (!path.isEmpty() && (index.flags() & Qt::ItemIsEnabled)) OpenRecentFile(path);
    });
    lay->addWidget(lst_Zuletzt);

    lay->addSpacing(6);
    auto *bedienung = new QLabel(pan_Start);
    bedienung->setObjectName(QStringLiteral("lab_StartBedienung"));
    bedienung->setWordWrap(true);
    bedienung->setTextFormat(Qt::RichText);
    bedienung->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
    const QStringList zeilen = {
        tr("Links einen Tag im Kalender wählen; rechts stehen seine Einträge.", "rsstartzeile1"),
        tr("„neu“ legt einen Eintrag an: Text schreiben, oben die Kategorie wählen.",
           "rsstartzeile2"),
        tr("Gespeichert wird von selbst, spätestens beim Verlassen des Textes.", "rsstartzeile3"),
        tr("Unter dem Kalender stehen Feiertage, besondere Tage und Geburtstage.",
           "rsstartzeile4"),
    };
    QString html = QStringLiteral("<ul style=\"margin-left:0px; -qt-list-indent:1\">");
    for (const QString &z : zeilen)
        html += QStringLiteral("<li>") + z.toHtmlEscaped() + QStringLiteral("</li>");
    html += QStringLiteral("</ul><p><a href=\"bedienung\">") +
            tr("Mehr dazu in der Hilfe unter „Bedienung“", "rsstartmehr").toHtmlEscaped() +
            QStringLiteral("</a></p>");
    bedienung->setText(html);
    connect(bedienung, &QLabel::linkActivated, this, [this] {
        TMeldung::Guard([this] { emit bedienungRequested(); });
    });
    lay->addWidget(bedienung);
    lay->addStretch(1);

    stw_Eintrag->addWidget(pan_Start);
}

QPushButton *TtvMainForm::AddStartButton(QAction *action, const QString &text, const char *name) {
    auto *b = new QPushButton(action->icon(), text, pan_Start);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(action->toolTip());
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    b->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    // the action's own command, with its checks and boxes
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    // before the stretch that closes the row
    const int stretch = lay_StartKnoepfe->count() > 0 &&
                                lay_StartKnoepfe->itemAt(lay_StartKnoepfe->count() - 1)->spacerItem()
                            ? lay_StartKnoepfe->count() - 1
                            : lay_StartKnoepfe->count();
    lay_StartKnoepfe->insertWidget(stretch, b);
    return b;
}

bool TtvMainForm::StartSeiteSichtbar() const {
    return stw_Eintrag && stw_Eintrag->currentWidget() == pan_Start;
}

void TtvMainForm::ShowStartSeite(bool show) {
    if (!stw_Eintrag || show == StartSeiteSichtbar()) return;
    if (!show) {
        stw_Eintrag->setCurrentWidget(ui->gb_Tageseintrag);
        return;
    }
    FillStartZuletzt();
    stw_Eintrag->setCurrentWidget(pan_Start);
    // Enter opens the calendar opened last
    if (lst_Zuletzt->currentItem()) lst_Zuletzt->setFocus(Qt::OtherFocusReason);
}

void TtvMainForm::FillStartZuletzt() {
    if (!lst_Zuletzt) return;
    lst_Zuletzt->clear();
    QListWidgetItem *first = nullptr;
    for (const QString &path : m_recent) {
        const QFileInfo info(path);
        QString text = info.fileName() + QStringLiteral("  —  ") +
                       QDir::toNativeSeparators(info.absolutePath());
        auto *item = new QListWidgetItem(CommandIcon(16), text, lst_Zuletzt);
        item->setData(kPfadRolle, path);
        item->setToolTip(QDir::toNativeSeparators(path));
        if (!info.isFile()) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setText(text + QLatin1Char(' ') + tr("– nicht gefunden", "rszuletztfehlt"));
        } else if (!first) {
            first = item;
        }
    }
    if (first) lst_Zuletzt->setCurrentItem(first);
    const bool any = !m_recent.isEmpty();
    lab_Zuletzt->setVisible(any);
    lst_Zuletzt->setVisible(any);
    if (any) {
        // as high as its lines, no more: the lines on the program stay in view
        const int rows = static_cast<int>(m_recent.size());
        const int rowHeight = std::max(lst_Zuletzt->sizeHintForRow(0), 1);
        lst_Zuletzt->setMaximumHeight(rowHeight * rows + 2 * lst_Zuletzt->frameWidth() + 4);
    }
}
