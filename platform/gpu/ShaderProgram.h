// A linked GLSL ES 3.00 program of a vertex and a fragment stage. Sources are given
// without the "#version" line, which is added. Uniform locations are looked up once per
// name and kept; setting a uniform the program does not use does nothing (as in GL).
#pragma once

#include "platform/gpu/Gl.h"

#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <string>
#include <unordered_map>

namespace vantle {

class ShaderProgram {
public:
    // Compiles and links; throws GpuError naming `label` and the stage, with the
    // compiler's or linker's info log.
    ShaderProgram(QString label, const QString& vertexSource, const QString& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    const QString& label() const { return label_; }
    GLuint id() const { return program_; }
    void use() const;

    // Location of a uniform, -1 when the program has none of that name.
    GLint uniformLocation(const char* name) const;
    // The program must be in use (use()) when these are called.
    void setUniform(const char* name, int value) const;
    void setUniform(const char* name, float value) const;
    void setUniform(const char* name, const QVector2D& value) const;
    void setUniform(const char* name, const QVector3D& value) const;
    void setUniform(const char* name, const QVector4D& value) const;
    void setUniform(const char* name, const QMatrix4x4& value) const;

private:
    QString label_;
    GLuint program_ = 0;
    mutable std::unordered_map<std::string, GLint> locations_;
};

} // namespace vantle
