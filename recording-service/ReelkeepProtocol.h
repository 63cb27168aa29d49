// The session-bus protocol between the application and the recording service. Both
// sides build their calls from these names; replies carry exactly these texts.
//
//   service  oskavel.Vantle.Reelkeep, object /oskavel/Vantle/Reelkeep, interface
//            oskavel.Vantle.Reelkeep1: OpenSession() -> o
//   session  interface oskavel.Vantle.Reelkeep1.Session, one per recording, callable
//            only by the caller that opened it:
//            StartRecording(s audioDeviceUID) -> s   "Recording" or the failure text
//            StopRecording() -> (s fileURL, s errorText)   URL empty when no movie
//            Close()   ends the session; its movie file is finished and kept (but for
//                      one closed while recording, before any stop: as Discard)
//            Discard() ends the session; its movie is finished and set aside as thrown
//                      away, never recovered, whatever state the recording was in
#pragma once

namespace vantle::ReelkeepProtocol {

inline constexpr char serviceName[] = "oskavel.Vantle.Reelkeep";
inline constexpr char objectPath[] = "/oskavel/Vantle/Reelkeep";
inline constexpr char interfaceName[] = "oskavel.Vantle.Reelkeep1";
inline constexpr char sessionInterfaceName[] = "oskavel.Vantle.Reelkeep1.Session";

inline constexpr char recordingReply[] = "Recording";
inline constexpr char noCamera[] = "Unable to access the camera.";
inline constexpr char noMicrophone[] = "Unable to access the microphone.";
inline constexpr char cannotAdd[] = "Unable to add inputs/outputs to the capture session.";
inline constexpr char alreadyRecording[] = "A recording is already running.";
inline constexpr char notRecording[] = "No recording is running.";

} // namespace vantle::ReelkeepProtocol
