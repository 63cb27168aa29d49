// Where finished recordings are kept for the user, and the one road a movie takes into
// it. The application's recorder and the recording service (bringing back what an ended
// run left behind) both put movies there, so both name and copy them the same way.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vantle {

class RecordingsFolder {
public:
    // "$XDG_VIDEOS_DIR/Vantle Kestrune Recordings" (the environment, then the user's
    // user-dirs.dirs, else ~/Videos).
    static QString path();

    // `path` itself when neither it nor its card log (the same name ending ".txt") exists,
    // else "name (2).ext", "(3)", ...: a name free for the movie and its card log alike.
    // A card log at `ownCardLog` is the caller's own and does not take its name.
    static QString freePath(const QString& path, const QString& ownCardLog = {});

    // Copies the movie at `from` to `to` (to a free name beside it unless `replace`),
    // making the folder first. The copy goes to a locked temporary beside it, named
    // ".<name>.XXXXXX.vantle-copy", must have the source's size, is synced to disk with its
    // folder and only then takes its name, so a copy that is reported done survives a
    // crash and one that failed leaves nothing behind. Temporaries that copies which died
    // left are swept by the next copy into the folder: regular files under the names this
    // program gives them (and gave them in earlier versions), never anything else there. A
    // free name that another file took while the copy was made is never replaced: the copy
    // takes the next free one. `from` is never touched. `goOn`, when given, is asked
    // between the parts of the copy (on the copying thread); false ends the copy, which
    // then fails and leaves nothing behind. Answers where the copy landed, else nothing
    // with `error` saying why. A free name is free for the movie's card log too, apart
    // from the caller's own card log `ownCardLog`, which can then follow the movie's name.
    static std::optional<QString> copyInto(const QString& from, const QString& to, bool replace, QString* error,
                                           const QString& ownCardLog = {}, const std::function<bool()>& goOn = {});
};

} // namespace vantle
