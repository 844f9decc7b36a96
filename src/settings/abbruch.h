#pragma once

#include <exception>

// Thrown by every long job (dump export and import, book export, search, bulk change) when
// it was told to stop: whatever it began is undone, and nobody gets an error box, since the
// user asked for it. Deliberately no TavolinError, so a catch of errors never takes a stop
// for a failure.
class TAbbruch : public std::exception {
public:
    const char *what() const noexcept override { return "abgebrochen"; }
};
