// The camera helper's side of the camera socket, played by a test at a path of its own:
// it takes the program's connection, reads what comes, and answers as it is told.
#pragma once

#include "camera-extension/protocol/CameraSocket.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <string>

#include <unistd.h>

namespace vantle::test {

class FakeCameraHelper {
public:
    FakeCameraHelper() : path_(folder_.filePath(QStringLiteral("camera.sock")).toStdString())
    {
        listening_ = camera::CameraSocket::listen(path_, nullptr);
    }
    const std::string& path() const { return path_; }
    bool accept()
    {
        return spinUntil([&] {
            client_ = listening_.accept();
            return client_.isOpen();
        });
    }
    camera::CameraSocket& client() { return client_; }
    // Reads until a message of `type` comes (bounded: the socket holds few); `received`
    // gets it.
    bool receives(camera::MessageType type, camera::Message* received = nullptr)
    {
        return spinUntil([&] {
            for (int i = 0; i < 1000; ++i) {
                camera::CameraSocket::Received r = client_.receive();
                if (r.fd >= 0) ::close(r.fd);
                if (r.status != camera::CameraSocket::Status::Ok) return false;
                if (r.message.type == type) {
                    if (received) *received = r.message;
                    return true;
                }
            }
            return false;
        });
    }

private:
    QTemporaryDir folder_;
    std::string path_;
    camera::CameraSocket listening_;
    camera::CameraSocket client_;
};

} // namespace vantle::test
