// The recorder of one recording, which the application state holds while it runs. The
// recording service client fills it in. Releasing a recorder ends its connection to the
// recording service without a stop request, so nothing is kept of that recording.
#pragma once

#include <functional>

namespace vantle {

class Card;
class ObservableObject;

class Recorder {
public:
    virtual ~Recorder() = default;

    // Opens the connection to the recording service and starts recording; `completion`
    // runs on the main thread when the service replied.
    virtual void startRecording(std::function<void()> completion) { if (completion) completion(); }
    // Stops the running recording; the finished movie goes to the recordings folder.
    virtual void stopRecording() = 0;
    // Stops the running recording; `completion` runs on the main thread once the movie
    // is in its place (or at once when nothing runs).
    virtual void finishRecording(std::function<void()> completion)
    {
        stopRecording();
        if (completion) completion();
    }
    // Whether the service confirmed that it records (the start's completion also runs
    // when the start failed).
    virtual bool isRecording() const { return true; }
    // Adds the card to the recording's card log beside the movie: the elapsed time and
    // the slide's title. A card whose slide has no title adds nothing.
    virtual void appendCardLog(const Card& card) = 0;

    // True from the start request until the recording service first answers it (or the
    // answer's deadline passes); the desktop HUD shows its "Get Ready..." prompt meanwhile.
    virtual bool isPreparing() const { return false; }
    // True from a stop request until its movie is in its place (or the stop failed).
    virtual bool isStopping() const { return false; }
    // Announces every change of isPreparing(); none for a recorder that never prepares.
    virtual ObservableObject* changes() { return nullptr; }
};

} // namespace vantle
