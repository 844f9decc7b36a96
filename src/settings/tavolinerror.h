#pragma once

#include <QString>
#include <stdexcept>

// The program's error type: carries a German message that ends up in an error box.
class TavolinError : public std::runtime_error {
public:
    explicit TavolinError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
