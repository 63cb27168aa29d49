// A GPU resource that could not be made: no EGL display or GLES 3 context, a shader that
// does not compile or link (its info log is in the message), a framebuffer that is not
// complete.
#pragma once

#include <QString>

#include <stdexcept>

namespace vantle {

class GpuError : public std::runtime_error {
public:
    explicit GpuError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace vantle
