#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "verschluesselung.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for the password of an encrypted calendar, or for a new one typed twice. The text is
// taken out of the fields and the fields emptied as soon as the dialog closes; the password
// goes to the caller in guarded memory only.
class TDlgPasswort : public QDialog {
    Q_OBJECT

public:
    enum class Art {
        Abfrage, // the password of an existing calendar
        Neu,     // a new password, typed twice
    };
    TDlgPasswort(Art art, const QString &titel, const QString &frage, QWidget *parent = nullptr);
    ~TDlgPasswort() override;

    // A line under the fields, e.g. why it asks again.
    void setHinweis(const QString &text);
    // The typed password; the fields are empty afterwards.
    TPasswort Passwort();

    // The dialog shown and answered; no value when the user cancelled.
    static std::optional<TPasswort> Abfragen(QWidget *parent, const QString &titel,
                                             const QString &frage,
                                             const QString &hinweis = QString());
    static std::optional<TPasswort> NeuesPasswort(QWidget *parent, const QString &titel,
                                                  const QString &frage);

    // Tests answer the dialog through this hook instead of typing: it sees the kind and the
    // question and returns the password, or no value for "Abbrechen".
    struct Anfrage {
        Art art;
        QString frage;
        QString hinweis;
    };
    using Antwort = std::function<std::optional<QString>(const Anfrage &)>;
    static Antwort setAntwort(Antwort hook);

private:
    void Pruefen();
    static std::optional<TPasswort> Zeigen(Art art, QWidget *parent, const QString &titel,
                                           const QString &frage, const QString &hinweis);

    Art m_art;
    QLabel *lab_Frage = nullptr;
    QLineEdit *edt_Passwort = nullptr;
    QLineEdit *edt_Passwort2 = nullptr;
    QLabel *lab_Hinweis = nullptr;
    QDialogButtonBox *m_knoepfe = nullptr;
};
