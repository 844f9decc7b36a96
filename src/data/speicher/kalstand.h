#pragma once

#include <QString>

namespace TKalenderCheck {

// What a file is on disk and how it was last written: a check holds for a file only while all
// four stay as they were when it ran.
struct Stand {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool valid = false; // false: nothing at the path
    bool operator==(const Stand &) const = default;
};
Stand StandOf(const QString &fileName);

// Remembers the file and state the whole-file check last passed, so a calendar reopened
// unchanged is not checked twice, and one changed on disk since (a sync tool, a crash, another
// program) is.
class Geprueft {
public:
    void Setzen(const QString &fileName, const Stand &stand) {
        m_pfad = fileName;
        m_stand = stand;
    }
    void clear() {
        m_pfad.clear();
        m_stand = Stand();
    }
    // True when fileName is the checked file and still in the state it was checked in.
    bool Gilt(const QString &fileName) const {
        return m_stand.valid && !m_pfad.isEmpty() && m_pfad == fileName &&
               StandOf(fileName) == m_stand;
    }
    // The program's own writes keep a checked file sound: after closing it, its new state is
    // the checked one, as long as it is still the same file (device and inode) as at `offen`.
    void NachEigenenAenderungen(const QString &fileName, const Stand &offen) {
        if (!m_stand.valid || m_pfad != fileName || !offen.valid ||
            m_stand.device != offen.device || m_stand.inode != offen.inode)
            return;
        const Stand jetzt = StandOf(fileName);
        if (jetzt.valid && jetzt.device == offen.device && jetzt.inode == offen.inode)
            m_stand = jetzt;
        else
            clear();
    }
    const QString &pfad() const { return m_pfad; }

private:
    QString m_pfad;
    Stand m_stand;
};

} // namespace TKalenderCheck
