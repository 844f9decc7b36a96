/*
 * A password prompt, either for an existing password or for a new one typed twice, with a test
 * hook that can answer in place of the user. The static entry points Abfragen and NeuesPasswort
 * both go through Zeigen, which asks the hook if one is set and otherwise runs the dialog modally
 * and reads the field through Passwort. Pruefen keeps the OK button in step with the fields on
 * every keystroke. The fields are overwritten and emptied on every way out: by Passwort after an
 * accepted dialog, by the finished handler after a cancel, and again by the destructor.
 */
#include "dlgpasswort.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// The hook sits in a function-local static, so it exists before first use. An empty std::function
// means no hook is set and the real dialog is shown.
TDlgPasswort::Antwort &antwortHook() {
    static TDlgPasswort::Antwort hook;
    return hook;
}

// Overwrites the field's text before it is dropped, so the freed string holds no password.
void leeren(QLineEdit *edit) {
    // Both fields can be passed, and the second is null for Art::Abfrage, so a null pointer is
    // simply skipped.
    if (!edit) return;
    QString text = edit->text();
    text.fill(QLatin1Char(' '));
    edit->setText(text);
    edit->clear();
}
} // namespace

TDlgPasswort::TDlgPasswort(Art art, const QString &titel, const QString &frage, QWidget *parent)
    : QDialog(parent), m_art(art) {
    setObjectName(QStringLiteral("dlgPasswort"));
    setWindowTitle(titel);
    auto *lay = new QVBoxLayout(this);
    lab_Frage = new QLabel(frage, this);
    lab_Frage->setObjectName(QStringLiteral("lab_Frage"));
    lab_Frage->setWordWrap(true);
    lay->addWidget(lab_Frage);
    auto *form = new QFormLayout;
    edt_Passwort = new QLineEdit(this);
    edt_Passwort->setObjectName(QStringLiteral("edt_Passwort"));
    edt_Passwort->setEchoMode(QLineEdit::Password);
    edt_Passwort->setMinimumWidth(260);
    form->addRow(tr("Passwort:", "lab_passwort"), edt_Passwort);
    // Only Art::Neu gets a second field. Every later use of edt_Passwort2 checks for null or for
    // Art::Neu first.
    if (art == Art::Neu) {
        edt_Passwort2 = new QLineEdit(this);
        edt_Passwort2->setObjectName(QStringLiteral("edt_Passwort2"));
        edt_Passwort2->setEchoMode(QLineEdit::Password);
        form->addRow(tr("Wiederholen:", "lab_passwort2"), edt_Passwort2);
    }
    lay->addLayout(form);
    lab_Hinweis = new QLabel(this);
    lab_Hinweis->setObjectName(QStringLiteral("lab_Hinweis"));
    lab_Hinweis->setWordWrap(true);
    // The hint line stays hidden until setHinweis gives it text, so an empty hint takes no room.
    lab_Hinweis->setVisible(false);
    lay->addWidget(lab_Hinweis);
    m_knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_knoepfe->button(QDialogButtonBox::Ok)->setText(tr("OK", "bt_passwort_ok"));
    m_knoepfe->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen", "bt_passwort_abbrechen"));
    lay->addWidget(m_knoepfe);
    connect(m_knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edt_Passwort, &QLineEdit::textChanged, this, &TDlgPasswort::Pruefen);
    if (edt_Passwort2) connect(edt_Passwort2, &QLineEdit::textChanged, this, &TDlgPasswort::Pruefen);
    // This first check disables OK at once, because the field starts empty.
    Pruefen();
    // whatever way the dialog ends, the typed text does not stay in the fields
    connect(this, &QDialog::finished, this, [this] {
        // After an accept the text is still needed: Passwort reads it and then empties the fields.
        // Only the other endings clear it here.
        if (result() != QDialog::Accepted) {
            leeren(edt_Passwort);
            leeren(edt_Passwort2);
        }
    });
}

// This covers a dialog destroyed without Passwort ever being called.
TDlgPasswort::~TDlgPasswort() {
    leeren(edt_Passwort);
    leeren(edt_Passwort2);
}

void TDlgPasswort::setHinweis(const QString &text) {
    lab_Hinweis->setText(text);
    lab_Hinweis->setVisible(!text.isEmpty());
}

void TDlgPasswort::Pruefen() {
    // an empty password would make the encryption worthless; two different ones a typing error
    bool ok = !edt_Passwort->text().isEmpty();
    if (m_art == Art::Neu) {
        const bool gleich = edt_Passwort->text() == edt_Passwort2->text();
        // The mismatch hint shows only once the second field has text. With "abc" and an empty
        // second field, gleich is false and OK stays disabled, but no hint appears yet. The hint
        // is cleared only when it is the mismatch text, so a hint set by the caller survives
        // typing.
        if (!edt_Passwort2->text().isEmpty() && !gleich)
            setHinweis(tr("Die beiden Passwörter stimmen nicht überein.", "rspasswortungleich"));
        else if (lab_Hinweis->text() ==
                 tr("Die beiden Passwörter stimmen nicht überein.", "rspasswortungleich"))
            setHinweis(QString());
        ok = ok && gleich;
    }
    m_knoepfe->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

TPasswort TDlgPasswort::Passwort() {
    // The text is taken before the fields are overwritten, since leeren empties them.
    TPasswort pw(edt_Passwort->text());
    leeren(edt_Passwort);
    leeren(edt_Passwort2);
    return pw;
}

std::optional<TPasswort> TDlgPasswort::Zeigen(Art art, QWidget *parent, const QString &titel,
                                              const QString &frage, const QString &hinweis) {
    // The hook bypasses the dialog completely. Its answer is not checked against the repeat rule
    // of Art::Neu.
    if (const Antwort &hook = antwortHook()) {
        std::optional<QString> text = hook(Anfrage{art, frage, hinweis});
        if (!text) return std::nullopt;
        // the dialog's own rule: an empty password is never handed back
        if (text->isEmpty()) return std::nullopt;
        TPasswort pw(*text);
        // The hook's copy of the text is blanked once the password has been built from it.
        text->fill(QLatin1Char(' '));
        return pw;
    }
    TDlgPasswort dlg(art, titel, frage, parent);
    dlg.setHinweis(hinweis);
    // Cancel, Escape and closing the window all give a result other than Accepted and yield no
    // value.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Passwort();
}

std::optional<TPasswort> TDlgPasswort::Abfragen(QWidget *parent, const QString &titel,
                                                const QString &frage, const QString &hinweis) {
    return Zeigen(Art::Abfrage, parent, titel, frage, hinweis);
}

std::optional<TPasswort> TDlgPasswort::NeuesPasswort(QWidget *parent, const QString &titel,
                                                     const QString &frage) {
    return Zeigen(Art::Neu, parent, titel, frage, QString());
}

TDlgPasswort::Antwort TDlgPasswort::setAntwort(Antwort hook) {
    // The previous hook is handed back, so a test can put it back when it is done. Passing an
    // empty Antwort switches back to the real dialog.
    return std::exchange(antwortHook(), std::move(hook));
}
