#pragma once
#include "base/WholeFile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Every file and folder the program removes, moves or replaces goes through
// here, so that none of it follows a link out of the program's folder: a
// gym links "Catraca" to the turnstile software's folder and the day's
// backup to a pen drive as a matter of course, and those hold files of
// their own.

namespace kv {

// Whether anything stands at the path, a link to nothing included.
bool entryExists(const QString& path);

// Removes a file, a link or a folder with all it holds. A link, at the path
// or inside the folder, goes as a link: what it points at stays. True when
// nothing stands at the path afterwards.
bool removeEntry(const QString& path);

// Renames a file, a folder or a link (the link itself) to a name where
// nothing stands, on the same file system; false otherwise.
bool moveEntry(const QString& from, const QString& to);

// Puts a file built whole under another name of the same folder in place: the
// file reaches the disk, takes its name (never over an existing file) and the
// folder's entry reaches the disk, so that a kill or a power cut leaves either
// no file or the whole one. Answers the failure, or an empty text.
QString placeWhole(const QString& builtPath, const QString& finalPath);

// A folder built whole beside the one it replaces, put in its place only once
// complete. A folder in the target's place is moved aside and kept until
// finish(), back in place on undo(). A link to a folder in the target's place
// is written through: every built file is first written whole beside the one
// of its name in the linked folder, and only once all of them are there do
// they take their names (a copy of each replaced one kept aside until
// finish()); every other file there stays, and each file written there takes
// the built one's modes. A link to anything else, and anything but a folder
// in the target's place, is refused and left as it is.
class FolderReplacement {
public:
    enum class Outcome {
        Placed,          // the built folder stands at the target
        WrittenThrough,  // the built files are in the linked folder
        OldNotMoved,     // the folder in place could not be moved aside
        NewNotPlaced,    // the built folder could not take the target's name
        LinkToNoFolder,  // a link to something other than a folder stands there
        NotWrittenThrough,  // a file could not be written into the linked folder
        NoFolderInPlace,    // a file, not a folder, stands at the target
    };

    // Creates the folder to build in, private to its owner, under a free name
    // made from the template (its "XXXXXX" varies), beside the target.
    FolderReplacement(QString target, const QString& builtTemplate);
    // Unless finished, undone, and the built folder removed.
    ~FolderReplacement();
    FolderReplacement(const FolderReplacement&) = delete;
    FolderReplacement& operator=(const FolderReplacement&) = delete;

    bool isValid() const { return !built_.isEmpty(); }
    QString errorString() const { return error_; }
    QString builtPath() const { return built_; }
    QString target() const { return target_; }
    // A link stands at the target: install() writes through it.
    bool writesThrough() const;

    // aside: a free name beside the target, for what install() keeps until
    // finish(). A failure leaves everything as it was before the call.
    Outcome install(const QString& aside);
    // What the failure of install() was, in a sentence for the person.
    QString failureText() const;
    // Puts back what install() replaced.
    void undo();
    // Lets go of what was kept aside, and of the built folder.
    void finish();

private:
    bool writeAllThrough();
    bool prepareThrough(const QString& relative);
    void unwriteThrough();

    // A built file written whole beside its namesake in the linked folder, not yet in its place.
    struct Pending {
        QString name;  // relative to the target
        bool replaces = false;
        std::unique_ptr<WholeFileWriter> writer;
    };

    QString target_;
    QString built_;
    QString aside_;
    QString error_;
    Outcome outcome_ = Outcome::Placed;
    QString failedPath_;  // the link's target, the file not written, or what stands at the target
    QStringList added_;     // written through where no file was, relative to the target
    QStringList replaced_;  // written through over a file kept aside
    QStringList madeFolders_;
    std::vector<Pending> pending_;
    bool installed_ = false;
    bool finished_ = false;
};

}  // namespace kv
