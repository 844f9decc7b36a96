// Spell-check in the entry memo: the switch in the Eintrag menu and the memo's popup; the
// checking itself is TRechtschreibung's, the marks TRechtschreibMarker's.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "meldung.h"
#include "optionclass.h"
#include "rechtschreibmarker.h"
#include "rechtschreibung.h"

#include <QLocale>
#include <QMenu>
#include <QTextCursor>

namespace {
const QString kSettingName = QStringLiteral("spellCheck");
} // namespace

void TtvMainForm::SetupRechtschreibung() {
    m_rechtschreibung = new TRechtschreibung(this);
    m_rechtschreibung->setObjectName(QStringLiteral("rechtschreibung"));
    const QString sprache = TRechtschreibung::SpracheFuer(QLocale().language());
    m_marker = new TRechtschreibMarker(ui->mem_Tageseintrag, *m_rechtschreibung, sprache);

    mms_Rechtschreibung =
        new QAction(tr("Rechtschreibung prüfen", "rsrechtschreibung"), ui->mm_Eintrag);
    mms_Rechtschreibung->setObjectName(QStringLiteral("mms_Rechtschreibung"));
    mms_Rechtschreibung->setCheckable(true);
    ui->mm_Eintrag->addSeparator()->setObjectName(QStringLiteral("mms_Trenner2"));
    ui->mm_Eintrag->addAction(mms_Rechtschreibung);

    const bool verfuegbar = TRechtschreibung::Verfuegbar();
    const bool on = verfuegbar && xmlMainForm.ReadString(kSettingName) != QLatin1String("0");
    if (!verfuegbar) {
        mms_Rechtschreibung->setEnabled(false);
        mms_Rechtschreibung->setToolTip(tr("Dieses Tavolin wurde ohne Rechtschreibprüfung gebaut.",
                                           "rsohnerechtschreibung"));
    }
    mms_Rechtschreibung->setChecked(on);
    m_marker->setAktiv(on);
    connect(mms_Rechtschreibung, &QAction::toggled, this, &TtvMainForm::mms_RechtschreibungClick);
    connect(m_rechtschreibung, &TRechtschreibung::Meldung, this,
            [](const QString &text, bool fehler) {
                if (fehler)
                    TMeldung::ShowError(text);
                else
                    TMeldung::ShowInfo(text);
            });
    connect(m_rechtschreibung, &TRechtschreibung::Geladen, this, [this, sprache] {
        if (m_rechtschreibung->istGeladen() || !m_marker->aktiv() || m_woerterbuchFehltGemeldet)
            return;
        m_woerterbuchFehltGemeldet = true;
        TMeldung::ShowError(
            tr("Das Wörterbuch „%1“ ist nicht installiert. Die Rechtschreibprüfung bleibt aus.",
               "err_woerterbuch_fehlt")
                .arg(sprache));
    });
}

void TtvMainForm::mms_RechtschreibungClick(bool on) {
    TMeldung::Guard([this, on] {
        m_marker->setAktiv(on);
        // saved with the window's other values when the program ends
        xmlMainForm.WriteString(kSettingName, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// The popup of the memo; over an unknown word the suggestions and the word list's commands
// come first.
void TtvMainForm::ShowMemoMenu(const QPoint &pos) {
    QPlainTextEdit *memo = ui->mem_Tageseintrag;
    const QPoint global = memo->viewport()->mapToGlobal(pos);
    const TRechtschreibMarker::Fund fund = m_marker->FehlerAn(memo->cursorForPosition(pos).position());
    if (fund.position < 0) {
        pu_PopUpMenu->exec(global);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pu_Rechtschreibung"));
    const QStringList vorschlaege = m_rechtschreibung->Vorschlaege(fund.wort, 5);
    for (int i = 0; i < vorschlaege.size(); ++i) {
        QString caption = vorschlaege.at(i);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = menu.addAction(caption);
        a->setObjectName(QStringLiteral("pum_Vorschlag%1").arg(i + 1));
        a->setEnabled(!memo->isReadOnly());
        const QString ersatz = vorschlaege.at(i);
        connect(a, &QAction::triggered, this, [memo, fund, ersatz] {
            TMeldung::Guard([memo, fund, ersatz] {
                QTextCursor c(memo->document());
                c.setPosition(fund.position);
                c.setPosition(fund.position + int(fund.wort.size()), QTextCursor::KeepAnchor);
                if (c.selectedText() != fund.wort) return;
                c.insertText(ersatz); // an edit like typing: the entry is modified
                memo->setTextCursor(c);
            });
        });
    }
    if (vorschlaege.isEmpty())
        menu.addAction(tr("(keine Vorschläge)", "pum_keinevorschlaege"))->setEnabled(false);
    menu.addSeparator();
    QAction *add = menu.addAction(tr("Zum Wörterbuch hinzufügen", "pum_hinzufuegen"));
    add->setObjectName(QStringLiteral("pum_Hinzufuegen"));
    connect(add, &QAction::triggered, this,
            [this, fund] { TMeldung::Guard([this, fund] { m_rechtschreibung->Hinzufuegen(fund.wort); }); });
    QAction *ignore = menu.addAction(tr("Ignorieren", "pum_ignorieren"));
    ignore->setObjectName(QStringLiteral("pum_Ignorieren"));
    connect(ignore, &QAction::triggered, this, [this, fund] {
        TMeldung::Guard([this, fund] { m_rechtschreibung->Ignorieren(fund.wort); });
    });
    menu.addSeparator();
    menu.addActions({ui->pum_Kopieren, ui->pum_Ausschneiden, ui->pum_Einfuegen});
    menu.exec(global);
}
