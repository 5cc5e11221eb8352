#pragma once

#include <QString>

#include <memory>
#include <vector>

class QLockFile;

// The copies an in-place write (see SafeWrite) keeps of a file's old bytes, and what a start
// finds of writes that never finished. A write keeps three files in the backup folder under
// one name of its own, "<file name>.<uuid>":
//
// - ".lock", a lock file held for the write's whole run, so that a start beside a running
//   window leaves its write alone;
// - ".bak", the copy of the old bytes, synced before the file is touched;
// - ".origin", the path of the file (its bytes), written once the copy is complete and
//   removed as soon as the new bytes are in place: while it is there, the file may be cut.
//
// A copy without its origin was either cut short before the file was touched or outlived a
// finished write: the file is intact either way. Copies of older versions, which have
// neither lock nor origin, are never touched.
namespace velnora::InPlaceBackups {

struct Names
{
    QString lock;
    QString backup;
    QString origin;
};

// The names of one write's files in folder; fileName is the written file's own name.
Names newNames(const QString &folder, const QString &fileName);

// A copy whose file may have been cut by a write that did not finish, held against other
// starts until it is answered.
class Leftover
{
public:
    Leftover(const QString &filePath, const Names &names, std::unique_ptr<QLockFile> lock);
    Leftover(Leftover &&) noexcept;
    Leftover &operator=(Leftover &&) noexcept;
    ~Leftover();

    QString filePath() const { return m_filePath; }
    QString backupPath() const { return m_names.backup; }

    // Writes the copy's bytes back into the file (its other names keep sharing it) and, once
    // the file holds exactly them, removes the copy. False with the reason otherwise; the
    // copy then stays, and the next start asks again.
    bool putBack(QString *errorText);
    // Leaves the file as it is. The copy stays where it is, but no start asks about it again.
    void keepFileAsItIs();

private:
    void release();

    QString m_filePath;
    Names m_names;
    std::unique_ptr<QLockFile> m_lock;
};

// Goes through the backup folder: removes the copies whose file is intact (it holds the
// copy's bytes, or the write was not under way), and returns those whose file may be cut.
// Copies of a write that is still running in another process are left alone.
std::vector<Leftover> collect(const QString &folder);

} // namespace velnora::InPlaceBackups
